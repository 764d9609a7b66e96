#pragma once

#include <cstddef>
#include <string>

namespace testing_env {

// A parameterised test's name made from a text that describes its case ("--size 1280" gives
// "size_1280"): letters and digits kept, '=' read as "is", every other run of characters one
// '_'. With an index the name starts with it, for tables whose texts may repeat.
std::string caseName(const std::string& text);
std::string caseName(std::size_t index, const std::string& text);

}  // namespace testing_env
