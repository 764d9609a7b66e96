/*
 * Starts processes on request from a helper process forked once, and passes their wait statuses
 * back over a socket pair. The explorer sends an id and a folder; the helper forks a child for it,
 * remembers the id by process id and reports the end under that id. Requests need a successful
 * start first, and closing the explorer's end is what tells the helper to finish.
 */
#include "host/explorer/ResumeLauncher.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>

#include "host/explorer/WorkDirectory.h"

namespace host::explorer {

namespace {

// How often the launcher looks for ended children while no request comes.
constexpr int kReapMilliseconds = 1;

}  // namespace

ResumeLauncher::~ResumeLauncher() {
    stop();
}

bool ResumeLauncher::start(Launch launch) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        return false;
    // Output still buffered at the fork would exist in both processes and could be written twice.
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    if (pid_ == 0) {
        // The explorer's end has to be closed in this process: a copy left open here would keep
        // the helper from ever seeing the connection close.
        WorkDirectory::enterProcessGroup();
        ::close(ends[0]);
        serve(Channel(ends[1]), launch);
    }
    WorkDirectory::adoptIntoProcessGroup(pid_);
    ::close(ends[1]);
    channel_ = Channel(ends[0]);
    return true;
}

bool ResumeLauncher::request(int id, const std::string& dir) {
    return pid_ > 0 && channel_.send(LaunchRequest{id, dir});
}

bool ResumeLauncher::readEnded(std::vector<std::pair<int, int>>& ended) {
    std::vector<std::vector<std::string>> lines;
    // Messages that arrived before the closing are still handed over, so entries may be added even
    // when this returns false.
    const bool open = channel_.readAvailable(lines);
    for (const auto& line : lines) {
        const std::optional<WorkerMessage> message = decodeWorkerMessage(line);
        if (const LaunchEnded* end = message ? std::get_if<LaunchEnded>(&*message) : nullptr)
            ended.emplace_back(end->id, end->status);
    }
    return open;
}

void ResumeLauncher::stop() {
    // Makes a second call do nothing, such as the destructor's after an explicit stop.
    if (pid_ <= 0)
        return;
    ::close(channel_.fd());
    channel_ = Channel();
    int status = 0;
    // Waits until the helper's last child has ended. The socket must be closed before this, or the
    // helper would go on waiting for requests; a wait interrupted by a signal is repeated.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

void ResumeLauncher::serve(Channel channel, const Launch& launch) {
    std::map<pid_t, int> running;
    bool open = true;
    while (open || !running.empty()) {
        if (open) {
            // With no child running, only a request or the closing can matter, so the poll waits
            // without limit; otherwise it times out quickly to let ended children be collected.
            pollfd readable{channel.fd(), POLLIN, 0};
            ::poll(&readable, 1, running.empty() ? -1 : kReapMilliseconds);
            std::vector<std::vector<std::string>> lines;
            if (readable.revents & (POLLIN | POLLHUP))
                open = channel.readAvailable(lines);
            for (const auto& line : lines) {
                const std::optional<CoordinatorMessage> message = decodeCoordinatorMessage(line);
                const LaunchRequest* asked =
                    message ? std::get_if<LaunchRequest>(&*message) : nullptr;
                if (!asked)
                    continue;
                std::fflush(nullptr);
                const pid_t child = ::fork();
                // _exit ends the child without running the exit handlers and static destructors it
                // inherited.
                if (child == 0)
                    ::_exit(launch(asked->dir));
                // 1 << 8 is the wait status of a process that exited with code 1.
                if (child < 0) {
                    // Reported as a launch that did not run through.
                    channel.send(LaunchEnded{asked->id, 1 << 8});
                    continue;
                }
                running[child] = asked->id;
            }
        }
        for (;;) {
            int status = 0;
            // While requests can still come the wait must not block; once the channel is closed it
            // may, as only the running children are left.
            const pid_t ended = ::waitpid(-1, &status, open ? WNOHANG : 0);
            // With no children left to wait for, leftover entries would keep the outer loop
            // running forever.
            if (ended < 0 && errno == ECHILD)
                running.clear();
            if (ended <= 0)
                break;
            if (const auto it = running.find(ended); it != running.end()) {
                channel.send(LaunchEnded{it->second, status});
                running.erase(it);
            }
            if (!open)
                break;
        }
    }
    ::_exit(0);
}

}  // namespace host::explorer
