#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Code points of a UTF-8 text; invalid bytes are skipped.
std::vector<std::uint32_t> utf8CodePoints(const std::string& text);

}  // namespace engine
