/*
 * Creates an initialised scene, already autoreleased: retain it to keep it.
 */
#include "engine/scene.h"

namespace engine {

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->init();
    scene->autorelease();
    return scene;
}

}  // namespace engine
