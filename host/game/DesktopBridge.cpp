/*
 * Exchanges game packets with a server over one TCP connection and opens web pages in the browser.
 * A send queues a packet for the writer thread, which connects if no socket is stored and then
 * writes. Each new connection starts a reader thread, whose packets wait until the main thread
 * drains them into DataPool. One mutex guards the shared queues, stop flag and stored socket, and
 * is released before a connect, send or read. Shutdown joins the writer before the reader, because
 * the writer is what starts readers.
 */
#include "host/game/DesktopBridge.h"

#include <SDL.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "DataPool.h"
#include "engine/log.h"

namespace {

// One send may take only part of the bytes: if 30 of 42 go out, the next round sends the remaining
// 12. MSG_NOSIGNAL makes a closed connection return false here instead of raising SIGPIPE, which
// by default ends the process.
bool writeFully(int socket, const unsigned char* from, std::size_t length) {
    while (length > 0) {
        const ssize_t sent = ::send(socket, from, length, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        from += sent;
        length -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool isWebAddress(const std::string& url) {
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

}  // namespace

DesktopBridge::DesktopBridge(Endpoint server, std::chrono::milliseconds connectTimeout)
    : server_(std::move(server)), connectTimeout_(connectTimeout) {
    // The pipe must exist before the writer starts, since that thread polls it while connecting.
    // Without a pipe, a connect still ends by its timeout.
    if (::pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        engine::log("Error : DesktopBridge ---> no stop pipe: %s", std::strerror(errno));
        stopPipe_[0] = stopPipe_[1] = -1;
    }
    writer_ = std::thread([this] { writeLoop(); });
}

DesktopBridge::~DesktopBridge() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so the writer cannot miss the wake-up between testing its condition
        // and going to sleep. Packets still queued are discarded, because the writer tests this
        // flag first.
        stopping_ = true;
        if (socket_ >= 0)
            ::shutdown(socket_, SHUT_RDWR);  // wakes the reader
    }
    wake_.notify_all();
    if (stopPipe_[1] >= 0) {
        const char stop = 1;
        // Nobody reads this byte, so the pipe stays readable and connects to any further addresses
        // give up at once too.
        [[maybe_unused]] const ssize_t written = ::write(stopPipe_[1], &stop, 1);
    }
    if (writer_.joinable())
        writer_.join();
    if (reader_.joinable())
        reader_.join();
    closeSocket();
    for (int& end : stopPipe_) {
        if (end >= 0)
            ::close(end);
    }
}

void DesktopBridge::sendToServer(const unsigned char* head, std::size_t headLength,
                                 const unsigned char* body, std::size_t bodyLength) {
    if (!server_) {
        LoggingPlatformBridge::sendToServer(head, headLength, body, bodyLength);
        return;
    }
    // Head and body are copied into one buffer because the writer sends them after this call has
    // returned.
    std::vector<unsigned char> packet(head, head + headLength);
    packet.insert(packet.end(), body, body + bodyLength);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        outgoing_.push_back(std::move(packet));
    }
    wake_.notify_all();
}

void DesktopBridge::openUrl(const std::string& url) {
    // Only web pages: another scheme would hand the address to whatever program claims it.
    if (!isWebAddress(url)) {
        engine::log("Error : DesktopBridge::openUrl ---> not a web address, not opened: [%s]",
                    url.c_str());
        return;
    }
    // A headless run has nobody at a browser: the page is logged instead of opened.
    if (!browserEnabled_) {
        engine::log("DesktopBridge::openUrl ---> headless, not opened: [%s]", url.c_str());
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0)
        engine::log("Error : DesktopBridge::openUrl ---> %s", SDL_GetError());
}

// Runs every frame: a frame without packets takes the lock and allocates nothing.
void DesktopBridge::drainReceived() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (received_.empty())
            return;
        // The swap empties the queue in one step, so packets are handled without the lock: the
        // reader can go on queueing, and a handler that sends a reply can take the same mutex.
        delivering_.swap(received_);
    }
    for (const host::FramedPacket& packet : delivering_)
        DataPool::getPool()->dealWithPackage(packet.head.data(), packet.head.size(),
                                             packet.body.data(), packet.body.size());
    delivering_.clear();
}

void DesktopBridge::writeLoop() {
    for (;;) {
        std::vector<unsigned char> packet;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !outgoing_.empty(); });
            if (stopping_)
                return;
            packet = std::move(outgoing_.front());
            outgoing_.pop_front();
        }
        const int socket = connectToServer();
        if (socket < 0 || !writeFully(socket, packet.data(), packet.size())) {
            // The game does not retry a send; the next packet connects again.
            engine::log("Error : DesktopBridge ---> send to %s:%s failed, packet dropped",
                        server_->host.c_str(), server_->port.c_str());
            closeSocket();
        }
    }
}

int DesktopBridge::connectToServer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (socket_ >= 0)
            return socket_;
    }
    // Joined without the lock, which the reader itself takes as it ends. Assigning to a thread
    // that is still joinable would terminate the program.
    if (reader_.joinable())
        reader_.join();  // the previous connection's reader has ended with it
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    if (getaddrinfo(server_->host.c_str(), server_->port.c_str(), &hints, &addresses) != 0)
        return -1;
    int socket = -1;
    // The timeout applies to each address: at the default 10000 ms, two silent ones take about 20
    // seconds.
    for (addrinfo* a = addresses; a && socket < 0; a = a->ai_next)
        socket = connectWithin(*a);
    freeaddrinfo(addresses);
    if (socket < 0)
        return -1;
    std::lock_guard<std::mutex> lock(mutex_);
    // The destructor may have run its shutdown while no socket was stored yet. A reader started
    // now would have nothing to wake it, and the join would hang.
    if (stopping_) {
        ::close(socket);
        return -1;
    }
    socket_ = socket;
    reader_ = std::thread([this, socket] { readLoop(socket); });
    return socket;
}

int DesktopBridge::connectWithin(const addrinfo& address) {
    const int socket = ::socket(
        address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (socket < 0)
        return -1;
    if (::connect(socket, address.ai_addr, address.ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            ::close(socket);
            return -1;
        }
        pollfd waits[2] = {{socket, POLLOUT, 0}, {stopPipe_[0], POLLIN, 0}};
        const int ready =
            ::poll(waits, stopPipe_[0] >= 0 ? 2 : 1, static_cast<int>(connectTimeout_.count()));
        int error = 0;
        socklen_t length = sizeof error;
        // A failed connect also makes the socket writable, so SO_ERROR tells the two apart. With
        // no pipe, the second entry is not polled and its revents stays 0.
        if (ready <= 0 || waits[1].revents != 0 ||
            ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            if (ready == 0) {
                engine::log("Error : DesktopBridge ---> %s:%s did not answer within %lld ms",
                            server_->host.c_str(), server_->port.c_str(),
                            static_cast<long long>(connectTimeout_.count()));
            }
            ::close(socket);
            return -1;
        }
    }
    // Connected: the reader and the writer block on it from here on; shutdown() wakes them.
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) & ~O_NONBLOCK);
    return socket;
}

void DesktopBridge::keepReceived(host::FramedPacket packet) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (received_.size() >= kMostWaitingPackets) {
        // Logs once per flood: with 256 waiting, packet 257 logs and 258 to 300 are just counted.
        // The first packet accepted after a drain reports 44 dropped and resets the count.
        if (dropped_++ == 0) {
            engine::log(
                "Error : DesktopBridge ---> %zu packets from the server wait already, dropping "
                "more",
                kMostWaitingPackets);
        }
        return;
    }
    if (dropped_ > 0) {
        engine::log("Error : DesktopBridge ---> %zu packets from the server were dropped",
                    dropped_);
        dropped_ = 0;
    }
    received_.push_back(std::move(packet));
}

void DesktopBridge::readLoop(int socket) {
    for (;;) {
        host::FramedPacket packet;
        const host::PacketRead read = host::readFramedPacket(socket, packet);
        if (read == host::PacketRead::Refused) {
            engine::log("Error : DesktopBridge ---> body of %u bytes refused, disconnecting",
                        host::announcedBodyLength(packet.head.data()));
        }
        if (read != host::PacketRead::Packet)
            break;
        keepReceived(std::move(packet));
    }
    engine::log("DesktopBridge ---> the connection to the server ended");
    std::lock_guard<std::mutex> lock(mutex_);
    // Shuts down without closing, as the writer may still be using the descriptor; its next send
    // then fails and it closes the socket itself. If the stored socket has changed, this number
    // may already belong to something else, so it is left alone.
    if (socket_ == socket)
        ::shutdown(socket, SHUT_RDWR);
}

void DesktopBridge::closeSocket() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (socket_ >= 0) {
        ::shutdown(socket_, SHUT_RDWR);
        ::close(socket_);
        socket_ = -1;
    }
}
