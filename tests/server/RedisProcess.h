/*
 * Runs a real redis-server as a child process: the constructor forks and execs it on the given
 * port and polls with PING until it answers, and the destructor kills and reaps it. After Kill,
 * Start brings up an empty server on the same port. Ping and Integer open a connection of their
 * own for each call, so they share no client state and work across restarts.
 */
#pragma once
// A redis-server of the test's own on a free loopback port, without
// persistence, that a test can kill, pause and start again.
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace pool::server {

inline bool RedisServerInstalled() { return ::system("command -v redis-server >/dev/null 2>&1") == 0; }

inline int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // sin_port stays 0, so bind picks an unused port and getsockname reads back which one.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// A redis-server of the test's own, without persistence.
class RedisProcess {
public:
    explicit RedisProcess(int port) : port_(port) { Start(); }
    ~RedisProcess() { Kill(); }
    void Start() {
        pid_ = ::fork();
        if (pid_ == 0) {
            std::string p = std::to_string(port_);
            ::execlp("redis-server", "redis-server", "--port", p.c_str(), "--bind", "127.0.0.1", "--save", "",
                     "--appendonly", "no", "--loglevel", "warning", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Polls at most 200 times, 10 ms apart, and stops at the first answer.
        for (int i = 0; i < 200 && !Ping(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // A zero pid turns a second Kill, such as the destructor's after the test's own, into a
        // no-op.
        pid_ = 0;
    }
    void Pause() { ::kill(pid_, SIGSTOP); }
    void Resume() { ::kill(pid_, SIGCONT); }
    bool Ping() const {
        timeval tv{0, 200000};
        redisContext* c = redisConnectWithTimeout("127.0.0.1", port_, tv);
        bool ok = c && !c->err;
        if (ok) {
            auto* r = static_cast<redisReply*>(redisCommand(c, "PING"));
            ok = r && r->type == REDIS_REPLY_STATUS;
            if (r) freeReplyObject(r);
        }
        if (c) redisFree(c);
        return ok;
    }
    // Any reply that is not an integer gives -1. The key goes by length (%b), so it may hold
    // spaces or zero bytes.
    long long Integer(const char* command, const std::string& key) const {
        timeval tv{1, 0};
        redisContext* c = redisConnectWithTimeout("127.0.0.1", port_, tv);
        auto* r = static_cast<redisReply*>(redisCommand(c, "%s %b", command, key.data(), key.size()));
        long long n = r && r->type == REDIS_REPLY_INTEGER ? r->integer : -1;
        if (r) freeReplyObject(r);
        redisFree(c);
        return n;
    }
    int Port() const { return port_; }

private:
    int port_;
    pid_t pid_ = 0;
};


}  // namespace pool::server
