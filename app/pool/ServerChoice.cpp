#include "app/pool/ServerChoice.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/Log.h"

namespace pool::app {
namespace {

constexpr int kProbeMilliseconds = 300;  // a local server answers a connect at once
// The local server stops this long after its last connection closed; the game
// starts it again before it next connects.
constexpr const char* kLocalServerIdleSeconds = "120";

// Whether something accepts TCP connections on 127.0.0.1:port.
bool LocalServerListening(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool open = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (!open && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, kProbeMilliseconds) == 1) {
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
            open = error == 0;
        }
    }
    ::close(fd);
    return open;
}

// pool-server next to this build's game binary (build/app/pool/pool -> build/app/pool-server/pool-server).
std::filesystem::path ServerBinary(const char* argv0) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
    if (error) self = argv0 ? std::filesystem::path(argv0) : std::filesystem::path();
    return self.parent_path().parent_path() / "pool-server" / "pool-server";
}

// Starts pool-server on loopback in its own session, so it outlives this window
// and serves a second window that finds it listening; it stops by itself once
// no window has been connected for a while.
bool StartLocalServer(const std::filesystem::path& binary, uint16_t port) {
    if (!std::filesystem::exists(binary)) {
        LogError("no local pool-server at " + binary.string() + "; online play needs --server or POOL_SERVER");
        return false;
    }
    // Forked twice, so the server is nobody's child here: when it stops by itself it
    // leaves no zombie behind in a game that is still running. The child only makes
    // async-signal-safe calls: other threads of the game may hold the allocator's lock.
    std::string portText = std::to_string(port);
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::setsid();
        if (::fork() != 0) ::_exit(0);
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        // One loop serves the windows of one machine.
        ::execl(binary.c_str(), binary.c_str(), "--bind", "127.0.0.1", "--port", portText.c_str(), "--threads", "1",
                "--exit-when-idle", kLocalServerIdleSeconds, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::waitpid(child, nullptr, 0);
    for (int i = 0; i < 20; ++i) {
        if (LocalServerListening(port)) {
            Log("started a local pool-server on 127.0.0.1:" + std::to_string(port));
            return true;
        }
        ::usleep(100 * 1000);
    }
    LogError("the local pool-server did not start listening");
    return false;
}

}  // namespace

bool ServerConfigured(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--server" || arg.starts_with("--server=")) return true;
    }
    const char* variable = std::getenv("POOL_SERVER");
    return variable != nullptr && *variable != '\0';
}

net::ClientSettings ChooseServer(int argc, const char* const* argv) {
    net::ClientSettings settings = net::ClientSettingsFrom(argc, argv);
    if (ServerConfigured(argc, argv)) return settings;
    const char* noLocal = std::getenv("POOL_NO_LOCAL_SERVER");
    if (noLocal && *noLocal != '\0') return settings;
    // Started when the game first connects (a player who stays offline never starts
    // one), and again on a later connect if it has stopped by itself meanwhile.
    std::filesystem::path binary = ServerBinary(argc > 0 ? argv[0] : nullptr);
    uint16_t port = settings.port;
    settings.beforeConnect = [binary, port] {
        if (!LocalServerListening(port)) StartLocalServer(binary, port);
    };
    return settings;
}

}  // namespace pool::app
