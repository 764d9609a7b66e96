// Picture files, decoded as the texture cache decodes a PNG (or any file SDL_image reads): no
// crash whatever the bytes, nothing over the size cap, and the size alone agrees with the
// decoded picture.
#include "engine/texture.h"
#include "fuzz_env.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static testing_env::GameTestEnv& env = fuzzing::gameOnShippedContent();
    const std::string path = fuzzing::writeScratchFile("picture.png", fuzzing::textOf(data, size));
    const engine::Image image = engine::Image::load(path);
    if (!image.empty()) {
        if (!engine::Image::withinSizeCap(image.width, image.height))
            fuzzing::fail("a picture over the size cap was decoded");
        if (image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
            fuzzing::fail("a decoded picture holds other than 4 bytes a pixel");
        const engine::Image sized = engine::Image::loadSizeOnly(path);
        if (sized.width != image.width || sized.height != image.height)
            fuzzing::fail("the size alone differs from the decoded picture's");
    }
    fuzzing::forgetCaptures(env);
    return 0;
}
