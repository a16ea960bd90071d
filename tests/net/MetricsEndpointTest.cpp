// GET /metrics on a real server: the page counts the connected player in its
// lobby and the messages it sent; other paths and methods are refused.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "backends/net/NetworkClient.h"
#include "tests/net/LoopbackServer.h"
#include "tests/net/RecordingSink.h"

// A namespace of its own: other files of this test program have helpers of
// the same names, and the unity build compiles them into one translation unit.
namespace pool::net::metrics_endpoint_test {
namespace {

std::string HttpRequest(uint16_t port, const std::string& request) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string response;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), request.size(), 0) == ssize_t(request.size())) {
        char chunk[4096];
        for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) response.append(chunk, size_t(n));
    }
    ::close(fd);
    return response;
}

bool ServiceUntil(platform::MultiplayerClient& client, const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        client.Service();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST(MetricsEndpoint, ScrapeCountsTheConnectedPlayerInItsLobby) {
    server::ServerSettings settings = LoopbackServer::TestSettings();
    settings.metricsPort = 0;
    LoopbackServer server(settings);
    ASSERT_NE(server.MetricsPort(), 0);

    ClientSettings clientSettings;
    clientSettings.port = server.Port();
    RecordingSink sink;
    auto client = CreateNetworkClient(clientSettings);
    client->SetSink(&sink);
    const platform::LobbyDescriptor lobby{"Lobby2", platform::LobbyType::sqlFilter};
    ASSERT_TRUE(client->ConnectUsingSettings("1.0"));
    ASSERT_TRUE(ServiceUntil(*client, [&] { return client->IsConnected(); }));
    client->JoinLobby(&lobby);
    ASSERT_TRUE(ServiceUntil(*client, [&] { return client->State() == platform::ClientState::joinedLobby; }));

    std::string page = HttpRequest(server.MetricsPort(), "GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(page.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << page.substr(0, 200);
    EXPECT_NE(page.find("Content-Type: text/plain; version=0.0.4"), std::string::npos);
    EXPECT_NE(page.find("\npool_connections 1\n"), std::string::npos);
    EXPECT_NE(page.find("\npool_players{version=\"1.0\",lobby=\"Lobby2\"} 1\n"), std::string::npos);
    EXPECT_EQ(page.find("\npool_received_bytes_total 0\n"), std::string::npos) << "the hello and lobby join were read";

    EXPECT_EQ(HttpRequest(server.MetricsPort(), "GET / HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 404", 0), 0u);
    EXPECT_EQ(HttpRequest(server.MetricsPort(), "POST /metrics HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 405", 0), 0u);
    // An endless header is dropped without an answer; the endpoint keeps serving.
    EXPECT_EQ(HttpRequest(server.MetricsPort(), "GET /metrics HTTP/1.1\r\nX: " + std::string(10000, 'a')), "");
    EXPECT_EQ(HttpRequest(server.MetricsPort(), "GET /metrics HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 200", 0), 0u);
}

}  // namespace
}  // namespace pool::net::metrics_endpoint_test
