#pragma once

#include <filesystem>
#include <string>

namespace assetgen {

// Words drawn in the art come in two languages from one SVG: elements of the class "lang-en"
// carry the English, elements of the class "lang-zh" (hidden with display="none") the
// Chinese. A picture is drawn as it stands for English, and a picture whose drawing has a
// Chinese layer (in its own file or in a shared symbol file it uses) is drawn once more with
// the layers swapped, as "normal/zh/NAME.png" beside "normal/NAME.png".
//
// librsvg applies no outside style sheet to the files a picture references, so the swap is a
// copy of the art folder in which every file carries its own style rule.
class LanguageLayers {
  public:
    static constexpr const char* kChineseFolder = "zh";

    // Copies every SVG of `artDir` into `mirrorDir` with the layers swapped. An error text,
    // empty on success.
    static std::string mirrorChinese(const std::filesystem::path& artDir,
                                     const std::filesystem::path& mirrorDir);
    // Whether the picture drawn from `svg` shows a Chinese layer.
    static bool hasChineseLayer(const std::filesystem::path& svg);
    // "normal/zh/NAME.png" for "normal/NAME.png".
    static std::string chineseFile(const std::string& file);
    // The SVG text with the swap rule as the first child of its root element.
    static std::string swapLayers(const std::string& svgText);
};

}  // namespace assetgen
