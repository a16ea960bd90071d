#include "common/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace pool {
namespace {
LogSink& Sink() {
    static LogSink sink;
    return sink;
}
}  // namespace

void Log(std::string_view line) {
    if (Sink()) {
        Sink()(false, line);
        return;
    }
    std::fprintf(stdout, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stdout);
}

void LogError(std::string_view line) {
    if (Sink()) {
        Sink()(true, line);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void SetLogSink(LogSink sink) { Sink() = std::move(sink); }

void AssertFailed(const char* condition, std::string_view message, const char* file, int line) {
    std::string text = std::string("assertion failed: ") + condition + ": " + std::string(message) +
                       " (" + file + ":" + std::to_string(line) + ")";
    LogError(text);
#if POOL_ASSERTS_FATAL
    std::abort();
#endif
}

}  // namespace pool
