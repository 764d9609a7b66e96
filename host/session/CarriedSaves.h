#pragma once

#include <string>
#include <vector>

namespace host {

// The game's files a recording started from (its information file and saves), carried in the
// recording itself, one comment line a file ("#@save RELATIVE BASE64"), so that its replay
// starts where the session started: a session resumed from a save replays from that save.
class CarriedSaves {
  public:
    static constexpr const char* kPrefix = "#@save ";

    struct File {
        std::string relative;  // "temp/window_start.txt", always under infor/ or temp/
        std::string content;
    };

    // The recording's lines for the files, each ending in a newline.
    static std::string lines(const std::vector<File>& files);
    // The files a script carries; a malformed line or a path outside the game's folders is
    // left out (and named in `problems`).
    static std::vector<File> read(const std::string& scriptPath,
                                  std::vector<std::string>& problems);
    // The same for a script's text; `name` names it in the problems.
    static std::vector<File> parse(const std::string& text, const std::string& name,
                                   std::vector<std::string>& problems);
    // Whether the data folder holds game files already (any file in infor/ or temp/).
    static bool holdsGameFiles(const std::string& dataDir);
    // Writes the files into the data folder; false with the reason in `error`.
    static bool write(const std::string& dataDir, const std::vector<File>& files,
                      std::string& error);

    static std::string encode(const std::string& bytes);
    // False for text that is not base64.
    static bool decode(const std::string& text, std::string& bytes);
};

}  // namespace host
