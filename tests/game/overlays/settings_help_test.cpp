// Settings and help in the main menu: the switches persist, help pages one page at a time, and a
// closed help leaves nothing behind for the per-frame arrow refresh.

#include "engine/scroll_view.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "menu_overlays_fixture.h"
#include "overlays/coins_energy_display.h"

namespace {

using SettingsHelpTest = MenuOverlaysFixture;

// True when the item's normal look shows the atlas frame `frame`.
bool shows(engine::MenuItemSprite* item, const char* frame) {
    auto* sprite = item ? dynamic_cast<engine::Sprite*>(item->getNormalImage()) : nullptr;
    return sprite &&
           sprite->getSpriteFrame() == engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
}

TEST_F(SettingsHelpTest, SwitchesShowTheirStateAndPersist) {
    GameManager* gm = GameManager::GetGM();
    gm->musicOn = true;
    gm->bigHeadOn = true;
    press(menu_->getButton("settings"));
    platform().stepFrame();
    SettingsOverlay& settings = menu_->getSettings();
    ASSERT_TRUE(settings.isOpen());
    EXPECT_FALSE(menu_->getButtonGroup()->isEnabled());
    EXPECT_TRUE(shows(settings.getMusicItem(), "menu_music_on.png"));

    pressItem(settings.getLayer(), "music");
    EXPECT_FALSE(gm->musicOn);
    EXPECT_FALSE(gm->getGameDataBOOL("bSoundOn", true));
    EXPECT_TRUE(shows(settings.getMusicItem(), "menu_music_off.png"));
    EXPECT_EQ(javaCalls("LogFlurryEventParam").back(),
              (std::vector<std::string>{"MAIN MENU", "Music_pressed", "0"}));
    pressItem(settings.getLayer(), "music");
    EXPECT_TRUE(gm->musicOn);
    EXPECT_TRUE(gm->getGameDataBOOL("bSoundOn"));
    EXPECT_TRUE(shows(settings.getMusicItem(), "menu_music_on.png"));

    pressItem(settings.getLayer(), "bigHead");
    EXPECT_FALSE(gm->bigHeadOn);
    EXPECT_FALSE(gm->getGameDataBOOL("bHeadOn", true));
    EXPECT_TRUE(shows(settings.getBigHeadItem(), "normal_head_mode.png"));
    pressItem(settings.getLayer(), "bigHead");
    EXPECT_TRUE(gm->getGameDataBOOL("bHeadOn"));
    EXPECT_TRUE(shows(settings.getBigHeadItem(), "big_head_mode.png"));

    // The stored switches are what a new start reads.
    gm->setGameDataBOOL("bSoundOn", false);
    GameManager::resetForTesting([] { return new RecordingGameManager(); });
    EXPECT_FALSE(GameManager::GetGM()->musicOn);
    EXPECT_TRUE(GameManager::GetGM()->bigHeadOn);
}

TEST_F(SettingsHelpTest, HelpPagesOnePageAtATimeAndItsArrowsShowWhereThereIsAPage) {
    menu_->settingClick(nullptr);
    pressItem(menu_->getSettings().getLayer(), "help");
    SettingsOverlay& settings = menu_->getSettings();
    ASSERT_TRUE(settings.isHelpOpen());
    EXPECT_EQ(menu_->getOverlays().topName(), SettingsOverlay::HELP_NAME);
    engine::Menu* arrows = settings.getHelpMenu();
    ASSERT_NE(arrows, nullptr);
    engine::Node* left = arrows->getChildByTag(SettingsOverlay::TAG_LEFT_ARROW);
    engine::Node* right = arrows->getChildByTag(SettingsOverlay::TAG_RIGHT_ARROW);
    platform().stepFrame();
    EXPECT_FALSE(left->isVisible());
    EXPECT_TRUE(right->isVisible());

    // Two quick presses move one page; after the guard the next press moves another.
    press(right);
    press(right);
    platform().stepSeconds(0.6);
    EXPECT_FLOAT_EQ(settings.getHelpScroll()->getInnerContainerPosition().x, -420.0f);
    EXPECT_TRUE(left->isVisible());
    for (int page = 2; page < SettingsOverlay::PAGE_COUNT; ++page) {
        press(right);
        platform().stepSeconds(0.6);
    }
    EXPECT_FLOAT_EQ(settings.getHelpScroll()->getInnerContainerPosition().x, -3360.0f);
    EXPECT_FALSE(right->isVisible());
    press(left);
    platform().stepSeconds(0.6);
    EXPECT_FLOAT_EQ(settings.getHelpScroll()->getInnerContainerPosition().x, -2940.0f);

    // The back key closes help first (forgetting its layer, scroller and menu), then settings.
    pressBack();
    EXPECT_FALSE(settings.isHelpOpen());
    EXPECT_EQ(settings.getHelpLayer(), nullptr);
    EXPECT_EQ(settings.getHelpScroll(), nullptr);
    EXPECT_EQ(settings.getHelpMenu(), nullptr);
    EXPECT_TRUE(settings.isOpen());
    platform().stepFrames(3);
    pressBack();
    EXPECT_FALSE(settings.isOpen());
    EXPECT_TRUE(menu_->getButtonGroup()->isEnabled());
}

TEST_F(SettingsHelpTest, HelpGoneWithItsSceneIsNeverReadAgain) {
    menu_->settingClick(nullptr);
    menu_->helpClicked(nullptr);
    ASSERT_TRUE(menu_->getSettings().isHelpOpen());
    menu_->helpRightClicked(nullptr);
    // The scene changes while a page move is under way; the old menu's step must find nothing to read.
    GameManager::GetGM()->switchState(STATE_MAIN_MENU);
    platform().stepSeconds(1.0);
    EXPECT_NE(running<Main_Cric_Menu>(), nullptr);
}

}  // namespace

namespace {

// Every MenuItemSprite below node.
void collectItems(engine::Node* node, std::vector<engine::MenuItemSprite*>& out) {
    if (!node) return;
    if (auto* item = dynamic_cast<engine::MenuItemSprite*>(node)) out.push_back(item);
    for (engine::Node* child : node->getChildren()) collectItems(child, out);
}

// A pressed look that a player can tell from the normal one: another scale or another picture.
bool pressesVisibly(engine::MenuItemSprite* item) {
    auto* normal = dynamic_cast<engine::Sprite*>(item->getNormalImage());
    auto* pressed = dynamic_cast<engine::Sprite*>(item->getSelectedImage());
    if (!normal || !pressed || normal == pressed) return false;
    return pressed->getScaleX() != normal->getScaleX() || pressed->getTexture() != normal->getTexture() ||
           !(pressed->getTextureRect() == normal->getTextureRect());
}

TEST_F(SettingsHelpTest, EveryButtonOfTheMenuAndItsOverlaysPressesVisibly) {
    GameManager::GetGM()->setGameDataBOOL("IncentOn", true);
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<engine::Node*()> root;
    };
    Main_Cric_Menu* m = menu_;
    const std::vector<Case> cases = {
        {"menu", [] {}, [m] { return m->getButtonGroup(); }},
        {"energy", [&] { openEnergyOverlay(); }, [m] { return m->getEnergyOverlay().getPanel(); }},
        {"shop", [m] { m->openShop(); }, [m] { return m->getShop().getPanel(); }},
        {"settings", [m] { m->settingClick(nullptr); }, [m] { return m->getSettings().getLayer(); }},
        {"help", [m] { m->helpClicked(nullptr); }, [m] { return m->getSettings().getHelpMenu(); }},
        {"exit", [m] { m->exitClicked(nullptr); },
         [m] { return m->getOverlays().getPanel(Main_Cric_Menu::EXIT_NAME); }},
        {"crossPromo",
         [m] {
             m->resumeGame(nullptr);
             m->showCrossPromo(m, "cp_enable_retry", CP_TRIGGER_MENU_START);
         },
         [m] { return m->getCrossPromo().getBanner(); }},
    };
    for (const Case& c : cases) {
        c.open();
        std::vector<engine::MenuItemSprite*> items;
        collectItems(c.root(), items);
        EXPECT_FALSE(items.empty()) << c.name;
        for (engine::MenuItemSprite* item : items) {
            if (item->getName() == "banner") continue;  // the banner itself has no pressed look
            EXPECT_TRUE(pressesVisibly(item))
                << c.name << " " << item->getName() << " tag " << item->getTag();
        }
    }
    // The coin count is the game's slanted black text.
    auto* coins =
        dynamic_cast<engine::Label*>(m->getCoinsButton()->getChildByTag(CoinsEnergyDisplay::TAG_COINS_TEXT));
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->getRotation(), -10.0f);
    EXPECT_EQ(coins->getSkewX(), 5.0f);
    EXPECT_EQ(coins->getColor(), engine::Color3B(0, 0, 0));
}

}  // namespace
