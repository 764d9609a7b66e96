// The item catalogue's texts and sounds ("config/props.txt"): no crash, and every kind answers
// its look-ups afterwards (a kind without a picture, after a file that did not parse, raises the
// game's assertion, which is the catalogue's documented answer).
#include "PropsParser.h"
#include "fuzz_env.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing_env::GameTestEnv& env = fuzzing::gameOnOwnContent();
    fuzzing::writeContentFile("config/props.txt", fuzzing::textOf(data, size));
    PropsParser* parser = PropsParser::getParser();
    parser->reload();
    for (int kind = 0; kind < kPropsTypeNone; ++kind) {
        const auto type = static_cast<PropsType>(kind);
        parser->getDescribe(type);
        parser->getDoubleClickedString(type);
        parser->getUseItemClickedMusicFile(type);
        parser->getAddString(type);
        parser->getImageFileName(type);
    }
    fuzzing::forgetCaptures(env);
    return 0;
}
