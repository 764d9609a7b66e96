#pragma once

#include <string>

// A logging check: logs "TextAssert(TRUE|FALSE,<text>)" and nothing else.
void TextAssert(bool condition, const std::string& text);
