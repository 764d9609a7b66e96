/*
 * Turns a manifest into PNG and WAV files, redoing only those that are older than what they are
 * made from. A full run loads the manifest, checks that pictures and SVGs match one to one, works
 * out a common time threshold, draws the pictures on several threads and then writes the sounds
 * one after another. Pictures with a Chinese layer are drawn a second time from a temporary copy
 * of the art. Errors travel as strings, where empty means success, and finished files appear under
 * their final name only by a rename.
 */
#include "asset_generator.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "language_layers.h"
#include "sound_synthesizer.h"
#include "svg_rasterizer.h"
#include "wav_writer.h"

namespace assetgen {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSharedFolder = "shared";

// A missing output sets the error code and so counts as stale. The comparison is strict, so an
// output as old as its newest input is made again, and a threshold of the maximum time makes every
// output stale.
bool isUpToDate(const fs::path& output, fs::file_time_type staleBefore) {
    std::error_code ec;
    const auto written = fs::last_write_time(output, ec);
    return !ec && written > staleBefore;
}

// Files are written beside their final name and renamed into place, so an interrupted run
// never leaves a truncated file that a later run would take as up to date.
fs::path partialPath(const fs::path& output) {
    fs::path partial = output;
    // Appends to the whole name, so p.png becomes p.png.part in the same folder. Staying in that
    // folder keeps the rename within one file system.
    partial += ".part";
    return partial;
}

std::string placeFile(const fs::path& partial, const fs::path& output) {
    std::error_code ec;
    fs::rename(partial, output, ec);
    if (ec) {
        fs::remove(partial, ec);
        return output.string() + ": cannot write: " + ec.message();
    }
    return {};
}

std::string prepareDirectory(const fs::path& output) {
    std::error_code ec;
    // A folder that already exists is not an error here.
    fs::create_directories(output.parent_path(), ec);
    if (ec) {
        return output.parent_path().string() + ": cannot create directory: " + ec.message();
    }
    return {};
}

fs::path svgOf(const fs::path& artDir, const std::string& file) {
    // Keeps the subfolders: nested/deep/icon.png is drawn from nested/deep/icon.svg in the art
    // folder.
    return (artDir / file).replace_extension(".svg");
}

bool isShared(const fs::path& relative) {
    // Compares whole path parts, so icons/shared/lib.svg is shared but shared2/lib.svg is not.
    return std::any_of(relative.begin(), relative.end(),
                       [](const fs::path& part) { return part == kSharedFolder; });
}

// Calls `visit` with the full path and the path relative to the art folder. A missing art folder
// gives no visits and no error, so a manifest of sounds alone needs none. The walk ends quietly at
// the first folder error, and its order is unspecified.
template <typename Visit>
void forEachSvg(const fs::path& artDir, Visit visit) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(artDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".svg") {
            visit(it->path(), it->path().lexically_relative(artDir));
        }
    }
}

// Every picture without its SVG and every SVG (shared symbols aside) without its picture.
std::string coverageProblems(const AssetManifest& manifest, const fs::path& artDir,
                             const std::string& manifestPath) {
    std::string problems;
    std::set<fs::path> wanted;
    for (const PictureEntry& picture : manifest.pictures) {
        const fs::path svg = svgOf(artDir, picture.file);
        // Normalised here and in the lookup below, so that two spellings of one path, such as
        // a/./b.svg and a/b.svg, compare equal.
        wanted.insert(svg.lexically_normal());
        std::error_code ec;
        if (!fs::is_regular_file(svg, ec)) {
            problems += svg.string() + ": missing: the manifest's picture " + picture.file +
                        " is drawn from it\n";
        }
    }
    forEachSvg(artDir, [&](const fs::path& path, const fs::path& relative) {
        if (!isShared(relative) && !wanted.count(path.lexically_normal())) {
            problems += path.string() + ": no picture of " + manifestPath +
                        " is drawn from it (add an entry or remove the file)\n";
        }
    });
    if (!problems.empty()) {
        // Each problem ends with a newline; the last one is dropped so the text can be used as a
        // single error message.
        problems.pop_back();
    }
    return problems;
}

fs::file_time_type newestShared(const fs::path& artDir) {
    // With no shared SVG the result stays at the minimum time, which never wins when the caller
    // takes the maximum.
    fs::file_time_type newest = fs::file_time_type::min();
    forEachSvg(artDir, [&](const fs::path& path, const fs::path& relative) {
        std::error_code ec;
        const auto time = fs::last_write_time(path, ec);
        if (!ec && isShared(relative)) {
            newest = std::max(newest, time);
        }
    });
    return newest;
}

std::string writePicture(const SvgRasterizer& rasterizer, const fs::path& svg,
                         const PictureEntry& picture, const fs::path& output) {
    const fs::path partial = partialPath(output);
    const std::string error = rasterizer.rasterize(svg, picture, partial);
    if (!error.empty()) {
        std::error_code ignored;
        // A failed drawing may have left part of its file; an earlier finished output is not
        // touched.
        fs::remove(partial, ignored);
        return error;
    }
    return placeFile(partial, output);
}

std::string writeSound(const SoundEntry& sound, const fs::path& output) {
    const auto bytes = encodeWav(synthesizeSound(sound), kSampleRate);
    const fs::path partial = partialPath(output);
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::error_code ignored;
            fs::remove(partial, ignored);
            return output.string() + ": cannot write WAV";
        }
    }
    return placeFile(partial, output);
}

// Runs `work(i)` for every i below `count` on `threads` threads; collects the non-empty
// answers, one per line, in the order of i.
template <typename Work>
std::string runInParallel(std::size_t count, unsigned threads, Work work) {
    // One slot per item: each index is handed out once by the atomic counter, so the workers never
    // write to the same string and need no lock. `work` must not throw, since an exception leaving
    // a pool thread ends the program.
    std::vector<std::string> errors(count);
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            errors[i] = work(i);
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works as well: 4 threads for 2 items start just one
    // extra thread, and a count of 0 starts none.
    for (unsigned t = 1; t < threads && t < count; ++t) {
        pool.emplace_back(worker);
    }
    worker();
    // The workers refer to local variables of this function, and their answers are complete only
    // after the join.
    for (std::thread& thread : pool) {
        thread.join();
    }
    std::string joined;
    for (const std::string& error : errors) {
        if (!error.empty()) {
            joined += (joined.empty() ? "" : "\n") + error;
        }
    }
    return joined;
}

}  // namespace

// Gives the time an output must be newer than to be kept: the latest of the manifest, the
// generator and any shared SVG. Which picture uses which shared symbol is not tracked, so editing
// one makes them all stale. The maximum time, used for a forced run or an unreadable manifest
// time, means redo everything.
fs::file_time_type AssetGenerator::staleBefore(const std::string& manifestPath,
                                               const fs::path& artDir) const {
    if (options_.force) {
        return fs::file_time_type::max();
    }
    std::error_code ec;
    auto reference = fs::last_write_time(manifestPath, ec);
    if (ec) {
        return fs::file_time_type::max();
    }
    if (options_.generatorTime && *options_.generatorTime > reference) {
        reference = *options_.generatorTime;
    }
    return std::max(reference, newestShared(artDir));
}

fs::path AssetGenerator::artDirFor(const std::string& manifestPath) const {
    return options_.artDir.empty() ? fs::path(manifestPath).parent_path() / "art" : options_.artDir;
}

// Nothing is written until the manifest has loaded and the coverage check has passed. After that a
// failing picture does not stop the others, and their errors are reported together.
GenerationReport AssetGenerator::run(const std::string& manifestPath,
                                     const std::string& outputDir) {
    GenerationReport report;
    const ManifestOutcome outcome = loadManifest(manifestPath);
    if (!outcome.manifest) {
        report.error = outcome.error;
        return report;
    }
    const AssetManifest& manifest = *outcome.manifest;
    const fs::path artDir = artDirFor(manifestPath);
    report.error = coverageProblems(manifest, artDir, manifestPath);
    if (!report.error.empty()) {
        return report;
    }
    const auto threshold = staleBefore(manifestPath, artDir);
    const fs::path root(outputDir);

    // Atomic because the picture workers count from several threads at once.
    std::atomic<int> written{0};
    std::atomic<int> upToDate{0};
    // The shared path for pictures and sounds: skip a fresh output, otherwise make its folder and
    // call `write` with the final path. An up-to-date file returns an empty string just like a
    // written one, so only the counters tell them apart.
    auto produce = [&](const std::string& file, fs::file_time_type staleBefore, auto write) {
        const fs::path output = root / file;
        if (isUpToDate(output, staleBefore)) {
            ++upToDate;
            return std::string();
        }
        std::string error = prepareDirectory(output);
        if (error.empty()) {
            error = write(output);
        }
        written += error.empty() ? 1 : 0;
        return error;
    };
    // One rasterizer serves all the workers, so its const drawing call has to work from several
    // threads at a time.
    const SvgRasterizer rasterizer;
    const unsigned threads =
        options_.threads ? options_.threads : std::max(1u, std::thread::hardware_concurrency());
    // The Chinese copy of the art, for the pictures with words in both languages.
    const fs::path chineseArt = root / ".art-zh";
    // Made before the workers start, so that they only ever read from the copy.
    report.error = LanguageLayers::mirrorChinese(artDir, chineseArt);
    if (!report.error.empty())
        return report;
    report.error = runInParallel(manifest.pictures.size(), threads, [&](std::size_t i) {
        const PictureEntry& picture = manifest.pictures[i];
        const fs::path svg = svgOf(artDir, picture.file);
        std::error_code ec;
        const auto edited = fs::last_write_time(svg, ec);
        // A picture also depends on its own SVG. If that time cannot be read, the common threshold
        // decides alone.
        const auto staleBefore = ec ? threshold : std::max(threshold, edited);
        std::string error = produce(picture.file, staleBefore, [&](const fs::path& out) {
            return writePicture(rasterizer, svg, picture, out);
        });
        // Reached for an up-to-date picture as well, so a Chinese drawing that was deleted is made
        // again without redrawing the English one. Each drawing counts separately in the report.
        if (!error.empty() || !LanguageLayers::hasChineseLayer(svg))
            return error;
        const fs::path chineseSvg = svgOf(chineseArt, picture.file);
        return produce(LanguageLayers::chineseFile(picture.file), staleBefore,
                       [&](const fs::path& out) {
                           return writePicture(rasterizer, chineseSvg, picture, out);
                       });
    });
    std::error_code ignored;
    // Picture errors are only stored up to this point, so the copy is removed after a failed run
    // too.
    fs::remove_all(chineseArt, ignored);
    for (const SoundEntry& sound : manifest.sounds) {
        // Sounds are skipped when a picture has failed, and the first failing sound ends the loop.
        if (!report.error.empty()) {
            break;
        }
        // Sounds use the common threshold, so an edited shared SVG causes them to be written again
        // too.
        report.error = produce(sound.file, threshold,
                               [&](const fs::path& out) { return writeSound(sound, out); });
    }
    report.written = written;
    report.upToDate = upToDate;
    return report;
}

// Draws one listed picture, always anew: file times are not looked at and the rest of the art is
// not checked for coverage. The name must equal the manifest's entry exactly.
GenerationReport AssetGenerator::drawPicture(const std::string& manifestPath,
                                             const std::string& file,
                                             const std::string& outputDir) {
    GenerationReport report;
    const ManifestOutcome outcome = loadManifest(manifestPath);
    if (!outcome.manifest) {
        report.error = outcome.error;
        return report;
    }
    const auto& pictures = outcome.manifest->pictures;
    const auto picture =
        std::find_if(pictures.begin(), pictures.end(),
                     [&](const PictureEntry& entry) { return entry.file == file; });
    if (picture == pictures.end()) {
        report.error = manifestPath + ": no picture " + file + " is listed";
        return report;
    }
    const fs::path artDir = artDirFor(manifestPath);
    const fs::path svg = svgOf(artDir, file);
    const fs::path output = fs::path(outputDir) / file;
    const SvgRasterizer rasterizer;
    report.error = prepareDirectory(output);
    if (report.error.empty())
        report.error = writePicture(rasterizer, svg, *picture, output);
    // Set before the early return below, so a picture without a Chinese layer reports 1. With both
    // drawings the count reaches 2, and if only the Chinese one fails it stays at 1 beside the
    // error.
    report.written = report.error.empty() ? 1 : 0;
    if (!report.error.empty() || !LanguageLayers::hasChineseLayer(svg))
        return report;
    const fs::path chineseArt = fs::path(outputDir) / ".art-zh";
    // Takes the whole art folder and not just this SVG, because the Chinese layer may sit in a
    // shared symbol that the picture refers to.
    report.error = LanguageLayers::mirrorChinese(artDir, chineseArt);
    const fs::path chineseOutput = fs::path(outputDir) / LanguageLayers::chineseFile(file);
    // Each step runs only if the one before succeeded, so the first error is kept and the clean-up
    // below is still reached.
    if (report.error.empty())
        report.error = prepareDirectory(chineseOutput);
    if (report.error.empty())
        report.error = writePicture(rasterizer, svgOf(chineseArt, file), *picture, chineseOutput);
    report.written += report.error.empty() ? 1 : 0;
    std::error_code ignored;
    fs::remove_all(chineseArt, ignored);
    return report;
}

}  // namespace assetgen
