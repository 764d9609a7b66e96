/*
 * Checks that the messages between the explorer's coordinator and its workers come out of decoding
 * as they went into encoding, and that malformed ones are refused. A message is encoded to a list
 * of string fields, in two tests sent through a socket pair, and decoded to an optional variant.
 * The tests first make sure that a message came back and is of the expected type, then compare its
 * fields. Workers and the coordinator have separate decoders, so each message has to go to the one
 * for its direction.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/explorer/Channel.h"
#include "host/explorer/ExplorerMessages.h"

using namespace host::explorer;

namespace {

// Through a real socket pair, as the explorer's processes speak, with the escaping a field
// needs (a multi-line action, a tab in a text).
std::vector<std::string> throughASocket(const std::vector<std::string>& fields) {
    int pair[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    Channel from(pair[0]);
    Channel to(pair[1]);
    // Both ends live in this one thread, so the send has to finish before the receive starts. That
    // works because the fields are short enough to wait in the socket's buffer; a very large
    // message could block here.
    EXPECT_TRUE(from.send(fields));
    std::vector<std::string> received;
    EXPECT_TRUE(to.receive(received));
    ::close(pair[0]);
    ::close(pair[1]);
    return received;
}

TEST(ExplorerMessages, AnOutcomeWithMultiLineFieldsCrossesTheChannelWhole) {
    OutcomeMessage sent;
    sent.eager = true;
    sent.from = 41;
    sent.action = "tap-prop Props_Key\nsettle\nclose-pop";
    sent.key = R"({"base":1000003,"bag":[6]})";
    sent.world = R"({"bag":[6]})";
    sent.persistent = R"({"base":1000003})";
    // The separator is added as a character of its own: written inside the literal, the hex escape
    // would also swallow the "A" of "A locker", which is a hex digit.
    sent.texts = std::string("Got the key!") + '\x1e' + "A locker";
    sent.entered = "1000003/3000006/5000023";
    // An empty last field has to arrive as an empty string, not go missing and leave the message
    // one field short.
    sent.assertions = "";
    const auto decoded = decodeWorkerMessage(throughASocket(encode(WorkerMessage(sent))));
    ASSERT_TRUE(decoded.has_value());
    const auto* got = std::get_if<OutcomeMessage>(&*decoded);
    // get_if gives null when the variant holds another message, so this must stop the test before
    // the pointer is used.
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(got->eager);
    EXPECT_EQ(got->from, 41);
    EXPECT_EQ(got->action, sent.action);
    EXPECT_EQ(got->key, sent.key);
    EXPECT_EQ(got->world, sent.world);
    EXPECT_EQ(got->persistent, sent.persistent);
    EXPECT_EQ(got->texts, sent.texts);
    EXPECT_EQ(got->entered, sent.entered);
    EXPECT_EQ(got->assertions, "");
}

TEST(ExplorerMessages, EveryAnswerToAnOutcomeDecodesAsSent) {
    const std::vector<OutcomeAnswer> answers{
        OutcomeAnswer::newInWorld(7),   OutcomeAnswer::known(3),
        OutcomeAnswer::elsewhere(),     OutcomeAnswer::interrupt(R"({"bag":["Props_Key"]})"),
        OutcomeAnswer::verify(9, true), OutcomeAnswer::verify(0, false)};
    // All four fields are compared whatever the kind, so those a kind has no use for must also
    // come back with the values its factory gave them. For example, verify(9, true) and verify(0,
    // false) must keep both the number and the flag.
    for (const OutcomeAnswer& sent : answers) {
        const auto decoded = decodeCoordinatorMessage(encode(CoordinatorMessage(sent)));
        ASSERT_TRUE(decoded.has_value());
        const auto* got = std::get_if<OutcomeAnswer>(&*decoded);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->kind, sent.kind);
        EXPECT_EQ(got->state, sent.state);
        EXPECT_EQ(got->expected, sent.expected);
        EXPECT_EQ(got->firstPathIsTheStart, sent.firstPathIsTheStart);
    }
}

TEST(ExplorerMessages, AWayBackIsAnActionOrNone) {
    const auto found = decodeCoordinatorMessage(encode(WayBackAnswer{"close-pop"}));
    ASSERT_TRUE(found && std::holds_alternative<WayBackAnswer>(*found));
    EXPECT_EQ(std::get<WayBackAnswer>(*found).action, "close-pop");
    // An answer without an action is still a message: the outer optional is filled and only the
    // action inside it is empty. A refused line would leave the outer one empty instead.
    const auto none = decodeCoordinatorMessage(encode(WayBackAnswer{}));
    ASSERT_TRUE(none && std::holds_alternative<WayBackAnswer>(*none));
    EXPECT_FALSE(std::get<WayBackAnswer>(*none).action.has_value());
}

TEST(ExplorerMessages, TheStartCarriesTheTileProof) {
    // Filled by position, so the order of StartMessage's members matters: the last four values are
    // the arrangements, the moves, whether they are reversible and the start's distance. The
    // strings before them are not compared here.
    const StartMessage sent{"{}", "{}", R"({"windows":{}})", "", 181440, 483840, true, 19};
    const auto decoded = decodeWorkerMessage(encode(WorkerMessage(sent)));
    ASSERT_TRUE(decoded && std::holds_alternative<StartMessage>(*decoded));
    const StartMessage& got = std::get<StartMessage>(*decoded);
    EXPECT_EQ(got.arrangements, 181440u);
    EXPECT_EQ(got.moves, 483840u);
    EXPECT_TRUE(got.reversible);
    EXPECT_EQ(got.startDistance, 19);
}

// A line cut short, a number that is not one, or a letter nobody sends is no message at all
// (rather than a message with made-up fields, or an exception out of the coordinator's loop).
TEST(ExplorerMessages, MalformedLinesAreRefused) {
    // The lines go wrong in different ways: no fields at all, too few, one too many after "W", or
    // text where a number belongs. "12x" begins with digits, so a parser that stops at the first
    // other character would wrongly take it as 12.
    const std::vector<std::vector<std::string>> worker{{},
                                                       {"R", "1", "tap-hotspot 1"},
                                                       {"B", "one", "2"},
                                                       {"T", "-3", "texts"},
                                                       {"P", "1", "settled", "", "/tmp/x"},
                                                       {"Z"},
                                                       {"W", "extra"},
                                                       {"F", "12x", "a", "b"}};
    for (const auto& fields : worker)
        EXPECT_FALSE(decodeWorkerMessage(fields).has_value())
            << (fields.empty() ? std::string("(empty)") : fields[0]);
    const std::vector<std::vector<std::string>> coordinator{
        {"n"}, {"v", "3"}, {"J", "1", "path"}, {"d", ""}, {"b"}, {"x", "1"}};
    // Prints the first field without the check for emptiness used above, so a line added to this
    // list needs at least one field.
    for (const auto& fields : coordinator)
        EXPECT_FALSE(decodeCoordinatorMessage(fields).has_value()) << fields[0];
}

TEST(ExplorerMessages, ALaunchOnASaveAndItsEndDecodeAsSent) {
    // The folder's name holds a space, which must not split the field on its way through the
    // socket.
    const auto asked = decodeCoordinatorMessage(
        throughASocket(encode(CoordinatorMessage(LaunchRequest{12, "/dev/shm/x/save 1"}))));
    ASSERT_TRUE(asked && std::holds_alternative<LaunchRequest>(*asked));
    EXPECT_EQ(std::get<LaunchRequest>(*asked).id, 12);
    EXPECT_EQ(std::get<LaunchRequest>(*asked).dir, "/dev/shm/x/save 1");
    const auto ended = decodeWorkerMessage(encode(WorkerMessage(LaunchEnded{12, 139})));
    ASSERT_TRUE(ended && std::holds_alternative<LaunchEnded>(*ended));
    EXPECT_EQ(std::get<LaunchEnded>(*ended).id, 12);
    EXPECT_EQ(std::get<LaunchEnded>(*ended).status, 139);
    // The same two letters with a field missing, or with an id that is no number, are refused.
    EXPECT_FALSE(decodeWorkerMessage({"E", "12"}).has_value());
    EXPECT_FALSE(decodeCoordinatorMessage({"L", "x", "/tmp"}).has_value());
}

}  // namespace
