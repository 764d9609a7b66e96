/*
 * Checks the engine's service layer: posting by name to observers, the clock, log and message box
 * output, file access, and the application's launch and language. Tests that need a writable
 * directory or captured output hold an EngineTestEnv, and its lifetime bounds what they create.
 * Log sinks, the application instance and the locale variables are shared by the whole process, so
 * they are undone by leaving a scope or by an explicit call before the test ends.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/engine_test_env.h"
#include "engine/engine.h"

using namespace engine;

// --- notification centre ---------------------------------------------------------------------

TEST(NotificationCenterTest, PostsToObserversOfTheNameWithTheObject) {
    NotificationCenter center;
    Node target;
    Node payload;
    std::vector<Ref*> got;
    center.addObserver(&target, "event_come_to_foreground", [&](Ref* o) { got.push_back(o); });
    center.addObserver(&target, "other", [&](Ref*) { got.push_back(nullptr); });
    // The same target and name twice is one observer.
    center.addObserver(&target, "event_come_to_foreground", [&](Ref* o) { got.push_back(o); });
    // The repeated registration must add nothing, so the payload arrives once and not twice. A
    // wrong call of the "other" observer would show as a null entry in the same vector.
    center.postNotification("event_come_to_foreground", &payload);
    EXPECT_EQ(got, (std::vector<Ref*>{&payload}));
    center.removeObserver(&target, "event_come_to_foreground");
    center.postNotification("event_come_to_foreground");
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(center.observerCount("other"), 1u);
    center.removeAllObservers(&target);
    EXPECT_EQ(center.observerCount("other"), 0u);
}

TEST(NotificationCenterTest, ChangesWhilePostingTakeEffectForTheNextPost) {
    NotificationCenter center;
    Node a, b, c;
    std::vector<std::string> heard;
    // The callback of a runs first, as a was added first, and changes the list during the post. On
    // the second post it removes b again, which finds nothing, and adds c again, which is ignored
    // as a repeat of the same target and name, so c is heard once.
    center.addObserver(&a, "n", [&](Ref*) {
        heard.push_back("a");
        center.removeObserver(&b, "n");
        center.addObserver(&c, "n", [&](Ref*) { heard.push_back("c"); });
    });
    center.addObserver(&b, "n", [&](Ref*) { heard.push_back("b"); });
    center.postNotification("n");
    // b was removed before its turn, so it is not called; c joins for the next post.
    EXPECT_EQ(heard, (std::vector<std::string>{"a"}));
    heard.clear();
    center.postNotification("n");
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "c"}));
}

// --- clock -----------------------------------------------------------------------------------

TEST(ClockTest, WallTimeAndTimeOfDayComeFromTheInjectedClock) {
    VirtualClock clock(1700000000.0);
    clock.advance(1.234567);
    const WallTime wall = clock.wallTime();
    EXPECT_EQ(wall.seconds, 1700000001);
    EXPECT_EQ(wall.millis, 234);
    const TimeOfDay tod = clock.timeOfDay();
    EXPECT_EQ(tod.seconds, 1700000001);
    // Near 1.7e9 a double moves in steps of about 0.24 microseconds, so the fraction is held only
    // roughly. The conversion has to absorb that error: plain cutting could give 234566.
    EXPECT_EQ(tod.micros, 234567);
    clock.set(1700000002.999);
    EXPECT_EQ(clock.wallTime().millis, 999);  // not 998 through rounding
    EXPECT_EQ(clock.timeOfDay().micros, 999000);

    RealClock real;
    EXPECT_GT(real.now(), 1.6e9);
}

// --- log and message box ---------------------------------------------------------------------

TEST(LogTest, FormatsOneLineForEverySinkWithoutTheTrailingNewline) {
    Log::setStderrEnabled(false);
    CaptureLogSink first;
    {
        // A sink takes part from construction to destruction, with no call to register it. If
        // second stayed registered after this block, the next text would go to a destroyed object.
        CaptureLogSink second;
        log("Infor : %s has %d items\n", "bar", 3);
        EXPECT_EQ(second.lines(), (std::vector<std::string>{"Infor : bar has 3 items"}));
    }
    // Texts are never used as formats.
    logText("100% done %s");
    EXPECT_EQ(first.lines(), (std::vector<std::string>{"Infor : bar has 3 items", "100% done %s"}));
    EXPECT_TRUE(first.contains("bar has"));
    EXPECT_EQ(first.count("done"), 1u);
    // A long line is kept whole.
    const std::string longText(5000, 'x');
    log("%s", longText.c_str());
    EXPECT_EQ(first.lines().back(), longText);
    Log::setStderrEnabled(true);
}

TEST(LogTest, MessageBoxIsLoggedAndShownToEverySink) {
    testing_env::EngineTestEnv env;
    CaptureMessageBoxSink extra;
    messageBox("Classes/NPC.cpp function:setState line:42", "Assert error");
    ASSERT_EQ(env.messageBoxes().entries().size(), 1u);
    EXPECT_EQ(env.messageBoxes().entries()[0].title, "Assert error");
    EXPECT_EQ(env.messageBoxes().entries()[0].text, "Classes/NPC.cpp function:setState line:42");
    EXPECT_TRUE(extra.containsText("function:setState"));
    EXPECT_TRUE(env.log().contains("Assert error"));
    EXPECT_TRUE(env.log().contains("Classes/NPC.cpp function:setState line:42"));
}

// --- files -----------------------------------------------------------------------------------

namespace {

class FileUtilsTest : public ::testing::Test {
  protected:
    // Binary mode keeps zeros and newlines as they are. The stream is a temporary that closes at
    // the semicolon, so the file is complete when the helper returns.
    void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string readBack(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    testing_env::EngineTestEnv env;
    FileUtils* files = FileUtils::getInstance();
};

}  // namespace

TEST_F(FileUtilsTest, WholeFileIntoACallerFreedBuffer) {
    files->setResourceRoot(env.writableDir() + "/");
    EXPECT_EQ(files->getResourceRoot(), env.writableDir());
    // The length of 5 keeps the zero byte and what follows; without it the string would end after
    // "a". This shows that the file's size decides the end, not a terminator.
    const std::string bytes("a\0b\nc", 5);
    write(env.writableDir() + "/data.bin", bytes);

    unsigned long size = 99;
    unsigned char* data = files->getFileData("data.bin", "rb", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), bytes);
    delete[] data;

    // Absolute names are taken as they stand.
    data = files->getFileData(env.writableDir() + "/data.bin", "r", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 5u);
    delete[] data;
}

TEST_F(FileUtilsTest, EmptyFileGivesABufferOfSizeZeroAndMissingGivesNull) {
    write(env.writableDir() + "/empty.txt", "");
    unsigned long size = 99;
    // Null is kept for failure, so an empty file still gives a pointer, and the caller still has
    // to free it. The 99 stored before shows that size is really written.
    unsigned char* data = files->getFileData(env.writableDir() + "/empty.txt", "rb", &size);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
    delete[] data;

    size = 99;
    EXPECT_EQ(files->getFileData(env.writableDir() + "/missing.txt", "rb", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(env.log().contains("missing.txt"));
    // On POSIX systems a directory can often be opened for reading, so a successful open is not
    // enough to tell that there is a file.
    EXPECT_EQ(files->getFileData(env.writableDir(), "rb", &size), nullptr);  // a directory
}

TEST_F(FileUtilsTest, AWriteModeCannotDestroyTheFileBeingRead) {
    const std::string path = env.writableDir() + "/keep.txt";
    write(path, "precious");
    unsigned long size = 0;
    // Handed on to fopen, "w" would cut the file to zero bytes before the read. Size 8, the length
    // of "precious", shows that the content was read all the same.
    delete[] files->getFileData(path, "w", &size);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(readBack(path), "precious");
}

TEST_F(FileUtilsTest, PathsUnderTheResourceRootAndTheWritableDirectory) {
    EXPECT_EQ(files->getResourceRoot(), EMBERVALE_TEST_FIXTURES);
    files->setResourceRoot("/res/");
    EXPECT_EQ(files->fullPathForFilename("config/a.json"), "/res/config/a.json");
    EXPECT_EQ(files->fullPathForFilename(""), "/res/");
    EXPECT_EQ(files->fullPathForFilename("/abs/b.png"), "/abs/b.png");

    // The test env gives every test a fresh, empty writable directory.
    EXPECT_EQ(files->getWritablePath(), env.writableDir());
    EXPECT_TRUE(std::filesystem::is_directory(env.writableDir()));
    EXPECT_TRUE(std::filesystem::is_empty(env.writableDir()));
    const std::string nested = env.writableDir() + "/temp/deeper";
    // The directory was just shown to be empty, so this one call has to make temp first and then
    // deeper inside it.
    EXPECT_TRUE(FileUtils::makeDirectories(nested));
    EXPECT_TRUE(FileUtils::makeDirectories(nested));  // already there is fine
    write(nested + "/f.txt", "x");
    EXPECT_TRUE(files->isFileExist(nested + "/f.txt"));
    EXPECT_FALSE(files->isFileExist(nested));
    EXPECT_FALSE(FileUtils::makeDirectories(nested + "/f.txt/sub"));
}

TEST(WritableDirTest, TheTestEnvRemovesItsDirectoryAfterwards) {
    std::string dir;
    {
        testing_env::EngineTestEnv env;
        dir = env.writableDir();
        std::ofstream(dir + "/leftover.txt") << "x";
    }
    // dir is a copy, so it outlives the env. The leftover file means that the removal has to be
    // recursive.
    EXPECT_FALSE(std::filesystem::exists(dir));
}

// --- application -----------------------------------------------------------------------------

namespace {

class CountingApp : public Application {
  public:
    bool didFinishLaunching() override {
        ++launches;
        return true;
    }
    void didEnterBackground() override {}
    void willEnterForeground() override {}
    int launches = 0;
};

// Sets locale variables for one test and restores them.
class LocaleVars {
  public:
    // Saves and clears the three variables, so the locale of the machine cannot decide a result.
    // An unset variable is kept as nullopt and not as an empty text, because the destructor must
    // unset it again. The value is copied, since the pointer from getenv may not survive the
    // unsetenv.
    LocaleVars() {
        for (const char* name : kNames) {
            const char* v = ::getenv(name);
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            ::unsetenv(name);
        }
    }
    // Objects nest like a stack: in the language test, fresh goes back to the state that vars
    // cleared, and vars goes back to the machine's own. Names outside kNames are not restored.
    ~LocaleVars() {
        for (auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name, value->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }
    void set(const char* name, const char* value) { ::setenv(name, value, 1); }

  private:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(ApplicationTest, OneInstanceRunsItsLaunch) {
    // Null here also shows that no earlier test left an instance behind; the check after the block
    // shows that the destructor clears it.
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        CountingApp app;
        EXPECT_EQ(Application::getInstance(), &app);
        EXPECT_TRUE(app.run());
        EXPECT_EQ(app.launches, 1);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST(ApplicationTest, LanguageFollowsTheLocaleUnlessSet) {
    LocaleVars vars;
    struct Case {
        const char* var;
        const char* value;
        LanguageType expected;
    };
    // The letters before the underscore decide: zh_CN and zh_TW both give Chinese, whatever region
    // or encoding follows. "C" falls back to English, while a real language without a value of its
    // own, such as ja, gives Other.
    const Case cases[] = {
        {"LANG", "zh_CN.UTF-8", LanguageType::Chinese},
        {"LANG", "fr_FR.UTF-8", LanguageType::French},
        {"LANG", "de_DE", LanguageType::German},
        {"LANG", "it_IT", LanguageType::Italian},
        {"LANG", "es_ES", LanguageType::Spanish},
        {"LANG", "ru_RU", LanguageType::Russian},
        {"LANG", "en_GB.UTF-8", LanguageType::English},
        {"LANG", "C", LanguageType::English},
        {"LANG", "ja_JP", LanguageType::Other},
        {"LC_ALL", "zh_TW", LanguageType::Chinese},
    };
    EXPECT_EQ(Application::getCurrentLanguage(), LanguageType::English);  // nothing set
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        LocaleVars fresh;
        fresh.set(c.var, c.value);
        EXPECT_EQ(Application::getCurrentLanguage(), c.expected);
    }
    // LC_ALL outranks LANG.
    vars.set("LANG", "fr_FR");
    vars.set("LC_ALL", "de_DE");
    EXPECT_EQ(Application::getCurrentLanguage(), LanguageType::German);
    // An explicit choice beats both variables until it is reset; then German comes back from
    // LC_ALL. Without the reset the static choice would carry over into later tests.
    Application::setCurrentLanguage(LanguageType::Chinese);
    EXPECT_EQ(Application::getCurrentLanguage(), LanguageType::Chinese);
    Application::resetCurrentLanguage();
    EXPECT_EQ(Application::getCurrentLanguage(), LanguageType::German);
}
