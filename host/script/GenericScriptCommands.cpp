/*
 * Registers the script commands for time, touches and application control that do not depend on
 * the game. Each command pairs a parser, which checks the words of a line and stores typed values
 * in ScriptArgs, with an executor, which acts through ScriptContext or the engine's director. Both
 * halves must agree on the index and type of each argument, because the executors read them by
 * position. Points are resolved to world coordinates only when a command runs, so an x given from
 * a window edge follows the current window size.
 */
#include "host/script/GenericScriptCommands.h"

#include "engine/director.h"
#include "host/script/ScriptContext.h"

namespace host {

namespace {

using engine::TouchPhase;
using engine::Vec2;

// Takes x from argument first and y from the one after it, so drag reads its second point with
// first = 2. x may still be a text such as left+20, which designX() resolves here; y has to be a
// number.
Vec2 designPointAt(ScriptContext& context, const ScriptArgs& args, std::size_t first) {
    return context.designToWorld(
        Vec2(context.designX(args.values().at(first)), static_cast<float>(args.number(first + 1))));
}

// The finger of a touch command: its optional last argument (the first finger without it).
int fingerOf(const ScriptArgs& args, std::size_t at) {
    return args.size() > at ? args.integer(at) : 1;
}

// The returned executor serves down, move and up alike: the point sits at 0 and 1, the optional
// finger at 2.
ScriptCommand::Executor onePhase(TouchPhase phase) {
    return [phase](ScriptContext& context, const ScriptArgs& args) {
        StepResult result =
            context.touchWorld(phase, designPointAt(context, args, 0), fingerOf(args, 2));
        // A phase that was refused returns at once, without spending the step wait.
        if (!result.failed())
            context.stepWait();
        return result;
    };
}

// Arguments `required`, then an optional finger number 1..kMaxFingers.
ScriptCommand::Parser withFinger(std::vector<ArgKind> required) {
    // required is copied here, not moved, because its size is still needed below as the index of
    // the finger.
    const ScriptCommand::Parser parse = argumentsOf(required, {ArgKind::Integer});
    const std::size_t at = required.size();
    return [parse, at](const ScriptTokens& tokens, ScriptArgs& args) {
        if (std::string error = parse(tokens, args); !error.empty())
            return error;
        // Only a finger that was given is checked. The message counts arguments from 1, so "down
        // 10 20 0" fails on argument 3 and "cancel 0" on argument 1.
        if (args.size() > at) {
            const int finger = args.integer(at);
            if (finger < 1 || finger > ScriptContext::kMaxFingers) {
                return "argument " + std::to_string(at + 1) + ": expected a finger 1 to " +
                       std::to_string(ScriptContext::kMaxFingers) + ", found " +
                       std::to_string(finger);
            }
        }
        return std::string();
    };
}

// "set NAME VALUE": only step-wait for now; its parser names what it knows.
std::string parseSet(const ScriptTokens& tokens, ScriptArgs& args) {
    if (tokens.words.size() != 2) {
        return "expected 2 arguments, found " + std::to_string(tokens.words.size());
    }
    if (tokens.words[0] != "step-wait") {
        return "argument 1: expected step-wait, found '" + tokens.words[0] + "'";
    }
    // The setting's name takes index 0, which puts the seconds at index 1, where the executor of
    // set reads them.
    args.add(tokens.words[0]);
    ScriptValue seconds;
    if (auto error = parseScriptValue(ArgKind::NonNegative, tokens.words[1], seconds);
        !error.empty()) {
        return "argument 2: " + error;
    }
    args.add(seconds);
    return {};
}

void addTimeCommands(ScriptCommandRegistry& registry) {
    registry.add("wait", "wait S", {ArgKind::NonNegative},
                 [](ScriptContext& context, const ScriptArgs& args) {
                     // The result is dropped, so a wait cut short because the host stopped still
                     // counts as done.
                     context.runFor(args.number(0));
                     return StepResult::ok();
                 });
    // A scene that never settles (an endless animation) is not a script error: settle is a
    // way to wait, and what the script expects next decides.
    registry.add("settle", "settle", {}, [](ScriptContext& context, const ScriptArgs&) {
        context.settle();
        return StepResult::ok();
    });
    registry.add(ScriptCommand{"set", "set step-wait S", parseSet,
                               [](ScriptContext& context, const ScriptArgs& args) {
                                   context.setStepWaitSeconds(args.number(1));
                                   return StepResult::ok();
                               }});
}

void addTouchCommands(ScriptCommandRegistry& registry) {
    const std::vector<ArgKind> point{ArgKind::DesignX, ArgKind::Number};
    registry.add("tap", "tap X Y", point, [](ScriptContext& context, const ScriptArgs& args) {
        return context.tapWorld(designPointAt(context, args, 0));
    });
    registry.add({"down", "down X Y [FINGER]", withFinger(point), onePhase(TouchPhase::Began)});
    registry.add({"move", "move X Y [FINGER]", withFinger(point), onePhase(TouchPhase::Moved)});
    registry.add({"up", "up X Y [FINGER]", withFinger(point), onePhase(TouchPhase::Ended)});
    // There is no point here, so the finger is argument 0 and onePhase(), which reads a point
    // first, does not fit.
    registry.add({"cancel", "cancel [FINGER]", withFinger({}),
                  [](ScriptContext& context, const ScriptArgs& args) {
                      StepResult result = context.cancelTouch(fingerOf(args, 0));
                      if (!result.failed())
                          context.stepWait();
                      return result;
                  }});
    registry.add("drag", "drag X1 Y1 X2 Y2",
                 {ArgKind::DesignX, ArgKind::Number, ArgKind::DesignX, ArgKind::Number},
                 [](ScriptContext& context, const ScriptArgs& args) {
                     return context.dragWorld(designPointAt(context, args, 0),
                                              designPointAt(context, args, 2));
                 });
}

void addApplicationCommands(ScriptCommandRegistry& registry) {
    registry.add("background", "background", {}, [](ScriptContext& context, const ScriptArgs&) {
        context.host().enterBackground();
        return StepResult::ok();
    });
    registry.add("foreground", "foreground", {}, [](ScriptContext& context, const ScriptArgs&) {
        context.host().enterForeground();
        return StepResult::ok();
    });
    registry.add("screenshot", "screenshot FILE", {ArgKind::Text},
                 [](ScriptContext& context, const ScriptArgs& args) {
                     return context.saveScreenshot(args.text(0));
                 });
    registry.add("quit", "quit", {},
                 [](ScriptContext&, const ScriptArgs&) { return StepResult::quit(); });
    // The last field is runsAfterEnd: this command has to run once the application has ended,
    // because it is the one that cancels the end.
    registry.add(ScriptCommand{kPlayOnCommand, kPlayOnCommand, argumentsOf({}),
                               [](ScriptContext&, const ScriptArgs&) {
                                   engine::Director::getInstance()->cancelEnd();
                                   return StepResult::ok();
                               },
                               true});
}

}  // namespace

// The results of add() are ignored: a name registered before this call keeps its earlier command.
void addGenericScriptCommands(ScriptCommandRegistry& registry) {
    addTimeCommands(registry);
    addTouchCommands(registry);
    addApplicationCommands(registry);
}

}  // namespace host
