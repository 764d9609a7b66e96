/*
 * Carries the login exchange with the server as raw bytes. A request is assembled in host order,
 * swapped to network order and handed to the platform bridge as separate head and body buffers. A
 * received packet has its sizes checked before its command picks a handler, and the login handler
 * stores the assigned id in GameInforEditer, which is also where later responses find the id to
 * compare with.
 */
#include "DataPool.h"

#include <arpa/inet.h>

#include <cstring>

#include "GameInforEditer.h"
#include "PlatformBridge.h"
#include "engine/log.h"

namespace {

// Building the value byte by byte gives the same result on any host byte order and needs no
// aligned pointer: 0x01 0x02 becomes 258.
std::uint16_t readBigEndian16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

std::uint32_t readBigEndian32(const unsigned char* bytes) {
    return (static_cast<std::uint32_t>(bytes[0]) << 24) |
           (static_cast<std::uint32_t>(bytes[1]) << 16) |
           (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]);
}

void writeBigEndian32(std::uint32_t value, unsigned char* bytes) {
    bytes[0] = static_cast<unsigned char>(value >> 24);
    bytes[1] = static_cast<unsigned char>(value >> 16);
    bytes[2] = static_cast<unsigned char>(value >> 8);
    bytes[3] = static_cast<unsigned char>(value);
}

// A null pointer passes only with length 0, so a packet without a body is still accepted.
bool isUsableBuffer(const unsigned char* data, std::size_t length) {
    return length == 0 || data != nullptr;
}

}  // namespace

void hton_SPHead(SPHead* head) {
    if (!head)
        return;
    head->headMark = htons(head->headMark);
    head->headFlag = htons(head->headFlag);
    head->headCmd = htons(head->headCmd);
    head->bodyLength = htonl(head->bodyLength);
}

DataPool* DataPool::getPool() {
    static DataPool* pool = new DataPool();
    return pool;
}

void DataPool::login(int id) {
    engine::log("DataPool::login ---> id = %d", id);
    SPHead head{};
    head.headMark = kHeadMark;
    head.headFlag = 1;
    head.headCmd = kCmdLoginRequest;
    head.headReserved = 0;
    head.bodyLength = kLoginRequestBodyLength;
    // From here the fields are in network order, so the head may only be copied out, not read as
    // numbers.
    hton_SPHead(&head);

    unsigned char headBytes[kHeadLength];
    std::memcpy(headBytes, &head, kHeadLength);
    // The id fills the first four of the six bytes; the zero initialisation keeps the last two at
    // 0.
    unsigned char body[kLoginRequestBodyLength] = {};
    writeBigEndian32(static_cast<std::uint32_t>(id), body);
    sendByteDataToServer(reinterpret_cast<const char*>(headBytes), kHeadLength,
                         reinterpret_cast<const char*>(body), kLoginRequestBodyLength);
}

bool DataPool::dealWithPackage(const unsigned char* head, std::size_t headLength,
                               const unsigned char* body, std::size_t bodyLength) {
    if (!head || headLength < kHeadLength || !isUsableBuffer(body, bodyLength)) {
        engine::log("Error : DataPool::dealWithPackage,refused a packet with head %zu bytes",
                    head ? headLength : 0);
        return false;
    }
    // bodyLength sits at offset 8, after four 16-bit fields. A body longer than announced passes;
    // only a shorter one is refused.
    const std::uint32_t announced = readBigEndian32(head + 8);
    if (announced > bodyLength) {
        engine::log("Error : DataPool::dealWithPackage,refused a body of %zu bytes, head says %u",
                    bodyLength, announced);
        return false;
    }
    const int cmd = readBigEndian16(head + 4);
    if (cmd == kCmdLoginResponse)
        return dealWithClientLoginRsp(head, headLength, body, bodyLength);
    engine::log("DataPool::dealWithPackage,this head cmd have no deal cmd = %d", cmd);
    // An unknown command counts as handled: false is kept for refused packets.
    return true;
}

bool DataPool::dealWithClientLoginRsp(const unsigned char* /*head*/, std::size_t /*headLength*/,
                                      const unsigned char* body, std::size_t bodyLength) {
    // Checked here too because the method is public and can be called without dealWithPackage; the
    // id read below needs four bytes.
    if (!body || bodyLength < kLoginResponseMinBodyLength) {
        engine::log("Error : DataPool::dealWithClientLoginRsp,refused a body of %zu bytes",
                    body ? bodyLength : 0);
        return false;
    }
    // The id comes from the network: one the game cannot keep is logged and dropped, never
    // raised as the game's own fault.
    const int id = static_cast<int>(readBigEndian32(body));
    GameInforEditer* infor = GameInforEditer::getGameInfor();
    if (id == 0) {
        engine::log("Error : DataPool::dealWithClientLoginRsp,refused the client id 0");
        return false;
    }
    // A kept id of 0 means none is assigned yet. With 0 kept, a response of 7 is stored; after
    // that another 7 succeeds again, while 9 is refused and leaves both the id and loginSucceeded_
    // unchanged.
    if (infor->getClientId() != 0 && infor->getClientId() != id) {
        engine::log(
            "Error : DataPool::dealWithClientLoginRsp,refused the client id %d, the game keeps "
            "%d",
            id, infor->getClientId());
        return false;
    }
    engine::log("DataPool::dealWithClientLoginRsp login success!");
    infor->setClientId(id);
    loginSucceeded_ = true;
    engine::log("DataPool::dealWithClientLoginRsp login success id = [%d]", id);
    return true;
}
