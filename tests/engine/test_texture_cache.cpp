/*
 * Drives a texture cache through synchronous, asynchronous and prefetched loads, then through its
 * ways of releasing and reloading textures. An asynchronous request stays pending until
 * processCompletions runs on the calling thread, either directly, through settle, or within a
 * director frame. Most checks compare texture pointers or picture sizes, which tell a cached
 * texture from a new one. Tests that care about decoding install CountingDecoder, whose 3 by 5
 * result cannot be mistaken for a written file and whose counter shows whether a decode was shared
 * or repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "common/counting_backend.h"
#include "common/engine_test_env.h"
#include "common/png_file.h"
#include "engine/engine.h"

using engine::Texture2D;
using engine::TextureCache;
using testing_env::CountingBackend;
using testing_env::EngineTestEnv;
using testing_env::writeSolidPng;

namespace {

// The colour of every picture these tests write.
const engine::Color4B kPictureColour{200, 100, 50, 255};

// Delivers completions until none is pending; the deadline only keeps a broken loader from
// hanging the test.
void settle(TextureCache& cache) {
    // The steady clock keeps the limit of 20 seconds unaffected by changes to the system time.
    // Reaching it is not reported here, so callers check the pending count or the deliveries
    // afterwards.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (cache.pendingAsyncCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        cache.processCompletions();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Gives each test a fresh environment and an empty cache of its own, separate from the one the
// director holds. Pictures are written into the writable folder and default to 8 by 6, a size that
// later checks rely on.
class TextureCacheTest : public ::testing::Test {
  protected:
    std::string picture(const std::string& name, int w = 8, int h = 6) {
        return writeSolidPng(env.writableDir() + "/" + name, w, h, kPictureColour);
    }
    // Declared before the cache so that it is built first and destroyed last; the cache is torn
    // down while the environment still exists.
    EngineTestEnv env;
    TextureCache cache;
};

}  // namespace

TEST_F(TextureCacheTest, AddImageLoadsOnceAndCachesByKey) {
    const std::string path = picture("a.png", 12, 7);
    Texture2D* first = cache.addImage(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPixelsWide(), 12);
    EXPECT_EQ(first->getPixelsHigh(), 7);
    // The same pointer proves a cache hit: a second load would have made another texture while the
    // first was still cached.
    EXPECT_EQ(cache.addImage(path), first);
    EXPECT_EQ(cache.textureForKey(path), first);
    EXPECT_EQ(cache.cachedCount(), 1u);
}

TEST_F(TextureCacheTest, MissingOrUndecodablePictureIsLoggedAndGivesNull) {
    const std::string garbage = env.writableDir() + "/garbage.png";
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the cache reads it.
    std::ofstream(garbage) << "not a png";
    for (const std::string& path : {env.writableDir() + "/absent.png", garbage}) {
        // Cleared for each path, so the message found below must come from this load and not from
        // the previous one.
        env.log().clear();
        EXPECT_EQ(cache.addImage(path), nullptr);
        EXPECT_TRUE(env.log().contains(path)) << path;
    }
    EXPECT_EQ(cache.cachedCount(), 0u);
}

TEST_F(TextureCacheTest, RelativeKeysResolveUnderTheResourceRoot) {
    engine::FileUtils::getInstance()->setResourceRoot(env.writableDir());
    picture("relative.png", 5, 3);
    // A relative name is joined to the resource root, while an absolute path comes back unchanged.
    // Setting the root first matters, since the same relative name is then used as the key.
    EXPECT_EQ(TextureCache::fullPathFor("relative.png"), env.writableDir() + "/relative.png");
    EXPECT_EQ(TextureCache::fullPathFor("/abs/x.png"), "/abs/x.png");
    Texture2D* texture = cache.addImage("relative.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache.textureForKey("relative.png"), texture);
}

TEST_F(TextureCacheTest, AsyncCompletionsArriveOnTheMainThreadInRequestOrder) {
    // Pictures of the game's size take long enough to decode that a delivery of an
    // unfinished request would show.
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i)
        paths.push_back(picture("p" + std::to_string(i) + ".png", 700 + i, 560));
    // The missing file takes index 3 and pushes p3 to index 4. That is why index 3 expects null
    // below and index 4 expects a width of 700 + 3 = 703.
    paths.insert(paths.begin() + 3, env.writableDir() + "/missing.png");

    struct Delivery {
        std::string path;
        Texture2D* texture;
        std::thread::id thread;
    };
    std::vector<Delivery> deliveries;
    for (const std::string& path : paths) {
        // Each callback copies its path, so a delivery names the request it answers. Comparing
        // these with paths then reveals any change of order.
        cache.addImageAsync(path, [&deliveries, path](Texture2D* texture) {
            deliveries.push_back({path, texture, std::this_thread::get_id()});
        });
    }
    // All seven requests count as pending, including the one whose file is missing; a failure must
    // be delivered too, as null.
    EXPECT_EQ(cache.pendingAsyncCount(), paths.size());
    EXPECT_TRUE(deliveries.empty()) << "nothing is delivered before a frame asks for it";
    settle(cache);

    ASSERT_EQ(deliveries.size(), paths.size());
    EXPECT_EQ(cache.pendingAsyncCount(), 0u);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(deliveries[i].path, paths[i]);
        // Decoding may happen elsewhere, but the callback has to run on the thread that calls
        // processCompletions, here the test's own.
        EXPECT_EQ(deliveries[i].thread, std::this_thread::get_id());
        if (i == 3) {
            EXPECT_EQ(deliveries[i].texture, nullptr);
        } else {
            ASSERT_NE(deliveries[i].texture, nullptr);
            EXPECT_EQ(deliveries[i].texture, cache.textureForKey(paths[i]));
        }
    }
    EXPECT_EQ(deliveries[4].texture->getPixelsWide(), 703);
    EXPECT_TRUE(env.log().contains(paths[3]));
}

TEST_F(TextureCacheTest, AsyncForCachedTextureCompletesAtNextFrameWithThatTexture) {
    const std::string path = picture("cached.png");
    Texture2D* cached = cache.addImage(path);
    Texture2D* delivered = nullptr;
    int calls = 0;
    cache.addImageAsync(path, [&](Texture2D* t) {
        delivered = t;
        ++calls;
    });
    // Even with the texture at hand, addImageAsync does not call back from inside the request.
    // Callers can therefore rely on the callback coming later, whether or not the picture was
    // cached.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(cache.pendingAsyncCount(), 1u);
    // One call is enough without settle, because nothing has to be decoded for a cached texture.
    cache.processCompletions();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(delivered, cached);
}

TEST_F(TextureCacheTest, CompletionMayQueueAnotherLoad) {
    const std::string first = picture("first.png"), second = picture("second.png");
    std::vector<std::string> order;
    // The inner request is made while processCompletions is delivering the outer one, so the cache
    // must accept changes to its queue during a callback. It raises the pending count again, which
    // keeps settle going until the second picture arrives.
    cache.addImageAsync(first, [&](Texture2D*) {
        order.push_back("first");
        cache.addImageAsync(second, [&](Texture2D* t) { order.push_back(t ? "second" : "none"); });
    });
    settle(cache);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TextureCacheTest, DirectorFrameDeliversBackgroundLoads) {
    // This is the director's cache, not the fixture's, because a frame delivers for that one.
    TextureCache& shared = *env.director().getTextureCache();
    Texture2D* delivered = nullptr;
    shared.addImageAsync(picture("frame.png"), [&](Texture2D* t) { delivered = t; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (shared.pendingAsyncCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Nothing here calls processCompletions directly; the frame has to do it, or the loop runs
        // to its deadline and delivered stays null.
        env.runFrames(1);
    }
    EXPECT_NE(delivered, nullptr);
}

TEST_F(TextureCacheTest, DestroyingWithLoadsPendingJoinsTheLoaderAndDropsThem) {
    const std::string path = picture("big.png", 700, 560);
    int calls = 0;
    {
        // The inner scope destroys the cache while its requests are undelivered. The counter lives
        // outside it, so a callback made during destruction would still be counted and would fail
        // the check.
        TextureCache local;
        for (int i = 0; i < 20; ++i)
            local.addImageAsync(path, [&](Texture2D*) { ++calls; });
    }
    EXPECT_EQ(calls, 0);
}

TEST_F(TextureCacheTest, RemovalByKeyByPointerAndAll) {
    const std::string a = picture("a.png"), b = picture("b.png"), c = picture("c.png");
    cache.addImage(a);
    Texture2D* tb = cache.addImage(b);
    cache.addImage(c);
    cache.removeTextureForKey(a);
    EXPECT_EQ(cache.textureForKey(a), nullptr);
    cache.removeTexture(tb);
    EXPECT_EQ(cache.textureForKey(b), nullptr);
    EXPECT_EQ(cache.cachedCount(), 1u);
    // An unknown key and a null pointer are both accepted and change nothing: of three pictures
    // two were removed, and the count stays at 1.
    cache.removeTextureForKey("never-added.png");
    cache.removeTexture(nullptr);
    EXPECT_EQ(cache.cachedCount(), 1u);
    cache.removeAllTextures();
    EXPECT_EQ(cache.cachedCount(), 0u);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsOnlyTexturesHeldElsewhere) {
    const std::string held = picture("held.png"), loose = picture("loose.png");
    engine::RefPtr<Texture2D> keeper(cache.addImage(held));
    cache.addImage(loose);
    // Autoreleased references have to go before the purge, otherwise a texture could still look
    // held although no one outside the cache wants it. After this, keeper is what sets the held
    // texture apart from the loose one.
    engine::AutoreleasePool::instance().drain();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.textureForKey(held), keeper.get());
    EXPECT_EQ(cache.textureForKey(loose), nullptr);
    // A removed key loads afresh.
    Texture2D* again = cache.addImage(loose);
    ASSERT_NE(again, nullptr);
    // The held texture that survived the purge and the newly loaded one.
    EXPECT_EQ(cache.cachedCount(), 2u);
}

TEST_F(TextureCacheTest, ReloadAllTexturesRemakesBackendObjectsAtNextUse) {
    auto owned = std::make_unique<CountingBackend>();
    // Ownership moves to the director below; this plain pointer stays behind to read the counters
    // and is valid only as long as the director keeps the backend.
    CountingBackend* backend = owned.get();
    env.director().setBackend(std::move(owned));
    Texture2D* a = cache.addImage(picture("a.png"));
    Texture2D* b = cache.addImage(picture("b.png"));
    // Asking for the handle is what makes a texture's backend object exist, so both textures must
    // be asked before there is anything for the reload to destroy.
    a->getBackendHandle(backend);
    b->getBackendHandle(backend);
    ASSERT_EQ(backend->created, 2);
    cache.reloadAllTextures();
    // The old objects go at once, but new ones wait for the next request for a handle: created
    // rises from 2 to 4 only after both textures are asked again. The Texture2D pointers stay
    // valid throughout.
    EXPECT_EQ(backend->destroyed, 2);
    a->getBackendHandle(backend);
    b->getBackendHandle(backend);
    EXPECT_EQ(backend->created, 4);
    // Lets the textures go while the backend that made their objects is still in place.
    cache.removeAllTextures();
    engine::AutoreleasePool::instance().drain();
}

namespace {

// A decoder that returns a picture of its own size (so a test sees which decode a texture came
// from) and counts its calls, with the most that ran at once.
struct CountingDecoder {
    // Guards all the counters below, since decodes run on several loader threads at once.
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
    int running = 0;
    int mostAtOnce = 0;
    int waitFor = 1;  // calls wait (a little) until this many have run at once
    // Stays true once set, so later decodes pass straight through even when fewer are running by
    // then.
    bool reached = false;

    // The returned function holds a pointer to this object, which must therefore outlive every
    // decode that uses it.
    TextureCache::Decoder decoder() {
        return [this](const std::string&) {
            std::unique_lock<std::mutex> lock(mutex);
            ++calls;
            mostAtOnce = std::max(mostAtOnce, ++running);
            reached = reached || running >= waitFor;
            changed.notify_all();
            // Waiting gives up the mutex, which lets other decodes enter and be counted. With
            // waitFor at 4, three calls wait here and the fourth sets reached and wakes them; with
            // the default of 1 the first call does not wait. The timeout turns a pool with too few
            // threads into a failed check instead of a hang.
            changed.wait_for(lock, std::chrono::seconds(5), [this] { return reached; });
            --running;
            engine::Image image;
            image.width = 3;
            image.height = 5;
            image.rgba.assign(3 * 5 * 4, 255);
            return image;
        };
    }
};

}  // namespace

TEST_F(TextureCacheTest, PicturesDecodeInParallelOnABoundedPool) {
    CountingDecoder counting;
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of 1.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Two cores give 2 and sixteen give 4, so the test does not demand more parallel decodes than
    // a small machine would run.
    counting.waitFor = static_cast<int>(std::min(4u, cores));
    cache.setDecoder(counting.decoder());
    int delivered = 0;
    for (int i = 0; i < 8; ++i)
        cache.addImageAsync(picture("p" + std::to_string(i) + ".png"),
                            [&](Texture2D* texture) { delivered += texture != nullptr; });
    // Waits for the decoding only; the callbacks still need the processCompletions call that
    // follows, which must deliver all eight in one go.
    ASSERT_TRUE(cache.waitUntilDecoded());
    cache.processCompletions();
    EXPECT_EQ(delivered, 8);
    // Equality checks both sides: enough decodes overlapped to reach waitFor, and no more than
    // that ran together.
    EXPECT_EQ(counting.mostAtOnce, counting.waitFor);
    EXPECT_LE(cache.loaderThreadCount(),
              std::min<std::size_t>(cores, TextureCache::kMaxLoaderThreads));
}

// A picture asked for while it is still decoding (or already prefetched) is decoded once: the
// requests share the decode, in their order, and a purge of unused textures keeps prefetched
// pixels for the request still to come.
TEST_F(TextureCacheTest, PrefetchedAndRepeatedRequestsShareOneDecode) {
    CountingDecoder counting;
    cache.setDecoder(counting.decoder());
    const std::string shared = picture("shared.png"), early = picture("early.png");
    cache.prefetch(shared);
    cache.prefetch(early);
    ASSERT_TRUE(cache.waitUntilDecoded());
    EXPECT_EQ(cache.pendingAsyncCount(), 0u) << "a prefetch is no load of its own";
    // The purge comes after decoding but before any request, when the prefetched pixels have no
    // texture and no waiting callback to keep them.
    cache.removeUnusedTextures();

    std::vector<Texture2D*> delivered;
    auto keep = [&](Texture2D* texture) { delivered.push_back(texture); };
    cache.addImageAsync(shared, keep);
    cache.addImageAsync(shared, keep);
    ASSERT_TRUE(cache.waitUntilDecoded());
    cache.processCompletions();
    ASSERT_EQ(delivered.size(), 2u);
    ASSERT_NE(delivered[0], nullptr);
    EXPECT_EQ(delivered[0], delivered[1]);
    EXPECT_EQ(delivered[0]->getPixelsWide(), 3) << "the prefetched pixels, not the file's";

    Texture2D* now = cache.addImage(early);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getPixelsWide(), 3) << "the synchronous load took the prefetched pixels too";
    // One decode for each path. The two asynchronous requests for the first picture and the
    // synchronous load of the second added none.
    EXPECT_EQ(counting.calls, 2);

    // Once emptied, the cache decodes afresh.
    cache.removeAllTextures();
    cache.prefetch(early);
    // The second emptying must discard the prefetch just started, whether or not its decode has
    // finished. A width of 8 then shows that the picture came from the file, where leftover
    // prefetched pixels would give 3.
    cache.removeAllTextures();
    cache.setDecoder(nullptr);
    EXPECT_EQ(cache.addImage(early)->getPixelsWide(), 8);
}

// Releasing around a set of wanted keys: a texture held elsewhere or wanted stays, any other
// goes; prefetched pixels stay when wanted or awaited by a request, else they go and the next
// load decodes again. A cache that keeps every picture releases nothing.
TEST_F(TextureCacheTest, ReleasingKeepsWhatIsWantedHeldOrAwaited) {
    CountingDecoder counting;
    const std::string held = picture("held.png"), wanted = picture("wanted.png"),
                      loose = picture("loose.png"), soon = picture("soon.png"),
                      far = picture("far.png"), awaited = picture("awaited.png");
    engine::RefPtr<Texture2D> keeper(cache.addImage(held));
    cache.addImage(wanted);
    cache.addImage(loose);
    engine::AutoreleasePool::instance().drain();
    // Installed after the three synchronous loads, so the counter covers only the prefetches that
    // follow.
    cache.setDecoder(counting.decoder());
    for (const std::string& path : {soon, far, awaited})
        cache.prefetch(path);
    Texture2D* delivered = nullptr;
    // Joins the prefetch of the same path, which is why three decodes are expected and not four.
    // It stays undelivered until processCompletions runs, after the purge.
    cache.addImageAsync(awaited, [&delivered](Texture2D* texture) { delivered = texture; });
    ASSERT_TRUE(cache.waitUntilDecoded());
    ASSERT_EQ(counting.calls, 3);

    cache.setKeepsEveryPicture(true);
    // With an empty set of wanted keys, the loose and wanted textures would be released if the
    // setting were ignored.
    cache.removeUnusedTexturesExcept({});
    EXPECT_EQ(cache.cachedCount(), 3u) << "a cache that keeps everything released something";
    cache.setKeepsEveryPicture(false);

    // The awaited picture is left out of the set on purpose: its pending request alone has to
    // protect its pixels.
    cache.removeUnusedTexturesExcept({wanted, soon});
    EXPECT_EQ(cache.textureForKey(held), keeper.get());
    EXPECT_NE(cache.textureForKey(wanted), nullptr);
    EXPECT_EQ(cache.textureForKey(loose), nullptr);
    cache.processCompletions();
    ASSERT_NE(delivered, nullptr) << "a request lost the pixels it waited for";
    EXPECT_EQ(counting.calls, 3);
    ASSERT_NE(cache.addImage(soon), nullptr);
    EXPECT_EQ(counting.calls, 3) << "wanted prefetched pixels were decoded again";
    ASSERT_NE(cache.addImage(far), nullptr);
    EXPECT_EQ(counting.calls, 4) << "unwanted prefetched pixels were kept";
    // Detaches the decoder before counting goes out of scope, because the cache is a fixture
    // member and lives longer.
    cache.setDecoder(nullptr);
}

// Sizes only: every way in keeps the size and drops the pixels, and a damaged end of a PNG
// does not matter since only its header is read.
TEST_F(TextureCacheTest, SizesOnlyLoadsKeepTheSizeAndNoPixels) {
    cache.setSizesOnly(true);
    const std::string now = picture("now.png", 12, 7);
    const std::string later = picture("later.png", 9, 4);
    const std::string cut = picture("cut.png", 640, 480);
    // Half the file is still there, including the header at its start, so the size can be read
    // although the pixel data is cut short.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
    Texture2D* asyncTexture = nullptr;
    cache.addImageAsync(later, [&](Texture2D* texture) { asyncTexture = texture; });
    settle(cache);
    struct Case {
        Texture2D* texture;
        int w, h;
    } cases[] = {
        {cache.addImage(now), 12, 7}, {asyncTexture, 9, 4}, {cache.addImage(cut), 640, 480}};
    for (const Case& c : cases) {
        ASSERT_NE(c.texture, nullptr);
        EXPECT_EQ(c.texture->getPixelsWide(), c.w);
        EXPECT_EQ(c.texture->getPixelsHigh(), c.h);
        // An image with a size but no pixels does not count as empty, so code that needs pixels
        // must look at rgba as well.
        EXPECT_FALSE(c.texture->getImage().empty());
        EXPECT_TRUE(c.texture->getImage().rgba.empty());
    }
    EXPECT_TRUE(env.log().lines().empty());

    // Without this, the next load would return the cached texture that has a size and no pixels.
    cache.removeAllTextures();
    cache.setSizesOnly(false);
    Texture2D* full = cache.addImage(now);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getImage().rgba.size(), 12u * 7u * 4u) << "pixels again once switched back";
    EXPECT_EQ(cache.addImage(cut), nullptr) << "a full decode refuses the damaged file";
}

TEST_F(TextureCacheTest, TheDecoderServesSynchronousLoadsToo) {
    CountingDecoder counting;
    cache.setDecoder(counting.decoder());
    Texture2D* texture = cache.addImage(picture("sync.png", 8, 6));
    cache.setDecoder(nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(counting.calls, 1);
    EXPECT_EQ(texture->getPixelsWide(), 3) << "the decoder's picture, not the file's";
}

// Failure is reported through an empty image, both for a file that is absent and for one that is
// not a PNG.
TEST(ImageLoad, SizeOnlyOfAMissingOrForeignFileIsEmpty) {
    EngineTestEnv env;
    const std::string garbage = env.writableDir() + "/garbage.png";
    std::ofstream(garbage) << "not a png";
    for (const std::string& path : {env.writableDir() + "/absent.png", garbage})
        EXPECT_TRUE(engine::Image::loadSizeOnly(path).empty()) << path;
}
