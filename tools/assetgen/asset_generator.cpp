#include "asset_generator.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <fstream>
#include <system_error>

#include "picture_renderer.h"
#include "sound_synthesizer.h"
#include "wav_writer.h"

namespace assetgen {

namespace fs = std::filesystem;

namespace {

// SDL with no subsystems (no display or audio device is needed to draw into surfaces) plus
// the font library, for the length of one run.
class MediaSession {
  public:
    MediaSession() {
        sdlReady_ = SDL_Init(0) == 0;
        ttfReady_ = sdlReady_ && TTF_Init() == 0;
        if (!ttfReady_) {
            error_ = std::string("cannot start SDL: ") + SDL_GetError();
        }
    }
    MediaSession(const MediaSession&) = delete;
    MediaSession& operator=(const MediaSession&) = delete;
    ~MediaSession() {
        if (ttfReady_) {
            TTF_Quit();
        }
        if (sdlReady_) {
            SDL_Quit();
        }
    }

    const std::string& error() const { return error_; }

  private:
    bool sdlReady_ = false;
    bool ttfReady_ = false;
    std::string error_;
};

bool isUpToDate(const fs::path& output, fs::file_time_type staleBefore) {
    std::error_code ec;
    const auto written = fs::last_write_time(output, ec);
    return !ec && written > staleBefore;
}

// Files are written beside their final name and renamed into place, so an interrupted run
// never leaves a truncated file that a later run would take as up to date.
fs::path partialPath(const fs::path& output) {
    fs::path partial = output;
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
    fs::create_directories(output.parent_path(), ec);
    if (ec) {
        return output.parent_path().string() + ": cannot create directory: " + ec.message();
    }
    return {};
}

std::string writePicture(PictureRenderer& renderer, const PictureSpec& picture,
                         const fs::path& output) {
    std::string error;
    const SurfacePtr surface = renderer.render(picture, error);
    if (!surface) {
        return output.string() + ": " + error;
    }
    const fs::path partial = partialPath(output);
    if (IMG_SavePNG(surface.get(), partial.c_str()) != 0) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        return output.string() + ": cannot write PNG: " + IMG_GetError();
    }
    return placeFile(partial, output);
}

std::string writeSound(const SoundSpec& sound, const fs::path& output) {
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

}  // namespace

fs::file_time_type AssetGenerator::staleBefore(const std::string& manifestPath) const {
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
    return reference;
}

GenerationReport AssetGenerator::run(const std::string& manifestPath,
                                     const std::string& outputDir) {
    GenerationReport report;
    const ManifestOutcome outcome = loadManifest(manifestPath);
    if (!outcome.manifest) {
        report.error = outcome.error;
        return report;
    }
    const MediaSession session;
    if (!session.error().empty()) {
        report.error = session.error();
        return report;
    }
    const auto threshold = staleBefore(manifestPath);
    const fs::path root(outputDir);
    PictureRenderer renderer;

    auto produce = [&](const std::string& file, auto write) {
        const fs::path output = root / file;
        if (isUpToDate(output, threshold)) {
            ++report.upToDate;
            return true;
        }
        report.error = prepareDirectory(output);
        if (report.error.empty()) {
            report.error = write(output);
        }
        report.written += report.error.empty() ? 1 : 0;
        return report.error.empty();
    };
    for (const PictureSpec& picture : outcome.manifest->pictures) {
        if (!produce(picture.file,
                     [&](const fs::path& out) { return writePicture(renderer, picture, out); })) {
            return report;
        }
    }
    for (const SoundSpec& sound : outcome.manifest->sounds) {
        if (!produce(sound.file, [&](const fs::path& out) { return writeSound(sound, out); })) {
            return report;
        }
    }
    return report;
}

}  // namespace assetgen
