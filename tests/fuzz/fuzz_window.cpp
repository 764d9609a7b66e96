// Window files and their saved copies (the same reader): whatever the bytes, no crash; a text
// the registry accepts is written back as a save does, and that copy parses again to the same
// window.
#include <json/json.h>

#include "GameLayerFactory.h"
#include "JsonReading.h"
#include "NPC.h"
#include "fuzz_env.h"

namespace {

// The registry holding only the window of `text`; null when the text is no window. The one
// registry of the process is emptied (and what it built freed) instead of rebuilt from the
// content folder, which would cost more than the input itself.
GameWind* buildAlone(const std::string& text) {
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    factory->destroyAllGameWinds();
    if (!factory->parseGameWind(text, "fuzz.txt"))
        return nullptr;
    const std::vector<int> tags = factory->getLoadedGameWindTagVec();
    return tags.empty() ? nullptr : factory->getGameWind(tags.back());
}

// The path of the first member where two values differ, with both values and their JSON types.
std::string firstDifference(const Json::Value& a, const Json::Value& b, const std::string& path) {
    if (a.type() == b.type() && (a.isObject() || a.isArray()) && a.size() == b.size()) {
        if (a.isArray()) {
            for (Json::ArrayIndex i = 0; i < a.size(); ++i)
                if (a[i] != b[i])
                    return firstDifference(a[i], b[i], path + "[" + std::to_string(i) + "]");
        } else {
            for (const std::string& key : a.getMemberNames())
                if (a[key] != b[key])
                    return firstDifference(a[key], b[key], path + "." + key);
        }
    }
    return path + ": " + JsonReading::writeStyled(a) + " (type " + std::to_string(a.type()) +
           ") against " + JsonReading::writeStyled(b) + " (type " + std::to_string(b.type()) + ")";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing_env::GameTestEnv& env = fuzzing::gameOnOwnContent();
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    GameWind* first = buildAlone(fuzzing::textOf(data, size));
    if (first) {
        const Json::Value written = factory->getGameWindJsonValue(first);
        const std::string text = JsonReading::writeStyled(written);
        GameWind* second = buildAlone(text);
        if (!second)
            fuzzing::fail("a written window does not parse again:\n" + text);
        // Compared as the save writes them: the writer turns bytes that are no UTF-8 into
        // U+FFFD, so the copy is the same from the first save on, not the content file.
        const Json::Value rewritten = factory->getGameWindJsonValue(second);
        if (JsonReading::writeStyled(rewritten) != text) {
            fuzzing::fail("a written window parses to another window at " +
                          firstDifference(written, rewritten, "") + "\n" + text);
        }
    }
    fuzzing::forgetCaptures(env);
    return 0;
}
