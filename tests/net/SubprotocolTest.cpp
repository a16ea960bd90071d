// pool-server's upgrade as a browser sees it: a browser's WebSocket for binary
// frames offers the "binary" subprotocol and gives up unless the answer names
// it; a client that offers none gets none; a silent peer is still dropped
// after the handshake limit. Plain sockets, so the bytes are the browser's.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/net/LoopbackServer.h"

namespace pool::net {
namespace {

int Connect(uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// Reads until the end of the response's headers, the peer's close or 3 s.
std::string ReadHeaders(int fd) {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (got.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) != 1) continue;
        char buffer[1024];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

std::string Upgrade(uint16_t port, const std::string& protocolLine) {
    int fd = Connect(port);
    std::string request =
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" +
        protocolLine + "\r\n";
    EXPECT_EQ(::write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    std::string response = ReadHeaders(fd);
    ::close(fd);
    return response;
}

TEST(ServerSubprotocol, ABrowsersBinaryOfferIsAnswered) {
    LoopbackServer server;
    for (std::string offer : {"Sec-WebSocket-Protocol: binary\r\n", "Sec-WebSocket-Protocol: base64, binary\r\n"}) {
        std::string response = Upgrade(server.Port(), offer);
        EXPECT_NE(response.find("101"), std::string::npos) << response;
        EXPECT_NE(response.find("Sec-WebSocket-Protocol: binary\r\n"), std::string::npos) << response;
    }
}

TEST(ServerSubprotocol, NoOfferOrAnUnknownOneGetsNoSubprotocol) {
    LoopbackServer server;
    for (std::string offer : {std::string(), std::string("Sec-WebSocket-Protocol: chat, binaryish\r\n")}) {
        std::string response = Upgrade(server.Port(), offer);
        EXPECT_NE(response.find("101"), std::string::npos) << response;
        EXPECT_EQ(response.find("Sec-WebSocket-Protocol"), std::string::npos) << response;
    }
}

TEST(ServerSubprotocol, APeerThatSendsNoRequestIsDroppedAfterTheHandshakeLimit) {
    LoopbackServer server;  // handshake limit 0.5 s
    int fd = Connect(server.Port());
    auto start = std::chrono::steady_clock::now();
    std::string got = ReadHeaders(fd);  // returns when the server closes
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::close(fd);
    EXPECT_TRUE(got.empty());
    EXPECT_LT(seconds, 2.5);
}

}  // namespace
}  // namespace pool::net
