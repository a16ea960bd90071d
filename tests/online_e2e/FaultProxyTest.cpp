// The fault proxy of the two-process runs, between a client socket and a
// small echo server of the test's own on 127.0.0.1: bytes pass both ways; a
// cut closes the connection and refuses new ones for its length; a stall
// holds the bytes without closing anything and then delivers them; a delay
// holds each byte at least that long on each way.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Echoes every byte back on every connection, one thread per connection.
class EchoServer {
public:
    EchoServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd_, 8);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] {
            for (;;) {
                int c = accept(fd_, nullptr, nullptr);
                if (c < 0) return;
                workers_.emplace_back([c] {
                    char buffer[4096];
                    ssize_t n;
                    while ((n = recv(c, buffer, sizeof buffer, 0)) > 0) send(c, buffer, static_cast<size_t>(n), MSG_NOSIGNAL);
                    close(c);
                });
            }
        });
    }
    ~EchoServer() {
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
        for (auto& w : workers_) w.detach();
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::vector<std::thread> workers_;
};

class FaultProxy : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testing::TempDir() + "fault_proxy_" + std::to_string(getpid());
        mkdir(dir_.c_str(), 0700);
        control_ = dir_ + "/ctl";
        unlink(control_.c_str());
        ASSERT_EQ(mkfifo(control_.c_str(), 0600), 0);
        std::string log = dir_ + "/proxy.log";
        pid_ = fork();
        if (pid_ == 0) {
            freopen(log.c_str(), "w", stdout);
            std::string upstream = std::to_string(echo_.port());
            execl(POOL_FAULT_PROXY, POOL_FAULT_PROXY, "--upstream", upstream.c_str(), "--control", control_.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        auto deadline = Clock::now() + std::chrono::seconds(10);
        while (port_ == 0 && Clock::now() < deadline) {
            std::ifstream in(log);
            std::string line;
            while (std::getline(in, line)) {
                auto at = line.find("127.0.0.1:");
                if (at != std::string::npos) port_ = std::stoi(line.substr(at + 10));
            }
            if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_NE(port_, 0) << "the proxy never said where it listens";
        controlFd_ = open(control_.c_str(), O_WRONLY);
        ASSERT_GE(controlFd_, 0);
    }
    void TearDown() override {
        if (controlFd_ >= 0) close(controlFd_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        unlink(control_.c_str());
    }

    void Command(const std::string& line) {
        std::string text = line + "\n";
        ASSERT_EQ(write(controlFd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        // The proxy polls its control line every few milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    int Connect() {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port_));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }
    // What arrives within `ms` milliseconds (stopping at `want` bytes); "<closed>" once the connection is closed.
    static std::string Receive(int fd, int ms, size_t want = 64) {
        std::string got;
        auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < deadline && got.size() < want) {
            pollfd p{fd, POLLIN, 0};
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (poll(&p, 1, std::max(left, 0)) <= 0) break;
            char buffer[256];
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return got + "<closed>";
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
    static void Send(int fd, const std::string& text) { send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

    EchoServer echo_;
    std::string dir_, control_;
    pid_t pid_ = -1;
    int port_ = 0;
    int controlFd_ = -1;
};

TEST_F(FaultProxy, BytesPassBothWays) {
    int fd = Connect();
    ASSERT_GE(fd, 0);
    Send(fd, "hello");
    EXPECT_EQ(Receive(fd, 2000, 5), "hello");
    close(fd);
}

TEST_F(FaultProxy, ACutClosesTheConnectionAndRefusesNewOnesUntilItEnds) {
    int fd = Connect();
    ASSERT_GE(fd, 0);
    Send(fd, "a");
    ASSERT_EQ(Receive(fd, 2000, 1), "a");
    Command("cut 1");
    EXPECT_EQ(Receive(fd, 2000), "<closed>");
    close(fd);
    int during = Connect();
    if (during >= 0) {
        Send(during, "b");
        EXPECT_EQ(Receive(during, 2000), "<closed>") << "a connection opened during the cut is closed at once";
        close(during);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    int after = Connect();
    ASSERT_GE(after, 0);
    Send(after, "c");
    EXPECT_EQ(Receive(after, 2000, 1), "c");
    close(after);
}

TEST_F(FaultProxy, AStallHoldsTheBytesWithoutClosingAndThenDeliversThem) {
    int fd = Connect();
    ASSERT_GE(fd, 0);
    Command("stall 1.5");
    Send(fd, "held");
    EXPECT_EQ(Receive(fd, 800), "") << "nothing passes during the stall, and nothing is closed";
    EXPECT_EQ(Receive(fd, 3000, 4), "held");
    close(fd);
}

TEST_F(FaultProxy, ADelayHoldsEachWayAtLeastThatLong) {
    int fd = Connect();
    ASSERT_GE(fd, 0);
    Command("delay 150");
    auto start = Clock::now();
    Send(fd, "slow");
    EXPECT_EQ(Receive(fd, 3000, 4), "slow");
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_GE(ms, 300) << "150 ms to the server and 150 ms back";
    Command("delay 0");
    Command("heal");
    Send(fd, "fast");
    EXPECT_EQ(Receive(fd, 2000, 4), "fast");
    close(fd);
}

}  // namespace
