#pragma once

#include <string>

namespace engine {
class Label;
}

// Label factory.
class LableCreator {
  public:
    static LableCreator* getCreator();

    engine::Label* createByUTF8(const std::string& text, const std::string& fontName,
                                float fontSize);
    // Converts from "gbk" to "utf-8" first (a no-op on this platform), then createByUTF8.
    engine::Label* createByGBK(const std::string& text, const std::string& fontName,
                               float fontSize);
    // No converter is available on this platform: logs that nothing is converted, leaves the
    // text as it is and returns 0.
    int GBKToUTF8(std::string& text, const char* fromEncoding, const char* toEncoding);

  private:
    LableCreator() = default;
};
