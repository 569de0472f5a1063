#pragma once
// Pictures of the match by name: an atlas frame when a loaded atlas has it, else the picture file of
// that name, else an empty sprite (the engine logs the miss). Also the frame animations the match
// plays.

#include <string>
#include <vector>

namespace engine {
class Animation;
class Sprite;
}  // namespace engine

class MatchSprites {
  public:
    // A new sprite showing `name` (autoreleased, never null).
    static engine::Sprite* make(const std::string& name);
    // Shows `name` on `sprite`, keeping its position and anchor; nothing when the picture is missing.
    static void setFrame(engine::Sprite* sprite, const std::string& name);
    // An animation over the pictures printf(pattern, i) for i = first..last, `delay` s each; null when
    // none of them exists.
    static engine::Animation* frameAnimation(const char* pattern, int first, int last, float delay);
    // An animation over the picture files "<prefix>_<n>.png" for each n of `pictures`, each cut to the
    // rectangle (0, 0, width, height); null when none exists.
    static engine::Animation* stripAnimation(const char* prefix, const std::vector<int>& pictures,
                                             float width, float height, float delay);
};
