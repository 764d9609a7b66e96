// Sprite-frame atlases (property lists naming frames of a picture), loaded as the game loads
// its animations: no crash whatever the bytes, and no more frames than the atlas names.
#include "common/png_file.h"
#include "engine/sprite_frame.h"
#include "fuzz_env.h"

namespace {

std::size_t countOf(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static testing_env::GameTestEnv& env = fuzzing::gameOnShippedContent();
    // The atlas's picture beside it (its default name), so frames are cut from a real texture.
    static const std::string picture = testing_env::writeSolidPng(
        fuzzing::writeScratchFile("frames.png", ""), 64, 32, {200, 100, 50, 255});
    const std::string text = fuzzing::textOf(data, size);
    const std::string path = fuzzing::writeScratchFile("frames.plist", text);
    engine::SpriteFrameCache cache;
    cache.addSpriteFramesWithFile(path);
    if (cache.size() > countOf(text, "<key"))
        fuzzing::fail("an atlas gave more frames than it names");
    cache.removeSpriteFrames();
    fuzzing::forgetCaptures(env);
    return 0;
}
