// The desktop bridge against a real TCP peer on the loopback: the login request leaves framed
// as head + body, and the server's answer reaches the server session on the main thread.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DataPool.h"
#include "GameInforEditer.h"
#include "common/game/game_test_env.h"
#include "host/game/DesktopBridge.h"

namespace {

// A listening socket on 127.0.0.1 (an ephemeral port) with the backlog given.
int listenOnLoopback(int backlog, int& port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, backlog);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return listener;
}

// A one-connection login server on 127.0.0.1: reads one packet and answers with one login
// response for each id of `assignedIds`, in order, as fast as the socket takes them.
class LoopbackLoginServer {
  public:
    explicit LoopbackLoginServer(int assignedId) : LoopbackLoginServer(std::vector{assignedId}) {}
    explicit LoopbackLoginServer(std::vector<int> assignedIds)
        : assignedIds_(std::move(assignedIds)) {
        listener_ = listenOnLoopback(1, port_);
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
                for (const int assigned : assignedIds_)
                    answer(client, assigned);
            }
        }
        // Keep the connection open until the client goes, as a server would.
        unsigned char sink;
        while (::recv(client, &sink, 1, 0) > 0) {
        }
        ::close(client);
    }

    static void answer(int client, int assigned) {
        const unsigned char id[4] = {
            static_cast<unsigned char>(assigned >> 24), static_cast<unsigned char>(assigned >> 16),
            static_cast<unsigned char>(assigned >> 8), static_cast<unsigned char>(assigned)};
        const unsigned char packet[16] = {0x52, 0x9E, 0, 1, 0,     1,     0,     0,
                                          0,    0,    0, 4, id[0], id[1], id[2], id[3]};
        ::send(client, packet, sizeof packet, MSG_NOSIGNAL);
    }

    std::vector<int> assignedIds_;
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

// A flood of login replies, some with ids the game cannot keep: the main thread is not asked to
// handle more than the queue holds, the rest is dropped with a log line, and no reply raises
// the game's assertion.
TEST(DesktopBridge, AFloodOfRepliesIsCappedAndDroppedWithALogLine) {
    testing_env::GameTestEnv env;
    std::vector<int> flood;
    for (int i = 0; i < 20000; ++i)
        flood.push_back(i % 3 == 0 ? 0 : i % 3 == 1 ? 12345 : 777);
    LoopbackLoginServer server(flood);
    {
        DesktopBridge bridge(DesktopBridge::Endpoint{"127.0.0.1", std::to_string(server.port())});
        PlatformBridge::setCurrent(&bridge);
        DataPool::getPool()->login(0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!env.log().contains("dropping more") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(env.log().contains(std::to_string(DesktopBridge::kMostWaitingPackets) +
                                       " packets from the server wait already, dropping more"));
        bridge.drainReceived();
        PlatformBridge::setCurrent(nullptr);
    }
    const std::size_t handled = env.log().count("refused the client id 0") +
                                env.log().count("login success id = [") +
                                env.log().count("refused the client id 777");
    EXPECT_EQ(handled, DesktopBridge::kMostWaitingPackets);
    EXPECT_EQ(GameInforEditer::getGameInfor()->getClientId(), 12345);
    EXPECT_TRUE(env.messageBoxes().entries().empty());
}

// A server whose accept queue is full never completes the handshake (the loopback drops the
// SYN): the connect gives up at its timeout, and destroying the bridge interrupts it at once.
class StalledServer {
  public:
    StalledServer() {
        listener_ = listenOnLoopback(0, port_);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        for (int& filler : fillers_) {
            filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ~StalledServer() {
        for (int filler : fillers_)
            ::close(filler);
        ::close(listener_);
    }
    DesktopBridge::Endpoint endpoint() const { return {"127.0.0.1", std::to_string(port_)}; }

  private:
    int listener_ = -1;
    int port_ = 0;
    int fillers_[3] = {-1, -1, -1};
};

TEST(DesktopBridge, AConnectTheServerNeverCompletesTimesOutAndDropsThePacket) {
    testing_env::GameTestEnv env;
    StalledServer server;
    DesktopBridge bridge(server.endpoint(), std::chrono::milliseconds(300));
    PlatformBridge::setCurrent(&bridge);
    DataPool::getPool()->login(0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!env.log().contains("packet dropped") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    PlatformBridge::setCurrent(nullptr);
    EXPECT_TRUE(env.log().contains("did not answer within 300 ms"));
    EXPECT_TRUE(env.log().contains("packet dropped"));
}

TEST(DesktopBridge, QuittingInterruptsAConnectTheServerNeverCompletes) {
    testing_env::GameTestEnv env;
    StalledServer server;
    std::optional<DesktopBridge> bridge;
    bridge.emplace(server.endpoint());
    PlatformBridge::setCurrent(&*bridge);
    DataPool::getPool()->login(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the connect waits
    PlatformBridge::setCurrent(nullptr);
    const auto start = std::chrono::steady_clock::now();
    bridge.reset();
    const auto destroying = std::chrono::steady_clock::now() - start;
    // Not a speed check: a bridge that only gave up at its own timeout was not interrupted.
    EXPECT_LT(destroying, DesktopBridge::kConnectTimeout / 2);
    EXPECT_FALSE(env.log().contains("did not answer within"));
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
