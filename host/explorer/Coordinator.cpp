/*
 * Explores the states of a game by handing out jobs to forked worker processes and recording what
 * their actions lead to. One poll loop drives it: queued jobs go to idle workers, their messages
 * come back through handle() into the log, and a worker that reports waiting finishes its job,
 * which may queue further ones. Saves sent by the workers are queued apart, launched in new
 * processes through the launcher, and compared with the states they should hold. The loop runs
 * until no job, save or launch is left, or until the state limit is reached. The graph is then
 * built from the log.
 */
#include "host/explorer/Coordinator.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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
#include "host/game/HintTable.h"
#include "host/script/ScriptText.h"

namespace host::explorer {

namespace fs = std::filesystem;

namespace {

// One second path in this many is checked against the first, up to kMaxSecondPaths.
constexpr std::size_t kSampleEvery = 2;
constexpr std::size_t kMaxSecondPaths = 400;
// One save in this many whose contents were resumed before is resumed again all the same.
constexpr std::size_t kResumeAgainEvery = 16;
// Parts the entries of a list that travels in one field: the actions of a path, texts, entered
// states, expected keys.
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
    // Stdout is pointed at the null device rather than closed, so printing still has a valid
    // descriptor 1. If the open fails, stdout stays as it was.
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
}

// Two independent 64-bit hashes of a text and its length: two texts of one run never share
// one by chance, and a set of them stays small (a save's contents run to 50 KB). Empty for an
// empty text (a save folder that could not be read).
std::string digest(const std::string& contents) {
    if (contents.empty())
        return {};
    // FNV-1a: each byte is xored in before the multiplication, and the unsigned product wraps
    // modulo 2 to the 64th by definition.
    std::uint64_t fnv = 14695981039346656037ull;
    for (const unsigned char c : contents)
        fnv = (fnv ^ c) * 1099511628211ull;
    // The length comes last, so "abc" gives two numbers and then "-3". std::hash need only be
    // stable within one run, which is enough because digests are kept in memory and compared
    // there.
    return std::to_string(std::hash<std::string>{}(contents)) + "-" + std::to_string(fnv) + "-" +
           std::to_string(contents.size());
}

// Descriptors 0 to 2 are kept whatever the set holds; the sweep covers 3 to 1023, and closing a
// number that is not open merely fails.
void closeAllBut(const std::set<int>& keep) {
    for (int fd = 3; fd < 1024; ++fd)
        if (!keep.count(fd))
            ::close(fd);
}

}  // namespace

// options, runGame and err are kept as references and must outlive the coordinator. A limit of 0,
// which is also what strtoul returns for text without a number, means no limit.
Coordinator::Coordinator(const HostOptions& options, const GameRunner& runGame, std::string workDir,
                         int jobs, std::ostream& err)
    : options_(options), runGame_(runGame), workDir_(std::move(workDir)), jobs_(jobs), err_(err) {
    // For looking into a story too large to finish: stop handing out states beyond this many.
    if (const char* limit = std::getenv("EMBERVALE_EXPLORE_STATE_LIMIT"))
        stateLimit_ = std::strtoul(limit, nullptr, 10);
}

// Builds a tree of processes: this one forks the game, which launches once, reports its start
// state and then forks one worker per job slot. The workers thus begin with the launched game
// already in memory. Returns once the start state has been received and recorded.
bool Coordinator::startGame() {
    int startPair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, startPair) != 0)
        return false;
    std::vector<std::array<int, 2>> pairs(static_cast<std::size_t>(jobs_));
    for (auto& pair : pairs)
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair.data()) != 0)
            return false;
    // Output still buffered at a fork would exist in both processes and could be written twice.
    std::fflush(nullptr);
    game_ = ::fork();
    if (game_ < 0)
        return false;
    if (game_ == 0) {
        WorkDirectory::enterProcessGroup();
        ::close(launcher_.fd());
        ::close(startPair[0]);
        // The child drops the coordinator's ends. A worker sees the end of its stream only when no
        // process holds a copy of the other end.
        for (auto& pair : pairs)
            ::close(pair[0]);
        const std::string workDir = workDir_;
        silenceGame();
        const int code = runGame_(gameProcessOptions(options_, workDir + "/start"),
                                  [&](HostLoop& loop, const ScriptCommandRegistry& commands) {
                                      engine::Log::setStderrEnabled(false);
                                      // Registered before the prelude runs, so assertions raised
                                      // while launching are captured too; the workers inherit the
                                      // sink through the fork.
                                      engine::CaptureMessageBoxSink assertions;
                                      engine::MessageBoxes::addSink(&assertions);
                                      GameDriver driver(loop, commands);
                                      std::string failure;
                                      driver.perform(ScriptText::launchPreludeText(), failure);
                                      // The launch's loading screen let go of what it loaded; the
                                      // actions would decode those pictures again in every process.
                                      TextureWarmer warmer;
                                      warmer.warm(options_.resourcesDir);
                                      const TileBoardSolver tiles;
                                      ExplorerWorker worker(driver, tiles, assertions, workDir);
                                      Channel start(startPair[1]);
                                      // Sent once, before the workers are forked, because the
                                      // coordinator blocks on this message before it handles
                                      // anything else.
                                      worker.announceStart(start);
                                      ::close(startPair[1]);
                                      std::vector<pid_t> children;
                                      for (std::size_t i = 0; i < pairs.size(); ++i) {
                                          std::fflush(nullptr);
                                          const pid_t pid = ::fork();
                                          if (pid == 0) {
                                              // Worker i keeps its own end alone. If it held the
                                              // end of worker j, the coordinator would not notice
                                              // that j had died.
                                              for (std::size_t j = 0; j < pairs.size(); ++j)
                                                  if (j != i)
                                                      ::close(pairs[j][1]);
                                              // Serves jobs until the channel is done, then leaves
                                              // through _exit, so the exit handlers and
                                              // destructors inherited from the game process do not
                                              // run in each worker.
                                              worker.serve(Channel(pairs[i][1]));
                                              std::fflush(nullptr);
                                              ::_exit(0);
                                          }
                                          children.push_back(pid);
                                      }
                                      // Closed only after the last fork, since each child needs
                                      // its own end to be still open when it is forked.
                                      for (auto& pair : pairs)
                                          ::close(pair[1]);
                                      // The game process outlives its workers, so the coordinator
                                      // has to wait for just one child, game_.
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
    // With its copies of the workers' ends closed, the coordinator gets an end of stream when a
    // worker dies.
    for (auto& pair : pairs) {
        ::close(pair[1]);
        // A worker starts out as not idle: it gets its first job only after its own waiting
        // message has arrived.
        workers_.push_back({Channel(pair[0]), false});
    }
    start_ = Channel(startPair[0]);
    std::vector<std::string> fields;
    // Fails instead of hanging when the game process dies during the launch, because the last copy
    // of the sending end goes with it.
    if (!start_.receive(fields))
        return false;
    const std::optional<WorkerMessage> message = decodeWorkerMessage(fields);
    const StartMessage* start = message ? std::get_if<StartMessage>(&*message) : nullptr;
    if (!start)
        return false;
    onStart(*start);
    ::close(startPair[0]);
    return true;
}

// Turns the start message into the first state and first job, and fills the universe that dead
// content is measured against.
void Coordinator::onStart(const StartMessage& start) {
    const Json::Value key = parseJson(start.key);
    Json::Value world = key;
    // A world is the key without these parts. Two states that differ only in them, such as in the
    // window shown, belong to one world and are explored by the same job.
    for (const char* part : {"base", "pop", "rubbish", "lying", "barOut", "detail"})
        world.removeMember(part);
    const int first = log_.addLocal(start.key, StoryProbe::compact(world), start.persistent).first;
    log_.addJob(first, {});
    // The job just added is the first one, so its number is 0; its path is empty because nothing
    // has to be replayed to reach the start.
    queue_.push_back(0);
    noteSeen("", "", start.key);
    const Json::Value content = parseJson(start.content);
    universe_.names = ContentNames::read(host::HintTable::contentRoot(options_.resourcesDir));
    const Json::Value& windows = content["windows"];
    for (const std::string& wind : windows.getMemberNames()) {
        // The member names of this object are window numbers written as text; std::stoi throws on
        // a name that does not begin with a number.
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
    for (const std::string& entered : Channel::split(start.entered, kListSeparator))
        enteredStates_.insert(entered);
    tileProof_.arrangements = start.arrangements;
    tileProof_.moves = start.moves;
    tileProof_.reversible = start.reversible;
    tileProof_.startDistance = start.startDistance;
}

// The order of the setup matters: the pictures are warmed before the first fork so that the
// children inherit them, and the launcher is started before the game.
bool Coordinator::explore() {
    started_ = std::chrono::steady_clock::now();
    lastProgress_ = started_;
    std::error_code ec;
    // Whatever the directory held before is deleted, so a resumed.key from an earlier run cannot
    // be taken for a result of this one.
    fs::remove_all(workDir_, ec);
    fs::create_directories(workDir_, ec);
    engine::FileUtils::getInstance()->setResourceRoot(options_.resourcesDir);
    warmer_.warm(options_.resourcesDir);
    // Before the game's sockets exist and before the graph grows: every resume is a fork of
    // this small process.
    if (!launcher_.start([this](const std::string& dir) { return resumeInThisProcess(dir); })) {
        err_ << "explore: no process to resume saves in\n";
        return false;
    }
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
        // The launcher goes last, so once it is popped again, fds[i] belongs to workers_[i]. The
        // poll gives up after 20 ms, which keeps resumes and progress moving when nothing arrives.
        fds.push_back({launcher_.fd(), POLLIN, 0});
        ::poll(fds.data(), fds.size(), 20);
        if (fds.back().revents & (POLLIN | POLLHUP)) {
            std::vector<std::pair<int, int>> ended;
            // The launches reported are finished before the closed stream is looked at, so results
            // that arrived together with the end are still judged.
            const bool open = launcher_.readEnded(ended);
            for (const auto& [id, status] : ended)
                finishResume(id, status);
            if (!open) {
                err_ << "explore: the process resuming saves ended early\n";
                return false;
            }
        }
        fds.pop_back();
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            // A worker may close its channel only after the quit message below; an end seen here
            // fails the whole exploration.
            std::vector<std::vector<std::string>> lines;
            if (!workers_[i].channel.readAvailable(lines)) {
                err_ << "explore: a worker ended early\n";
                return false;
            }
            for (const auto& line : lines)
                handle(static_cast<int>(i), line);
        }
        // Runs after the messages were handled, so saves that just came in can use the places of
        // launches that just ended.
        startResumes();
        reportProgress(false);
    }
    // Every worker is told to quit before the wait, because the game process exits only after its
    // last worker has.
    for (Worker& worker : workers_) {
        worker.channel.send(QuitMessage{});
        ::close(worker.channel.fd());
    }
    int status = 0;
    ::waitpid(game_, &status, 0);
    launcher_.stop();
    // The graph is built only now that no further move can come in; graph() and oneWayMoves() hold
    // nothing useful before.
    oneWay_ = log_.build(graph_);
    seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    reportProgress(true);
    fs::remove_all(workDir_, ec);
    return true;
}

// A busy worker can still send states and saves, so an empty queue alone proves nothing. Saves
// waiting for another launch need no check of their own: that launch is in resumes_, and finishing
// it judges them.
bool Coordinator::finished() const {
    for (const Worker& worker : workers_)
        if (!worker.idle)
            return false;
    if (!resumes_.empty() || !saves_.empty())
        return false;
    // At the state limit jobs may remain in the queue; dispatch() stops handing them out at the
    // same count.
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
        // The worker gets the actions that lead from the start to the entry state, along with the
        // key that state has.
        const ExplorationLog::Job& todo = log_.job(job);
        worker.channel.send(JobMessage{todo.entry, Channel::join(todo.path, kListSeparator),
                                       log_.local(todo.entry).key});
    }
}

// The first waiting message of a worker comes before it had a job, so there is nothing to finish
// then. Otherwise the log closes the job and names the states that need jobs of their own.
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

// Collects what the player got to see; an empty argument means there is nothing to note of that
// sort.
void Coordinator::noteSeen(const std::string& texts, const std::string& entered,
                           const std::string& key) {
    for (const std::string& text : Channel::split(texts, kListSeparator))
        if (!text.empty())
            shownTexts_.insert(text);
    // Many outcomes enter the very same hotspot states: each list is read once.
    if (!entered.empty() && enteredLists_.insert(digest(entered)).second)
        for (const std::string& state : Channel::split(entered, kListSeparator))
            if (!state.empty())
                enteredStates_.insert(state);
    // A part missing from the key reads as 0, because a null Json value converts to 0.
    if (!key.empty()) {
        const Json::Value value = parseJson(key);
        shownWindows_.insert(value["base"].asInt());
        shownWindows_.insert(value["pop"].asInt());
    }
}

// Lines of one worker are handled in the order it sent them, so a waiting message is seen after
// the outcomes of the job it ends. Lines that do not decode are dropped.
void Coordinator::handle(int worker, const std::vector<std::string>& fields) {
    const std::optional<WorkerMessage> message = decodeWorkerMessage(fields);
    if (!message)
        return;
    std::visit(
        Overloaded{
            [&](const WaitingMessage&) {
                finishJob(workers_[worker]);
                workers_[worker].idle = true;
            },
            [&](const OutcomeMessage& outcome) { onOutcome(worker, outcome); },
            [&](const TextsMessage& texts) {
                // Actions that changed nothing arrive as a count instead of one message each;
                // outcomes and impossible actions add one apiece.
                actionsTried_ += texts.unchanged;
                noteSeen(texts.texts, "", "");
            },
            [&](const WayBackRequest& request) {
                // Answers with the recorded action that leads from one state to the other, or with
                // no action when the log has no such move.
                const int way = log_.moveBetween(request.from, request.to);
                workers_[worker].channel.send(WayBackAnswer{
                    way >= 0 ? std::optional<std::string>(log_.move(way).action) : std::nullopt});
            },
            [&](const ImpossibleMessage&) { ++actionsTried_; },
            [&](const SaveMessage& save) {
                // Only queued here: the digest stays empty until startResumes() reads the save's
                // directory.
                saves_.push_back(
                    {save.state, save.kind, save.action, save.dir, save.expected, {}, false});
            },
            [&](const SecondOutcomeMessage& outcome) { onSecondOutcome(outcome); },
            [&](const FaultMessage& fault) { onFault(worker, fault); },
            [&](const StartMessage&) {},
            [&](const LaunchEnded&) {},
        },
        *message);
}

void Coordinator::onFault(int worker, const FaultMessage& fault) {
    if (fault.action == FaultMessage::kItsPath && workers_[worker].job >= 0) {
        // Shown from the start: the state itself may never have made it into the graph.
        log_.addFinding({"fault",
                         fault.what,
                         0,
                         ScriptText::settledSteps(log_.job(workers_[worker].job).path),
                         {}});
    } else {
        log_.addFinding({"fault", fault.what, fault.state, fault.action, {}});
    }
}

// Records one action's result and sends the worker exactly one answer, which tells it how to go
// on. A new state in the same world joins the current job, a new world is an arrival for a later
// one, and a known state is left alone or checked as a second path.
void Coordinator::onOutcome(int worker, const OutcomeMessage& outcome) {
    ++actionsTried_;
    Worker& self = workers_[worker];
    const int job = self.job;
    const int from = outcome.from;
    const std::string& action = outcome.action;
    const std::string& key = outcome.key;
    const std::string& world = outcome.world;
    const bool eager = outcome.eager;
    // Filed under the state the action started from, so the finding can be replayed from there.
    if (!outcome.assertions.empty())
        log_.addFinding({"fault", "assertion raised: " + outcome.assertions, from, action, {}});
    const bool sameWorld = world == log_.local(from).world;
    const auto [to, isNew] = log_.addLocal(key, world, outcome.persistent);
    // A known state's windows were noted when it was new.
    noteSeen(outcome.texts, outcome.entered, isNew ? key : std::string());
    const int move = log_.addMove(from, action, to, job, !sameWorld);
    // A known state that belongs to another job, or to none yet, has now been reached from
    // outside, and is marked so.
    if (!isNew && log_.local(to).job != job)
        log_.local(to).wanted = true;
    Channel& channel = self.channel;
    // An eager outcome marks the whole job, which also rules its states out as a reference for
    // second paths below.
    if (eager) {
        log_.job(job).eager = true;
        log_.job(job).eagerMove = move;
    }
    if (!sameWorld)
        noteItemsUsed(action);
    if (sameWorld && !eager) {
        // The new state is owned by this job from now on, and foundBy keeps the move that first
        // reached it.
        if (isNew) {
            log_.local(to).job = job;
            log_.local(to).foundBy = move;
            log_.job(job).locals.push_back(to);
            channel.send(OutcomeAnswer::newInWorld(to));
        } else {
            channel.send(OutcomeAnswer::known(to));
        }
        return;
    }
    // Also reached by an eager outcome within the same world: the state becomes an arrival, not
    // one of the job's own states.
    if (isNew) {
        log_.job(job).arrivals.push_back(to);
        log_.local(to).foundBy = move;
        // A background in the middle of the action that found a new world: the save must hold
        // what the action did.
        channel.send(OutcomeAnswer::interrupt(outcome.persistent));
        return;
    }
    const ExplorationLog::Local& known = log_.local(to);
    // Only a state whose world was explored to the end has every first outcome to compare.
    const bool explored = known.job >= 0 && log_.job(known.job).done && !log_.job(known.job).eager;
    // The counter moves only for explored states, as the test before it cuts the condition short.
    // With a rate of 2, the first such arrival is passed over, the second is checked, the third
    // passed over, until 400 checks were made. An arrival in the ending window is counted but not
    // checked.
    if (explored && ++secondPathsSeen_ % kSampleEvery == 0 && secondPaths_ < kMaxSecondPaths &&
        parseJson(key)["base"].asInt() != ExplorationGraph::kEndingWindow) {
        ++secondPaths_;
        // Items are used and combined only where a world was entered (see listActions).
        channel.send(OutcomeAnswer::verify(to, known.foundBy < 0));
        return;
    }
    channel.send(OutcomeAnswer::elsewhere());
}

// Compares what an action did on the second path with what the log holds for the first. Equal
// outcomes, and those reported as "(none)", leave no finding.
void Coordinator::onSecondOutcome(const SecondOutcomeMessage& outcome) {
    const int state = outcome.state;
    const std::string& action = outcome.action;
    const int first = log_.targetOf(state, action);
    // An action without a recorded move changed nothing on the first path, which the worker writes
    // as "(same)".
    const std::string firstKey = first >= 0 ? log_.local(first).key : std::string("(same)");
    if (outcome.outcome == "(none)" || firstKey == outcome.outcome)
        return;
    // For the description "(same)" is replaced by the state's own key. If the first path led to
    // state 7 and the second stayed put, the finding describes key 7 against the key of the state
    // itself.
    const std::string second =
        outcome.outcome == "(same)" ? log_.local(state).key : outcome.outcome;
    const std::string firstOutcome = first >= 0 ? firstKey : log_.local(state).key;
    log_.addFinding({"key",
                     "two paths to one state behave differently under '" + action +
                         "': " + ResumeCheck::describeDifference(firstOutcome, second),
                     state,
                     action,
                     {}});
}

// Called only for actions that changed the world. "use-item lamp" notes lamp; "drag-item lamp
// to-item rope" notes both lamp and rope. Words are split at blanks, so a kind has to be one word.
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
        resume.contents = digest(WorkDirectory::saveContents(resume.dir));
        // Without contents there is nothing to share a result by, so such a save gets a launch of
        // its own.
        if (resume.contents.empty()) {
            startResume(std::move(resume));
            continue;
        }
        // A launch reads nothing but the save and the content, and the game is deterministic
        // (every job checks that by its path): a save whose contents were launched before
        // reaches what that launch reached. One in kResumeAgainEvery is launched all the same,
        // and must reach the same.
        Resumed& first = resumed_[resume.contents];
        // The first save with these contents finds 0 and is launched. Numbers 1 to 15 take over
        // its result, and 16 and 32 are launched again, provided the first launch is done; until
        // then each of them waits.
        const std::size_t before = first.repeats++;
        // A failed startResume() erases the entry behind this reference, so it must not be touched
        // after the call.
        if (before == 0) {
            startResume(std::move(resume));
        } else if (first.done && before % kResumeAgainEvery == 0) {
            resume.again = true;
            startResume(std::move(resume));
        } else if (first.done) {
            judgeResume(resume, first.ranThrough, first.key);
            std::error_code ec;
            fs::remove_all(resume.dir, ec);
        } else {
            first.waiting.push_back(std::move(resume));
        }
    }
}

// Launches the game on the save in dir, runs the prelude and leaves the state reached in
// resumed.key, where finishResume() picks it up in the coordinator.
int Coordinator::resumeInThisProcess(const std::string& dir) {
    // The sockets inherited through the forks are of no use here, and a copy kept open would hide
    // the end of a stream from the others.
    closeAllBut({});
    silenceGame();
    return runGame_(gameProcessOptions(options_, dir), [&](HostLoop& loop,
                                                           const ScriptCommandRegistry& commands) {
        engine::Log::setStderrEnabled(false);
        GameDriver driver(loop, commands);
        std::string failure;
        driver.perform(ScriptText::launchPreludeText(), failure);
        // The temporary stream is destroyed at the end of this statement, which writes the file
        // out; _exit below would not do that.
        std::ofstream(dir + "/resumed.key") << StoryProbe::compact(StoryProbe::persistentKey());
        // Nothing of this process is needed any more: tearing the game down
        // would cost more than the check.
        std::fflush(nullptr);
        ::_exit(0);
        // Never reached, but it gives the lambda its int result.
        return 0;
    });
}

void Coordinator::startResume(PendingResume resume) {
    // The id is what the launcher reports back with the exit status, and it finds the save again
    // in resumes_.
    const int id = nextLaunch_++;
    if (!launcher_.request(id, resume.dir)) {
        log_.addFinding(
            {"fault", "no process to resume a save in", resume.local, "background", {}});
        // Nothing waits on this launch yet: the next save with these contents launches anew.
        if (!resume.again && !resume.contents.empty())
            resumed_.erase(resume.contents);
        return;
    }
    ++resumesLaunched_;
    resumes_[id] = std::move(resume);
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

// Judges the save of an ended launch, removes its directory and, for a first launch, passes the
// result on to the saves that waited for it.
void Coordinator::finishResume(int id, int status) {
    const auto running = resumes_.find(id);
    if (running == resumes_.end())
        return;
    const PendingResume resume = std::move(running->second);
    resumes_.erase(running);
    // An end by a signal or a nonzero exit code counts as not run through, and the key then stays
    // empty.
    const bool ranThrough = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::string key;
    if (ranThrough) {
        std::ifstream in(resume.dir + "/resumed.key");
        std::stringstream text;
        text << in.rdbuf();
        key = text.str();
    }
    judgeResume(resume, ranThrough, key);
    std::error_code ec;
    fs::remove_all(resume.dir, ec);
    if (resume.contents.empty())
        return;
    Resumed& first = resumed_[resume.contents];
    // A repeated launch is only compared with the first one and never replaces its result.
    if (resume.again) {
        if (first.done && (first.ranThrough != ranThrough || first.key != key))
            log_.addFinding({"fault",
                             "two new processes resuming one save reached different states: " +
                                 ResumeCheck::describeDifference(first.key, key),
                             resume.local,
                             "background",
                             {}});
        return;
    }
    first.done = true;
    first.ranThrough = ranThrough;
    first.key = key;
    // The launch is shared but the verdict is not: each waiting save has its own state, kind and
    // expected keys.
    for (const PendingResume& waiting : first.waiting) {
        judgeResume(waiting, ranThrough, key);
        fs::remove_all(waiting.dir, ec);
    }
    first.waiting.clear();
}

void Coordinator::judgeResume(const PendingResume& resume, bool ranThrough,
                              const std::string& key) {
    ++resumesChecked_;
    const bool interrupted = resume.kind == "interrupted";
    // The steps that reproduce the case: a plain save needs only the trip to the background, while
    // an interrupted one repeats its action first, with a step wait of 0.1.
    const std::string replay =
        interrupted ? "set step-wait 0.1\n" + resume.action + "\nbackground" : "background";
    if (!ranThrough) {
        log_.addFinding({"fault",
                         "the new process resuming the save did not run through",
                         resume.local,
                         replay,
                         {}});
        return;
    }
    // Several keys can be acceptable, and matching one of them is enough. When none matches, the
    // first serves as the reference for the finding.
    const std::vector<std::string> sound = Channel::split(resume.expected, kListSeparator);
    bool same = false;
    for (const std::string& expected : sound)
        same =
            same || (interrupted ? withoutWindow(key) == withoutWindow(expected) : key == expected);
    if (!same)
        log_.addFinding({"mismatch", ResumeCheck::describeDifference(sound.front(), key),
                         resume.local, replay, ResumeCheck::expectations(sound.front())});
}

// Prints at most one line a second unless forced, as it is for the final totals.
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
    // The frontier is the queued jobs plus the busy workers: 12 queued and 3 busy give 15. The
    // rate is an average since the start, so 500 states after 4 seconds show as 125 states/s; no
    // elapsed time shows as 0.
    err_ << "explore: " << states << " states, " << jobsDone_ << " worlds explored, frontier "
         << queue_.size() + busy << ", " << actionsTried_ << " actions, " << resumesChecked_
         << " resumes (" << resumesLaunched_ << " launched), "
         << static_cast<long>(elapsed > 0 ? states / elapsed : 0) << " states/s, "
         << static_cast<long>(elapsed) << " s\n";
    err_.flush();
}

}  // namespace host::explorer
