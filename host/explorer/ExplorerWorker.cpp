#include "ExplorerWorker.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>

#include "DataDirectory.h"
#include "GameDirector.h"
#include "GameLayerFactory.h"
#include "GameLogic.h"
#include "GameScriptCommands.h"
#include "NPC.h"
#include "PropsParser.h"
#include "engine/file_utils.h"
#include "engine/message_box.h"

namespace host::explorer {

namespace {

constexpr int kLockerWindow = 1100007;
// How far into an action the game is sent to the background: inside a close-up (1.5 s), a
// tile's slide (0.3 s) and the message bar's fade alike.
constexpr double kInterruptAfterSeconds = 0.1;

// The separator of several texts in one field.
constexpr char kListSeparator = '\x1e';

}  // namespace

ExplorerWorker::ExplorerWorker(GameDriver& driver, const TileBoardSolver& tiles,
                               engine::CaptureMessageBoxSink& assertions, std::string workDir)
    : driver_(driver), tiles_(tiles), assertions_(assertions), workDir_(std::move(workDir)) {}

std::string ExplorerWorker::joinTexts(const std::vector<std::string>& texts) {
    return Channel::join(texts, kListSeparator);
}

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
    for (int kind = 0; kind < 18; ++kind) {
        const std::string describe =
            PropsParser::getParser()->getDescribe(static_cast<PropsType>(kind));
        if (!describe.empty())
            props[propsKindName(kind)] = describe;
    }
    content["props"] = props;
    return StoryProbe::compact(content);
}

void ExplorerWorker::announceStart(Channel& channel) {
    const TileBoardSolver::Proof& proof = tiles_.proof();
    channel.send({"S", StoryProbe::compact(StoryProbe::stateKey()),
                  StoryProbe::compact(StoryProbe::persistentKey()), describeContent(),
                  joinTexts(StoryProbe::enteredStates()), std::to_string(proof.arrangements),
                  std::to_string(proof.moves), proof.everyMoveReversible ? "1" : "0",
                  std::to_string(proof.startDistance)});
}

std::string ExplorerWorker::inChild(const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return "fork failed: " + std::string(std::strerror(errno));
    if (pid == 0) {
        body();
        std::fflush(nullptr);
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        return std::string("crashed with signal ") + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return "ended with exit code " + std::to_string(WEXITSTATUS(status));
    return {};
}

std::string ExplorerWorker::assertionsRaised() {
    std::string text;
    for (const auto& entry : assertions_.entries())
        text += (text.empty() ? "" : "; ") + entry.title + ": " + entry.text;
    assertions_.clear();
    return text;
}

void ExplorerWorker::serve(Channel channel) {
    channel_ = channel;
    std::vector<std::string> reply;
    while (channel_.send({"W"}) && channel_.receive(reply)) {
        if (reply.empty() || reply[0] != "J" || reply.size() < 4)
            return;
        const int id = std::stoi(reply[1]);
        const std::string path = reply[2];
        const std::string expected = reply[3];
        const std::string crash = inChild([&] { runJob(id, path, expected); });
        if (!crash.empty())
            channel_.send({"F", std::to_string(id), "(its path)", crash});
    }
}

void ExplorerWorker::runJob(int id, const std::string& path, const std::string& expectedKey) {
    for (const std::string& action : Channel::split(path, kListSeparator)) {
        if (action.empty())
            continue;
        std::string failure;
        if (!driver_.perform(action, failure)) {
            channel_.send(
                {"F", std::to_string(id), action, "its path no longer plays: " + failure});
            return;
        }
    }
    if (StoryProbe::compact(StoryProbe::stateKey()) != expectedKey) {
        channel_.send({"F", std::to_string(id), "(its path)",
                       "replaying its path reached another state: the game is not deterministic"});
        return;
    }
    expand(id);
}

std::vector<PlayerAction> ExplorerWorker::actions() const {
    std::vector<PlayerAction> found = StoryProbe::listActions();
    const Chessboard& board = GameLogic::getLogic()->getChessboard();
    const TileBoardSolver::Cells cells = TileBoardSolver::cellsOf(board);
    const bool built = cells[0] != 0;
    if (GameDirector::getDirector()->getCurrentPopGameWindTag() == kLockerWindow && built &&
        !board.checkSuccess()) {
        std::string taps;
        for (int cell : tiles_.solution(cells)) {
            const engine::Vec2 at = Chessboard::getGridPos(cell);
            taps += (taps.empty() ? "" : "\n") + std::string("tap-local ") +
                    std::to_string(static_cast<int>(at.x)) + " " +
                    std::to_string(static_cast<int>(at.y));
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
    std::string failure;
    return driver_.perform("close-bar", failure) ? script + "\nclose-bar" : script;
}

void ExplorerWorker::expand(int id) {
    probeSave(id, "settled", "");
    for (const PlayerAction& action : actions())
        tryAction(id, action);
}

void ExplorerWorker::tryAction(int id, const PlayerAction& action) {
    const std::string from = std::to_string(id);
    const std::string crash = inChild([&] {
        driver_.takeShownTexts();
        assertionsRaised();
        std::string failure;
        if (!driver_.perform(action.script, failure)) {
            channel_.send({"X", from, action.script, failure});
            return;
        }
        const std::set<std::string> shown = driver_.takeShownTexts();
        channel_.send({"R", from, foldBar(action.script),
                       StoryProbe::compact(StoryProbe::stateKey()),
                       StoryProbe::compact(StoryProbe::persistentKey()),
                       joinTexts({shown.begin(), shown.end()}),
                       joinTexts(StoryProbe::enteredStates()), assertionsRaised()});
        std::vector<std::string> reply;
        if (!channel_.receive(reply) || reply.size() < 2)
            return;
        if (reply[0] == "E")
            expand(std::stoi(reply[1]));
        else if (reply[0] == "V")
            verify(std::stoi(reply[1]));
    });
    if (!crash.empty())
        channel_.send({"F", from, action.script, crash});
    if (!action.animates)
        return;
    std::vector<std::string> reply;
    channel_.send({"N", from, action.script});
    if (channel_.receive(reply) && !reply.empty() && reply[0] == "M")
        interrupt(id, action);
}

void ExplorerWorker::verify(int id) {
    for (const PlayerAction& action : actions()) {
        inChild([&] {
            std::string failure;
            const bool done = driver_.perform(action.script, failure);
            channel_.send({"K", std::to_string(id), done ? foldBar(action.script) : action.script,
                           done ? StoryProbe::compact(StoryProbe::stateKey()) : "(none)"});
        });
    }
}

void ExplorerWorker::interrupt(int id, const PlayerAction& action) {
    const std::string crash = inChild([&] {
        driver_.context().setStepWaitSeconds(kInterruptAfterSeconds);
        std::string failure;
        if (!driver_.start(action.script, failure))
            return;
        driver_.context().setStepWaitSeconds(ScriptContext::kDefaultStepWaitSeconds);
        probeSave(id, "interrupted", action.script);
    });
    if (!crash.empty())
        channel_.send({"F", std::to_string(id), action.script, "interrupted: " + crash});
}

void ExplorerWorker::probeSave(int id, const std::string& kind, const std::string& action) {
    inChild([&] {
        const std::string dir = workDir_ + "/save-" + std::to_string(::getpid());
        std::string error;
        if (!DataDirectory::prepare(dir, error)) {
            channel_.send({"F", std::to_string(id), action, "no save directory: " + error});
            return;
        }
        engine::FileUtils::getInstance()->setWritablePath(dir);
        driver_.context().host().enterBackground();
        channel_.send({"P", std::to_string(id), kind, action, dir});
        std::vector<std::string> reply;
        channel_.receive(reply);
    });
}

}  // namespace host::explorer
