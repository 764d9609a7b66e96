#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace host::explorer {

// What the explorer's processes say to each other over a Channel, one type a message. Each is
// a line of fields whose first is a letter; encode and decode are the only code that knows the
// letters and the order of the fields. Keys and lists travel as the text the sender made.

// ---------------------------------------------------------------- the game process, at start

// The state the game launched into, its content, and the sliding tiles' proof.
struct StartMessage {
    std::string key;
    std::string persistent;
    std::string content;
    std::string entered;
    std::size_t arrangements = 0;
    std::size_t moves = 0;
    bool reversible = false;
    int startDistance = -1;
};

// ---------------------------------------------------------------- a worker to the coordinator

// Ready for a job (the one before, if any, is done).
struct WaitingMessage {};

// An action of state `from` led elsewhere; `eager` when it was an eager action.
struct OutcomeMessage {
    bool eager = false;
    int from = -1;
    std::string action;
    std::string key;
    std::string world;
    std::string persistent;
    std::string texts;
    std::string entered;
    std::string assertions;
};

// Actions that changed nothing (how many), and the texts they showed.
struct TextsMessage {
    std::size_t unchanged = 0;
    std::string texts;
};

// Asks for a way back from one state to another.
struct WayBackRequest {
    int from = -1;
    int to = -1;
};

// An action of the state could not be done.
struct ImpossibleMessage {
    int state = -1;
    std::string action;
    std::string failure;
};

// A save was made in `dir` for a new process to resume.
struct SaveMessage {
    int state = -1;
    std::string kind;
    std::string action;
    std::string dir;
    std::string expected;
};

// The outcome of an action taken again from a second path to the state: "(none)" when it
// could not be done, "(same)" when nothing changed, else the key reached.
struct SecondOutcomeMessage {
    int state = -1;
    std::string action;
    std::string outcome;
};

// Something went wrong: a crash, a path that no longer plays.
struct FaultMessage {
    // The action named when replaying the path to the state itself went wrong.
    static constexpr const char* kItsPath = "(its path)";
    int state = -1;
    std::string action;
    std::string what;
};

// ---------------------------------------------------------------- the resume launcher

// The launch `id` on a save ended; `status` is its wait status.
struct LaunchEnded {
    int id = -1;
    int status = 0;
};

using WorkerMessage =
    std::variant<StartMessage, WaitingMessage, OutcomeMessage, TextsMessage, WayBackRequest,
                 ImpossibleMessage, SaveMessage, SecondOutcomeMessage, FaultMessage, LaunchEnded>;

// ---------------------------------------------------------------- the coordinator to a worker

// Explore the world of state `entry`, reached by `path` (its actions), whose key is `key`.
struct JobMessage {
    int entry = -1;
    std::string path;
    std::string key;
};

// No more jobs.
struct QuitMessage {};

// The answer to an outcome: what the worker does next.
struct OutcomeAnswer {
    enum class Kind {
        NewInWorld,  // a new state of this world: explore it here
        Known,       // a known state (`state`, or none to name)
        Interrupt,   // a new world: interrupt the action, the save must hold `expected`
        Verify,      // take the state's actions again from this second path
    };
    Kind kind = Kind::Known;
    int state = -1;
    std::string expected;
    bool firstPathIsTheStart = false;

    static OutcomeAnswer newInWorld(int state) { return {Kind::NewInWorld, state, {}, false}; }
    static OutcomeAnswer known(int state) { return {Kind::Known, state, {}, false}; }
    static OutcomeAnswer elsewhere() { return known(-1); }
    static OutcomeAnswer interrupt(std::string expected) {
        return {Kind::Interrupt, -1, std::move(expected), false};
    }
    static OutcomeAnswer verify(int state, bool firstPathIsTheStart) {
        return {Kind::Verify, state, {}, firstPathIsTheStart};
    }
};

// The answer to a WayBackRequest: the action, or none known.
struct WayBackAnswer {
    std::optional<std::string> action;
};

// Launch the game in a new process on the save in `dir` (to the resume launcher).
struct LaunchRequest {
    int id = -1;
    std::string dir;
};

using CoordinatorMessage =
    std::variant<JobMessage, QuitMessage, OutcomeAnswer, WayBackAnswer, LaunchRequest>;

// One handler a message type, for std::visit.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

std::vector<std::string> encode(const WorkerMessage& message);
std::vector<std::string> encode(const CoordinatorMessage& message);
// Nothing for a line that is not a whole message (unknown letter, missing or bad fields).
std::optional<WorkerMessage> decodeWorkerMessage(const std::vector<std::string>& fields);
std::optional<CoordinatorMessage> decodeCoordinatorMessage(const std::vector<std::string>& fields);

}  // namespace host::explorer
