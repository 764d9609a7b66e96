#include "host/explorer/Coordinator.h"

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

#include "JsonReading.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/message_box.h"
#include "host/explorer/ExplorerWorker.h"
#include "host/explorer/GameDriver.h"
#include "host/explorer/ResumeCheck.h"
#include "host/explorer/StoryProbe.h"
#include "host/explorer/TileBoardSolver.h"
#include "host/explorer/WorkDirectory.h"

namespace host::explorer {

namespace fs = std::filesystem;

namespace {

// One second path in this many is checked against the first, up to kMaxSecondPaths.
constexpr std::size_t kSampleEvery = 2;
constexpr std::size_t kMaxSecondPaths = 400;
constexpr char kListSeparator = '\x1e';

// The explorer's own keys and messages: a text that does not parse reads as null.
Json::Value parseJson(const std::string& text) {
    Json::Value value;
    if (!JsonReading::parse(text, value))
        value = Json::Value();
    return value;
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
    const Json::Value key = parseJson(fields[1]);
    Json::Value world = key;
    for (const char* part : {"base", "pop", "rubbish", "lying", "barOut", "detail"})
        world.removeMember(part);
    const int start = log_.addLocal(fields[1], StoryProbe::compact(world), fields[2]).first;
    log_.addJob(start, {});
    queue_.push_back(0);
    noteSeen("", "", fields[1]);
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
            ++it;
            if (::waitpid(pid, &status, WNOHANG) == pid)
                finishResume(pid, status);
        }
        startResumes();
        reportProgress(false);
    }
    for (Worker& worker : workers_) {
        worker.channel.send({"Q"});
        ::close(worker.channel.fd());
    }
    int status = 0;
    ::waitpid(game_, &status, 0);
    oneWay_ = log_.build(graph_);
    seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    reportProgress(true);
    fs::remove_all(workDir_, ec);
    return true;
}

bool Coordinator::finished() const {
    for (const Worker& worker : workers_)
        if (!worker.idle)
            return false;
    if (!resumes_.empty() || !saves_.empty())
        return false;
    return queue_.empty() || (stateLimit_ && log_.localCount() >= stateLimit_);
}

void Coordinator::queueJob(int local) {
    queue_.push_back(log_.addJob(local, log_.pathTo(local)));
}

void Coordinator::dispatch() {
    if (stateLimit_ && log_.localCount() >= stateLimit_)
        return;
    for (Worker& worker : workers_) {
        if (!worker.idle || queue_.empty())
            continue;
        // Oldest first: worlds near the start first, so the paths to replay stay short.
        const int job = queue_.front();
        queue_.pop_front();
        worker.idle = false;
        worker.job = job;
        const ExplorationLog::Job& todo = log_.job(job);
        worker.channel.send({"J", std::to_string(todo.entry),
                             Channel::join(todo.path, kListSeparator), log_.local(todo.entry).key});
    }
}

void Coordinator::finishJob(Worker& worker) {
    if (worker.job < 0)
        return;
    const int done = worker.job;
    worker.job = -1;
    ++jobsDone_;
    if (log_.job(done).eager)
        ++eagerJobs_;
    for (int local : log_.finishJob(done))
        queueJob(local);
}

void Coordinator::noteSeen(const std::string& texts, const std::string& entered,
                           const std::string& key) {
    for (const std::string& text : Channel::split(texts, kListSeparator))
        if (!text.empty())
            shownTexts_.insert(text);
    for (const std::string& state : Channel::split(entered, kListSeparator))
        if (!state.empty())
            enteredStates_.insert(state);
    if (!key.empty()) {
        const Json::Value value = parseJson(key);
        shownWindows_.insert(value["base"].asInt());
        shownWindows_.insert(value["pop"].asInt());
    }
}

void Coordinator::handle(int worker, const std::vector<std::string>& fields) {
    if (fields.empty())
        return;
    const std::string& what = fields[0];
    if (what == "W") {
        finishJob(workers_[worker]);
        workers_[worker].idle = true;
    } else if ((what == "R" || what == "G") && fields.size() >= 9) {
        onOutcome(worker, fields);
    } else if (what == "T" && fields.size() >= 3) {
        actionsTried_ += std::stoul(fields[1]);
        noteSeen(fields[2], "", "");
    } else if (what == "B" && fields.size() >= 3) {
        const int way = log_.moveBetween(std::stoi(fields[1]), std::stoi(fields[2]));
        workers_[worker].channel.send(way >= 0
                                          ? std::vector<std::string>{"b", log_.move(way).action}
                                          : std::vector<std::string>{"-"});
    } else if (what == "X") {
        ++actionsTried_;
    } else if (what == "P" && fields.size() >= 6) {
        saves_.push_back({std::stoi(fields[1]), fields[2], fields[3], fields[4], fields[5]});
    } else if (what == "K" && fields.size() >= 4) {
        onSecondOutcome(fields);
    } else if (what == "F" && fields.size() >= 4) {
        if (fields[2] == "(its path)" && workers_[worker].job >= 0) {
            // Shown from the start: the state itself may never have made it into the graph.
            std::string path;
            for (const std::string& step : log_.job(workers_[worker].job).path)
                path += (path.empty() ? "" : "\nsettle\n") + step;
            log_.addFinding({"fault", fields[3], 0, path, {}});
        } else {
            log_.addFinding({"fault", fields[3], std::stoi(fields[1]), fields[2], {}});
        }
    }
}

void Coordinator::onOutcome(int worker, const std::vector<std::string>& fields) {
    ++actionsTried_;
    Worker& self = workers_[worker];
    const int job = self.job;
    const int from = std::stoi(fields[1]);
    const std::string& action = fields[2];
    const std::string& key = fields[3];
    const std::string& world = fields[4];
    const bool eager = fields[0] == "G";
    noteSeen(fields[6], fields[7], key);
    if (!fields[8].empty())
        log_.addFinding({"fault", "assertion raised: " + fields[8], from, action, {}});
    const bool sameWorld = world == log_.local(from).world;
    const auto [to, isNew] = log_.addLocal(key, world, fields[5]);
    const int move = log_.addMove(from, action, to, job, !sameWorld);
    if (!isNew && log_.local(to).job != job)
        log_.local(to).wanted = true;
    Channel& channel = self.channel;
    if (eager) {
        log_.job(job).eager = true;
        log_.job(job).eagerMove = move;
    }
    if (!sameWorld)
        noteItemsUsed(action);
    if (sameWorld && !eager) {
        if (isNew) {
            log_.local(to).job = job;
            log_.local(to).foundBy = move;
            log_.job(job).locals.push_back(to);
            channel.send({"n", std::to_string(to)});
        } else {
            channel.send({"d", std::to_string(to)});
        }
        return;
    }
    if (isNew) {
        log_.job(job).arrivals.push_back(to);
        log_.local(to).foundBy = move;
        // A background in the middle of the action that found a new world: the save must hold
        // what the action did.
        channel.send({"i", fields[5]});
        return;
    }
    const ExplorationLog::Local& known = log_.local(to);
    // Only a state whose world was explored to the end has every first outcome to compare.
    const bool explored = known.job >= 0 && log_.job(known.job).done && !log_.job(known.job).eager;
    if (explored && ++secondPathsSeen_ % kSampleEvery == 0 && secondPaths_ < kMaxSecondPaths &&
        parseJson(key)["base"].asInt() != ExplorationGraph::kEndingWindow) {
        ++secondPaths_;
        // Items are used and combined only where a world was entered (see listActions).
        channel.send({"v", std::to_string(to), known.foundBy < 0 ? "1" : "0"});
        return;
    }
    channel.send({"d", "-"});
}

void Coordinator::onSecondOutcome(const std::vector<std::string>& fields) {
    const int state = std::stoi(fields[1]);
    const std::string& action = fields[2];
    const int first = log_.targetOf(state, action);
    const std::string firstKey = first >= 0 ? log_.local(first).key : std::string("(same)");
    if (fields[3] == "(none)" || firstKey == fields[3])
        return;
    const std::string second = fields[3] == "(same)" ? log_.local(state).key : fields[3];
    const std::string firstOutcome = first >= 0 ? firstKey : log_.local(state).key;
    log_.addFinding({"key",
                     "two paths to one state behave differently under '" + action +
                         "': " + ResumeCheck::describeDifference(firstOutcome, second),
                     state,
                     action,
                     {}});
}

void Coordinator::noteItemsUsed(const std::string& action) {
    std::istringstream words(action);
    std::string command, kind, how, other;
    words >> command >> kind >> how >> other;
    if (command == "use-item" || command == "drag-item")
        usedItems_.insert(kind);
    if (command == "drag-item" && how == "to-item")
        usedItems_.insert(other);
}

void Coordinator::startResumes() {
    // As many new processes at once as there are workers: the saves wait in the queue meanwhile.
    while (!saves_.empty() && resumes_.size() < workers_.size()) {
        PendingResume resume = std::move(saves_.front());
        saves_.pop_front();
        startResume(std::move(resume));
    }
}

void Coordinator::startResume(PendingResume resume) {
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
        log_.addFinding(
            {"fault", "no process to resume a save in", resume.local, "background", {}});
        return;
    }
    WorkDirectory::adoptIntoProcessGroup(pid);
    resumes_[pid] = resume;
}

namespace {

// An interrupted action may be saved in the window it started in or the one it leads to:
// where the player stands is compared only for a save of a settled state.
std::string withoutWindow(const std::string& persistent) {
    Json::Value value = parseJson(persistent);
    value.removeMember("base");
    value.removeMember("pop");
    return StoryProbe::compact(value);
}

}  // namespace

void Coordinator::finishResume(pid_t pid, int status) {
    const PendingResume resume = resumes_[pid];
    resumes_.erase(pid);
    ++resumesChecked_;
    const bool interrupted = resume.kind == "interrupted";
    const std::string replay =
        interrupted ? "set step-wait 0.1\n" + resume.action + "\nbackground" : "background";
    if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0)) {
        log_.addFinding({"fault",
                         "the new process resuming the save did not run through",
                         resume.local,
                         replay,
                         {}});
    } else {
        std::ifstream in(resume.dir + "/resumed.key");
        std::stringstream text;
        text << in.rdbuf();
        const std::vector<std::string> sound = Channel::split(resume.expected, kListSeparator);
        bool same = false;
        for (const std::string& expected : sound)
            same = same || (interrupted ? withoutWindow(text.str()) == withoutWindow(expected)
                                        : text.str() == expected);
        if (!same)
            log_.addFinding({"mismatch", ResumeCheck::describeDifference(sound.front(), text.str()),
                             resume.local, replay, ResumeCheck::expectations(sound.front())});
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
    const std::size_t states = log_.localCount();
    err_ << "explore: " << states << " states, " << jobsDone_ << " worlds explored, frontier "
         << queue_.size() + busy << ", " << actionsTried_ << " actions, " << resumesChecked_
         << " resumes, " << static_cast<long>(elapsed > 0 ? states / elapsed : 0) << " states/s, "
         << static_cast<long>(elapsed) << " s\n";
    err_.flush();
}

}  // namespace host::explorer
