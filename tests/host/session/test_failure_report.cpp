/*
 * Checks what is kept of a session and what is written when it fails. The first tests take the
 * time stamp, the folder of recordings and the session log one by one. The fixture then joins a
 * data folder, a recorder and a log, from which a FailureReport writes a folder under "reports"
 * when an assertion box appears or a signal arrives. The last tests cover installing the crash
 * handler and reading a failure text back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/scratch_path.h"
#include "engine/log.h"
#include "engine/message_box.h"
#include "host/core/CrashHandler.h"
#include "host/core/UtcStamp.h"
#include "host/session/FailureReport.h"
#include "host/session/Recorder.h"
#include "host/session/RecordingFolder.h"
#include "host/session/ReportReplay.h"
#include "host/session/SessionLog.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing report file shows up as a
// failed comparison. Binary mode keeps line endings as they are on disk.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Creates missing parent folders and replaces a file already there, which the tests use to change
// a save in mid-session.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder per test, named after it, removed afterwards.
class TempFolder {
  public:
    TempFolder() {
        path_ = testing_env::freshScratchPath("embervale");
        fs::create_directories(path_);
    }
    // Runs also when an ASSERT leaves the test early, so a failed test cleans up too.
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

TEST(UtcStamp, NamesTheTimeInUtcWithoutColons) {
    // The buffer size comes from the formatter's own constant and has to include the terminating
    // zero, since the stamps are compared as C strings.
    char stamp[host::kUtcStampSize];
    host::formatUtcStamp(0, stamp);
    EXPECT_STREQ(stamp, "1970-01-01T00-00-00");
    host::formatUtcStamp(1798032528, stamp);
    EXPECT_STREQ(stamp, "2026-12-23T13-28-48");
    host::formatUtcStamp(951825600, stamp);  // a leap day
    EXPECT_STREQ(stamp, "2000-02-29T12-00-00");
}

TEST(RecordingFolder, KeepsTheLastFiveSessionsAndLeavesOtherFilesAlone) {
    TempFolder temp;
    const host::RecordingFolder folder((temp.path() / "recordings").string());
    writeFile(temp.path() / "recordings" / "notes.txt", "mine");
    std::vector<std::string> started;
    // The integer division pairs the sessions: 0 and 1 start at the same second, 2 and 3 a minute
    // later, 4 and 5 after two minutes and 6 after three. The second of a pair needs a name of its
    // own, hence the "_02" checked below.
    for (int session = 0; session < 7; ++session) {
        std::string error;
        // Two sessions in the same second as well.
        const std::string path = folder.startSession(1798032528 + session / 2 * 60, error);
        ASSERT_FALSE(path.empty()) << error;
        writeFile(path, "session " + std::to_string(session));
        started.push_back(path);
    }
    const std::vector<std::string> kept = folder.recordings();
    // Of seven sessions, numbers 2 to 6 remain, listed from oldest to newest.
    EXPECT_EQ(kept, std::vector<std::string>(started.end() - 5, started.end()));
    EXPECT_EQ(readFile(kept.back()), "session 6");
    EXPECT_EQ(fs::path(started[1]).filename(), "session-2026-12-23T13-28-48_02.txt");
    EXPECT_TRUE(fs::exists(temp.path() / "recordings" / "notes.txt"));
}

TEST(SessionLog, HidesThePathsAndKeepsTheLatestLinesWhenFull) {
    // The switch is global, so it is turned on again at the end for the tests that follow.
    engine::Log::setStderrEnabled(false);
    {
        // The longer path must win where both match, or the first line would begin with
        // "~/.local". The empty path must match nothing; otherwise "never" would turn up in the
        // text.
        host::SessionLog log(
            {{"/home/ann/.local/share/embervale", "<data>"}, {"/home/ann", "~"}, {"", "never"}});
        engine::log("saved to /home/ann/.local/share/embervale/temp/recover.txt");
        engine::log("read /home/ann/notes and /home/ann/x");
        EXPECT_EQ(log.text(), "saved to <data>/temp/recover.txt\nread ~/notes and ~/x\n");

        const std::string line(1000, 'x');
        // Each entry takes 1001 characters with its newline, so ten more than kCapacity / 1000
        // entries are certain to overflow the log.
        for (std::size_t i = 0; i < host::SessionLog::kCapacity / 1000 + 10; ++i)
            engine::logText(line);
        engine::log("the last line");
        const std::string kept = log.text();
        EXPECT_EQ(kept.size(), host::SessionLog::kCapacity);
        EXPECT_EQ(kept.find("saved to"), std::string::npos);
        // "the last line" and its newline are 14 characters.
        EXPECT_EQ(kept.substr(kept.size() - 14), "the last line\n");
    }
    engine::Log::setStderrEnabled(true);
}

// A data folder with the game's files, a recorder writing into it and a log.
class FailureReportTest : public testing::Test {
  protected:
    // Two files lie in the game's own folders and one beside them, so the tests can tell what a
    // report copies from what it leaves.
    void SetUp() override {
        engine::Log::setStderrEnabled(false);
        writeFile(data() / "infor" / "infor.txt", "{\"clientId\": 7}");
        writeFile(data() / "temp" / "recover.txt", "{\"baseWindTag\": 1000003}");
        writeFile(data() / "elsewhere.txt", "not the game's");
        std::string error;
        ASSERT_TRUE(recorder_.open((temp_.path() / "recording.txt").string(),
                                   {engine::Size(1024, 768), "abc", ""}, error))
            << error;
    }
    void TearDown() override { engine::Log::setStderrEnabled(true); }
    fs::path data() const { return temp_.path() / "data"; }
    // The folder is missing until the first report, and iterating over a missing folder would
    // throw. The order of the entries is unspecified, so callers use front() only after checking
    // that there is exactly one.
    std::vector<fs::path> reports() const {
        std::vector<fs::path> found;
        if (fs::is_directory(data() / "reports"))
            for (const auto& entry : fs::directory_iterator(data() / "reports"))
                found.push_back(entry.path());
        return found;
    }

    // The order of these members matters. The folder comes first because the log is built from its
    // path, and so it is removed last, after the recorder and the log are gone. The clock must
    // exist before the recorder that takes it.
    TempFolder temp_;
    engine::VirtualClock clock_;
    host::Recorder recorder_{clock_, engine::Size(1024, 768)};
    host::SessionLog log_{{{(temp_.path() / "data").string(), "<data>"}}};
};

TEST_F(FailureReportTest, AnAssertionWritesTheRecordingLogAndTheSavesTheSessionBeganWith) {
    // The report has to be created before the save changes below: it keeps the saves as they are
    // now, which is why 1000003 is expected afterwards and not 1000009.
    host::FailureReport report(data().string(), recorder_, log_);
    report.watchAssertions("Assert error");
    // The session goes on: it saves, logs and plays before the assertion.
    writeFile(data() / "temp" / "recover.txt", "{\"baseWindTag\": 1000009}");
    engine::log("wrote %s", (data() / "temp" / "recover.txt").c_str());
    recorder_.touch(engine::TouchPhase::Began, 0, engine::Vec2(512, 384));
    // No touch follows this half second, so it reaches the recording as "wait 0.500" only if the
    // report brings the recording up to date first.
    clock_.advance(0.5);
    engine::messageBox("a note", "Information");  // not an assertion
    // The title decides whether a box counts as an assertion. The newline in the text becomes a
    // space, which keeps failure.txt to one line.
    engine::messageBox("GameDirector function:popUp\nline:195", "Assert error");

    const std::vector<fs::path> written = reports();
    ASSERT_EQ(written.size(), 1u);
    const fs::path dir = written.front();
    EXPECT_EQ(report.lastReportDir(), dir.string());
    EXPECT_EQ(readFile(dir / "failure.txt"), "assertion: GameDirector function:popUp line:195\n");
    EXPECT_EQ(readFile(dir / "saves" / "temp" / "recover.txt"), "{\"baseWindTag\": 1000003}");
    EXPECT_EQ(readFile(dir / "saves" / "infor" / "infor.txt"), "{\"clientId\": 7}");
    EXPECT_FALSE(fs::exists(dir / "saves" / "elsewhere.txt"));
    // The recording runs up to the assertion, the time before it included.
    const std::string recording = readFile(dir / "recording.txt");
    EXPECT_NE(recording.find("down 512 384\nwait 0.500\n"), std::string::npos) << recording;
    EXPECT_EQ(readFile(dir / "log.txt").find("wrote <data>/temp/recover.txt"), 0u);
    EXPECT_NE(readFile(dir / "README.txt").find("embervale --replay-report"), std::string::npos);
}

// A link in the game's folders points at something that is not the game's: the report leaves
// it out rather than copying what it points at into a file the player sends away.
TEST_F(FailureReportTest, LinksInTheGamesFoldersAreLeftOut) {
    writeFile(temp_.path() / "private" / "key.txt", "a secret of the user's");
    // Both kinds are tried, as a linked folder could otherwise be walked into like a real one.
    fs::create_symlink(temp_.path() / "private" / "key.txt", data() / "temp" / "linked.txt");
    fs::create_directory_symlink(temp_.path() / "private", data() / "temp" / "linked-folder");
    host::FailureReport report(data().string(), recorder_, log_);
    // Called directly, without a message box; it returns the new folder, or an empty path when
    // nothing was written.
    const fs::path dir = report.writeForAssertion("boom");
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(readFile(dir / "saves" / "temp" / "recover.txt"), "{\"baseWindTag\": 1000003}");
    EXPECT_FALSE(fs::exists(dir / "saves" / "temp" / "linked.txt"));
    EXPECT_FALSE(fs::exists(dir / "saves" / "temp" / "linked-folder"));
}

TEST_F(FailureReportTest, AssertionsStopWritingReportsAfterTheSessionsShare) {
    host::FailureReport report(data().string(), recorder_, log_);
    report.watchAssertions("Assert error");
    // Three more assertions than the limit. The reports follow each other at once, so each also
    // needs a folder of its own for the count to come out right.
    for (int i = 0; i < host::FailureReport::kMostReportsPerSession + 3; ++i)
        engine::messageBox("again", "Assert error");
    EXPECT_EQ(reports().size(),
              static_cast<std::size_t>(host::FailureReport::kMostReportsPerSession));
}

// The crash handler writes the report and the process still dies of the signal. (SIGABRT:
// sanitizers leave it to the default action, so the death is the same in every build.)
TEST_F(FailureReportTest, ACrashSignalWritesAReportAndStillEndsTheProcess) {
    // The fast style forks without starting the test program again, so the child writes into the
    // folder the parent reads below. Killed by the signal, the child runs no destructors and the
    // folder stays for the parent.
    GTEST_FLAG_SET(death_test_style, "fast");  // the child shares this fixture
    EXPECT_EXIT(
        {
            host::FailureReport report(data().string(), recorder_, log_);
            host::CrashHandler::install(&report);
            std::abort();
        },
        testing::KilledBySignal(SIGABRT), "");
    const std::vector<fs::path> written = reports();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(readFile(written.front() / "failure.txt"), "signal: 6 (SIGABRT)\n");
    EXPECT_EQ(readFile(written.front() / "saves" / "infor" / "infor.txt"), "{\"clientId\": 7}");
    EXPECT_TRUE(fs::exists(written.front() / "recording.txt"));
}

// Calling sigaction with a null new action only reads the current one. SA_SIGINFO serves as the
// mark of the installed handler: set on SIGABRT after install, cleared by uninstall, while SIGTERM
// keeps its handler throughout.
TEST(CrashHandler, LeavesTheStopSignalsToOthers) {
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    host::CrashHandler::install(nullptr);
    struct sigaction during {};
    sigaction(SIGTERM, nullptr, &during);
    struct sigaction abortAction {};
    sigaction(SIGABRT, nullptr, &abortAction);
    host::CrashHandler::uninstall();
    EXPECT_EQ(during.sa_handler, before.sa_handler);
    EXPECT_TRUE(abortAction.sa_flags & SA_SIGINFO);
    struct sigaction after {};
    sigaction(SIGABRT, nullptr, &after);
    EXPECT_FALSE(after.sa_flags & SA_SIGINFO);
}

// A valid text names either an assertion, with signal 0, or a signal, with an empty assertion.
// When valid is false the last two fields are not compared.
struct FailureText {
    std::string text;
    bool valid;
    std::string assertion;
    int signal;
};

class ParseFailure : public testing::TestWithParam<FailureText> {};

TEST_P(ParseFailure, ReadsWhatFailed) {
    const auto failure = host::ReportReplay::parseFailure(GetParam().text);
    // Stops here on a mismatch, so the failure is not dereferenced when it holds nothing.
    ASSERT_EQ(failure.has_value(), GetParam().valid) << GetParam().text;
    if (!failure)
        return;
    EXPECT_EQ(failure->assertion, GetParam().assertion);
    EXPECT_EQ(failure->signal, GetParam().signal);
}

// A label with nothing usable behind it is no failure, and line endings, "\r\n" included, are not
// part of the assertion. For signals the number counts: 65 is one above the highest on Linux, and
// 99999999999 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseFailure,
    testing::Values(FailureText{"assertion: a function:b line:3\n", true, "a function:b line:3", 0},
                    FailureText{"assertion: x\r\n", true, "x", 0},
                    FailureText{"signal: 11 (SIGSEGV)\n", true, "", 11},
                    FailureText{"assertion: \n", false, "", 0},
                    FailureText{"signal: none\n", false, "", 0},
                    FailureText{"signal: 99999999999 (SIGSEGV)\n", false, "", 0},
                    FailureText{"signal: 65\n", false, "", 0},
                    FailureText{"crashed\n", false, "", 0}, FailureText{"", false, "", 0}));

}  // namespace
