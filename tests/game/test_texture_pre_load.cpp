/*
 * Exercises the preloader singleton from queueing to the end report, with real decodes as well as
 * hand-made completions. A test queues picture paths with addTask, starts a load with a
 * RecordingReceiver and then takes one of two routes. Either it runs frames so that decodes from
 * the loader thread arrive, or it calls textureLoadedCallback itself and moves just the scheduler,
 * which puts the deadline under its control. Results are read from the receiver, the texture cache
 * and the captured log, where refused requests and late completions show up.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "TexturePreLoad.h"
#include "common/game/game_test_env.h"
#include "engine/director.h"
#include "engine/ref.h"
#include "engine/scheduler.h"
#include "engine/texture_cache.h"

namespace {

// The refusal texts, as the GBK bytes the log receives.
const std::string kAddRefused =
    "TextAssert(FALSE,\xc8\xce\xce\xf1\xbb\xb9\xc3\xbb\xd3\xd0\xcd\xea\xb3\xc9\xa3\xac\xb2\xbb"
    "\xc4\xdc\xd4\xd9\xb4\xce\xbc\xd3\xc8\xeb)";
const std::string kStartRefused =
    "TextAssert(FALSE,\xc8\xce\xce\xf1\xbb\xb9\xc3\xbb\xd3\xd0\xcd\xea\xb3\xc9\xa3\xac\xb2\xbb"
    "\xc4\xdc\xd4\xd9\xb4\xce\xbf\xaa\xca\xbc)";
const std::string kLate =
    "TextAssert(FALSE,\xd4\xcb\xd0\xd0\xca\xb1\xb3\xf6\xcf\xd6\xce\xca\xcc\xe2\xc1\xcb\xa3\xac"
    "\xb6\xe0\xb0\xeb\xca\xc7\xb3\xac\xca\xb1\xd2\xfd\xc6\xf0\xb5\xc4)";

// Keeps every report, and whether the preloader still counted as busy during loadOver.
struct RecordingReceiver : TexturePreLoadCallBack {
    void textureLoaded(int left, std::string text) override {
        lefts.push_back(left);
        texts.push_back(text);
    }
    // The busy flag has to be sampled inside the callback: it is false again once the load has
    // ended, so a check made afterwards could not tell what a receiver sees here.
    void loadOver() override {
        overs += 1;
        busyDuringOver = TexturePreLoad::getInstance()->isBusy();
    }
    std::vector<int> lefts;
    std::vector<std::string> texts;
    int overs = 0;
    bool busyDuringOver = false;
};

class TexturePreLoadTest : public ::testing::Test {
  protected:
    // Real small pictures in the writable directory, queued by their full paths.
    std::vector<std::string> writePictures(int count, const std::string& stem = "pic") {
        // The stem keeps two sets of files apart: "first" gives pics/first0.png, pics/first1.png
        // and so on. The returned order is the queue order that tests later compare with.
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i)
            paths.push_back(
                env.writeWritablePng("pics/" + stem + std::to_string(i) + ".png", 4, 4));
        return paths;
    }
    // Frames until the receiver heard the end (decoding runs on the loader thread, in real time).
    void runUntilOver(const RecordingReceiver& receiver, int overs = 1) {
        // The limit is wall-clock time, so a completion that never comes makes the caller's
        // expectations fail after ten seconds instead of hanging the run. The short sleep gives
        // the loader thread real time between frames.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (receiver.overs < overs && std::chrono::steady_clock::now() < until) {
            env.runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Frames until the texture cache has delivered every background load.
    void runUntilDelivered() {
        // Waits on the cache rather than on a receiver, so it also works after the receiver has
        // detached or has already been told of the end.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (cache()->pendingAsyncCount() > 0 && std::chrono::steady_clock::now() < until) {
            env.runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Moves the preloader's timers without running frames, so no real completion is delivered.
    void advanceTimers(float seconds) { env.director().getScheduler()->update(seconds); }
    engine::TextureCache* cache() { return env.director().getTextureCache(); }

    // Must stay above preload: members are initialised in declaration order, so the environment
    // exists before getInstance runs.
    testing_env::GameTestEnv env{"flow"};
    TexturePreLoad* preload = TexturePreLoad::getInstance();
};

TEST_F(TexturePreLoadTest, SevenTexturesArmTheDeadlineAtFiveAndEndAtTheLast) {
    const std::vector<std::string> pictures = writePictures(7);
    preload->addTask(pictures);
    RecordingReceiver receiver;
    preload->startAsync(&receiver);
    // No frame has run since the start, so no decode has been delivered yet and the load must
    // still be open.
    ASSERT_TRUE(preload->isBusy());
    runUntilOver(receiver);

    EXPECT_EQ(receiver.lefts, (std::vector<int>{6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(receiver.texts, std::vector<std::string>(7, "NULL-Str"));
    EXPECT_EQ(receiver.overs, 1);
    EXPECT_TRUE(receiver.busyDuringOver);
    EXPECT_FALSE(preload->isBusy());
    EXPECT_FALSE(preload->isIgnoreDeadlineArmed());
    EXPECT_EQ(preload->getPendingTaskCount(), 0);
    EXPECT_EQ(preload->getTotal(), 0);
    // The first completion (6 left) arms nothing; then 10, 8, 6, 4 and 2 seconds.
    EXPECT_EQ(env.log().count("TexturePreLoad will ignore the rest"), 5u);
    const char* const deadlines[] = {"5 image(s) after 10.000000", "4 image(s) after 8.000000",
                                     "3 image(s) after 6.000000", "2 image(s) after 4.000000",
                                     "1 image(s) after 2.000000"};
    for (const char* deadline : deadlines)
        EXPECT_TRUE(env.log().contains(deadline)) << deadline;
    // The total stays at 7 while the left count falls, so the first completion logs 7 and 6.
    EXPECT_TRUE(env.log().contains("texture loaded success --> [total = 7,left = 6]"));
    EXPECT_EQ(env.log().count("TexturePreLoad loadOver !"), 1u);
    // What was loaded is remembered, and the textures are in the cache.
    EXPECT_EQ(preload->getLoadedTextures(), pictures);
    for (const std::string& picture : pictures)
        EXPECT_NE(cache()->textureForKey(picture), nullptr) << picture;
}

TEST_F(TexturePreLoadTest, EachCompletionRestartsTheDeadlineWithTheNewCount) {
    preload->addTask(writePictures(7));
    RecordingReceiver receiver;
    preload->startAsync(&receiver);
    // Completions are made by hand and no frames run, so the seven real decodes stay undelivered
    // and cannot disturb the count. A null texture counts like a real one: 7 becomes 6.
    preload->textureLoadedCallback(nullptr);  // 6 left
    EXPECT_FALSE(preload->isIgnoreDeadlineArmed());
    preload->textureLoadedCallback(nullptr);  // 5 left: 10 s
    ASSERT_TRUE(preload->isIgnoreDeadlineArmed());
    advanceTimers(9.f);
    preload->textureLoadedCallback(nullptr);  // 4 left: 8 s from now, not the 1 s left of 10
    // The third completion came 9 s into the 10 s deadline. Had that deadline survived, it would
    // fire 1 s into this step. Restarted at 8 s, it is still 0.1 s away after 7.9 s, and the next
    // 0.2 s passes it.
    advanceTimers(7.9f);
    EXPECT_EQ(receiver.overs, 0);
    EXPECT_TRUE(preload->isBusy());
    advanceTimers(0.2f);
    EXPECT_EQ(receiver.overs, 1);
    EXPECT_FALSE(preload->isBusy());
    EXPECT_TRUE(env.log().contains(
        "TexturePreLoad timeToIgnoreTheRestImage called ,the rest need load image num is 4"));
    // Running out of time drops the four outstanding images from the count, so it does not stay at
    // 4.
    EXPECT_EQ(preload->getLeft(), 0);
}

TEST_F(TexturePreLoadTest, LateCompletionsAreReportedAndCountAgainstNoLaterLoad) {
    preload->addTask(writePictures(7, "first"));
    RecordingReceiver first;
    preload->startAsync(&first);
    for (int i = 0; i < 5; ++i)
        preload->textureLoadedCallback(nullptr);  // 2 left: 4 s
    // Five completions out of seven leave 2, which gives a deadline of 4 s, so 4.1 s ends the load
    // by timeout.
    advanceTimers(4.1f);
    ASSERT_EQ(first.overs, 1);
    ASSERT_FALSE(preload->isBusy());

    // A second load starts before the first load's seven real completions come in.
    const std::vector<std::string> second = writePictures(3, "second");
    preload->addTask(second);
    RecordingReceiver next;
    preload->startAsync(&next);
    runUntilOver(next);

    // All seven decodes of the first load are late, even though five completions were already
    // counted by hand. The count is read as soon as the second load ends, so the first load's
    // decodes must have come in before that point.
    EXPECT_EQ(env.log().count(kLate), 7u);
    // The list stops at 2: a timeout calls loadOver without reporting the images it gave up on.
    EXPECT_EQ(first.lefts, (std::vector<int>{6, 5, 4, 3, 2}));
    EXPECT_EQ(first.overs, 1);
    // A clean 2, 1, 0 shows that none of the seven late completions was taken off the second
    // load's three.
    EXPECT_EQ(next.lefts, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(next.overs, 1);
    for (const std::string& picture : second)
        EXPECT_NE(cache()->textureForKey(picture), nullptr) << picture;
}

TEST_F(TexturePreLoadTest, ACompletionAfterTheEndOfTheOnlyLoadChangesNothing) {
    preload->addTask(writePictures(2));
    RecordingReceiver receiver;
    preload->startAsync(&receiver);
    advanceTimers(0.f);
    preload->textureLoadedCallback(nullptr);  // 1 left: 2 s
    advanceTimers(2.1f);
    ASSERT_EQ(receiver.overs, 1);
    // Both real decodes arrive after the timeout. They are logged as late, and must neither push
    // the left count below zero nor call the receiver again.
    runUntilDelivered();
    EXPECT_EQ(env.log().count(kLate), 2u);
    EXPECT_EQ(receiver.lefts, (std::vector<int>{1}));
    EXPECT_EQ(receiver.overs, 1);
    EXPECT_EQ(preload->getLeft(), 0);
    EXPECT_FALSE(preload->isBusy());
}

TEST_F(TexturePreLoadTest, StartingWithNothingQueuedEndsBeforeReturning) {
    RecordingReceiver receiver;
    // With an empty queue loadOver is called from inside startAsync, so a receiver must be ready
    // for it before making this call. No frame is needed and no textureLoaded report comes first.
    preload->startAsync(&receiver);
    EXPECT_EQ(receiver.overs, 1);
    EXPECT_TRUE(receiver.busyDuringOver);
    EXPECT_TRUE(receiver.lefts.empty());
    EXPECT_FALSE(preload->isBusy());
}

TEST_F(TexturePreLoadTest, RequestsDuringALoadAreRefusedAndDropped) {
    const std::vector<std::string> queued = writePictures(2);
    const std::string refused = env.writeWritablePng("pics/refused.png", 4, 4);
    preload->addTask(queued);
    RecordingReceiver receiver;
    preload->startAsync(&receiver);

    preload->addTask(refused);
    EXPECT_EQ(env.log().count(kAddRefused), 1u);
    RecordingReceiver intruder;
    preload->startAsync(&intruder);
    preload->startSync();
    // The asynchronous and the synchronous start are refused with the same text, hence two
    // entries.
    EXPECT_EQ(env.log().count(kStartRefused), 2u);
    // A refused start must not replace the receiver, or the running load would report to the
    // intruder.
    EXPECT_EQ(preload->getCallBack(), &receiver);
    EXPECT_EQ(preload->getPendingTasks(), queued);

    runUntilOver(receiver);
    EXPECT_EQ(receiver.lefts, (std::vector<int>{1, 0}));
    EXPECT_EQ(intruder.overs, 0);
    // The refused picture is dropped, not put off until the load ends. A caller that still wants
    // it has to queue it again.
    EXPECT_EQ(cache()->textureForKey(refused), nullptr);
    EXPECT_EQ(preload->getLoadedTextures(), queued);
}

TEST_F(TexturePreLoadTest, SyncLoadFillsTheCacheWithoutReports) {
    const std::vector<std::string> pictures = writePictures(3);
    preload->addTask(pictures);
    preload->startSync();
    // No frame runs between the start and this check, so the textures must be in the cache when
    // startSync returns.
    for (const std::string& picture : pictures)
        EXPECT_NE(cache()->textureForKey(picture), nullptr) << picture;
    EXPECT_FALSE(preload->isBusy());
    EXPECT_EQ(preload->getPendingTaskCount(), 0);
    EXPECT_EQ(preload->getLeft(), 0);
    // Only an asynchronous end resets the total.
    EXPECT_EQ(preload->getTotal(), 3);
}

TEST_F(TexturePreLoadTest, ClearingDropsEveryTextureLoadedSinceTheLastClear) {
    const std::vector<std::string> pictures = writePictures(2);
    const std::string other = env.writeWritablePng("pics/other.png", 4, 4);
    // Loaded through the cache directly, so the preloader has no record of it, and clearing must
    // leave it alone.
    engine::RefPtr<engine::Texture2D> kept(cache()->addImage(other));
    preload->addTask(pictures);
    preload->startSync();
    preload->clearCurrentLoadedTexture();
    for (const std::string& picture : pictures)
        EXPECT_EQ(cache()->textureForKey(picture), nullptr) << picture;
    EXPECT_TRUE(preload->getLoadedTextures().empty());
    EXPECT_NE(cache()->textureForKey(other), nullptr);
}

TEST_F(TexturePreLoadTest, AutoClearPurgesUnusedTexturesHalfASecondAfterTheEnd) {
    const std::string unused = env.writeWritablePng("pics/unused.png", 4, 4);
    cache()->addImage(unused);
    engine::AutoreleasePool::instance().drain();  // only the cache holds it now
    preload->setAutoClearMemery();
    RecordingReceiver receiver;
    // Nothing is queued, so the load ends inside this call and the half second before the purge
    // starts counting here.
    preload->startAsync(&receiver);
    ASSERT_EQ(receiver.overs, 1);
    advanceTimers(0.4f);
    EXPECT_NE(cache()->textureForKey(unused), nullptr);
    // 0.4 s was too early; another 0.2 s makes 0.6 s and passes the half-second mark.
    advanceTimers(0.2f);
    EXPECT_EQ(cache()->textureForKey(unused), nullptr);
    EXPECT_EQ(env.log().count("TexturePreLoad release some not use data ......"), 1u);
    // Asked for once: the next end purges nothing.
    preload->startAsync(&receiver);
    advanceTimers(1.f);
    EXPECT_EQ(env.log().count("TexturePreLoad release some not use data ......"), 1u);
}

TEST_F(TexturePreLoadTest, AReceiverThatDetachesHearsNothingMore) {
    preload->addTask(writePictures(2));
    RecordingReceiver receiver;
    RecordingReceiver other;
    preload->startAsync(&receiver);
    // Detaching a receiver that is not the current one does nothing, so one object's detach cannot
    // cut off another's reports.
    preload->detachCallback(&other);
    EXPECT_EQ(preload->getCallBack(), &receiver);
    preload->detachCallback(&receiver);
    EXPECT_EQ(preload->getCallBack(), nullptr);
    // The load carries on without a receiver and still has to leave the busy state. Waiting for
    // loadOver would run into the time limit, because nobody is told.
    runUntilDelivered();
    EXPECT_TRUE(receiver.lefts.empty());
    EXPECT_EQ(receiver.overs, 0);
    EXPECT_FALSE(preload->isBusy());
}

}  // namespace
