#pragma once
// A recorded run of the game: what it started from (random seed, clock, stored settings, the scene)
// and every input with the frame it reached the game in, so the run can be played again exactly.
// A replay file is text, one record a line, versioned:
//   cricket-replay 1
//   seed 42
//   clock 1766500000
//   scene challenge 5                        (or "endless 6", the ladder position, or "menu")
//   setting int BallsForEasyMode 12          (int, bool, float, double or string;
//                                                a string runs to the line end)
//   input 120 touch-began 0 560 200          (frame, kind, then touch id and point, or key code)
//   input 300 background
//   end 3600                                 (frames the run lasted)

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ReplayInput {
    enum class Kind {
        TOUCH_BEGAN,
        TOUCH_MOVED,
        TOUCH_ENDED,
        TOUCH_CANCELLED,
        KEY_PRESSED,
        KEY_RELEASED,
        BACKGROUND,
        FOREGROUND
    };
    uint64_t frame = 0;  // frames since the recording started
    Kind kind = Kind::TOUCH_BEGAN;
    int id = 0;                // touch id, or the key code for keys
    float x = 0.0f, y = 0.0f;  // design units
};

struct ReplaySetting {
    std::string type;  // "int", "bool", "float", "double" or "string"
    std::string key;
    std::string value;
};

struct Replay {
    static constexpr int VERSION = 1;
    uint64_t seed = 0;
    int64_t clockStart = 0;  // seconds since 1970 the game's clock read at the start
    std::string scene;       // where the run starts, e.g. "endless 6", "challenge 5" or "menu"
    std::vector<ReplaySetting> settings;
    std::vector<ReplayInput> inputs;  // in frame order
    uint64_t frames = 0;
};

// A replay file is at most this many bytes, and a replay lasts at most a day of frames at 60 a second:
// reading is bounded in time and memory whatever the file holds.
constexpr size_t MAX_REPLAY_BYTES = size_t{16} << 20;
constexpr uint64_t MAX_REPLAY_FRAMES = uint64_t{60} * 60 * 60 * 24;

// The replay as text; false with `error` set when a setting cannot be written on one line.
bool formatReplay(const Replay& replay, std::string& text, std::string& error);
// Writes a replay; false with `error` set when the file cannot be written.
bool writeReplay(const Replay& replay, const std::string& path, std::string& error);
// Reads replay text; false with `error` as "<name>: line N: what is wrong" (another version, a
// damaged or cut-short file, a missing seed, clock or scene, more than the bounds above), and `out`
// left empty. Lines may end in CRLF; words are separated by spaces or tabs; a bad line is repeated
// with anything unprintable escaped.
bool parseReplay(std::string_view text, const std::string& name, Replay& out, std::string& error);
// Reads the replay file at path with parseReplay (named by its path).
bool readReplay(const std::string& path, Replay& out, std::string& error);

// What the game accepts as a replay's scene: empty text when `scene` is one it starts, else why not.
using ReplaySceneCheck = std::string (*)(const std::string& scene);
// Installs the check every replay read applies to its scene line (null: any scene is read).
void setReplaySceneCheck(ReplaySceneCheck check);

// Collects every input the event dispatcher delivers, and the background and foreground switches the
// platform reports, into a replay while it is the active recorder. Main thread only.
class ReplayRecorder {
  public:
    // Starts recording into `replay`; frames count from the director's frame now.
    explicit ReplayRecorder(Replay& replay);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // The recorder that is on, or null.
    static ReplayRecorder* active();
    // Notes one input of the current frame.
    void note(ReplayInput::Kind kind, int id = 0, float x = 0.0f, float y = 0.0f);
    // Frames since the recording started.
    uint64_t frame() const;
    // The event dispatcher's turn of a frame: the recording lasts at least to the end of this frame,
    // even when the director is reset (the game ends) before the recorder.
    void frameDispatched() { framesSeen_ = frame() + 1; }

  private:
    Replay& replay_;
    uint64_t firstFrame_;
    uint64_t framesSeen_ = 0;
};

// Frames of a replay's inputs hand them back to the game: call before each frame is stepped; queues
// the touches and keys of that frame and returns the background and foreground switches for the caller
// (the platform) to act on.
class ReplayPlayer {
  public:
    explicit ReplayPlayer(const Replay& replay);
    // Queues the inputs of frame `frame` (since the start) into the event dispatcher.
    std::vector<ReplayInput::Kind> queueFrame(uint64_t frame);
    bool finished(uint64_t frame) const { return frame >= replay_.frames; }

  private:
    const Replay& replay_;
    size_t next_ = 0;
};

}  // namespace engine
