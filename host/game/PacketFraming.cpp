/*
 * Reads one packet at a time from a stream socket: the fixed head first, then as many body bytes
 * as the head announces.
 */
#include "host/game/PacketFraming.h"

#include <sys/socket.h>

namespace host {

namespace {

bool readFully(int socket, unsigned char* into, std::size_t length) {
    while (length > 0) {
        const ssize_t got = ::recv(socket, into, length, 0);
        // Zero is the stream's end, a negative value an error.
        if (got <= 0)
            return false;
        into += got;
        length -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

std::uint32_t announcedBodyLength(const unsigned char* head) {
    // Bytes 0, 0, 1, 2 give 258. Widened first, so the top byte cannot overflow an int.
    return (static_cast<std::uint32_t>(head[8]) << 24) |
           (static_cast<std::uint32_t>(head[9]) << 16) |
           (static_cast<std::uint32_t>(head[10]) << 8) | head[11];
}

PacketRead readFramedPacket(int socket, FramedPacket& packet) {
    packet.head.resize(FramedPacket::kHeadLength);
    if (!readFully(socket, packet.head.data(), FramedPacket::kHeadLength))
        return PacketRead::Closed;
    const std::uint32_t bodyLength = announcedBodyLength(packet.head.data());
    // Checked before the resize, so the announced length cannot cause a huge allocation.
    if (bodyLength > FramedPacket::kMaxBodyLength)
        return PacketRead::Refused;
    packet.body.resize(bodyLength);
    if (!readFully(socket, packet.body.data(), bodyLength))
        return PacketRead::Closed;
    return PacketRead::Packet;
}

}  // namespace host
