#pragma once

#include <sys/types.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/explorer/Channel.h"

namespace host::explorer {

// A small process, forked before the explorer's graph grows, that starts the new processes
// resuming saves. Each is a fork of the launcher, which never runs the game: as good as a new
// process, and a cheap fork however large the explorer's own process has grown.
class ResumeLauncher {
  public:
    // Runs in the new process on the save folder; its exit code.
    using Launch = std::function<int(const std::string& dir)>;

    ResumeLauncher() = default;
    ~ResumeLauncher();
    ResumeLauncher(const ResumeLauncher&) = delete;
    ResumeLauncher& operator=(const ResumeLauncher&) = delete;

    // Forks the launcher; false when it could not be started. `launch` runs in its children.
    bool start(Launch launch);
    // The socket to poll: readable when launches ended.
    int fd() const { return channel_.fd(); }
    // Asks for a launch on `dir`, known as `id`; false when the launcher is gone.
    bool request(int id, const std::string& dir);
    // Launches that ended (id, wait status); false once the launcher is gone.
    bool readEnded(std::vector<std::pair<int, int>>& ended);
    // Lets the launcher finish its launches and end.
    void stop();

  private:
    // The launcher's own loop: forks a child for every request and reports every child that
    // ended, until the explorer closes its end and the last child ended.
    [[noreturn]] static void serve(Channel channel, const Launch& launch);

    Channel channel_;
    pid_t pid_ = -1;
};

}  // namespace host::explorer
