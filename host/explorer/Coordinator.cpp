#include "Coordinator.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ExplorerWorker.h"
#include "GameDriver.h"
#include "JsonReading.h"
#include "ResumeCheck.h"
#include "StoryProbe.h"
#include "TileBoardSolver.h"
#include "WorkDirectory.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/message_box.h"

namespace host::explorer {

namespace fs = std::filesystem;

namespace {

// A state found by a grandchild is expanded in place (no replay) while its depth stays below
// this; deeper ones, and all when a worker waits for work, go to the queue. Each level in
// place is one process waiting for its child.
constexpr int kMaxInPlaceDepth = 40;
// One second path in this many is checked against the first, up to kMaxSecondPaths.
constexpr std::size_t kSampleEvery = 23;
constexpr std::size_t kMaxSecondPaths = 400;
constexpr char kListSeparator = '\x1e';

// The explorer's own keys and messages: a text that does not parse reads as null.
Json::Value parseJson(const std::string& text) {
    Json::Value value;
    if (!JsonReading::parse(text, value))
        value = Json::Value();
    return value;
}

ExplorationGraph::State stateFromKey(const std::string& key, const std::string& persistent) {
    ExplorationGraph::State state;
    state.key = key;
    state.persistent = persistent;
    const Json::Value value = parseJson(key);
    state.base = value["base"].asInt();
    state.pop = value["pop"].asInt();
    for (const Json::Value& kind : value["bag"])
        state.bag.insert(kind.asInt());
    for (const Json::Value& kind : value["held"])
        state.held.insert(kind.asInt());
    const Json::Value& windows = value["hotspots"];
    for (const std::string& wind : windows.getMemberNames()) {
        for (const std::string& npc : windows[wind].getMemberNames()) {
            const Json::Value& current = windows[wind][npc];
            std::string tag = current.isString() ? current.asString() : current.asString();
            if (!tag.empty() && tag.back() == '*')
                tag.pop_back();
            state.hotspots.insert(wind + "/" + npc + "/" + tag);
        }
    }
    return state;
}

// A game process of the explorer prints nothing: its log would bury the progress lines.
void silenceGame() {
    engine::Log::setStderrEnabled(false);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
}

void closeAllBut(const std::set<int>& keep) {
    for (int fd = 3; fd < 1024; ++fd)
        if (!keep.count(fd))
            ::close(fd);
}

}  // namespace

Coordinator::Coordinator(const HostOptions& options, const GameRunner& runGame, std::string workDir,
                         int jobs, std::ostream& err)
    : options_(options), runGame_(runGame), workDir_(std::move(workDir)), jobs_(jobs), err_(err) {
    // For looking into a story too large to finish: stop handing out states beyond this many.
    if (const char* limit = std::getenv("EMBERVALE_EXPLORE_STATE_LIMIT"))
        stateLimit_ = std::strtoul(limit, nullptr, 10);
}

bool Coordinator::startGame() {
    int startPair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, startPair) != 0)
        return false;
    std::vector<std::array<int, 2>> pairs(static_cast<std::size_t>(jobs_));
    for (auto& pair : pairs)
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair.data()) != 0)
            return false;
    std::fflush(nullptr);
    game_ = ::fork();
    if (game_ < 0)
        return false;
    if (game_ == 0) {
        WorkDirectory::enterProcessGroup();
        ::close(startPair[0]);
        for (auto& pair : pairs)
            ::close(pair[0]);
        const std::string workDir = workDir_;
        silenceGame();
        const int code = runGame_(gameProcessOptions(options_, workDir + "/start"),
                                  [&](HostLoop& loop, const ScriptCommandRegistry& commands) {
                                      engine::Log::setStderrEnabled(false);
                                      engine::CaptureMessageBoxSink assertions;
                                      engine::MessageBoxes::addSink(&assertions);
                                      GameDriver driver(loop, commands);
                                      std::string failure;
                                      driver.perform(GameDriver::kPrelude, failure);
                                      // The launch's loading screen let go of what it loaded; the
                                      // actions would decode those pictures again in every process.
                                      TextureWarmer warmer;
                                      warmer.warm(options_.resourcesDir);
                                      const TileBoardSolver tiles;
                                      ExplorerWorker worker(driver, tiles, assertions, workDir);
                                      Channel start(startPair[1]);
                                      worker.announceStart(start);
                                      ::close(startPair[1]);
                                      std::vector<pid_t> children;
                                      for (std::size_t i = 0; i < pairs.size(); ++i) {
                                          std::fflush(nullptr);
                                          const pid_t pid = ::fork();
                                          if (pid == 0) {
                                              for (std::size_t j = 0; j < pairs.size(); ++j)
                                                  if (j != i)
                                                      ::close(pairs[j][1]);
                                              worker.serve(Channel(pairs[i][1]));
                                              std::fflush(nullptr);
                                              ::_exit(0);
                                          }
                                          children.push_back(pid);
                                      }
                                      for (auto& pair : pairs)
                                          ::close(pair[1]);
                                      for (pid_t pid : children) {
                                          int status = 0;
                                          ::waitpid(pid, &status, 0);
                                      }
                                      return 0;
                                  });
        std::fflush(nullptr);
        ::_exit(code);
    }
    WorkDirectory::adoptIntoProcessGroup(game_);
    ::close(startPair[1]);
    for (auto& pair : pairs) {
        ::close(pair[1]);
        workers_.push_back({Channel(pair[0]), false});
    }
    start_ = Channel(startPair[0]);
    std::vector<std::string> fields;
    if (!start_.receive(fields) || fields.size() < 9 || fields[0] != "S")
        return false;
    onStart(fields);
    ::close(startPair[0]);
    return true;
}

void Coordinator::onStart(const std::vector<std::string>& fields) {
    ExplorationGraph::State start = stateFromKey(fields[1], fields[2]);
    graph_.addState(start);
    depth_[0] = 0;
    queue_.push_back(0);
    const Json::Value content = parseJson(fields[3]);
    const Json::Value& windows = content["windows"];
    for (const std::string& wind : windows.getMemberNames()) {
        universe_.windows.insert(std::stoi(wind));
        for (const std::string& npc : windows[wind].getMemberNames())
            for (const std::string& state : windows[wind][npc].getMemberNames()) {
                std::vector<std::string> texts;
                for (const Json::Value& text : windows[wind][npc][state])
                    texts.push_back(text.asString());
                universe_.states[wind + "/" + npc + "/" + state] = texts;
            }
    }
    for (const std::string& kind : content["props"].getMemberNames())
        universe_.props[kind] = content["props"][kind].asString();
    for (const std::string& entered : Channel::split(fields[4], kListSeparator))
        enteredStates_.insert(entered);
    tileProof_.arrangements = std::stoul(fields[5]);
    tileProof_.moves = std::stoul(fields[6]);
    tileProof_.reversible = fields[7] == "1";
    tileProof_.startDistance = std::stoi(fields[8]);
}

bool Coordinator::explore() {
    started_ = std::chrono::steady_clock::now();
    lastProgress_ = started_;
    std::error_code ec;
    fs::remove_all(workDir_, ec);
    fs::create_directories(workDir_, ec);
    engine::FileUtils::getInstance()->setResourceRoot(options_.resourcesDir);
    warmer_.warm(options_.resourcesDir);
    if (!startGame()) {
        err_ << "explore: the game did not start\n";
        return false;
    }
    std::vector<pollfd> fds;
    while (!finished()) {
        dispatch();
        fds.clear();
        for (const Worker& worker : workers_)
            fds.push_back({worker.channel.fd(), POLLIN, 0});
        ::poll(fds.data(), fds.size(), resumes_.empty() ? 20 : 1);
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            std::vector<std::vector<std::string>> lines;
            if (!workers_[i].channel.readAvailable(lines)) {
                err_ << "explore: a worker ended early\n";
                return false;
            }
            for (const auto& line : lines)
                handle(static_cast<int>(i), line);
        }
        for (auto it = resumes_.begin(); it != resumes_.end();) {
            int status = 0;
            const pid_t pid = it->first;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                ++it;
                finishResume(pid, status);
                continue;
            }
            ++it;
        }
        reportProgress(false);
    }
    for (Worker& worker : workers_) {
        worker.channel.send({"Q"});
        ::close(worker.channel.fd());
    }
    int status = 0;
    ::waitpid(game_, &status, 0);
    seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    reportProgress(true);
    fs::remove_all(workDir_, ec);
    return true;
}

bool Coordinator::finished() const {
    if (stateLimit_ && graph_.stateCount() >= stateLimit_ && resumes_.empty()) {
        bool allIdle = true;
        for (const Worker& worker : workers_)
            allIdle = allIdle && worker.idle;
        if (allIdle)
            return true;
    }
    if (!queue_.empty() || !resumes_.empty())
        return false;
    for (const Worker& worker : workers_)
        if (!worker.idle)
            return false;
    return true;
}

std::string Coordinator::pathText(int id) const {
    std::vector<std::string> path;
    for (int s = id; s > 0;) {
        const int edge = graph_.state(s).discoveredFrom;
        if (edge < 0)
            break;
        path.push_back(graph_.edges()[edge].action);
        s = graph_.edges()[edge].from;
    }
    std::reverse(path.begin(), path.end());
    return Channel::join(path, kListSeparator);
}

void Coordinator::dispatch() {
    if (stateLimit_ && graph_.stateCount() >= stateLimit_)
        return;
    for (Worker& worker : workers_) {
        if (!worker.idle || queue_.empty())
            continue;
        // Deepest first: the frontier stays small and the paths to replay short in total.
        const int id = queue_.back();
        queue_.pop_back();
        worker.idle = false;
        worker.channel.send({"J", std::to_string(id), pathText(id), graph_.state(id).key});
    }
}

void Coordinator::handle(int worker, const std::vector<std::string>& fields) {
    if (fields.empty())
        return;
    const std::string& what = fields[0];
    if (what == "W") {
        workers_[worker].idle = true;
    } else if (what == "R" && fields.size() >= 8) {
        onResult(worker, fields);
    } else if (what == "X") {
        ++actionsTried_;
    } else if (what == "N" && fields.size() >= 3) {
        const int from = std::stoi(fields[1]);
        const std::string action = recordedAction(from, fields[2]);
        const int to = graph_.targetOf(from, action);
        bool discovered = false;
        if (to >= 0 && to != from) {
            const int edge = graph_.state(to).discoveredFrom;
            discovered = edge >= 0 && graph_.edges()[edge].from == from &&
                         graph_.edges()[edge].action == action;
        }
        discovered = discovered && interrupted_.insert({from, fields[2]}).second;
        workers_[worker].channel.send({discovered ? "M" : "-"});
    } else if (what == "P" && fields.size() >= 5) {
        onResume(worker, fields);
    } else if (what == "K" && fields.size() >= 4) {
        graph_.addSecondOutcome(std::stoi(fields[1]), fields[2], fields[3]);
    } else if (what == "F" && fields.size() >= 4) {
        graph_.addFinding({"fault",
                           fields[3],
                           std::stoi(fields[1]),
                           fields[2] == "(its path)" ? std::string() : fields[2],
                           {}});
    }
}

void Coordinator::onResult(int worker, const std::vector<std::string>& fields) {
    ++actionsTried_;
    const int from = std::stoi(fields[1]);
    const std::string& action = fields[2];
    int to = graph_.find(fields[3]);
    bool isNew = false;
    if (to < 0) {
        std::tie(to, isNew) = graph_.addState(stateFromKey(fields[3], fields[4]));
        depth_[to] = depth_[from] + 1;
    }
    const int edge = graph_.addEdge(from, action, to);
    for (const std::string& text : Channel::split(fields[5], kListSeparator))
        if (!text.empty())
            shownTexts_.insert(text);
    for (const std::string& entered : Channel::split(fields[6], kListSeparator))
        enteredStates_.insert(entered);
    if (!fields[7].empty())
        graph_.addFinding({"fault", "assertion raised: " + fields[7], from, action, {}});
    noteItemsUsed(from, action, to);
    Channel& channel = workers_[worker].channel;
    if (isNew) {
        const bool ending = graph_.state(to).base == ExplorationGraph::kEndingWindow;
        bool someoneWaits = false;
        for (const Worker& other : workers_)
            someoneWaits = someoneWaits || other.idle;
        if (ending || incomplete()) {
            channel.send({"D"});
        } else if (!someoneWaits && depth_[to] % kMaxInPlaceDepth != 0) {
            channel.send({"E", std::to_string(to)});
        } else {
            queue_.push_back(to);
            channel.send({"D"});
        }
        return;
    }
    ++duplicates_;
    const bool secondPath = graph_.state(to).discoveredFrom != edge && to != 0;
    if (secondPath && to != from && duplicates_ % kSampleEvery == 0 &&
        secondPaths_ < kMaxSecondPaths &&
        graph_.state(to).base != ExplorationGraph::kEndingWindow) {
        ++secondPaths_;
        channel.send({"V", std::to_string(to)});
        return;
    }
    channel.send({"D"});
}

std::string Coordinator::recordedAction(int from, const std::string& action) const {
    const std::string folded = action + "\nclose-bar";
    return graph_.targetOf(from, folded) >= 0 ? folded : action;
}

void Coordinator::noteItemsUsed(int from, const std::string& action, int to) {
    if (graph_.state(from).persistent == graph_.state(to).persistent)
        return;
    std::istringstream words(action);
    std::string command, kind, how, other;
    words >> command >> kind >> how >> other;
    if (command == "use-item" || command == "drag-item")
        usedItems_.insert(kind);
    if (command == "drag-item" && how == "to-item")
        usedItems_.insert(other);
}

void Coordinator::onResume(int worker, const std::vector<std::string>& fields) {
    PendingResume resume{worker, std::stoi(fields[1]), fields[2], fields[3], fields[4]};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        WorkDirectory::enterProcessGroup();
        closeAllBut({});
        silenceGame();
        const std::string dir = resume.dir;
        const int code = runGame_(gameProcessOptions(options_, dir),
                                  [&](HostLoop& loop, const ScriptCommandRegistry& commands) {
                                      engine::Log::setStderrEnabled(false);
                                      GameDriver driver(loop, commands);
                                      std::string failure;
                                      driver.perform(GameDriver::kPrelude, failure);
                                      std::ofstream(dir + "/resumed.key")
                                          << StoryProbe::compact(StoryProbe::persistentKey());
                                      // Nothing of this process is needed any more: tearing
                                      // the game down would cost more than the check.
                                      std::fflush(nullptr);
                                      ::_exit(0);
                                      return 0;
                                  });
        std::fflush(nullptr);
        ::_exit(code);
    }
    if (pid < 0) {
        workers_[worker].channel.send({"p"});
        return;
    }
    WorkDirectory::adoptIntoProcessGroup(pid);
    resumes_[pid] = resume;
}

void Coordinator::finishResume(pid_t pid, int status) {
    const PendingResume resume = resumes_[pid];
    resumes_.erase(pid);
    ++resumesChecked_;
    workers_[resume.worker].channel.send({"p"});
    const bool interrupted = resume.kind == "interrupted";
    const int expectedState =
        interrupted ? graph_.targetOf(resume.state, recordedAction(resume.state, resume.action))
                    : resume.state;
    const std::string replay =
        interrupted ? "set step-wait 0.1\n" + resume.action + "\nbackground" : "background";
    if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0)) {
        graph_.addFinding({"fault",
                           "the new process resuming the save did not run through",
                           resume.state,
                           replay,
                           {}});
    } else if (expectedState >= 0) {
        std::ifstream in(resume.dir + "/resumed.key");
        std::stringstream text;
        text << in.rdbuf();
        const std::string& expected = graph_.state(expectedState).persistent;
        if (text.str() != expected) {
            graph_.addFinding({"mismatch", ResumeCheck::describeDifference(expected, text.str()),
                               resume.state, replay, ResumeCheck::expectations(expected)});
        }
    }
    std::error_code ec;
    fs::remove_all(resume.dir, ec);
}

void Coordinator::reportProgress(bool force) {
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - lastProgress_ < std::chrono::seconds(1))
        return;
    lastProgress_ = now;
    const double elapsed = std::chrono::duration<double>(now - started_).count();
    int busy = 0;
    for (const Worker& worker : workers_)
        busy += worker.idle ? 0 : 1;
    err_ << "explore: " << graph_.stateCount() << " states, frontier " << queue_.size() + busy
         << ", " << actionsTried_ << " actions, " << resumesChecked_ << " resumes, "
         << static_cast<long>(elapsed > 0 ? graph_.stateCount() / elapsed : 0) << " states/s, "
         << static_cast<long>(elapsed) << " s\n";
    err_.flush();
}

}  // namespace host::explorer
