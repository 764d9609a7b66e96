/*
 * Reduces free text to letters, digits and single underscores, optionally with an index in front.
 */
#include "common/case_names.h"

#include <cctype>

namespace testing_env {

std::string caseName(const std::string& text) {
    std::string name;
    bool gap = false;
    // The underscore waits for the next word, so none leads, trails or doubles: " a = b!" gives
    // "a_is_b".
    auto append = [&](const std::string& word) {
        if (gap && !name.empty())
            name += '_';
        gap = false;
        name += word;
    };
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            append(std::string(1, c));
        } else if (c == '=') {
            gap = true;
            append("is");
            gap = true;
        } else {
            gap = true;
        }
    }
    return name.empty() ? std::string("empty") : name;
}

// The index keeps names distinct when texts reduce alike: "a-b" and "a b" at 0 and 1 give "0_a_b"
// and "1_a_b".
std::string caseName(std::size_t index, const std::string& text) {
    return std::to_string(index) + "_" + caseName(text);
}

}  // namespace testing_env
