/*
 * Checks the login exchange of the data pool byte by byte, in both directions. Going out, the pool
 * hands a head and a body to the current platform bridge, which the fixture replaces with a
 * recorder, so the tests read the exact bytes. Coming in, hand-built packets go straight into
 * dealWithPackage, and an accepted reply ends as the client id in GameInforEditer and its file.
 * Refused packets are judged by the return value, the log and an id that has not moved.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DataPool.h"
#include "GameInforEditer.h"
#include "PlatformBridge.h"
#include "common/game/game_test_env.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Keeps a copy of each packet sent; heads[i] and bodies[i] come from the same call.
class PacketRecorder : public LoggingPlatformBridge {
  public:
    void sendToServer(const unsigned char* head, std::size_t headLength, const unsigned char* body,
                      std::size_t bodyLength) override {
        heads.emplace_back(head, head + headLength);
        bodies.emplace_back(body, body + bodyLength);
    }
    std::vector<Bytes> heads, bodies;
};

// Copies the struct's raw memory without converting it, so the result shows the byte order the
// fields have at that moment. The 12-byte comparisons hold only while SPHead has no padding.
Bytes headBytes(const SPHead& head) {
    Bytes out(sizeof(SPHead));
    std::memcpy(out.data(), &head, sizeof(SPHead));
    return out;
}

// A received head in wire order: mark, flag 1, the command bytes, reserved 0, body length.
Bytes wireHead(unsigned char cmdHigh, unsigned char cmdLow, unsigned bodyLength) {
    // Written out by hand instead of through hton_SPHead, so a fault in that conversion cannot
    // hide in the replies. The casts keep the low eight bits: a length of 6 gives 0, 0, 0, 6.
    return {0x52,
            0x9E,
            0,
            1,
            cmdHigh,
            cmdLow,
            0,
            0,
            static_cast<unsigned char>(bodyLength >> 24),
            static_cast<unsigned char>(bodyLength >> 16),
            static_cast<unsigned char>(bodyLength >> 8),
            static_cast<unsigned char>(bodyLength)};
}

class DataPoolTest : public ::testing::Test {
  protected:
    void SetUp() override { PlatformBridge::setCurrent(&bridge); }
    // Runs before the fixture's members are destroyed, so the bridge is unset while the recorder
    // still exists.
    void TearDown() override { PlatformBridge::setCurrent(nullptr); }

    // Passes the real sizes of both parts; the length announced inside the head may differ, which
    // the refusal test relies on.
    bool deliver(const Bytes& head, const Bytes& body) {
        return pool->dealWithPackage(head.data(), head.size(), body.data(), body.size());
    }

    // Declared first, so the environment is up before the pool is fetched below and is destroyed
    // last.
    testing_env::GameTestEnv env;
    PacketRecorder bridge;
    DataPool* pool = DataPool::getPool();
};

TEST(SPHeadTest, ConversionGivesTheWireOrderAndIsItsOwnInverse) {
    SPHead head{0x529E, 1, 0, 0, 6};
    hton_SPHead(&head);
    EXPECT_EQ(headBytes(head), (Bytes{0x52, 0x9E, 0, 1, 0, 0, 0, 0, 0, 0, 0, 6}));
    hton_SPHead(&head);
    EXPECT_EQ(head.headMark, 0x529E);
    EXPECT_EQ(head.headFlag, 1);
    EXPECT_EQ(head.headCmd, 0);
    EXPECT_EQ(head.bodyLength, 6u);
}

TEST(SPHeadTest, ReservedFieldIsNeverSwapped) {
    SPHead head{0, 0, 0, 0xABCD, 0};
    hton_SPHead(&head);
    // A swap would give 0xCDAB; the zero used in the test above could not show it.
    EXPECT_EQ(head.headReserved, 0xABCD);
}

TEST_F(DataPoolTest, LoginSendsTheRequestHeadAndTheIdBigEndian) {
    struct Case {
        int id;
        Bytes body;
    };
    // The body is the id in four bytes, then two zeros: 12345 is 0x3039, and -2 is 0xFFFFFFFE in
    // two's complement.
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0}},
        {12345, {0, 0, 0x30, 0x39, 0, 0}},
        {-2, {0xFF, 0xFF, 0xFF, 0xFE, 0, 0}},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so index 0 is this login's packet and the size check proves a
        // single send.
        bridge.heads.clear();
        bridge.bodies.clear();
        pool->login(c.id);
        ASSERT_EQ(bridge.heads.size(), 1u);
        EXPECT_EQ(bridge.heads[0], (Bytes{0x52, 0x9E, 0, 1, 0, 0, 0, 0, 0, 0, 0, 6}));
        EXPECT_EQ(bridge.bodies[0], c.body) << c.id;
    }
    EXPECT_TRUE(env.log().contains("DataPool::login ---> id = 12345"));
}

TEST_F(DataPoolTest, LoginResponseStoresTheAssignedIdAndIsKeptInTheFile) {
    EXPECT_FALSE(pool->loginSuccessed());
    EXPECT_TRUE(deliver(wireHead(0, 1, 4), {0, 0, 0x30, 0x39}));
    EXPECT_TRUE(pool->loginSuccessed());
    EXPECT_EQ(GameInforEditer::getGameInfor()->getClientId(), 12345);
    EXPECT_TRUE(env.log().contains("DataPool::dealWithClientLoginRsp login success id = [12345]"));
    EXPECT_NE(env.readWritableFile("infor/infor.txt").find("12345"), std::string::npos);
}

TEST_F(DataPoolTest, LongerLoginBodyIsReadFromItsFirstFourBytes) {
    EXPECT_TRUE(deliver(wireHead(0, 1, 6), {0, 0, 0x30, 0x39, 0x77, 0x77}));
    EXPECT_EQ(GameInforEditer::getGameInfor()->getClientId(), 12345);
}

TEST_F(DataPoolTest, OtherCommandsAreLoggedAcknowledgedAndChangeNothing) {
    struct Case {
        unsigned char high, low;
        int cmd;
    };
    // 256 and 257 carry a low byte that alone would read as a login response.
    for (const Case& c : {Case{0, 2, 2}, Case{1, 0, 256}, Case{1, 1, 257}, Case{0, 0, 0}}) {
        EXPECT_TRUE(deliver(wireHead(c.high, c.low, 4), {0, 0, 0x30, 0x39})) << c.cmd;
        EXPECT_TRUE(env.log().contains(
            "DataPool::dealWithPackage,this head cmd have no deal cmd = " + std::to_string(c.cmd)));
    }
    EXPECT_FALSE(pool->loginSuccessed());
    // The bodies carried 12345, so an id still at 0 shows they were not read as logins.
    EXPECT_EQ(GameInforEditer::getGameInfor()->getClientId(), 0);
}

TEST_F(DataPoolTest, PacketsThatDoNotHoldWhatTheirHeadSaysAreRefused) {
    const Bytes head = wireHead(0, 1, 4);
    const Bytes body = {0, 0, 0x30, 0x39};
    EXPECT_FALSE(pool->dealWithPackage(nullptr, 0, body.data(), body.size()));
    // One byte short of the 12-byte head.
    EXPECT_FALSE(pool->dealWithPackage(head.data(), 11, body.data(), body.size()));
    EXPECT_FALSE(pool->dealWithPackage(head.data(), head.size(), nullptr, 4));
    EXPECT_FALSE(deliver(head, {0, 0, 0x30}));               // shorter than announced
    EXPECT_FALSE(deliver(wireHead(0, 1, 3), {0, 0, 0x30}));  // a login body needs 4 bytes
    EXPECT_FALSE(deliver(wireHead(0, 1, 0), {}));
    // Called directly, past dealWithPackage, so the handler has to check the body itself.
    EXPECT_FALSE(pool->dealWithClientLoginRsp(head.data(), head.size(), nullptr, 0));
    EXPECT_FALSE(pool->loginSuccessed());
    EXPECT_EQ(GameInforEditer::getGameInfor()->getClientId(), 0);
    // One for each of the seven calls above; a refusal may log more than one line.
    EXPECT_GE(env.log().count("refused"), 7u);
}

// The id is the server's word, not the game's: an id the game cannot keep is logged and
// dropped without raising the game's assertion, and the id already kept stays.
TEST_F(DataPoolTest, LoginRepliesWithAnIdTheGameCannotKeepAreDroppedWithoutAnAssertion) {
    EXPECT_FALSE(deliver(wireHead(0, 1, 4), {0, 0, 0, 0}));
    EXPECT_TRUE(env.log().contains("refused the client id 0"));
    EXPECT_FALSE(pool->loginSuccessed());
    EXPECT_EQ(GameInforEditer::getGameInfor()->getClientId(), 0);

    EXPECT_TRUE(deliver(wireHead(0, 1, 4), {0, 0, 0x30, 0x39}));
    EXPECT_TRUE(deliver(wireHead(0, 1, 4), {0, 0, 0x30, 0x39}));  // the same id again: kept
    // 0x303A is 12346, a different id from the one already kept.
    EXPECT_FALSE(deliver(wireHead(0, 1, 4), {0, 0, 0x30, 0x3A}));
    EXPECT_FALSE(deliver(wireHead(0, 1, 4), {0, 0, 0, 0}));
    EXPECT_TRUE(env.log().contains("refused the client id 12346, the game keeps 12345"));
    EXPECT_EQ(GameInforEditer::getGameInfor()->getClientId(), 12345);
    EXPECT_NE(env.readWritableFile("infor/infor.txt").find("12345"), std::string::npos);
    // The game's assertions show up as message boxes, so an empty list means none was raised.
    EXPECT_TRUE(env.messageBoxes().entries().empty());
}

}  // namespace
