// Compares the pictures two renderers saved of the same game: every PNG of the first folder
// against the picture of the same name in the second.
//
//   compare_frames DIR_A DIR_B LEVELS PERCENT
//
// A pixel differs when one of its channels differs by more than LEVELS; a pair of pictures
// matches when at most PERCENT of its pixels differ. Prints one line per picture (differing
// pixels, largest difference) and exits 0 when every pair matches, 1 when one does not or a
// picture is missing, unreadable or of another size, 2 for a bad command line.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Picture {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgba;
};

bool readPng(const fs::path& path, Picture& picture) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGBA;
    picture.width = png.width;
    picture.height = png.height;
    picture.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, picture.rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    return true;
}

struct Difference {
    std::size_t pixels = 0;  // pixels with a channel off by more than the levels
    int largest = 0;         // the largest channel difference anywhere
    // The box around the pixels that differ (from the top-left), to find them.
    unsigned left = ~0u, top = ~0u, right = 0, bottom = 0;
};

Difference differenceOf(const Picture& a, const Picture& b, int levels) {
    Difference difference;
    for (std::size_t at = 0; at + 3 < a.rgba.size(); at += 4) {
        int worst = 0;
        for (std::size_t channel = 0; channel < 4; ++channel)
            worst = std::max(worst, std::abs(a.rgba[at + channel] - b.rgba[at + channel]));
        difference.largest = std::max(difference.largest, worst);
        if (worst > levels) {
            ++difference.pixels;
            const auto x = static_cast<unsigned>((at / 4) % a.width);
            const auto y = static_cast<unsigned>((at / 4) / a.width);
            difference.left = std::min(difference.left, x);
            difference.top = std::min(difference.top, y);
            difference.right = std::max(difference.right, x);
            difference.bottom = std::max(difference.bottom, y);
        }
    }
    return difference;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: compare_frames DIR_A DIR_B LEVELS PERCENT\n");
        return 2;
    }
    const fs::path first = argv[1], second = argv[2];
    const int levels = std::atoi(argv[3]);
    const double percent = std::atof(argv[4]);
    std::vector<fs::path> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(first, ec))
        if (entry.path().extension() == ".png")
            names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    if (names.empty()) {
        std::printf("no pictures in %s\n", first.c_str());
        return 1;
    }
    bool allMatch = true;
    for (const fs::path& name : names) {
        Picture a, b;
        if (!readPng(first / name, a) || !readPng(second / name, b)) {
            std::printf("%s: missing or unreadable in one of the folders\n", name.c_str());
            allMatch = false;
            continue;
        }
        if (a.width != b.width || a.height != b.height) {
            std::printf("%s: %u x %u against %u x %u\n", name.c_str(), a.width, a.height, b.width,
                        b.height);
            allMatch = false;
            continue;
        }
        const Difference difference = differenceOf(a, b, levels);
        const double share = 100.0 * static_cast<double>(difference.pixels) /
                             (static_cast<double>(a.width) * static_cast<double>(a.height));
        const bool matches = share <= percent;
        std::printf("%s: %zu pixels (%.3f%%) off by more than %d, largest difference %d: %s\n",
                    name.c_str(), difference.pixels, share, levels, difference.largest,
                    matches ? "matches" : "DIFFERS");
        if (difference.pixels > 0)
            std::printf("  they lie within x %u..%u, y %u..%u from the top-left\n", difference.left,
                        difference.right, difference.top, difference.bottom);
        allMatch = allMatch && matches;
    }
    return allMatch ? 0 : 1;
}
