#pragma once
// The shared overlays as a player meets them in the main menu: the real application on the headless
// platform, the recording Java side, the menu with its buttons in place.

#include <string>

#include "../frontend/frontend_fixture.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "frontend/main_cric_menu.h"

class MenuOverlaysFixture : public FrontendFixture {
  public:
    // The menu item named `name` below node, or null.
    static engine::MenuItem* item(engine::Node* node, const std::string& name) {
        if (!node) return nullptr;
        if (auto* found = dynamic_cast<engine::MenuItem*>(node); found && found->getName() == name)
            return found;
        for (engine::Node* child : node->getChildren()) {
            if (engine::MenuItem* found = item(child, name)) return found;
        }
        return nullptr;
    }

  protected:
    void SetUp() override {
        FrontendFixture::SetUp();
        GameManager* gm = GameManager::GetGM();
        // A returning player with an open period, not a fresh day: energy changes only as a test says.
        gm->checkMyDateTime();
        platform().stepSeconds(1.6);
        menu_ = running<Main_Cric_Menu>();
        ASSERT_NE(menu_, nullptr);
        ASSERT_NE(menu_->getButton("freeplay"), nullptr);
    }

    // Presses the item `name` inside `node`, and lets the press's consequences run.
    void pressItem(engine::Node* node, const std::string& name) {
        engine::MenuItem* found = item(node, name);
        ASSERT_NE(found, nullptr) << name;
        press(found);
        platform().stepFrame();
    }
    // Text of the label tagged `tag` inside node.
    static std::string textOf(engine::Node* node, int tag) {
        auto* label = node ? dynamic_cast<engine::Label*>(node->getChildByTag(tag)) : nullptr;
        return label ? label->getString() : "<none>";
    }
    // Sets the energy and starts its refill period `ago` seconds before now.
    void setEnergy(int energy, int ago = 0) {
        GameManager* gm = GameManager::GetGM();
        gm->setGameDataInt("GDS_TR_LIVES2V19", energy);
        gm->setGameDataString("GDS_START_NEW_TIMERV19", std::to_string(engine::clock().now() - ago));
    }
    // Free play pressed with too little energy: the energy overlay, slid in.
    void openEnergyOverlay() {
        setEnergy(5);
        press(menu_->getButton("freeplay"));
        platform().stepSeconds(0.2);
        ASSERT_TRUE(menu_->getEnergyOverlay().isOpen());
    }
    void advanceClock(int seconds) { setNow(engine::clock().now() + seconds); }

    Main_Cric_Menu* menu_ = nullptr;
};
