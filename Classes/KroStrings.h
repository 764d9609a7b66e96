#pragma once

#include <map>
#include <string>

// The texts the rules show, looked up by key from "config/strings.txt".
class KroStrings {
  public:
    KroStrings() = delete;

    static bool init();
    // "" when the key is absent.
    static std::string getValue(std::string key);

    // Insertion never replaces a key: the first entry wins.
    static std::map<std::string, std::string> data;
};
