#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct addrinfo;

#include "PlatformBridge.h"
#include "host/core/ServerEndpoint.h"
#include "host/game/PacketFraming.h"

// The platform bridge of the desktop host. Web pages open in the system browser (http and https
// only). With a server endpoint the game's packets go to it over TCP, each framed as the 12-byte
// head followed by the body, both ways; without one they are logged and dropped. Ads and crash
// reporting have no desktop counterpart and are logged.
//
// Threads: a writer thread connects and sends, a reader thread receives. Received packets wait
// in a queue until the main thread calls drainReceived() (each frame), because the game runs on
// the main thread only.
//
// The server is outside input: at most kMostWaitingPackets wait for the main thread (more are
// dropped with a log line, so a flood costs neither memory nor the main thread's time), and a
// connect gives up after the connect timeout or as soon as the bridge is destroyed, so quitting
// never waits on a server that does not answer.
class DesktopBridge : public LoggingPlatformBridge {
  public:
    using Endpoint = host::ServerEndpoint;
    static constexpr std::size_t kMostWaitingPackets = 256;
    static constexpr std::chrono::milliseconds kConnectTimeout{10000};
    // "HOST:PORT" with a port of 1..65535; nothing for anything else.
    static std::optional<Endpoint> parseEndpoint(const std::string& text) {
        return host::parseServerEndpoint(text);
    }

    DesktopBridge() = default;
    explicit DesktopBridge(Endpoint server,
                           std::chrono::milliseconds connectTimeout = kConnectTimeout);
    ~DesktopBridge() override;
    DesktopBridge(const DesktopBridge&) = delete;
    DesktopBridge& operator=(const DesktopBridge&) = delete;

    void sendToServer(const unsigned char* head, std::size_t headLength, const unsigned char* body,
                      std::size_t bodyLength) override;
    void openUrl(const std::string& url) override;

    // Whether web pages open in the system browser (the window host) or are only logged
    // (headless runs). On by default.
    void setBrowserEnabled(bool enabled) { browserEnabled_ = enabled; }

    // Hands every packet received so far to the server session; main thread only.
    void drainReceived();

  private:
    void writeLoop();
    void readLoop(int socket);
    int connectToServer();
    // One address: a connected socket, or -1 after a failure, the timeout or the bridge's end.
    int connectWithin(const addrinfo& address);
    void closeSocket();
    // The reader's hand-over: queues the packet unless kMostWaitingPackets already wait.
    void keepReceived(host::FramedPacket packet);

    std::optional<Endpoint> server_;
    bool browserEnabled_ = true;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::vector<unsigned char>> outgoing_;
    std::vector<host::FramedPacket> received_;    // guarded by mutex_
    std::vector<host::FramedPacket> delivering_;  // main thread: the packets being handed over
    bool stopping_ = false;
    std::chrono::milliseconds connectTimeout_ = kConnectTimeout;
    // Written once by the destructor: wakes a connect that waits for the server.
    int stopPipe_[2] = {-1, -1};
    std::size_t dropped_ = 0;  // guarded by mutex_: packets dropped since the queue was full
    int socket_ = -1;
    std::thread writer_;
    std::thread reader_;
};
