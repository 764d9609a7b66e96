/*
 * Explores the states of a game by playing actions in forked copies of the process, so that one
 * replayed state can serve as the start of many tries. A job's path is replayed in a child and its
 * key checked; from there further children go through the list of actions until the game leaves
 * the state and no way back is found. Outcomes, faults and saves go to the coordinator over the
 * channel, while a child tells its parent through a pipe how far it got and what remains to be
 * done from the untouched state. Shown texts and assertions pile up until they are taken, so they
 * are emptied before an action for what is read afterwards to belong to it.
 */
#include "host/explorer/ExplorerWorker.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>

#include "ContentTags.h"
#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "GameLogic.h"
#include "NPC.h"
#include "PropsParser.h"
#include "engine/file_utils.h"
#include "engine/message_box.h"
#include "host/core/DataDirectory.h"
#include "host/explorer/ResumeCheck.h"
#include "host/game/GameScriptCommands.h"
#include "host/game/GameState.h"
#include "host/game/WorldKey.h"
#include "host/script/ScriptText.h"

namespace host::explorer {

namespace {

// How far into an action the game is sent to the background: inside a close-up (1.5 s), a
// tile's slide (0.3 s) and the message bar's fade alike.
constexpr double kInterruptAfterSeconds = 0.1;

// The separator of several texts in one field.
constexpr char kListSeparator = '\x1e';

// Of the actions that change nothing the key keeps but played after ones that changed the game
// (a hotspot's words, a selection), one in this many is played again from the state itself;
// every such action that changes the key is.
constexpr std::size_t kDriftSampleEvery = 16;

// For messages: a script of the two lines "a" and "b" reads "a; b".
std::string readable(const std::string& script) {
    std::string text;
    for (char c : script)
        text += c == '\n' ? std::string("; ") : std::string(1, c);
    return text;
}

// The pipe carries one fact a line, so a script of several lines has to lose its newlines before
// it is written there; inReportingChild splits it at the separator again.
std::string lineOfLines(const std::string& script) {
    std::string line = script;
    std::replace(line.begin(), line.end(), '\n', kListSeparator);
    return line;
}

}  // namespace

// The driver, the solver and the assertion sink are held by reference and must outlive the worker.
ExplorerWorker::ExplorerWorker(GameDriver& driver, const TileBoardSolver& tiles,
                               engine::CaptureMessageBoxSink& assertions, std::string workDir)
    : driver_(driver), tiles_(tiles), assertions_(assertions), workDir_(std::move(workDir)) {}

std::string ExplorerWorker::joinTexts(const std::vector<std::string>& texts) {
    return Channel::join(texts, kListSeparator);
}

// Nests the texts as window tag, hotspot tag, state tag, list of texts, with the tags written as
// strings because JSON object keys are strings. The windows are those the factory has loaded at
// the time of the call.
std::string ExplorerWorker::describeContent() {
    Json::Value content(Json::objectValue);
    Json::Value windows(Json::objectValue);
    GameLayerFactory* factory = GameLayerFactory::getFactory();
    for (int tag : factory->getLoadedGameWindTagVec()) {
        GameWind* wind = factory->getGameWind(tag);
        if (!wind)
            continue;
        Json::Value hotspots(Json::objectValue);
        for (NPC* npc : wind->getNPCs()) {
            if (!npc)
                continue;
            Json::Value states(Json::objectValue);
            for (NPC_State* state : npc->getMyStateVec()) {
                Json::Value texts(Json::arrayValue);
                for (const std::string& text : state->getMsgVec())
                    texts.append(text);
                states[std::to_string(state->getTag())] = texts;
            }
            hotspots[std::to_string(npc->getTag())] = states;
        }
        windows[std::to_string(tag)] = hotspots;
    }
    content["windows"] = windows;
    Json::Value props(Json::objectValue);
    for (int kind = 0; kind < kPropsKindCount; ++kind) {
        const std::string describe =
            PropsParser::getParser()->getDescribe(static_cast<PropsType>(kind));
        // A kind without a description is left out rather than listed with an empty text.
        if (!describe.empty())
            props[propsKindName(kind)] = describe;
    }
    content["props"] = props;
    return StoryProbe::compact(content);
}

void ExplorerWorker::announceStart(Channel& channel) {
    const TileBoardSolver::Proof& proof = tiles_.proof();
    // Captured once, so that both keys and the entered states describe the same moment.
    const GameState state = GameState::capture();
    channel.send(StartMessage{StoryProbe::compact(StoryProbe::stateKey(state)),
                              StoryProbe::compact(StoryProbe::persistentKey(state)),
                              describeContent(), joinTexts(StoryProbe::enteredStates(state)),
                              proof.arrangements, proof.moves, proof.everyMoveReversible,
                              proof.startDistance});
}

std::string ExplorerWorker::inChild(const std::function<void()>& body) {
    // Output still buffered at the fork would be copied into the child and written twice, once by
    // either process.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return "fork failed: " + std::string(std::strerror(errno));
    if (pid == 0) {
        body();
        // _exit flushes no stdio buffers and runs no exit handlers or static destructors, which
        // belong to the parent; what the child printed has to be flushed by hand.
        std::fflush(nullptr);
        ::_exit(0);
    }
    int status = 0;
    // A signal handled by this process can break off the wait; the child is still running then, so
    // the wait is taken up again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        return std::string("crashed with signal ") + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return "ended with exit code " + std::to_string(WEXITSTATUS(status));
    return {};
}

// Reading empties the sink. Callers also use this just to drop what came before, so that the next
// call returns what was raised in between. Two entries come out as "title: text; title: text".
std::string ExplorerWorker::assertionsRaised() {
    std::string text;
    for (const auto& entry : assertions_.entries())
        text += (text.empty() ? "" : "; ") + entry.title + ": " + entry.text;
    assertions_.clear();
    return text;
}

// Sends one request for work per round and handles the job in a child, which leaves this process
// in the start state for the next path. A closed channel, or a reply that does not decode to a
// job, ends the loop.
void ExplorerWorker::serve(Channel channel) {
    channel_ = channel;
    std::vector<std::string> reply;
    while (channel_.send(WaitingMessage{}) && channel_.receive(reply)) {
        const std::optional<CoordinatorMessage> message = decodeCoordinatorMessage(reply);
        const JobMessage* job = message ? std::get_if<JobMessage>(&*message) : nullptr;
        if (!job)
            return;
        const int id = job->entry;
        const std::string crash = inChild([&] { runJob(id, job->path, job->key); });
        // A crashed child cannot report its own end, so the parent does it, blaming the path as a
        // whole because the action is not known here.
        if (!crash.empty())
            channel_.send(FaultMessage{id, FaultMessage::kItsPath, crash});
    }
}

// The pipe a reporting child writes its progress into, one line a fact.
class ExplorerWorker::Pipe {
  public:
    explicit Pipe(int fd) : fd_(fd) {}
    // Writes straight to the descriptor, without a buffer, so the facts told before a crash still
    // reach the parent. A write may take part of the text, hence the loop; on an error other than
    // an interruption the rest of the line is dropped.
    void say(const std::string& line) const {
        const std::string text = line + "\n";
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t written = ::write(fd_, text.data() + done, text.size() - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return;
            done += static_cast<std::size_t>(written);
        }
    }

  private:
    int fd_;
};

// Runs the body in a child and reads its pipe up to the end before waiting for it. Waiting first
// could hang: a child with more to say than the pipe holds would block in its write while the
// parent blocks in waitpid. The end of the pipe is seen once every write end is closed, which is
// why the parent closes its own; processes forked further down inherit one too, and are waited for
// by the child that forked them.
ExplorerWorker::ChildReport ExplorerWorker::inReportingChild(
    const std::function<void(Pipe&)>& body) {
    ChildReport report;
    int ends[2];
    if (::pipe(ends) != 0) {
        report.crash = "pipe failed: " + std::string(std::strerror(errno));
        return report;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        report.crash = "fork failed: " + std::string(std::strerror(errno));
        return report;
    }
    if (pid == 0) {
        ::close(ends[0]);
        Pipe back(ends[1]);
        body(back);
        std::fflush(nullptr);
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(ends[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string what;
        words >> what;
        // Playing action 4 sets last to 4 and next to 5, so a parent goes on behind it even if the
        // child says nothing more. A later "next" line overrides that. Words not listed here are
        // ignored.
        if (what == "at") {
            words >> report.last;
            report.next = report.last + 1;
        } else if (what == "next") {
            words >> report.next;
        } else if (what == "abort") {
            report.abort = true;
        } else if (what == "drift") {
            Drifted drifted;
            std::string rest;
            words >> drifted.index;
            // The rest of the line is the outcome followed by the drifting actions, split by the
            // list separator: "drift 5", then "(same)", A and B, gives index 5, outcome "(same)"
            // and a drift of the two lines A and B.
            std::getline(words >> std::ws, rest);
            std::vector<std::string> parts = Channel::split(rest, kListSeparator);
            if (parts.empty())
                continue;
            drifted.outcome = parts.front();
            parts.erase(parts.begin());
            drifted.drift = ScriptText::lines(parts);
            report.drifted.push_back(drifted);
        } else if (what == "interrupt") {
            std::size_t index = 0;
            std::string expected;
            words >> index;
            std::getline(words >> std::ws, expected);
            report.interrupts.emplace_back(index, expected);
        }
    }
    if (WIFSIGNALED(status))
        report.crash = std::string("crashed with signal ") + std::to_string(WTERMSIG(status)) +
                       " (" + strsignal(WTERMSIG(status)) + ")";
    else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        report.crash = "ended with exit code " + std::to_string(WEXITSTATUS(status));
    return report;
}

// Replays the actions from the start state, where the forking worker stands; an empty path leaves
// the game there. The state is then explored and finally saved.
void ExplorerWorker::runJob(int id, const std::string& path, const std::string& expectedKey) {
    for (const std::string& action : Channel::split(path, kListSeparator)) {
        if (action.empty())
            continue;
        std::string failure;
        if (!driver_.perform(action, failure)) {
            channel_.send(FaultMessage{id, action, "its path no longer plays: " + failure});
            return;
        }
    }
    const std::string reached = StoryProbe::compact(StoryProbe::stateKey());
    // Whatever is reported from here on is filed under this id, so exploring from a state with
    // another key would attach outcomes to the wrong state.
    if (reached != expectedKey) {
        channel_.send(FaultMessage{id, FaultMessage::kItsPath,
                                   "replaying its path reached another state (" +
                                       ResumeCheck::describeDifference(expectedKey, reached) +
                                       "): the game is not deterministic"});
        return;
    }
    // The texts and assertions of the replay belong to the states along the path and must not be
    // counted for the first action explored here.
    driver_.takeShownTexts();
    assertionsRaised();
    explore(id, true);
    // Every action ran in a child: this process still stands in the state, and is done with it.
    saveHere(id, "settled", "", StoryProbe::compact(StoryProbe::persistentKey()));
}

// Adds to the probed actions, while the locker is the top window and its board is built but
// unsolved, one action that solves the board. Its taps are lines of a single script, so the
// arrangements in between do not become states of their own.
std::vector<PlayerAction> ExplorerWorker::actions(bool withBagActions) const {
    std::vector<PlayerAction> found = StoryProbe::listActions(withBagActions);
    const Chessboard& board = GameLogic::getLogic()->getChessboard();
    const TileBoardSolver::Cells cells = TileBoardSolver::cellsOf(board);
    const bool built = cells[0] != 0;
    if (GameDirector::getDirector()->getCurrentPopGameWindTag() == ContentTags::kWindLocker &&
        built && !board.checkSuccess()) {
        std::string taps;
        for (int cell : tiles_.solution(cells)) {
            const engine::Vec2 at = Chessboard::getGridPos(cell);
            taps += (taps.empty() ? "" : "\n") +
                    ScriptText::tapLocal(static_cast<int>(at.x), static_cast<int>(at.y));
        }
        if (!taps.empty())
            found.push_back({taps, true});
    }
    return found;
}

std::string ExplorerWorker::foldBar(const std::string& script) {
    // A player folds the bar in again at no cost, and a folded bar hides nothing: states with
    // the bar out are only passed through, which keeps them out of the graph.
    if (!StoryProbe::isBarOut())
        return script;
    // If folding fails, the script is returned without the extra line, so the reported action
    // holds just the steps that were done.
    std::string failure;
    return driver_.perform("close-bar", failure) ? script + "\nclose-bar" : script;
}

// Describes the game as it stands now, with all keys drawn from one capture. It uses up the shown
// texts and the assertions, so a caller that has already taken the assertions must put them into
// the message itself.
OutcomeMessage ExplorerWorker::outcome(bool eager, int id, const std::string& action) {
    const std::set<std::string> shown = driver_.takeShownTexts();
    const GameState state = GameState::capture();
    OutcomeMessage message;
    message.eager = eager;
    message.from = id;
    message.action = action;
    message.key = StoryProbe::compact(StoryProbe::stateKey(state));
    message.world = StoryProbe::compact(StoryProbe::worldKey(state));
    message.persistent = StoryProbe::compact(StoryProbe::persistentKey(state));
    message.texts = joinTexts({shown.begin(), shown.end()});
    message.entered = joinTexts(StoryProbe::enteredStates(state));
    message.assertions = assertionsRaised();
    return message;
}

// Stays silent when no action was counted and no text was seen.
void ExplorerWorker::sendTexts(std::size_t count, const std::set<std::string>& texts) {
    if (count > 0 || !texts.empty())
        channel_.send(TextsMessage{count, joinTexts({texts.begin(), texts.end()})});
}

// Leaves this process in state `id` throughout, since actions are played in children. Eager steps
// come first; when they were taken, or crashed, the ordinary actions are not tried at all.
bool ExplorerWorker::explore(int id, bool withBagActions) {
    const std::vector<std::string> eager = eagerSteps();
    if (!eager.empty()) {
        const ChildReport report =
            inReportingChild([&](Pipe& back) { takeEager(id, eager, back); });
        std::string script;
        for (const std::string& line : eager)
            script += (script.empty() ? "" : "\n") + line;
        if (!report.crash.empty())
            channel_.send(FaultMessage{id, script, report.crash});
        // Done from here because this process has not taken the steps yet; the child that found
        // the new world is already past them.
        for (const auto& [index, expected] : report.interrupts)
            interrupt(id, script, expected);
        if (report.abort || !report.crash.empty())
            return false;
    }
    const std::vector<PlayerAction> list = actions(withBagActions);
    const std::string key = StoryProbe::compact(StoryProbe::stateKey());
    // One child plays as many actions as it can, then the next is forked from the untouched state.
    // With ten actions, a child that changes the game at action 3 and finds no way back reports
    // "next 4", and a second child starts at 4.
    for (std::size_t next = 0; next < list.size();) {
        const ChildReport report =
            inReportingChild([&](Pipe& back) { playFrom(id, key, list, next, back); });
        if (!report.crash.empty()) {
            // Kept within the list, since it is used as an index just below.
            const std::size_t at = std::min(report.last, list.size() - 1);
            channel_.send(FaultMessage{id, list[at].script, report.crash});
            // The action that crashed is skipped: a crash while playing 6 resumes at 7. Taking at
            // least next + 1 keeps the loop moving when the child died before it told anything.
            next = std::max(next + 1, report.last + 1);
            continue;
        }
        for (const auto& [index, expected] : report.interrupts)
            if (index < list.size() && list[index].animates)
                interrupt(id, list[index].script, expected);
        // Must run in this process, which still stands in the state itself, without the drift the
        // child had gathered.
        checkDrift(id, key, list, report.drifted);
        if (report.abort)
            return false;
        next = std::max(next + 1, report.next);
    }
    return true;
}

// Plays the list from `first` on in this one process. An action that keeps the key is just counted
// with its texts; one that changes it is sent as an outcome, after which the process goes on only
// if it can return to the same key. The last "next" line tells the parent where to continue.
void ExplorerWorker::playFrom(int id, const std::string& key, const std::vector<PlayerAction>& list,
                              std::size_t first, Pipe& back) {
    std::set<std::string> texts;
    std::size_t unchanged = 0;
    // The game as state `id` is, and the actions since that changed it but not its key: an
    // action played after them is played in another game than the key says, and is checked.
    const std::uint64_t keyDigest = StoryProbe::stateDigest(GameState::capture());
    // The unreduced digest also sees changes that the key does not. As long as `now` equals
    // `clean`, the process is as good as freshly forked for the next action.
    std::uint64_t clean = StoryProbe::unreducedDigest();
    std::uint64_t now = clean;
    std::vector<std::string> drift;
    std::size_t driftedUnchanged = 0;
    for (std::size_t k = first; k < list.size(); ++k) {
        back.say("at " + std::to_string(k));
        driver_.takeShownTexts();
        assertionsRaised();
        const bool drifted = now != clean;
        std::string failure;
        const bool done = driver_.perform(list[k].script, failure);
        if (!done)
            channel_.send(ImpossibleMessage{id, list[k].script, failure});
        const std::string action = done ? foldBar(list[k].script) : list[k].script;
        // Taken after the bar was folded, so an assertion raised by folding counts for this action
        // too.
        const std::string fault = assertionsRaised();
        const GameState after = GameState::capture();
        const bool same = StoryProbe::stateDigest(after) == keyDigest;
        // The key's text is built only when the digests differ; for the many actions that change
        // nothing the given key is reused.
        const std::string reached = same ? key : StoryProbe::compact(StoryProbe::stateKey(after));
        // The counter rises only for drifted actions that kept the key, so of those the 16th, 32nd
        // and so on are reported, while a drifted action that changed the key is reported each
        // time. Actions that raised an assertion are left out.
        if (drifted && fault.empty() && (!same || ++driftedUnchanged % kDriftSampleEvery == 0))
            back.say("drift " + std::to_string(k) + " " +
                     Channel::join({!done  ? "(none)"
                                    : same ? "(same)"
                                           : reached,
                                    lineOfLines(ScriptText::lines(drift))},
                                   kListSeparator));
        // An action that raised an assertion goes on to the outcome message even when the key is
        // the same, because the text count has no place for the fault.
        if (fault.empty() && same) {
            // Nothing the key keeps changed: this process still stands in state `id` and plays
            // on, keeping count of what changed underneath.
            if (done)
                ++unchanged;
            const std::uint64_t digest = host::unreducedDigest(after);
            if (digest != now)
                drift.push_back(action);
            now = digest;
            // A later action may undo the drift, as when a selection is taken back; the earlier
            // actions then no longer matter for those that follow.
            if (now == clean)
                drift.clear();
            for (const std::string& text : driver_.takeShownTexts())
                texts.insert(text);
            continue;
        }
        // Sent before the outcome, as the process may end after it and the count would be lost.
        sendTexts(unchanged, texts);
        unchanged = 0;
        texts.clear();
        if (!done) {
            // The action could not be done but went some way (a detail panel opened for an
            // item that has no use): this process no longer stands in state `id`.
            back.say("next " + std::to_string(k + 1));
            return;
        }
        OutcomeMessage found = outcome(false, id, action);
        // The sink was already emptied above, so outcome() found nothing there and the fault is
        // put back.
        found.assertions = fault;
        channel_.send(found);
        const int standsIn = followAnswer(k, back);
        // followAnswer has already told the parent to abort.
        if (standsIn == kWorldDone)
            return;
        // Rather than end here and have the next action start from a fresh fork, walk back
        // when a way back is known and it leads to the very same key.
        if (standsIn < 0 || !walkBack(standsIn, id, key))
            return;
        // Walked back: the game underneath is what the way back left, checked from here on.
        clean = StoryProbe::unreducedDigest();
        now = clean;
        drift.clear();
    }
    sendTexts(unchanged, texts);
    // Equals the size of the list, which ends the loop in explore.
    back.say("next " + std::to_string(list.size()));
}

// Replays every entry in a child of its own, so that no replay drifts the game for the next one.
void ExplorerWorker::checkDrift(int id, const std::string& key,
                                const std::vector<PlayerAction>& list,
                                const std::vector<Drifted>& drifted) {
    for (const Drifted& entry : drifted) {
        if (entry.index >= list.size())
            continue;
        const std::string& script = list[entry.index].script;
        inChild([&] {
            std::string failure;
            const bool done = driver_.perform(script, failure);
            if (done)
                foldBar(script);
            const std::string reached = StoryProbe::compact(StoryProbe::stateKey());
            // Uses the same marks as playFrom, so that the two outcomes can be compared as plain
            // text.
            const std::string outcome = !done ? "(none)" : reached == key ? "(same)" : reached;
            if (outcome == entry.outcome)
                return;
            // The marks are not keys; for the description of the difference "(same)" is turned
            // back into the state's key and "(none)" into an empty object.
            const auto shown = [&](const std::string& text) {
                return text == "(same)" ? key : text == "(none)" ? std::string("{}") : text;
            };
            channel_.send(FaultMessage{
                id, entry.drift + "\n" + script,
                "hidden change: after '" + readable(entry.drift) +
                    "', which changed nothing the key keeps, '" + readable(script) +
                    "' leads elsewhere than from the state itself (" +
                    ResumeCheck::describeDifference(shown(outcome), shown(entry.outcome)) +
                    "): the key leaves out something that decides"});
        });
    }
}

// Waits for the reply to the outcome just sent and acts on it. A lost channel or a reply of
// another type counts as elsewhere, which makes playFrom end this process.
int ExplorerWorker::followAnswer(std::size_t index, Pipe& back) {
    std::vector<std::string> reply;
    if (!channel_.receive(reply))
        return kElsewhere;
    back.say("next " + std::to_string(index + 1));
    const std::optional<CoordinatorMessage> message = decodeCoordinatorMessage(reply);
    const OutcomeAnswer* answer = message ? std::get_if<OutcomeAnswer>(&*message) : nullptr;
    if (!answer)
        return kElsewhere;
    switch (answer->kind) {
        case OutcomeAnswer::Kind::NewInWorld:
            // Explored right here, depth first, and without the bag actions. The children do the
            // playing, so afterwards this process still stands in the new state and may look for a
            // way back from it.
            if (!explore(answer->state, false)) {
                back.say("abort");
                return kWorldDone;
            }
            return answer->state;
        case OutcomeAnswer::Kind::Interrupt:
            // Passed on to the parent, which still stands before the action; here it is already
            // over and can no longer be broken off.
            back.say("interrupt " + std::to_string(index) + " " + answer->expected);
            return kElsewhere;
        case OutcomeAnswer::Kind::Verify:
            verify(answer->state, answer->firstPathIsTheStart);
            return kElsewhere;
        case OutcomeAnswer::Kind::Known:
            // A known state of this world, or one of another (no state named).
            break;
    }
    // Ids start at 0, so a negative one means that the answer names no state.
    return answer->state >= 0 ? answer->state : kElsewhere;
}

// Needs an action from the coordinator and the exact key at the end. On false the game may be
// anywhere, since the action may have been played in part or led elsewhere, so the caller must not
// play on.
bool ExplorerWorker::walkBack(int from, int to, const std::string& key) {
    std::vector<std::string> reply;
    if (!channel_.send(WayBackRequest{from, to}) || !channel_.receive(reply))
        return false;
    const std::optional<CoordinatorMessage> message = decodeCoordinatorMessage(reply);
    const WayBackAnswer* way = message ? std::get_if<WayBackAnswer>(&*message) : nullptr;
    if (!way || !way->action)
        return false;
    std::string failure;
    if (!driver_.perform(*way->action, failure))
        return false;
    // What the way back shows is dropped, so that it is not credited to the next action in the
    // list.
    driver_.takeShownTexts();
    return assertionsRaised().empty() && StoryProbe::compact(StoryProbe::stateKey()) == key;
}

// Plays the eager steps as one script and reports a single outcome for them. Each step has to
// succeed and change the world key; otherwise this child ends and the parent, which never moved,
// explores the state as usual.
void ExplorerWorker::takeEager(int id, const std::vector<std::string>& eager, Pipe& back) {
    back.say("at 0");
    driver_.takeShownTexts();
    assertionsRaised();
    std::string script;
    for (const std::string& line : eager) {
        // A prop in sight may still be out of reach (the ring under the rubbish): an eager
        // action that changes nothing is no eager action, and the state is explored as usual.
        const std::string before = StoryProbe::compact(StoryProbe::worldKey());
        std::string failure;
        if (!driver_.perform(line, failure) ||
            StoryProbe::compact(StoryProbe::worldKey()) == before) {
            // No word the parent acts on, so its abort flag stays false and the ordinary
            // exploration follows.
            back.say("not eager");
            return;
        }
        script += (script.empty() ? "" : "\n") + line;
    }
    channel_.send(outcome(true, id, foldBar(script)));
    // For kWorldDone followAnswer has said "abort" itself, so the parent hears it in either case.
    if (followAnswer(0, back) != kWorldDone)
        back.say("abort");
}

// Tries each action in a fresh child from the same state and sends the key it leads to, for
// comparison with the outcomes of the first path. The states reached are not explored.
void ExplorerWorker::verify(int id, bool withBagActions) {
    const std::string key = StoryProbe::compact(StoryProbe::stateKey());
    for (const PlayerAction& action : actions(withBagActions)) {
        inChild([&] {
            std::string failure;
            const bool done = driver_.perform(action.script, failure);
            const std::string script = done ? foldBar(action.script) : action.script;
            const std::string now = StoryProbe::compact(StoryProbe::stateKey());
            channel_.send(SecondOutcomeMessage{id, script,
                                               !done        ? "(none)"
                                               : now == key ? "(same)"
                                                            : now});
        });
    }
}

void ExplorerWorker::interrupt(int id, const std::string& action, const std::string& expected) {
    // Sent to the background before the game took the action in, or after: either is sound, a
    // save of anything else is not.
    const std::string before = StoryProbe::compact(StoryProbe::persistentKey());
    // The short step wait has to be set before the action starts, and start() does not let the
    // game settle, so the save falls in the middle of the action. Both the key expected after it
    // and the one from before are sent as acceptable contents. If the action cannot be started,
    // nothing is saved.
    const std::string crash = inChild([&] {
        driver_.context().setStepWaitSeconds(kInterruptAfterSeconds);
        std::string failure;
        if (!driver_.start(action, failure))
            return;
        driver_.context().setStepWaitSeconds(ScriptContext::kDefaultStepWaitSeconds);
        saveHere(id, "interrupted", action, Channel::join({expected, before}, kListSeparator));
    });
    if (!crash.empty())
        channel_.send(FaultMessage{id, action, "interrupted: " + crash});
}

void ExplorerWorker::saveHere(int id, const std::string& kind, const std::string& action,
                              const std::string& expected) {
    // The name is unique for the whole run: the coordinator may resume it after this process
    // is gone and its id taken by another.
    const std::string dir =
        workDir_ + "/save-" + std::to_string(::getpid()) + "-" +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    // Without a directory no save is announced; the fault takes its place.
    std::string error;
    if (!DataDirectory::prepare(dir, error)) {
        channel_.send(FaultMessage{id, action, "no save directory: " + error});
        return;
    }
    // The path must be set before the game goes to the background, as that is when it saves, and
    // the message follows last so that the coordinator hears of the directory once the save has
    // been made.
    engine::FileUtils::getInstance()->setWritablePath(dir);
    driver_.context().host().enterBackground();
    channel_.send(SaveMessage{id, kind, action, dir, expected});
}

}  // namespace host::explorer
