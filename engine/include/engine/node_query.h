#pragma once
// Finding what is on screen the way a player sees it: the running scene's layer of a kind, and the
// buttons that show a picture. For the programs that press the real buttons (the tour, the tests, the
// browser's probe); main thread.

#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/scene.h"

namespace engine {

class MenuItem;
class MenuItemSprite;
class Node;
struct Rect;

// Whether `node` is a sprite showing the picture `name`: the atlas frame of that name, or a picture
// file whose path ends in "/" + `name`. False for null and for anything that is not a sprite.
bool showsPicture(const Node* node, const std::string& name);

// The enabled picture buttons below `root` (itself included) whose normal look shows `picture`, in draw
// order, so the last is the top-most. An invisible node hides its whole subtree. Empty for null.
std::vector<MenuItemSprite*> buttonsShowing(Node* root, const std::string& picture);

// The screen box of `node`'s content (its content size through its node-to-world transform).
Rect screenBox(Node* node);

// Whether a press can reach `item`: enabled, inside an enabled menu, and of some size.
bool takesTouches(const MenuItem* item);

// The first direct child of type T of the running scene; null while no scene runs or while the
// director changes scenes (the scene on view is then neither the old one nor the new one).
template <typename T>
T* runningLayer() {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (!scene || director->isInTransition()) return nullptr;
    for (Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    }
    return nullptr;
}

}  // namespace engine
