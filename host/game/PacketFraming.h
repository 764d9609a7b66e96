#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// The game server's stream framing: every packet is its 12-byte head followed by the body, the
// body's length big-endian in head bytes 8..11.
struct FramedPacket {
    static constexpr std::size_t kHeadLength = 12;
    // Bodies larger than this are a broken or hostile stream, not a packet.
    static constexpr std::uint32_t kMaxBodyLength = 64 * 1024;

    std::vector<unsigned char> head, body;
};

enum class PacketRead {
    Packet,   // one whole packet was read
    Closed,   // the stream ended (or failed), possibly inside a packet
    Refused,  // the head announced a body longer than kMaxBodyLength
};

// The body length a head announces (`head` holds kHeadLength bytes).
std::uint32_t announcedBodyLength(const unsigned char* head);

// Reads the next packet from a connected stream socket, blocking until it is whole.
PacketRead readFramedPacket(int socket, FramedPacket& packet);

}  // namespace host
