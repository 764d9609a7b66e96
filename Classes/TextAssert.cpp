/*
 * Logs a check's outcome; a false condition does not stop the caller.
 */
#include "TextAssert.h"

#include "engine/log.h"

void TextAssert(bool condition, const std::string& text) {
    engine::log("TextAssert(%s,%s)", condition ? "TRUE" : "FALSE", text.c_str());
}
