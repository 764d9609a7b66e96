#pragma once

#include <map>
#include <string>

namespace Json {
class Value;
}

// The texts the rules show, looked up by key from "config/strings.txt".
class KroStrings {
  public:
    KroStrings() = delete;

    static bool init();
    // "" when the key is absent.
    static std::string getValue(std::string key);
    // Texts in another language over those read: each element of `strings` (the file's form)
    // replaces the value of its key.
    static void overrideValues(const Json::Value& strings);

    // Insertion never replaces a key: the first entry wins.
    static std::map<std::string, std::string> data;
};
