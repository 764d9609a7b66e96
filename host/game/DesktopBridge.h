#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
class DesktopBridge : public LoggingPlatformBridge {
  public:
    using Endpoint = host::ServerEndpoint;
    // "HOST:PORT" with a port of 1..65535; nothing for anything else.
    static std::optional<Endpoint> parseEndpoint(const std::string& text) {
        return host::parseServerEndpoint(text);
    }

    DesktopBridge() = default;
    explicit DesktopBridge(Endpoint server);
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
    void closeSocket();

    std::optional<Endpoint> server_;
    bool browserEnabled_ = true;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::vector<unsigned char>> outgoing_;
    std::vector<host::FramedPacket> received_;    // guarded by mutex_
    std::vector<host::FramedPacket> delivering_;  // main thread: the packets being handed over
    bool stopping_ = false;
    int socket_ = -1;
    std::thread writer_;
    std::thread reader_;
};
