#pragma once
// How start-up work is handed to workers. Natively each std::async job runs on
// a thread of its own. The browser build has no threads (a page whose main
// thread waits on a worker hangs, and std::async with launch::async throws
// there), so the same jobs run deferred: on the caller's thread, in turn, when
// their result is asked for.
#include <future>

namespace pool {

#if defined(__EMSCRIPTEN__)
inline constexpr std::launch kWorkerLaunch = std::launch::deferred;
#else
inline constexpr std::launch kWorkerLaunch = std::launch::async;
#endif

}  // namespace pool
