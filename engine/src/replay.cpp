#include "engine/replay.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/number_chars.h"

namespace engine {

namespace {

constexpr const char* MAGIC = "cricket-replay";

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

const KindName& kindName(ReplayInput::Kind kind) {
    for (const KindName& k : KINDS) {
        if (k.kind == kind) return k;
    }
    return KINDS[0];
}

bool isKey(ReplayInput::Kind kind) {
    return kind == ReplayInput::Kind::KEY_PRESSED || kind == ReplayInput::Kind::KEY_RELEASED;
}

template <typename T>
bool number(const std::string& word, T& out) {
    const char* end = word.data() + word.size();
    const auto [last, error] = engine::fromChars(word.data(), end, out);
    return !word.empty() && error == std::errc() && last == end;
}

bool finite(const std::string& word, float& out) {
    return number(word, out) && std::isfinite(out);
}

std::string formatFloat(float v) {
    char buffer[32];
    const auto result = engine::toChars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

ReplayRecorder*& activeRecorder() {
    static ReplayRecorder* recorder = nullptr;
    return recorder;
}

}  // namespace

bool writeReplay(const Replay& replay, const std::string& path, std::string& error) {
    std::ostringstream out;
    out << MAGIC << ' ' << Replay::VERSION << '\n'
        << "seed " << replay.seed << '\n'
        << "clock " << replay.clockStart << '\n'
        << "scene " << replay.scene << '\n';
    for (const ReplaySetting& s : replay.settings) {
        if (s.key.find_first_of(" \n") != std::string::npos || s.value.find('\n') != std::string::npos) {
            error = "setting \"" + s.key + "\" cannot be written on one line";
            return false;
        }
        out << "setting " << s.type << ' ' << s.key << ' ' << s.value << '\n';
    }
    for (const ReplayInput& input : replay.inputs) {
        const KindName& k = kindName(input.kind);
        out << "input " << input.frame << ' ' << k.name;
        if (k.touch) out << ' ' << input.id << ' ' << formatFloat(input.x) << ' ' << formatFloat(input.y);
        if (isKey(input.kind)) out << ' ' << input.id;
        out << '\n';
    }
    out << "end " << replay.frames << '\n';
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) {
        error = "cannot write the replay " + path;
        return false;
    }
    return true;
}

bool readReplay(const std::string& path, Replay& out, std::string& error) {
    out = Replay{};
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the replay " + path;
        return false;
    }
    Replay replay;
    bool ended = false;
    int lineNumber = 0;
    auto fail = [&](const std::string& what) {
        error = path + ": line " + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    for (std::string line; std::getline(file, line);) {
        ++lineNumber;
        if (ended) return fail("text after the end of the replay");
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (lineNumber == 1) {
            int version = 0;
            std::string text;
            words >> text;
            if (word != MAGIC || !number(text, version)) return fail("not a replay of this game");
            if (version != Replay::VERSION) {
                return fail("replay version " + text + " is not supported (this game plays version " +
                            std::to_string(Replay::VERSION) + ")");
            }
            continue;
        }
        std::vector<std::string> rest;
        for (std::string w; words >> w;) rest.push_back(w);
        if (word == "seed" && rest.size() == 1 && number(rest[0], replay.seed)) continue;
        if (word == "clock" && rest.size() == 1 && number(rest[0], replay.clockStart)) continue;
        if (word == "scene" && !rest.empty()) {
            replay.scene = line.substr(line.find(' ') + 1);
            continue;
        }
        if (word == "setting" && rest.size() >= 2 &&
            (rest[0] == "int" || rest[0] == "bool" || rest[0] == "float" || rest[0] == "double" ||
             rest[0] == "string")) {
            ReplaySetting setting{rest[0], rest[1], ""};
            const size_t at = line.find(' ', line.find(rest[1], 8 + rest[0].size()));
            if (at != std::string::npos) setting.value = line.substr(at + 1);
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
            if (!number(rest[0], input.frame)) return fail("a bad frame number");
            if (!replay.inputs.empty() && input.frame < replay.inputs.back().frame)
                return fail("inputs out of frame order");
            const KindName* kind = nullptr;
            for (const KindName& k : KINDS) {
                if (rest[1] == k.name) kind = &k;
            }
            if (kind == nullptr) return fail("unknown input \"" + rest[1] + "\"");
            input.kind = kind->kind;
            const size_t words = kind->touch ? 5 : isKey(kind->kind) ? 3 : 2;
            if (rest.size() != words)
                return fail("input \"" + rest[1] + "\" needs " + std::to_string(words - 2) + " values");
            if (kind->touch &&
                (!number(rest[2], input.id) || !finite(rest[3], input.x) || !finite(rest[4], input.y)))
                return fail("a bad touch");
            if (isKey(kind->kind) && !number(rest[2], input.id)) return fail("a bad key code");
            replay.inputs.push_back(input);
            continue;
        }
        if (word == "end" && rest.size() == 1 && number(rest[0], replay.frames)) {
            if (!replay.inputs.empty() && replay.inputs.back().frame > replay.frames)
                return fail("an input after the end");
            ended = true;
            continue;
        }
        return fail("not a replay record: \"" + line.substr(0, 60) + "\"");
    }
    if (lineNumber == 0) return fail("an empty file");
    if (!ended) return fail("the replay is cut short (no \"end\" line)");
    out = std::move(replay);
    return true;
}

ReplayRecorder::ReplayRecorder(Replay& replay)
    : replay_(replay), firstFrame_(Director::getInstance()->getTotalFrames()) {
    activeRecorder() = this;
}

ReplayRecorder::~ReplayRecorder() {
    const uint64_t now = Director::getInstance()->getTotalFrames();
    replay_.frames = now >= firstFrame_ ? std::max(frame(), framesSeen_) : framesSeen_;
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
                lifecycle.push_back(in.kind);
        }
    }
    return lifecycle;
}

}  // namespace engine
