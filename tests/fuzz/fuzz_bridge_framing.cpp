// The desktop bridge's stream from the server: the input is what arrives on the socket. Every
// whole packet is framed out and handed to the game as the bridge does; a truncated or
// oversized one ends the stream. No crash and no hang, whatever the bytes.
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "DataPool.h"
#include "fuzz_env.h"
#include "host/game/PacketFraming.h"

namespace {

// Writes everything, then closes the writing side so the reader sees the end.
void sendAll(int socket, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            break;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    ::shutdown(socket, SHUT_WR);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing_env::GameTestEnv& env = fuzzing::gameOnShippedContent();
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        fuzzing::fail("no socket pair");
    std::thread writer(sendAll, ends[1], data, size);
    host::FramedPacket packet;
    std::size_t consumed = 0;
    while (host::readFramedPacket(ends[0], packet) == host::PacketRead::Packet) {
        consumed += packet.head.size() + packet.body.size();
        if (consumed > size)
            fuzzing::fail("more packet bytes framed than were sent");
        DataPool::getPool()->dealWithPackage(packet.head.data(), packet.head.size(),
                                             packet.body.data(), packet.body.size());
    }
    // The writer may still be blocked on a full socket when the reader refused a packet.
    ::shutdown(ends[0], SHUT_RDWR);
    writer.join();
    ::close(ends[0]);
    ::close(ends[1]);
    fuzzing::forgetCaptures(env);
    return 0;
}
