/*
 * Makes a copy of the SVG art with its Chinese layer showing, and tells which drawings have such a
 * layer. mirrorChinese walks the art folder and writes each SVG through swapLayers, keeping
 * relative paths so that references between files resolve inside the copy. Layers are found by
 * plain text search, not by parsing the XML.
 */
#include "language_layers.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <system_error>

namespace assetgen {

namespace fs = std::filesystem;

namespace {

// Matched as literal text, so art must write the attribute exactly like this to be recognised: a
// second class or single quotes would not match.
constexpr const char* kChineseClass = "class=\"lang-zh\"";
// Presentation attributes weigh less than any style rule, so the rule shows the Chinese
// elements the sources hide with display="none".
constexpr const char* kSwapRule = "<style>.lang-en{display:none}.lang-zh{display:inline}</style>";

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string LanguageLayers::swapLayers(const std::string& svgText) {
    const std::size_t root = svgText.find("<svg");
    // Searching from the root tag skips the ">" of an XML declaration before it.
    const std::size_t open = root == std::string::npos ? root : svgText.find('>', root);
    if (open == std::string::npos)
        return svgText;
    std::string swapped = svgText;
    swapped.insert(open + 1, kSwapRule);
    return swapped;
}

std::string LanguageLayers::mirrorChinese(const fs::path& artDir, const fs::path& mirrorDir) {
    std::error_code ec;
    // Clears the old copy first, so an SVG removed from the art does not linger in the mirror;
    // whatever else the folder held is lost.
    fs::remove_all(mirrorDir, ec);
    // A manifest of sounds alone has no art.
    if (!fs::is_directory(artDir, ec))
        return {};
    for (auto it = fs::recursive_directory_iterator(artDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".svg")
            continue;
        const fs::path target = mirrorDir / it->path().lexically_relative(artDir);
        fs::create_directories(target.parent_path(), ec);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out << swapLayers(readText(it->path()));
        // Flushing brings out write errors still held in the buffer; a target that could not be
        // opened fails here too.
        if (!out.flush())
            return target.string() + ": cannot write the Chinese copy";
    }
    return ec ? artDir.string() + ": cannot read: " + ec.message() : std::string();
}

bool LanguageLayers::hasChineseLayer(const fs::path& svg) {
    const std::string text = readText(svg);
    if (text.find(kChineseClass) != std::string::npos)
        return true;
    // The shared symbols it uses ("shared/ward.svg#bed"), each up to its end.
    static const std::regex reference(R"re(href="([^"#]+\.svg)#([^"]+)")re");
    for (auto match = std::sregex_iterator(text.begin(), text.end(), reference);
         match != std::sregex_iterator(); ++match) {
        const std::string used = readText(svg.parent_path() / (*match)[1].str());
        const std::size_t start = used.find("id=\"" + (*match)[2].str() + "\"");
        if (start == std::string::npos)
            continue;
        const std::size_t end = used.find("</symbol>", start);
        // Looks only as far as this symbol's end, so a Chinese layer in a later symbol of the same
        // file does not count.
        if (used.substr(start, end == std::string::npos ? end : end - start).find(kChineseClass) !=
            std::string::npos)
            return true;
    }
    return false;
}

std::string LanguageLayers::chineseFile(const std::string& file) {
    const fs::path path(file);
    // A file without a folder works too: "bed.png" becomes "zh/bed.png". generic_string keeps
    // forward slashes on every platform.
    return (path.parent_path() / kChineseFolder / path.filename()).generic_string();
}

}  // namespace assetgen
