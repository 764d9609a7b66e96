/*
 * Checks how the GameInforEditer singleton reads infor/infor.txt, pushes its values into
 * ResourcePathManager and Music, and writes them back. A test builds a GameTestEnv, often writes
 * the file, and then calls getGameInfor(), where the loading happens; file contents and device
 * language meant for that load must therefore be in place before the call. Results are read from
 * the object, from the two settings owners, from the log and message boxes, and from the file
 * through savedInfor. Two parameterized suites cover the locale mapping and damaged members.
 */
#include <gtest/gtest.h>

#include "common/case_names.h"

#include <ostream>
#include <string>

#include "GameInforEditer.h"
#include "JsonReading.h"
#include "Music.h"
#include "ResourcePathManager.h"
#include "common/game/game_test_env.h"
#include "common/game/recording_file_operations.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/notification_center.h"

namespace {

// Assertion texts begin with this path, followed by a function name and a line number, so the
// numbers in the expected strings are compared as text too.
const std::string kSource = "jni/../../Classes/GameInforEditer";

// Parses the file as it is on disk at the moment of the call, so a test sees what was really
// written and not what the object holds in memory. A parse failure is recorded without ending the
// test.
Json::Value savedInfor(testing_env::GameTestEnv& env) {
    Json::Value root;
    EXPECT_TRUE(JsonReading::parse(env.readWritableFile("infor/infor.txt"), root));
    return root;
}

TEST(GameInforEditerTest, TheShippedCopyIsSeededReadAndPushedIntoTheSettings) {
    // The "infor" fixture supplies a copy that can be seeded. With "files" the load fails unless
    // the test writes the file itself.
    testing_env::GameTestEnv env("infor");
    // Muted before the load, so that the unmuted effects at the end can only come from the file's
    // value being applied.
    Music::sharedMusicPlayer()->setEffectiveMute(true);
    GameInforEditer* infor = GameInforEditer::getGameInfor();
    EXPECT_TRUE(env.writableFileExists("infor/infor.txt"));
    EXPECT_TRUE(infor->isFirstRunMe());
    EXPECT_TRUE(infor->needComments());
    EXPECT_EQ(infor->getCommentUrl(), "http://example.org/rate");
    EXPECT_EQ(infor->getClientId(), 77);
    EXPECT_EQ(infor->getInitLocale(), Locale_Chinese);
    EXPECT_EQ(ResourcePathManager::getManager()->getLocale(), Locale_Chinese);
    EXPECT_TRUE(Music::sharedMusicPlayer()->isBackgroundMute());
    EXPECT_FALSE(Music::sharedMusicPlayer()->isEffectiveMute());
}

TEST(GameInforEditerTest, AMissingFileKeepsTheInitialValuesAndTheSettings) {
    testing_env::GameTestEnv env("files");
    // Set before the load, so that finding both values unchanged afterwards shows that a failed
    // load pushes nothing into the settings.
    ResourcePathManager::getManager()->setLocale(Locale_English);
    Music::sharedMusicPlayer()->setBackgroundMute(true);
    GameInforEditer* infor = GameInforEditer::getGameInfor();
    EXPECT_TRUE(
        env.log().contains("\n=======readInforFile---->Load gameInfor->infor/infor.txt fail !"));
    EXPECT_TRUE(env.log().contains("\n======GameInforEditer construct failed !"));
    EXPECT_TRUE(infor->isFirstRunMe());
    EXPECT_FALSE(infor->needComments());
    EXPECT_EQ(infor->getClientId(), 0);
    EXPECT_EQ(infor->getInitLocale(), Locale_Other);
    EXPECT_EQ(ResourcePathManager::getManager()->getLocale(), Locale_English);
    EXPECT_TRUE(Music::sharedMusicPlayer()->isBackgroundMute());
}

TEST(GameInforEditerTest, AFileThatIsNotJsonRaisesTheAssertion) {
    testing_env::GameTestEnv env("files");
    // The text breaks off after the colon, so the file can be read but not parsed.
    env.writeWritableFile("infor/infor.txt", "{ \"clientId\" : ");
    GameInforEditer* infor = GameInforEditer::getGameInfor();
    EXPECT_TRUE(env.log().contains("\n=======parseInforString---->Parse seasonInfo failed !"));
    // ASSERT stops the test here if there is no entry, because entries()[0] is read next.
    ASSERT_EQ(env.messageBoxes().entries().size(), 1u);
    EXPECT_EQ(env.messageBoxes().entries()[0].text, kSource + " function:initGameInfor line:115");
    EXPECT_EQ(infor->getClientId(), 0);
    // The construct message belongs to the file that could not be loaded. A parse error ends in
    // the message box instead, and the object still comes back with client id 0.
    EXPECT_FALSE(env.log().contains("GameInforEditer construct failed"));
}

TEST(GameInforEditerTest, ARatingRequestWithoutUrlIsWrittenBackAsNone) {
    testing_env::GameTestEnv env("files");
    env.writeWritableFile("infor/infor.txt", R"({"isFirstRunApp":false,"needCommentGame":true})");
    GameInforEditer* infor = GameInforEditer::getGameInfor();
    EXPECT_TRUE(infor->needComments());
    EXPECT_EQ(infor->getCommentUrl(), "");
    EXPECT_FALSE(infor->isFirstRunMe());
    ASSERT_TRUE(infor->saveSessonInforList());
    const Json::Value saved = savedInfor(env);
    // In memory the request was still true before saving. The save turns a request without a url
    // into false and leaves the commentUrl member out, so the next load sees no request.
    EXPECT_FALSE(saved["needCommentGame"].asBool());
    EXPECT_FALSE(saved.isMember("commentUrl"));
}

TEST(GameInforEditerTest, TheWrittenFileHoldsEveryFieldAndSetting) {
    testing_env::GameTestEnv env("files");
    env.writeWritableFile("infor/infor.txt", R"({"clientId":5,"initLocale":2})");
    GameInforEditer* infor = GameInforEditer::getGameInfor();
    ResourcePathManager::getManager()->setLocale(Locale_Chinese);
    Music::sharedMusicPlayer()->setBackgroundMute(false);
    Music::sharedMusicPlayer()->setEffectiveMute(true);
    // No explicit save follows: this call writes the file itself, and the locale and mute values
    // changed just above go out with it.
    g_SetNeedComment("http://example.org/r");
    EXPECT_TRUE(infor->needComments());
    EXPECT_TRUE(env.log().contains("g_SetNeedComment ---> url = [http://example.org/r]"));
    EXPECT_TRUE(env.log().contains(
        "GameInforEditer::setNeedComment need = true,url = http://example.org/r"));

    const Json::Value saved = savedInfor(env);
    // Comparing the whole list catches an extra member as well as a missing one. JsonCpp returns
    // the names sorted, so the expected list must stay in alphabetical order.
    EXPECT_EQ(saved.getMemberNames(),
              (std::vector<std::string>{"backgroundSoundOpen", "clientId", "commentUrl",
                                        "effctiveSoundOpen", "initLocale", "isFirstRunApp",
                                        "lastSettedLocale", "needCommentGame"}));
    EXPECT_FALSE(saved["isFirstRunApp"].asBool());  // absent on reading means false
    EXPECT_EQ(saved["clientId"].asInt(), 5);
    EXPECT_EQ(saved["initLocale"].asInt(), Locale_English);
    // The two locales are kept apart: initLocale keeps what was read, here 2, while
    // lastSettedLocale takes the current locale of the ResourcePathManager.
    EXPECT_EQ(saved["lastSettedLocale"].asInt(), Locale_Chinese);
    // The file stores "open", the opposite of mute: setBackgroundMute(false) is saved as true, and
    // setEffectiveMute(true) as false.
    EXPECT_TRUE(saved["backgroundSoundOpen"].asBool());
    EXPECT_FALSE(saved["effctiveSoundOpen"].asBool());
    EXPECT_EQ(saved["commentUrl"].asString(), "http://example.org/r");
    EXPECT_TRUE(saved["needCommentGame"].asBool());
}

// One row pairs a device language and a file text with the expected initLocale. With "{}" nothing
// is stored and the device decides, so German gives Locale_English. A stored value wins over the
// device: 0 or 3 gives Locale_English on a Chinese device, and 1 gives Locale_Chinese on an
// English one.
struct LocaleCase {
    engine::LanguageType device;
    const char* file;
    int initLocale;
};

// gtest finds this overload by argument lookup and uses it to describe a failing row in readable
// form.
void PrintTo(const LocaleCase& c, std::ostream* os) {
    *os << "device " << static_cast<int>(c.device) << ", file " << c.file;
}

class InitLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(InitLocaleTest, MapsTheStoredOrDeviceLocale) {
    testing_env::GameTestEnv env("files");
    // Must come before getGameInfor(), since the device language is consulted while the file is
    // being loaded.
    engine::Application::setCurrentLanguage(GetParam().device);
    env.writeWritableFile("infor/infor.txt", GetParam().file);
    EXPECT_EQ(GameInforEditer::getGameInfor()->getInitLocale(), GetParam().initLocale);
    // The language is set through a static call, so it is put back for later tests. EXPECT does
    // not return early, so this line is reached after a mismatch too.
    engine::Application::resetCurrentLanguage();
}

INSTANTIATE_TEST_SUITE_P(
    Locales, InitLocaleTest,
    ::testing::Values(
        LocaleCase{engine::LanguageType::Chinese, "{}", Locale_Chinese},
        LocaleCase{engine::LanguageType::English, "{}", Locale_English},
        LocaleCase{engine::LanguageType::German, "{}", Locale_English},
        LocaleCase{engine::LanguageType::Chinese, R"({"initLocale":0})", Locale_English},
        LocaleCase{engine::LanguageType::Chinese, R"({"initLocale":3})", Locale_English},
        LocaleCase{engine::LanguageType::English, R"({"initLocale":1})", Locale_Chinese}),
    [](const testing::TestParamInfo<LocaleCase>& info) {
        // gtest needs unique test names made of letters, digits and underscores, so the index goes
        // in along with the descriptive text.
        return testing_env::caseName(
            info.index, "device " + std::to_string(static_cast<int>(info.param.device)) + " file " +
                            info.param.file);
    });

TEST(GameInforEditerTest, ClientIdIsStoredOnceAndNeverReplaced) {
    testing_env::GameTestEnv env("files");
    env.writeWritableFile("infor/infor.txt", R"({"isFirstRunApp":true})");
    GameInforEditer* infor = GameInforEditer::getGameInfor();
    // The first id is accepted and saved at once, without a call to saveSessonInforList.
    infor->setClientId(31);
    EXPECT_EQ(infor->getClientId(), 31);
    EXPECT_EQ(savedInfor(env)["clientId"].asInt(), 31);

    // The same id again does not write: a marker text in the file stays.
    env.writeWritableFile("infor/infor.txt", "untouched");
    infor->setClientId(31);
    EXPECT_EQ(env.readWritableFile("infor/infor.txt"), "untouched");
    EXPECT_TRUE(env.messageBoxes().entries().empty());

    // A different id is refused with an assertion, and the stored 31 stays.
    infor->setClientId(32);
    EXPECT_EQ(infor->getClientId(), 31);
    infor->setClientId(0);
    EXPECT_EQ(infor->getClientId(), 31);
    // Id 32 raises one assertion, line:76. Id 0 raises two, line:71 for the zero and then line:76
    // for differing from 31, which makes three.
    ASSERT_EQ(env.messageBoxes().entries().size(), 3u);
    EXPECT_EQ(env.messageBoxes().entries()[0].text, kSource + " function:setClientId line:76");
    EXPECT_EQ(env.messageBoxes().entries()[1].text, kSource + " function:setClientId line:71");
    EXPECT_EQ(env.messageBoxes().entries()[2].text, kSource + " function:setClientId line:76");
    // The marker is still there, so the refused ids caused no write either.
    EXPECT_EQ(env.readWritableFile("infor/infor.txt"), "untouched");
}

TEST(GameInforEditerTest, FirstRunSwitchesSave) {
    testing_env::GameTestEnv env("files");
    env.writeWritableFile("infor/infor.txt", R"({"isFirstRunApp":true})");
    GameInforEditer* infor = GameInforEditer::getGameInfor();
    // Both switches save by themselves. The file starts with true, so reading false here proves
    // that this call wrote it.
    infor->firstRunOverApp();
    EXPECT_FALSE(savedInfor(env)["isFirstRunApp"].asBool());
    infor->makeNew();
    EXPECT_TRUE(savedInfor(env)["isFirstRunApp"].asBool());
}

// Texts that are not a JSON object change nothing at all.
TEST(GameInforEditerTest, TextsThatAreNoObjectChangeNothing) {
    testing_env::GameTestEnv env("files");
    env.writeWritableFile("infor/infor.txt", R"({"clientId":9,"initLocale":1})");
    GameInforEditer* infor = GameInforEditer::getGameInfor();
    // Differs from the locale the file names, so a text that was partly applied would show up in
    // the checks below.
    ResourcePathManager::getManager()->setLocale(Locale_English);
    Music::sharedMusicPlayer()->setBackgroundMute(false);
    // The nested brackets test a depth of 100000, and "[1,2]" is valid JSON but an array. The last
    // text is an object, yet 1e999 is beyond the range of a double, so the whole text fails
    // instead of the one member being ignored.
    const std::string cases[] = {
        "",      "{\"clientId\":",        std::string(100000, '[') + std::string(100000, ']'),
        "[1,2]", R"({"clientId":1e999})",
    };
    for (const std::string& text : cases) {
        // Cuts the trace to 60 characters, as the nested case alone is 200000 long.
        SCOPED_TRACE(text.substr(0, 60));
        // Cleared for each text, so the message found below was logged by this one and not by an
        // earlier one.
        env.log().clear();
        EXPECT_FALSE(infor->parseInforString(text));
        EXPECT_TRUE(env.log().contains("\n=======parseInforString---->Parse seasonInfo failed !"));
        EXPECT_EQ(infor->getClientId(), 9);
        EXPECT_EQ(infor->getInitLocale(), Locale_Chinese);
        EXPECT_EQ(ResourcePathManager::getManager()->getLocale(), Locale_English);
        EXPECT_FALSE(Music::sharedMusicPlayer()->isBackgroundMute());
    }
}

// A member of the wrong type or out of range is logged and read as absent; the other members
// still count, so a damaged setting never costs the client id the server gave.
struct BadMemberCase {
    const char* text;
    // 0 is expected where the id itself is unusable, as with the string "12".
    int clientId;
    int initLocale;
    // Expected locale of the ResourcePathManager, which lastSettedLocale sets. It stays
    // Locale_English when that member is absent or refused, as with 99.
    Locale locale;
    // The opposite of backgroundSoundOpen: false in the file means muted. The text "no" is not a
    // boolean, so the music stays unmuted.
    bool musicMuted;
};

class GameInforBadMemberTest : public testing::TestWithParam<BadMemberCase> {};

TEST_P(GameInforBadMemberTest, IsIgnoredAndTheRestApplies) {
    const BadMemberCase& c = GetParam();
    testing_env::GameTestEnv env("files");
    // An initLocale that is ignored, such as -5, falls back to the device language, which makes
    // Locale_English the expected value.
    engine::Application::setCurrentLanguage(engine::LanguageType::English);
    GameInforEditer* infor = GameInforEditer::getGameInfor();
    ResourcePathManager::getManager()->setLocale(Locale_English);
    Music::sharedMusicPlayer()->setBackgroundMute(false);
    // The load without a file has already logged its failure, so the log is emptied to leave only
    // what the next parse writes.
    env.log().clear();
    // Success is returned although a member was dropped; only a text that fails as a whole returns
    // false.
    EXPECT_TRUE(infor->parseInforString(c.text));
    EXPECT_TRUE(env.log().contains("ignored"));
    EXPECT_EQ(infor->getClientId(), c.clientId);
    EXPECT_EQ(infor->getInitLocale(), c.initLocale);
    EXPECT_EQ(ResourcePathManager::getManager()->getLocale(), c.locale);
    EXPECT_EQ(Music::sharedMusicPlayer()->isBackgroundMute(), c.musicMuted);
    engine::Application::resetCurrentLanguage();
}

// In the fifth row 123456789012345 does not fit a 32-bit int, so the id reads as 0, while
// lastSettedLocale 1 in the same text still switches to Locale_Chinese.
INSTANTIATE_TEST_SUITE_P(
    Members, GameInforBadMemberTest,
    testing::Values(BadMemberCase{R"({"clientId":9,"lastSettedLocale":99,"initLocale":1})", 9,
                                  Locale_Chinese, Locale_English, false},
                    BadMemberCase{R"({"clientId":9,"backgroundSoundOpen":"no"})", 9, Locale_English,
                                  Locale_English, false},
                    BadMemberCase{R"({"clientId":9,"initLocale":-5,"backgroundSoundOpen":false})",
                                  9, Locale_English, Locale_English, true},
                    BadMemberCase{R"({"clientId":"12","initLocale":1,"lastSettedLocale":1})", 0,
                                  Locale_Chinese, Locale_Chinese, false},
                    BadMemberCase{R"({"clientId":123456789012345,"lastSettedLocale":1})", 0,
                                  Locale_English, Locale_Chinese, false},
                    BadMemberCase{"{\"commentUrl\":\"x\",\"needCommentGame\":{},\"clientId\":4}", 4,
                                  Locale_English, Locale_English, false}),
    [](const testing::TestParamInfo<BadMemberCase>& info) {
        return testing_env::caseName(info.index, info.param.text);
    });

TEST(GameInforEditerTest, InvalidUtf8InATextIsKeptAsItStands) {
    testing_env::GameTestEnv env("files");
    GameInforEditer* infor = GameInforEditer::getGameInfor();
    // Invalid UTF-8 in a text of the right type is kept as it stands.
    EXPECT_TRUE(infor->parseInforString("{\"needCommentGame\":true,\"commentUrl\":\"\xff\"}"));
    // The byte 0xff never occurs in valid UTF-8. It comes back unchanged, neither replaced nor a
    // reason to reject the text.
    EXPECT_EQ(infor->getCommentUrl(), "\xff");
}

// The file is saved at every trip to the background; only a change costs a write and its syncs.
TEST(GameInforEditerTest, AnUnchangedFileIsNotWrittenAgain) {
    testing_env::GameTestEnv env("files");
    GameInforEditer* infor = GameInforEditer::getGameInfor();
    // The first save puts the current content on disk, which gives the next one something equal to
    // compare with.
    ASSERT_TRUE(infor->saveSessonInforList());
    // Created after the first save, so it counts only the steps of the saves that follow.
    testing_env::RecordingFileOperations recording;
    EXPECT_TRUE(infor->saveSessonInforList());
    EXPECT_EQ(recording.steps(), 0);
    // Flipping the current value guarantees a change whatever the mute state was at the start.
    Music::sharedMusicPlayer()->setBackgroundMute(!Music::sharedMusicPlayer()->isBackgroundMute());
    EXPECT_TRUE(infor->saveSessonInforList());
    EXPECT_GT(recording.steps(), 0);
    EXPECT_EQ(savedInfor(env)["backgroundSoundOpen"].asBool(),
              !Music::sharedMusicPlayer()->isBackgroundMute());
}

}  // namespace

namespace {

// The player's switches reach the sound player and the file at once, in the file's own
// members, and a language change is announced once, only when the language changes.
TEST(GameInforEditerTest, TheSwitchesApplyAtOnceAndAreWrittenInTheFilesMembers) {
    testing_env::GameTestEnv env("infor");
    GameInforEditer* infor = GameInforEditer::getGameInfor();
    int announced = 0;
    // Serves only as the key under which the callback is registered and later removed.
    engine::Ref observer;
    engine::Director::getInstance()->getNotificationCenter()->addObserver(
        &observer, GameInforEditer::kLanguageChangedNotification,
        [&announced](engine::Ref*) { ++announced; });

    infor->setMusicOn(true);
    infor->setEffectsOn(false);
    EXPECT_FALSE(Music::sharedMusicPlayer()->isBackgroundMute());
    EXPECT_TRUE(Music::sharedMusicPlayer()->isEffectiveMute());
    infor->setLanguage(Locale_English);
    infor->setLanguage(Locale_Other);  // any other language is English: no change
    // Only the first call counts: the shipped locale is Chinese, so English is a change, and
    // Locale_Other then maps to the English already set.
    EXPECT_EQ(announced, 1);
    Json::Value saved = savedInfor(env);
    EXPECT_TRUE(saved["backgroundSoundOpen"].asBool());
    EXPECT_FALSE(saved["effctiveSoundOpen"].asBool());
    EXPECT_EQ(saved["lastSettedLocale"].asInt(), Locale_English);
    // The id from the shipped copy survives, so a switch rewrites the file without losing the
    // members it does not concern.
    EXPECT_EQ(saved["clientId"].asInt(), 77);

    infor->setLanguage(Locale_Chinese);
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(infor->getLanguage(), Locale_Chinese);
    EXPECT_EQ(savedInfor(env)["lastSettedLocale"].asInt(), Locale_Chinese);
    // The observer and the counter captured by reference live on this stack frame, so the callback
    // must be gone before the test returns.
    engine::Director::getInstance()->getNotificationCenter()->removeAllObservers(&observer);
}

}  // namespace
