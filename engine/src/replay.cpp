/*
 * Turns a recorded play session into a line-based text and back, captures one from a running game
 * and plays it again. A recorder stamps each input with a frame number counted from its own start
 * and sets the length when it is destroyed. formatReplay and writeReplay produce the text;
 * readReplay loads a bounded amount and hands it to parseReplay, which refuses anything malformed
 * and names the line. A player then walks the inputs with a cursor, so they must be in frame
 * order, which the parser enforces.
 */
#include "engine/replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/number_chars.h"

namespace engine {

namespace {

// First word of the text: formatReplay writes it, and parseReplay refuses a first line that starts
// with another.
constexpr const char* MAGIC = "cricket-replay";
// How much of a bad line an error message repeats.
constexpr size_t ECHOED_CHARACTERS = 60;
// The clock's last second of the year 9999: later "times" have no calendar date.
constexpr int64_t MAX_CLOCK_SECONDS = 253402300799;

// One row per input kind. The name is the word used in the text, for writing and reading alike,
// and touch says that an id and a position follow it.
struct KindName {
    ReplayInput::Kind kind;
    const char* name;
    bool touch;
};
constexpr KindName KINDS[] = {
    {ReplayInput::Kind::TOUCH_BEGAN, "touch-began", true},
    {ReplayInput::Kind::TOUCH_MOVED, "touch-moved", true},
    {ReplayInput::Kind::TOUCH_ENDED, "touch-ended", true},
    {ReplayInput::Kind::TOUCH_CANCELLED, "touch-cancelled", true},
    {ReplayInput::Kind::KEY_PRESSED, "key-pressed", false},
    {ReplayInput::Kind::KEY_RELEASED, "key-released", false},
    {ReplayInput::Kind::BACKGROUND, "background", false},
    {ReplayInput::Kind::FOREGROUND, "foreground", false},
};

// A kind without a row would be given the first one and written as a touch, so a new kind needs
// its row in KINDS.
const KindName& kindName(ReplayInput::Kind kind) {
    for (const KindName& k : KINDS) {
        if (k.kind == kind) return k;
    }
    return KINDS[0];
}

bool isKey(ReplayInput::Kind kind) {
    return kind == ReplayInput::Kind::KEY_PRESSED || kind == ReplayInput::Kind::KEY_RELEASED;
}

// The whole word must be the number: "12" parses, while "12x" and an empty word are refused
// because last has to reach the end.
template <typename T>
bool number(const std::string& word, T& out) {
    const char* end = word.data() + word.size();
    const auto [last, error] = engine::fromChars(word.data(), end, out);
    return !word.empty() && error == std::errc() && last == end;
}

// A parse that succeeds with an infinity or NaN is still refused, so touch positions from a file
// are finite.
bool finite(const std::string& word, float& out) {
    return number(word, out) && std::isfinite(out);
}

std::string formatFloat(float v) {
    char buffer[32];
    // toChars adds no terminating zero, so the string is built from the range up to result.ptr.
    const auto result = engine::toChars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// Control characters have no place in a text record (a tab separates words like a space).
bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

// Text safe to print: anything outside printable ASCII as \xNN, so a bad line cannot drive the
// player's terminal.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, as \x5c, so an escape in the output cannot be confused
        // with the same characters in the input.
        if (byte >= 0x20 && byte < 0x7f && c != '\\') {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        }
    }
    return out;
}

// The words of a line, split at spaces and tabs.
std::vector<std::string> split(std::string_view line) {
    // A run of blanks counts as one separator, and a blank line gives an empty list, which is why
    // callers check before taking the first word.
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        if (at > start) words.emplace_back(line.substr(start, at - start));
    }
    return words;
}

// What follows the first `count` words and the one blank after them: a string value keeps its own
// spaces.
std::string valueAfterWords(std::string_view line, int count) {
    // With count 3, "setting string title  Two words" stops right after "title"; dropping one
    // blank leaves " Two words", with its second blank kept. A line that ends with the counted
    // words gives an empty string.
    size_t at = 0;
    for (int n = 0; n < count; ++n) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
    }
    return at < line.size() ? std::string(line.substr(at + 1)) : std::string();
}

// One hook for the whole process, null until setReplaySceneCheck stores one; while it is null,
// parseReplay takes any scene text.
ReplaySceneCheck& sceneCheck() {
    static ReplaySceneCheck check = nullptr;
    return check;
}

// Returns a reference to the pointer, so the recorder's constructor and destructor can assign
// through it.
ReplayRecorder*& activeRecorder() {
    static ReplayRecorder* recorder = nullptr;
    return recorder;
}

}  // namespace

// Builds the whole text in a local stream and assigns it at the end, so on failure text keeps its
// old content and error holds the reason.
bool formatReplay(const Replay& replay, std::string& text, std::string& error) {
    std::ostringstream out;
    out << MAGIC << ' ' << Replay::VERSION << '\n'
        << "seed " << replay.seed << '\n'
        << "clock " << replay.clockStart << '\n'
        << "scene " << replay.scene << '\n';
    for (const ReplaySetting& s : replay.settings) {
        // A key runs to the first blank and a value to the line end; a reader refuses control
        // characters, so neither may hold one.
        const bool keyFits = !s.key.empty() && std::none_of(s.key.begin(), s.key.end(), [](char c) {
            return c == ' ' || c == '\t' || isControl(c);
        });
        const bool valueFits =
            std::none_of(s.value.begin(), s.value.end(), [](char c) { return c != '\t' && isControl(c); });
        if (!keyFits || !valueFits) {
            error = "setting \"" + printable(s.key) + "\" cannot be written on one line";
            return false;
        }
        out << "setting " << s.type << ' ' << s.key << ' ' << s.value << '\n';
    }
    for (const ReplayInput& input : replay.inputs) {
        const KindName& k = kindName(input.kind);
        // The kind decides what follows: "input 12 touch-moved 0 100.5 40" has an id and a
        // position, "input 12 key-pressed 65" has a key code and "input 12 background" has nothing
        // more. parseReplay counts the words by the same rule.
        out << "input " << input.frame << ' ' << k.name;
        if (k.touch) out << ' ' << input.id << ' ' << formatFloat(input.x) << ' ' << formatFloat(input.y);
        if (isKey(input.kind)) out << ' ' << input.id;
        out << '\n';
    }
    out << "end " << replay.frames << '\n';
    text = out.str();
    return true;
}

bool writeReplay(const Replay& replay, const std::string& path, std::string& error) {
    std::string text;
    // Formatting comes before opening, because opening truncates: a replay that cannot be written
    // as text leaves an existing file as it was.
    if (!formatReplay(replay, text, error)) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing flushes the buffered text, so a full disk may show up just here; the stream is
    // tested afterwards for that reason.
    file.close();
    if (!file) {
        error = "cannot write the replay " + path;
        return false;
    }
    return true;
}

// A null check turns the checking off again.
void setReplaySceneCheck(ReplaySceneCheck check) {
    sceneCheck() = check;
}

// Fills a local replay and moves it to out as the last step, so after a failure out is a default
// Replay, not a half-read one. After the first line the records may come in any order, except that
// inputs must be in frame order and "end" must be last.
bool parseReplay(std::string_view text, const std::string& name, Replay& out, std::string& error) {
    out = Replay{};
    Replay replay;
    bool ended = false, haveSeed = false, haveClock = false, haveScene = false;
    size_t lineNumber = 0;
    // Returns false so that callers can write "return fail(...)". The line number is raised to at
    // least 1 because an empty file fails before any line is counted.
    auto fail = [&](const std::string& what) {
        error = name + ": line " + std::to_string(std::max<size_t>(lineNumber, 1)) + ": " + what;
        return false;
    };
    if (text.size() > MAX_REPLAY_BYTES) {
        // Reports the line on which the limit is crossed: one more than the newlines within the
        // allowed bytes.
        lineNumber = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + MAX_REPLAY_BYTES, '\n'));
        return fail("the file goes on past " + std::to_string(MAX_REPLAY_BYTES) + " bytes: not a replay");
    }
    for (size_t at = 0; at < text.size();) {
        const size_t newline = text.find('\n', at);
        std::string_view line =
            text.substr(at, newline == std::string_view::npos ? std::string_view::npos : newline - at);
        // A last line without a newline is still read; moving to the end of the text then stops
        // the loop.
        at = newline == std::string_view::npos ? text.size() : newline + 1;
        ++lineNumber;
        // A file saved with Windows line ends reads the same.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Even a blank line after the "end" line is refused; the newline that closes the "end"
        // line itself starts no new line.
        if (ended) return fail("text after the end of the replay");
        if (std::any_of(line.begin(), line.end(), [](char c) { return c != '\t' && isControl(c); }))
            return fail("a control character in \"" + printable(line) + "\"");
        const std::vector<std::string> words = split(line);
        const std::string word = words.empty() ? "" : words[0];
        const std::vector<std::string> rest(words.begin() + (words.empty() ? 0 : 1), words.end());
        if (lineNumber == 1) {
            int version = 0;
            if (word != MAGIC || rest.size() != 1 || !number(rest[0], version))
                return fail("not a replay of this game");
            if (version != Replay::VERSION) {
                return fail("replay version " + rest[0] + " is not supported (this game plays version " +
                            std::to_string(Replay::VERSION) + ")");
            }
            continue;
        }
        // The number is parsed within the condition, so a seed that is not a number matches no
        // record and falls through to the last error of the loop. The same holds for "clock" and
        // "end".
        if (word == "seed" && rest.size() == 1 && number(rest[0], replay.seed)) {
            if (haveSeed) return fail("a second \"seed\" line");
            haveSeed = true;
            continue;
        }
        if (word == "clock" && rest.size() == 1 && number(rest[0], replay.clockStart)) {
            if (haveClock) return fail("a second \"clock\" line");
            if (replay.clockStart < 0 || replay.clockStart > MAX_CLOCK_SECONDS)
                return fail("the clock " + rest[0] + " is not a time between 1970 and 9999");
            haveClock = true;
            continue;
        }
        if (word == "scene" && !rest.empty()) {
            if (haveScene) return fail("a second \"scene\" line");
            replay.scene = rest[0];
            for (size_t i = 1; i < rest.size(); ++i) replay.scene += ' ' + rest[i];
            // The hook returns the reason for a refusal, and an empty string means the scene is
            // accepted.
            if (sceneCheck()) {
                if (const std::string why = sceneCheck()(replay.scene); !why.empty()) return fail(why);
            }
            haveScene = true;
            continue;
        }
        if (word == "setting" && rest.size() >= 2 &&
            (rest[0] == "int" || rest[0] == "bool" || rest[0] == "float" || rest[0] == "double" ||
             rest[0] == "string")) {
            // The value is cut from the raw line, not from the split words, so a string keeps its
            // inner blanks. Skipping 3 words passes "setting", the type and the key.
            ReplaySetting setting{rest[0], rest[1], valueAfterWords(line, 3)};
            int probe = 0;
            if (setting.type == "int" && !number(setting.value, probe)) return fail("a bad int setting");
            double real = 0.0;
            if ((setting.type == "float" || setting.type == "double") &&
                (!number(setting.value, real) || !std::isfinite(real)))
                return fail("a bad " + setting.type + " setting");
            if (setting.type == "bool" && setting.value != "true" && setting.value != "false")
                return fail("a bad bool setting");
            replay.settings.push_back(std::move(setting));
            continue;
        }
        if (word == "input" && rest.size() >= 2) {
            ReplayInput input;
            if (!number(rest[0], input.frame) || input.frame > MAX_REPLAY_FRAMES)
                return fail("a bad frame number");
            // Equal frames are fine, as several inputs may fall in one frame; a step backwards is
            // refused because queueFrame stops at the first input that is still ahead.
            if (!replay.inputs.empty() && input.frame < replay.inputs.back().frame)
                return fail("inputs out of frame order");
            const KindName* kind = nullptr;
            for (const KindName& k : KINDS) {
                if (rest[1] == k.name) kind = &k;
            }
            if (kind == nullptr) return fail("unknown input \"" + printable(rest[1]) + "\"");
            input.kind = kind->kind;
            // The count includes the frame and the kind name: 5 is frame, name, id, x and y, 3 is
            // frame, name and key code, 2 is the first two alone. The message subtracts those two,
            // so a touch "needs 3 values".
            const size_t count = kind->touch ? 5 : isKey(kind->kind) ? 3 : 2;
            if (rest.size() != count)
                return fail("input \"" + rest[1] + "\" needs " + std::to_string(count - 2) + " values");
            if (kind->touch &&
                (!number(rest[2], input.id) || !finite(rest[3], input.x) || !finite(rest[4], input.y)))
                return fail("a bad touch");
            if (isKey(kind->kind) && !number(rest[2], input.id)) return fail("a bad key code");
            replay.inputs.push_back(input);
            continue;
        }
        if (word == "end" && rest.size() == 1 && number(rest[0], replay.frames)) {
            if (replay.frames > MAX_REPLAY_FRAMES) {
                return fail("the replay lasts " + rest[0] + " frames, more than the " +
                            std::to_string(MAX_REPLAY_FRAMES) + " (a day) a replay may");
            }
            // Comparing with the last input is enough, since the inputs are already known to be in
            // frame order. An input on the end frame itself is allowed.
            if (!replay.inputs.empty() && replay.inputs.back().frame > replay.frames)
                return fail("an input after the end");
            ended = true;
            continue;
        }
        return fail("not a replay record: \"" + printable(line.substr(0, ECHOED_CHARACTERS)) + "\"");
    }
    if (lineNumber == 0) return fail("an empty file");
    if (!ended) return fail("the replay is cut short (no \"end\" line)");
    // The first element spells out its type so that the list's type can be deduced; the braces
    // after it rely on that.
    for (const auto& [have, what] :
         {std::pair{haveSeed, "seed"}, {haveClock, "clock"}, {haveScene, "scene"}}) {
        if (!have) return fail(std::string("the replay has no \"") + what + "\" line");
    }
    out = std::move(replay);
    return true;
}

bool readReplay(const std::string& path, Replay& out, std::string& error) {
    out = Replay{};
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the replay " + path;
        return false;
    }
    // Bounded: one byte past the largest replay is enough to refuse it (a device such as /dev/zero
    // never ends). Read in blocks, so a replay of a few kilobytes costs a few kilobytes.
    constexpr size_t BLOCK = size_t{64} << 10;
    std::string text;
    // Each pass grows the text by at most one block, reads into the new part and shrinks it to
    // what arrived. The loop ends when a short read fails the stream or when the text is one byte
    // over the limit, which parseReplay then refuses.
    while (file && text.size() <= MAX_REPLAY_BYTES) {
        const size_t at = text.size();
        text.resize(std::min(at + BLOCK, MAX_REPLAY_BYTES + 1));
        file.read(text.data() + at, static_cast<std::streamsize>(text.size() - at));
        text.resize(at + static_cast<size_t>(file.gcount()));
    }
    // A short read at the end of the file also sets the fail bit, so only the bad bit is taken as
    // an error here.
    if (file.bad()) {
        error = "cannot read the replay " + path;
        return false;
    }
    return parseReplay(text, path, out, error);
}

// Makes itself the active recorder, replacing any earlier one. Frames count from this moment: with
// 500 total frames at the start, an input at total frame 503 is noted as frame 3.
ReplayRecorder::ReplayRecorder(Replay& replay)
    : replay_(replay), firstFrame_(Director::getInstance()->getTotalFrames()) {
    activeRecorder() = this;
}

ReplayRecorder::~ReplayRecorder() {
    const uint64_t now = Director::getInstance()->getTotalFrames();
    // If the director's count has dropped below the starting one, the subtraction in frame() would
    // wrap to a huge number, so framesSeen_ is used alone. Otherwise the larger of the two is the
    // length.
    replay_.frames = now >= firstFrame_ ? std::max(frame(), framesSeen_) : framesSeen_;
    // A recorder made later may have taken the place; it then stays active.
    if (activeRecorder() == this) activeRecorder() = nullptr;
}

ReplayRecorder* ReplayRecorder::active() {
    return activeRecorder();
}

uint64_t ReplayRecorder::frame() const {
    return Director::getInstance()->getTotalFrames() - firstFrame_;
}

void ReplayRecorder::note(ReplayInput::Kind kind, int id, float x, float y) {
    ReplayInput input;
    input.frame = frame();
    input.kind = kind;
    input.id = id;
    input.x = x;
    input.y = y;
    replay_.inputs.push_back(input);
}

ReplayPlayer::ReplayPlayer(const Replay& replay) : replay_(replay) {}

// Takes each input due by the given frame and moves the cursor past it, so none is queued twice.
// Inputs of skipped frames are caught up: with the cursor at frame 7, a call with 9 queues those
// of 7, 8 and 9.
std::vector<ReplayInput::Kind> ReplayPlayer::queueFrame(uint64_t frame) {
    std::vector<ReplayInput::Kind> lifecycle;
    EventDispatcher* input = Director::getInstance()->getEventDispatcher();
    for (; next_ < replay_.inputs.size() && replay_.inputs[next_].frame <= frame; ++next_) {
        const ReplayInput& in = replay_.inputs[next_];
        const Vec2 point(in.x, in.y);
        switch (in.kind) {
            case ReplayInput::Kind::TOUCH_BEGAN:
                input->queueTouchBegan(in.id, point);
                break;
            case ReplayInput::Kind::TOUCH_MOVED:
                input->queueTouchMoved(in.id, point);
                break;
            case ReplayInput::Kind::TOUCH_ENDED:
                input->queueTouchEnded(in.id, point);
                break;
            case ReplayInput::Kind::TOUCH_CANCELLED:
                input->queueTouchCancelled(in.id, point);
                break;
            case ReplayInput::Kind::KEY_PRESSED:
                input->queueKeyPressed(static_cast<EventKeyboard::KeyCode>(in.id));
                break;
            case ReplayInput::Kind::KEY_RELEASED:
                input->queueKeyReleased(static_cast<EventKeyboard::KeyCode>(in.id));
                break;
            default:
                // Background and foreground have no dispatcher queue here; they go back to the
                // caller in recorded order, but without their place among the touches and keys of
                // the same call.
                lifecycle.push_back(in.kind);
        }
    }
    return lifecycle;
}

}  // namespace engine
