#pragma once
// Diagnostics: single log lines, plain or error, and the one assert handler.
#include <functional>
#include <string>
#include <string_view>

namespace pool {

// Plain diagnostic line (to stdout unless a sink is installed).
void Log(std::string_view line);
// Error diagnostic line (to stderr unless a sink is installed).
void LogError(std::string_view line);
// Tests capture log lines through a sink; pass nullptr to restore the default.
using LogSink = std::function<void(bool isError, std::string_view line)>;
void SetLogSink(LogSink sink);

// Called when a POOL_ASSERT fails. In debug builds (POOL_ASSERTS_FATAL) it aborts
// after logging; in release it logs and returns so the caller can take its
// safe no-op path.
void AssertFailed(const char* condition, std::string_view message, const char* file, int line);

}  // namespace pool

#ifndef NDEBUG
#define POOL_ASSERTS_FATAL 1
#endif

// Checks a programming error. Evaluates to the condition, so release builds can
// write `if (!POOL_ASSERT(x, "...")) return;`.
#define POOL_ASSERT(cond, msg) \
    ((cond) ? true : (::pool::AssertFailed(#cond, (msg), __FILE__, __LINE__), false))
