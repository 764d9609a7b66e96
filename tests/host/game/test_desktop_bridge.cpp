// The desktop bridge against a real TCP peer on the loopback: the login request leaves framed
// as head + body, and the server's answer reaches the server session on the main thread.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "DataPool.h"
#include "GameInforEditer.h"
#include "common/game/game_test_env.h"
#include "host/game/DesktopBridge.h"

namespace {

// A one-connection login server on 127.0.0.1 (an ephemeral port): reads one packet and answers
// with a login response carrying `assignedId`.
class LoopbackLoginServer {
  public:
    explicit LoopbackLoginServer(int assignedId) : assignedId_(assignedId) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 1);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serveOne(); });
    }
    ~LoopbackLoginServer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        if (thread_.joinable())
            thread_.join();
    }
    int port() const { return port_; }
    // The bytes of the packet the client sent (valid once the answer went out).
    std::vector<unsigned char> received() const { return received_; }

  private:
    static bool readExactly(int fd, unsigned char* out, std::size_t count) {
        std::size_t done = 0;
        while (done < count) {
            const ssize_t got = ::recv(fd, out + done, count - done, 0);
            if (got <= 0)
                return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }
    void serveOne() {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            return;
        std::array<unsigned char, 12> head{};
        if (readExactly(client, head.data(), head.size())) {
            const std::size_t bodyLength = (std::size_t(head[8]) << 24) |
                                           (std::size_t(head[9]) << 16) |
                                           (std::size_t(head[10]) << 8) | head[11];
            std::vector<unsigned char> body(bodyLength);
            if (readExactly(client, body.data(), body.size())) {
                received_.assign(head.begin(), head.end());
                received_.insert(received_.end(), body.begin(), body.end());
                const unsigned char id[4] = {static_cast<unsigned char>(assignedId_ >> 24),
                                             static_cast<unsigned char>(assignedId_ >> 16),
                                             static_cast<unsigned char>(assignedId_ >> 8),
                                             static_cast<unsigned char>(assignedId_)};
                const unsigned char answer[16] = {0x52, 0x9E, 0, 1, 0,     1,     0,     0,
                                                  0,    0,    0, 4, id[0], id[1], id[2], id[3]};
                ::send(client, answer, sizeof answer, 0);
            }
        }
        // Keep the connection open until the client goes, as a server would.
        unsigned char sink;
        while (::recv(client, &sink, 1, 0) > 0) {
        }
        ::close(client);
    }

    int assignedId_;
    int listener_ = -1;
    int port_ = 0;
    std::vector<unsigned char> received_;
    std::thread thread_;
};

TEST(DesktopBridge, TheLoginRoundTripStoresTheAssignedIdOnTheMainThread) {
    testing_env::GameTestEnv env;
    LoopbackLoginServer server(12345);
    {
        DesktopBridge bridge(DesktopBridge::Endpoint{"127.0.0.1", std::to_string(server.port())});
        PlatformBridge::setCurrent(&bridge);
        DataPool::getPool()->login(0);
        // Until the main thread drains the bridge nothing reaches the game, however long the
        // answer has been waiting.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!DataPool::getPool()->loginSuccessed() &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            bridge.drainReceived();
        }
        PlatformBridge::setCurrent(nullptr);
    }
    ASSERT_TRUE(DataPool::getPool()->loginSuccessed());
    EXPECT_EQ(GameInforEditer::getGameInfor()->getClientId(), 12345);
    const std::vector<unsigned char> expected = {0x52, 0x9E, 0, 1, 0, 0, 0, 0, 0,
                                                 0,    0,    6, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(server.received(), expected);
    // The id reached the game information file, so the next start logs in with it.
    EXPECT_NE(env.readWritableFile("infor/infor.txt").find("12345"), std::string::npos);
}

TEST(DesktopBridge, WithoutAServerTheLoginIsLoggedAndDropped) {
    testing_env::GameTestEnv env;
    DesktopBridge bridge;
    PlatformBridge::setCurrent(&bridge);
    DataPool::getPool()->login(7);
    bridge.drainReceived();
    PlatformBridge::setCurrent(nullptr);
    EXPECT_FALSE(DataPool::getPool()->loginSuccessed());
    EXPECT_TRUE(env.log().contains("DataPool::login ---> id = 7"));
}

TEST(DesktopBridge, WithTheBrowserOffAWebPageIsLoggedNotOpened) {
    testing_env::GameTestEnv env;
    DesktopBridge bridge;
    bridge.setBrowserEnabled(false);
    bridge.openUrl("https://embervale.example/rate");
    bridge.openUrl("file:///etc/passwd");
    EXPECT_TRUE(env.log().contains("headless, not opened: [https://embervale.example/rate]"));
    EXPECT_TRUE(env.log().contains("not a web address, not opened: [file:///etc/passwd]"));
}

TEST(DesktopBridge, ParsesOnlyHostAndPortEndpoints) {
    EXPECT_TRUE(DesktopBridge::parseEndpoint("127.0.0.1:7000"));
    EXPECT_EQ(DesktopBridge::parseEndpoint("game.example:80")->host, "game.example");
    for (const char* bad : {"", "7000", "host:", ":7000", "host:0", "host:65536", "host:7o00"})
        EXPECT_FALSE(DesktopBridge::parseEndpoint(bad)) << bad;
}

}  // namespace
