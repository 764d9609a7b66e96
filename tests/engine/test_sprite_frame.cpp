/*
 * Checks how property list sheets become SpriteFrames and how a cache stores, replaces and drops
 * them by name. The fixture writes the sheet picture, and a test then writes a plist around its
 * own body and loads it, into the fixture's cache or, where a Sprite looks frames up by name, into
 * the director's. The textures themselves are looked for in the director's texture cache in both
 * cases. A last test covers Animation, which has to own the frames given to it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/engine_test_env.h"
#include "common/png_file.h"
#include "engine/engine.h"

using engine::Rect;
using engine::Size;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Vec2;
using testing_env::EngineTestEnv;
using testing_env::kTransparent;
using testing_env::writeSolidPng;

namespace {

// Leaves the plist and its outer dict open. writePlist puts the closing tags after the body, so a
// body is a bare run of keys and values.
const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\"><dict>\n";

// Two frames in the "{{x,y},{w,h}}" string form, the second turned and trimmed.
const char* kStringFormFrames =
    "<key>frames</key><dict>\n"
    "  <key>walk1.png</key><dict>\n"
    "    <key>frame</key><string>{{2,4},{30,20}}</string>\n"
    "    <key>offset</key><string>{0,0}</string>\n"
    "    <key>rotated</key><false/>\n"
    "    <key>sourceSize</key><string>{30,20}</string>\n"
    "  </dict>\n"
    "  <key>walk2.png</key><dict>\n"
    "    <key>frame</key><string>{{40,0},{16,24}}</string>\n"
    "    <key>offset</key><string>{1,-2}</string>\n"
    "    <key>rotated</key><true/>\n"
    "    <key>sourceSize</key><string>{18,28}</string>\n"
    "  </dict>\n"
    "</dict>\n";

class SpriteFrameCacheTest : public ::testing::Test {
  protected:
    // The picture is written in the body and not in an initializer, since env must exist first to
    // supply the directory. Sheets that name sheet.png rely on it being there.
    SpriteFrameCacheTest() {
        dir = env.writableDir();
        writeSolidPng(dir + "/sheet.png", 64, 64, kTransparent);
    }
    std::string writePlist(const std::string& name, const std::string& body) {
        const std::string path = dir + "/" + name;
        std::ofstream(path) << kHeader << body << "</dict></plist>\n";
        return path;
    }
    EngineTestEnv env;
    std::string dir;
    // Not the director's cache, so a Sprite made from a frame name does not find what is loaded
    // here.
    SpriteFrameCache cache;
};

}  // namespace

TEST_F(SpriteFrameCacheTest, ReadsStringFormFramesWithTheMetadataTexture) {
    const std::string plist = writePlist(
        "anim.plist", std::string(kStringFormFrames) +
                          "<key>metadata</key><dict><key>format</key><integer>2</integer>"
                          "<key>textureFileName</key><string>sheet.png</string></dict>\n");
    ASSERT_TRUE(cache.addSpriteFramesWithFile(plist));
    EXPECT_EQ(cache.size(), 2u);

    SpriteFrame* plain = cache.getSpriteFrame("walk1.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getRect(), Rect(2.f, 4.f, 30.f, 20.f));
    EXPECT_FALSE(plain->isRotated());
    ASSERT_NE(plain->getTexture(), nullptr);
    EXPECT_EQ(plain->getTexture()->getPixelsWide(), 64);
    // The sheet gives a bare file name, and the match under dir shows that it is looked for beside
    // the plist. textureForKey finds only what is already cached, so the frame shares its texture
    // with other users of that picture.
    EXPECT_EQ(plain->getTexture(),
              env.director().getTextureCache()->textureForKey(dir + "/sheet.png"));

    SpriteFrame* turned = cache.getSpriteFrame("walk2.png");
    ASSERT_NE(turned, nullptr);
    // The size of a turned frame stays as the plist writes it, 16 x 24. The sides are not swapped
    // at this stage; that is left to the sprite when it works out its uvs.
    EXPECT_EQ(turned->getRect(), Rect(40.f, 0.f, 16.f, 24.f));
    EXPECT_TRUE(turned->isRotated());
    EXPECT_EQ(turned->getOffset(), Vec2(1.f, -2.f));
    EXPECT_EQ(turned->getOriginalSize(), Size(18.f, 28.f));
}

TEST_F(SpriteFrameCacheTest, ReadsTheOlderIntegerForm) {
    const std::string plist = writePlist(
        "old.plist",
        "<key>frames</key><dict><key>tile.png</key><dict>"
        "<key>x</key><integer>8</integer><key>y</key><integer>16</integer>"
        "<key>width</key><integer>24</integer><key>height</key><integer>12</integer>"
        "<key>offsetX</key><real>0.5</real><key>offsetY</key><real>0</real>"
        "<key>originalWidth</key><integer>26</integer>"
        "<key>originalHeight</key><integer>14</integer>"
        "</dict></dict>"
        "<key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict>");
    // This form gives each number a key of its own, and integers and reals are mixed: offsetX is
    // 0.5 while x is 8. There is no rotated key, so a reader must manage without it.
    ASSERT_TRUE(cache.addSpriteFramesWithFile(plist));
    SpriteFrame* frame = cache.getSpriteFrame("tile.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getRect(), Rect(8.f, 16.f, 24.f, 12.f));
    EXPECT_EQ(frame->getOffset(), Vec2(0.5f, 0.f));
    EXPECT_EQ(frame->getOriginalSize(), Size(26.f, 14.f));
}

TEST_F(SpriteFrameCacheTest, WithoutMetadataTheTextureIsThePlistNameWithPng) {
    // The file name matters here: "sheet.plist" leads to "sheet.png", the picture that the fixture
    // wrote. Under another name the derived picture would not exist.
    const std::string plist = writePlist("sheet.plist", kStringFormFrames);
    ASSERT_TRUE(cache.addSpriteFramesWithFile(plist));
    EXPECT_EQ(cache.getSpriteFrame("walk1.png")->getTexture(),
              env.director().getTextureCache()->textureForKey(dir + "/sheet.png"));
}

TEST_F(SpriteFrameCacheTest, RectanglesAreInPointsUnderAContentScaleFactor) {
    env.director().setContentScaleFactor(2.f);
    ASSERT_TRUE(cache.addSpriteFramesWithFile(writePlist("sheet.plist", kStringFormFrames)));
    // Position and size are both divided by the factor: {{2,4},{30,20}} in pixels becomes 1, 2 and
    // 15 x 10 in points.
    EXPECT_EQ(cache.getSpriteFrame("walk1.png")->getRect(), Rect(1.f, 2.f, 15.f, 10.f));
}

TEST_F(SpriteFrameCacheTest, UnreadableSheetsAreLoggedAndRejected) {
    struct Case {
        const char* what;
        std::string path;
    };
    // The sheets fail at different stages: opening, parsing, finding frames and loading the
    // texture. The frames of lost.plist are well formed, so the size of 0 at the end shows that no
    // frame stays behind when the texture fails.
    const std::vector<Case> cases = {
        {"missing file", dir + "/absent.plist"},
        {"not xml",
         [&] {
             // The lambda runs at once while the list is built. It writes the file directly
             // because writePlist would put a valid header before the junk.
             const std::string path = dir + "/junk.plist";
             std::ofstream(path) << "{ not: xml <<";
             return path;
         }()},
        {"no frames", writePlist("empty.plist", "<key>metadata</key><dict></dict>")},
        {"missing texture",
         writePlist("lost.plist", std::string(kStringFormFrames) +
                                      "<key>metadata</key><dict><key>textureFileName</key>"
                                      "<string>lost.png</string></dict>")},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or a message from an earlier sheet would satisfy the check for
        // this one.
        env.log().clear();
        EXPECT_FALSE(cache.addSpriteFramesWithFile(c.path)) << c.what;
        EXPECT_FALSE(env.log().lines().empty()) << c.what;
    }
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(SpriteFrameCacheTest, MalformedFrameIsSkippedAndTheOthersLoad) {
    const std::string plist = writePlist(
        "mixed.plist",
        "<key>frames</key><dict>"
        "<key>bad.png</key><dict><key>frame</key><string>{{1,2},{x,4}}</string></dict>"
        "<key>short.png</key><dict><key>frame</key><string>{{1,2}}</string></dict>"
        "<key>good.png</key><dict><key>frame</key><string>{{0,0},{5,6}}</string></dict>"
        "</dict><key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string>"
        "</dict>");
    // One bad frame does not fail the sheet: bad.png has a letter where a number belongs and
    // short.png lacks the size pair. good.png carries the frame key alone, so offset, rotation and
    // source size may be left out.
    EXPECT_TRUE(cache.addSpriteFramesWithFile(plist));
    EXPECT_EQ(cache.getSpriteFrame("bad.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrame("short.png"), nullptr);
    ASSERT_NE(cache.getSpriteFrame("good.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrame("good.png")->getRect(), Rect(0.f, 0.f, 5.f, 6.f));
    EXPECT_TRUE(env.log().contains("bad.png"));
}

TEST_F(SpriteFrameCacheTest, SpriteFromFrameNameShowsThatFrame) {
    // createWithSpriteFrameName takes no cache, so the frames have to be in the director's.
    SpriteFrameCache& shared = *env.director().getSpriteFrameCache();
    ASSERT_TRUE(shared.addSpriteFramesWithFile(writePlist("sheet.plist", kStringFormFrames)));
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("walk1.png");
    EXPECT_EQ(sprite->getContentSize(), Size(30.f, 20.f));
    EXPECT_TRUE(sprite->isFrameDisplayed(shared.getSpriteFrame("walk1.png")));
    // Both frames lie on the same texture, so comparing textures alone would wrongly give true
    // here.
    EXPECT_FALSE(sprite->isFrameDisplayed(shared.getSpriteFrame("walk2.png")));
    EXPECT_FALSE(sprite->isFrameDisplayed(nullptr));
}

TEST_F(SpriteFrameCacheTest, AddingUnderAnExistingNameReplacesTheFrame) {
    engine::Texture2D* texture = env.director().getTextureCache()->addImage(dir + "/sheet.png");
    SpriteFrame* first = SpriteFrame::create(texture, Rect(0, 0, 1, 1));
    SpriteFrame* second = SpriteFrame::create(texture, Rect(0, 0, 2, 2));
    cache.addSpriteFrame(first, "f");
    cache.addSpriteFrame(second, "f");
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.getSpriteFrame("f"), second);
    cache.removeSpriteFrames();
    EXPECT_EQ(cache.getSpriteFrame("f"), nullptr);
}

TEST(Animation, KeepsItsFramesAndLastsOneDelayPerFrame) {
    EngineTestEnv env;
    SpriteFrame* a = SpriteFrame::create(nullptr, Rect(0, 0, 1, 1));
    SpriteFrame* b = SpriteFrame::create(nullptr, Rect(0, 0, 2, 2));
    // Three entries go in and the null is dropped, so the duration is 2 * 0.25 = 0.5 and not 0.75.
    engine::RefPtr<engine::Animation> animation(engine::Animation::create({a, nullptr, b}, 0.25f));
    // Gives a one more reference than b. After the drain a is held by the animation and the probe,
    // which makes 2, and b by the animation alone, which makes 1; had the animation kept bare
    // pointers, b would be gone.
    engine::RefPtr<SpriteFrame> probe(a);
    engine::AutoreleasePool::instance().drain();
    ASSERT_EQ(animation->getFrames().size(), 2u) << "null frames are left out";
    EXPECT_EQ(animation->getFrames()[0], a);
    EXPECT_EQ(animation->getFrames()[1], b);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.5f);
    // The animation holds its frames after the pool let go of them.
    EXPECT_EQ(a->getReferenceCount(), 2u);
    EXPECT_EQ(b->getReferenceCount(), 1u);
}
