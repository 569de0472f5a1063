/*
 * Puts a yes/no question on the scene's overlay stack and passes the answer to the scene's hooks.
 * The stack holds the open state, looked up by the hook's name, so two confirmations on one stack
 * need different names. Neither a button nor the back key takes the panel down: the hook that runs
 * has to call close.
 */
#include "overlays/confirmation.h"

#include "engine/actions.h"
#include "engine/layer_color.h"
#include "engine/menu.h"
#include "engine/sprite.h"
#include "overlays/overlay_stack.h"
#include "overlays/overlay_ui.h"
#include "state/game_manager.h"

bool Confirmation::isOpen() const {
    return hooks_.stack && hooks_.stack->isOpen(hooks_.name);
}

engine::Node* Confirmation::getPanel() const {
    return hooks_.stack ? hooks_.stack->getPanel(hooks_.name) : nullptr;
}

bool Confirmation::open() {
    if (!hooks_.stack || isOpen()) return false;
    const engine::Size screen = GameManager::GetGM()->visibleSize;
    auto* panel = engine::LayerColor::create(engine::Color4B(255, 255, 255, 75));
    panel->setPosition(engine::Vec2::ZERO);
    panel->setTag(hooks_.panelTag);
    // Pushed before anything is built on it, so a refused push ends here. The callbacks capture
    // this object, which must outlive the panel.
    if (!hooks_.stack->push(hooks_.name, panel, overlay_ui::PANEL_DEPTH, [this] {
            if (hooks_.onNo) hooks_.onNo();
        }))
        return false;

    // On a screen 1000 wide the band runs from -20 to 1480 before its tilt, so the slanted end
    // stays out of view on the right.
    auto* band =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 150), 1.5f * screen.width, 0.64f * screen.height);
    band->setPosition(engine::Vec2(-20, screen.height / 4));
    band->setRotation(-5.0f);
    panel->addChild(band);

    auto* question = engine::Sprite::create(hooks_.picture);
    panel->addChild(question);
    overlay_ui::slideIn(question, engine::Vec2(-screen.width, 0.45f * screen.height),
                        engine::Vec2(screen.width / 2, 0.6f * screen.height));

    auto* yes = overlay_ui::frameButton("yes.png", overlay_ui::Pressed::LARGE, [this](engine::Ref*) {
        if (hooks_.onYes) hooks_.onYes();
    });
    yes->setName("yes");
    yes->setPosition(engine::Vec2(screen.width / 2 - 70, screen.height / 4.5f));
    auto* no = overlay_ui::frameButton("no.png", overlay_ui::Pressed::LARGE, [this](engine::Ref*) {
        if (hooks_.onNo) hooks_.onNo();
    });
    no->setName("no");
    no->setPosition(engine::Vec2(screen.width / 2 + 70, screen.height / 4));
    auto* group = engine::Menu::create(yes, no);
    group->setName("buttons");
    panel->addChild(group);
    // The group slides as a whole and ends at zero, so the button positions above are their final
    // places on the screen.
    overlay_ui::slideIn(group, engine::Vec2(2 * screen.width, 0), engine::Vec2::ZERO);
    return true;
}

bool Confirmation::close() {
    return hooks_.stack && hooks_.stack->pop(hooks_.name);
}
