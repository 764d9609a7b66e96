#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host {

// Tells which files of a folder were written since it was last asked, through the kernel's
// file notifications (inotify): a file counts once it is closed after writing, or moved in
// under its name (how editors save), in every folder below the root, also folders made later.
// Asking never blocks, so the host asks once a frame.
class ContentWatcher {
  public:
    // Watches `root`; null with the reason in `error` when it cannot.
    static std::unique_ptr<ContentWatcher> start(const std::string& root, std::string& error);
    ~ContentWatcher();
    ContentWatcher(const ContentWatcher&) = delete;
    ContentWatcher& operator=(const ContentWatcher&) = delete;

    const std::string& root() const { return root_; }

    // The files written since the last call, relative to the root with '/' between folders,
    // each once, in the order they were first written.
    std::vector<std::string> takeChanges();

  private:
    ContentWatcher(int descriptor, std::string root);
    // Watches the folder `relative` (empty: the root) and every folder below it.
    void watchTree(const std::string& relative);
    void readEvents();
    void note(const std::string& relative);

    int descriptor_;
    std::string root_;
    // The folder of each watch, relative to the root.
    std::map<int, std::string> folders_;
    std::vector<std::string> changes_;
};

}  // namespace host
