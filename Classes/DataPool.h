#pragma once

#include <cstddef>
#include <cstdint>

// The 12-byte head in front of every server packet, both ways. On the wire every multi-byte
// field is big-endian; `headReserved` is carried as it stands.
struct SPHead {
    std::uint16_t headMark;
    std::uint16_t headFlag;
    std::uint16_t headCmd;
    std::uint16_t headReserved;
    std::uint32_t bodyLength;
};
static_assert(sizeof(SPHead) == 12, "the packet head is 12 bytes on the wire");

// Swaps headMark, headFlag, headCmd and bodyLength between host and network order in place
// (its own inverse); headReserved is left alone.
void hton_SPHead(SPHead* head);

// The server session: builds the login packet, dispatches received packets by command and
// keeps the client id the server assigns.
class DataPool {
  public:
    static constexpr std::uint16_t kHeadMark = 0x529E;
    static constexpr std::uint16_t kCmdLoginRequest = 0;
    static constexpr std::uint16_t kCmdLoginResponse = 1;
    static constexpr std::size_t kHeadLength = sizeof(SPHead);
    static constexpr std::size_t kLoginRequestBodyLength = 6;
    static constexpr std::size_t kLoginResponseMinBodyLength = 4;

    static DataPool* getPool();

    // Sends the login request for `id`.
    void login(int id);

    // Dispatches one received packet. A head shorter than 12 bytes, a body shorter than the
    // head's bodyLength or a null buffer with a non-zero length is logged and refused (false).
    bool dealWithPackage(const unsigned char* head, std::size_t headLength,
                         const unsigned char* body, std::size_t bodyLength);
    // Handles a login response: stores the assigned id. A body shorter than 4 bytes, the id 0
    // or an id other than the one the game already keeps is logged and refused (false).
    bool dealWithClientLoginRsp(const unsigned char* head, std::size_t headLength,
                                const unsigned char* body, std::size_t bodyLength);

    bool loginSuccessed() const { return loginSucceeded_; }
    void setCanUseJavaDataPool(bool can) { canUseJavaDataPool_ = can; }
    bool canUseJavaDataPool() const { return canUseJavaDataPool_; }

  private:
    DataPool() = default;

    bool loginSucceeded_ = false;
    bool canUseJavaDataPool_ = false;
};
