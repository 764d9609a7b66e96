#include "GameAssert.h"

#include <string>

#include "engine/message_box.h"

namespace {

std::string orEmpty(const char* text) {
    return text ? std::string(text) : std::string();
}

}  // namespace

void GameAssert::raise(const char* source, const char* function, int line) {
    // Built as "%s function:%s line:%d" would be, but without a fixed buffer, so long source
    // paths or function names are never cut off.
    const std::string text =
        orEmpty(source) + " function:" + orEmpty(function) + " line:" + std::to_string(line);
    engine::messageBox(text, kTitle);
}
