/*
 * Translates the explorer's messages to lists of text fields and back. Encoding visits the variant
 * and writes a letter followed by the message's fields; decoding picks the type by that letter and
 * the exact field count, then reads the fields in the same order through a FieldReader. A
 * malformed number marks the reader as failed, and checked then turns the whole message into
 * nothing. A changed message needs the same change in its encoder, its decoder and the count the
 * decoder tests. No state is kept between calls.
 */
#include "host/explorer/ExplorerMessages.h"

#include <charconv>

namespace host::explorer {

namespace {

// Accepts a text only when all of it is the number: "12" gives 12, while "12x" stops before the
// end and gives nothing. Empty text, a leading space or plus sign and values out of range are
// refused too. "-1" is good for an int but not for a std::size_t.
template <class Number>
std::optional<Number> number(const std::string& text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || text.empty())
        return std::nullopt;
    return value;
}

// The decoders compare with "1", so any other text reads as false and does not fail the message.
std::string flag(bool value) {
    return value ? "1" : "0";
}

// Reads the fields of one message in order; any field missing or malformed fails the whole.
class FieldReader {
  public:
    // Keeps a reference, so the fields must outlive the reader.
    explicit FieldReader(const std::vector<std::string>& fields) : fields_(fields) {}

    // True when the line holds exactly `count` fields after its letter.
    bool holds(std::size_t count) const { return fields_.size() == count + 1; }
    bool atLeast(std::size_t count) const { return fields_.size() >= count + 1; }

    // Reading past the end gives an empty text and marks the reader failed. A field that is
    // present but empty is a valid text.
    std::string text() {
        if (next_ < fields_.size())
            return fields_[next_++];
        ok_ = false;
        return {};
    }
    // The two differ in range: integer takes the -1 that stands for no state, count refuses
    // anything negative.
    int integer() { return take<int>(); }
    std::size_t count() { return take<std::size_t>(); }
    bool ok() const { return ok_; }

  private:
    template <class Number>
    Number take() {
        const std::optional<Number> value = number<Number>(text());
        // Once false, ok_ stays false, whatever is read later. The position still moves on after a
        // bad number, so a decoder can read all its fields and test once at the end.
        ok_ = ok_ && value.has_value();
        return value.value_or(Number{});
    }

    const std::vector<std::string>& fields_;
    // Field 0 is the letter, which the decoders read themselves.
    std::size_t next_ = 1;
    bool ok_ = true;
};

// Callers name the variant as Message, so the concrete message converts to it on the way in. The
// reader must be passed after the last field was read, or a later failure goes unseen.
template <class Message>
std::optional<Message> checked(Message message, const FieldReader& reader) {
    if (!reader.ok())
        return std::nullopt;
    return message;
}

// The caller has matched the eight fields, so only a malformed `from` can still fail here. `eager`
// comes from the letter and takes no field.
std::optional<WorkerMessage> decodeOutcome(bool eager, FieldReader& in) {
    OutcomeMessage m;
    m.eager = eager;
    // Each call takes the next field, so the order of these statements is the order on the line
    // and must follow encode.
    m.from = in.integer();
    m.action = in.text();
    m.key = in.text();
    m.world = in.text();
    m.persistent = in.text();
    m.texts = in.text();
    m.entered = in.text();
    m.assertions = in.text();
    return checked<WorkerMessage>(m, in);
}

std::optional<WorkerMessage> decodeStart(FieldReader& in) {
    StartMessage m;
    m.key = in.text();
    m.persistent = in.text();
    m.content = in.text();
    m.entered = in.text();
    m.arrangements = in.count();
    m.moves = in.count();
    m.reversible = in.text() == "1";
    m.startDistance = in.integer();
    return checked<WorkerMessage>(m, in);
}

}  // namespace

// std::visit needs a handler for every type in the variant, so a new message type does not compile
// until it has one here. The handlers spell out their return type because a braced list gives a
// lambda none to deduce.
std::vector<std::string> encode(const WorkerMessage& message) {
    return std::visit(Overloaded{
                          [](const StartMessage& m) -> std::vector<std::string> {
                              return {"S",
                                      m.key,
                                      m.persistent,
                                      m.content,
                                      m.entered,
                                      std::to_string(m.arrangements),
                                      std::to_string(m.moves),
                                      flag(m.reversible),
                                      std::to_string(m.startDistance)};
                          },
                          [](const WaitingMessage&) -> std::vector<std::string> { return {"W"}; },
                          [](const OutcomeMessage& m) -> std::vector<std::string> {
                              // The letter carries the flag: an eager outcome goes out as "G", any
                              // other as "R", with the same eight fields after it.
                              return {m.eager ? "G" : "R",
                                      std::to_string(m.from),
                                      m.action,
                                      m.key,
                                      m.world,
                                      m.persistent,
                                      m.texts,
                                      m.entered,
                                      m.assertions};
                          },
                          [](const TextsMessage& m) -> std::vector<std::string> {
                              return {"T", std::to_string(m.unchanged), m.texts};
                          },
                          [](const WayBackRequest& m) -> std::vector<std::string> {
                              return {"B", std::to_string(m.from), std::to_string(m.to)};
                          },
                          [](const ImpossibleMessage& m) -> std::vector<std::string> {
                              return {"X", std::to_string(m.state), m.action, m.failure};
                          },
                          [](const SaveMessage& m) -> std::vector<std::string> {
                              return {"P",       std::to_string(m.state), m.kind, m.action, m.dir,
                                      m.expected};
                          },
                          [](const SecondOutcomeMessage& m) -> std::vector<std::string> {
                              return {"K", std::to_string(m.state), m.action, m.outcome};
                          },
                          [](const FaultMessage& m) -> std::vector<std::string> {
                              return {"F", std::to_string(m.state), m.action, m.what};
                          },
                          [](const LaunchEnded& m) -> std::vector<std::string> {
                              return {"E", std::to_string(m.id), std::to_string(m.status)};
                          },
                      },
                      message);
}

std::vector<std::string> encode(const CoordinatorMessage& message) {
    using Kind = OutcomeAnswer::Kind;
    return std::visit(
        Overloaded{
            [](const JobMessage& m) -> std::vector<std::string> {
                return {"J", std::to_string(m.entry), m.path, m.key};
            },
            [](const QuitMessage&) -> std::vector<std::string> { return {"Q"}; },
            [](const OutcomeAnswer& m) -> std::vector<std::string> {
                // Each kind sends only the fields it uses; the rest come back with their default
                // values.
                switch (m.kind) {
                    case Kind::NewInWorld:
                        return {"n", std::to_string(m.state)};
                    case Kind::Interrupt:
                        return {"i", m.expected};
                    case Kind::Verify:
                        return {"v", std::to_string(m.state), flag(m.firstPathIsTheStart)};
                    // Leaves the switch for the return below it, the one answer whose state may be
                    // absent.
                    case Kind::Known:
                        break;
                }
                // known(7) becomes "d", "7"; elsewhere() holds state -1 and becomes "d", "-".
                return {"d", m.state >= 0 ? std::to_string(m.state) : "-"};
            },
            [](const WayBackAnswer& m) -> std::vector<std::string> {
                // Tests whether there is an action, not whether it has text: an empty action still
                // goes out as "b" with an empty field.
                if (m.action)
                    return {"b", *m.action};
                return {"-"};
            },
            [](const LaunchRequest& m) -> std::vector<std::string> {
                return {"L", std::to_string(m.id), m.dir};
            },
        },
        message);
}

// A letter counts only together with its number of fields. A known letter with a field too many or
// too few matches no branch and ends at the final nullopt, like an unknown one.
std::optional<WorkerMessage> decodeWorkerMessage(const std::vector<std::string>& fields) {
    if (fields.empty())
        return std::nullopt;
    FieldReader in(fields);
    const std::string& letter = fields[0];
    if (letter == "W" && in.holds(0))
        return WaitingMessage{};
    if ((letter == "R" || letter == "G") && in.holds(8))
        return decodeOutcome(letter == "G", in);
    if (letter == "S" && in.holds(8))
        return decodeStart(in);
    if (letter == "T" && in.holds(2)) {
        TextsMessage m;
        m.unchanged = in.count();
        m.texts = in.text();
        return checked<WorkerMessage>(m, in);
    }
    if (letter == "B" && in.holds(2)) {
        // `from` precedes `to`; both are integers, so swapping them would still decode and would
        // reverse the question.
        WayBackRequest m;
        m.from = in.integer();
        m.to = in.integer();
        return checked<WorkerMessage>(m, in);
    }
    if (letter == "X" && in.holds(3)) {
        ImpossibleMessage m;
        m.state = in.integer();
        m.action = in.text();
        m.failure = in.text();
        return checked<WorkerMessage>(m, in);
    }
    if (letter == "P" && in.holds(5)) {
        SaveMessage m;
        m.state = in.integer();
        m.kind = in.text();
        m.action = in.text();
        m.dir = in.text();
        m.expected = in.text();
        return checked<WorkerMessage>(m, in);
    }
    if (letter == "K" && in.holds(3)) {
        SecondOutcomeMessage m;
        m.state = in.integer();
        m.action = in.text();
        m.outcome = in.text();
        return checked<WorkerMessage>(m, in);
    }
    if (letter == "F" && in.holds(3)) {
        FaultMessage m;
        m.state = in.integer();
        m.action = in.text();
        m.what = in.text();
        return checked<WorkerMessage>(m, in);
    }
    if (letter == "E" && in.holds(2)) {
        LaunchEnded m;
        m.id = in.integer();
        m.status = in.integer();
        return checked<WorkerMessage>(m, in);
    }
    return std::nullopt;
}

// Has its own set of letters, separate from the workers' messages, so a line must go to the
// decoder for its direction.
std::optional<CoordinatorMessage> decodeCoordinatorMessage(const std::vector<std::string>& fields) {
    if (fields.empty())
        return std::nullopt;
    using Kind = OutcomeAnswer::Kind;
    FieldReader in(fields);
    const std::string& letter = fields[0];
    if (letter == "J" && in.holds(3)) {
        JobMessage m;
        m.entry = in.integer();
        m.path = in.text();
        m.key = in.text();
        return checked<CoordinatorMessage>(m, in);
    }
    if (letter == "Q" && in.holds(0))
        return QuitMessage{};
    // As the letter, "-" means no way back is known; as the field after "d" it means no state to
    // name.
    if (letter == "-" && in.holds(0))
        return WayBackAnswer{};
    // Skips checked, since one text field that is known to be there cannot fail.
    if (letter == "b" && in.holds(1))
        return WayBackAnswer{in.text()};
    if (letter == "L" && in.holds(2)) {
        LaunchRequest m;
        m.id = in.integer();
        m.dir = in.text();
        return checked<CoordinatorMessage>(m, in);
    }
    // Four letters fill the same message, so they share one check after the branches.
    OutcomeAnswer m;
    if (letter == "n" && in.holds(1)) {
        m.kind = Kind::NewInWorld;
        m.state = in.integer();
    } else if (letter == "d" && in.holds(1)) {
        m.kind = Kind::Known;
        // The dash is tested before integer() is called, because reading it as a number would fail
        // the message. "d", "-" gives -1, "d", "7" gives 7 and "d", "x" gives nothing.
        m.state = fields[1] == "-" ? -1 : in.integer();
    } else if (letter == "i" && in.holds(1)) {
        m.kind = Kind::Interrupt;
        m.expected = in.text();
    } else if (letter == "v" && in.holds(2)) {
        m.kind = Kind::Verify;
        m.state = in.integer();
        m.firstPathIsTheStart = in.text() == "1";
    } else {
        return std::nullopt;
    }
    return checked<CoordinatorMessage>(m, in);
}

}  // namespace host::explorer
