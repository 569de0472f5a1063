// The cross-promotion banner and the offer-wall bubble in the main menu, with the recording Java side.

#include <cmath>
#include <utility>

#include "engine/log.h"
#include "engine/notification_center.h"
#include "engine/random.h"
#include "menu_overlays_fixture.h"
#include "overlays/bubble_component.h"

namespace {

// Plays the main menu's promotion banner and its floating bubble through presses, taps and stepped
// frames, then reads the outcome from GameManager's fields, the overlay stack and the recorded
// Java calls. CrossPromoTest makes the start trigger due by writing saved values before the menu
// is asked to show a banner. BubbleTest has to switch its setting on first and then build a second
// menu, since a menu gets its bubble when it is built. The recorded calls add up within a case, so
// cases that count them again reset the record in between.
class CrossPromoTest : public MenuOverlaysFixture {
  protected:
    // The menu's start trigger due: same day values, enough sessions, not tried yet in this run.
    void dueAtStart() {
        GameManager* gm = GameManager::GetGM();
        gm->setGameDataInt("cross_promo_day", 7);
        gm->setGameDataInt("installed_day", 7);
        gm->setGameDataInt("user_session", 2);
        gm->cpStartTried = false;
    }
    // Picks the third argument of each matching event, in call order, so a test can compare the
    // whole sequence of banner actions at once. The size check comes first because events with
    // fewer arguments would be indexed past their end.
    std::vector<std::string> cpActions() {
        std::vector<std::string> actions;
        for (const auto& args : javaCalls("LogFlurryEventParamString")) {
            if (args.size() == 3 && args[0] == "Cross_Promotion" && args[1] == "cp_action")
                actions.push_back(args[2]);
        }
        return actions;
    }
};

TEST_F(CrossPromoTest, BannerShowsOnTheMenuTriggerOnceAndGetLaterClosesIt) {
    dueAtStart();
    menu_->startCrossPromo();
    CrossPromo& promo = menu_->getCrossPromo();
    ASSERT_NE(promo.getBanner(), nullptr);
    EXPECT_EQ(promo.getBanner()->getTag(), CP_TRIGGER_MENU_START);
    EXPECT_EQ(GameManager::GetGM()->cpIndex, 1);
    // The equals signs and ampersands inside the referrer are encoded twice (%253D, %2526). After
    // one decoding they are still %3D and %26, so the campaign fields stay together in the one
    // referrer value.
    EXPECT_EQ(GameManager::GetGM()->cpUrl,
              "https://play.google.com/store/apps/"
              "details?id=com.tolmek.tilepuzzle&referrer=utm_source%253DCrossPromoKPX"
              "%2526utm_medium%253DCPBanner%2526utm_campaign%253DCPBannerKPX");
    EXPECT_FALSE(menu_->getButtonGroup()->isEnabled());
    // Up already: not shown again; and the start trigger is tried once per run.
    EXPECT_FALSE(promo.show("cp_enable_retry", CP_TRIGGER_MENU_START));
    pressItem(promo.getBanner(), "getLater");
    EXPECT_EQ(promo.getBanner(), nullptr);
    EXPECT_TRUE(menu_->getButtonGroup()->isEnabled());
    // There is a single visit, so the refused second show logged nothing. Closing by the button
    // leaves two entries, back_close before btn_close.
    EXPECT_EQ(cpActions(), (std::vector<std::string>{"visit", "back_close", "btn_close"}));
    EXPECT_TRUE(javaCalls("openMyUrl").empty());
    // The banner is closed by now, so what holds this second start back is the once-per-run flag,
    // not a banner that is still up.
    menu_->startCrossPromo();
    EXPECT_EQ(promo.getBanner(), nullptr);
}

TEST_F(CrossPromoTest, AMenuBeingLeftShowsNoStartBannerAndKeepsTheTrigger) {
    dueAtStart();
    // Challenge begins leaving the menu. The trigger must not be used up by a menu on its way out,
    // or the next menu would have no start banner in this run.
    menu_->Challenge(nullptr);
    menu_->startCrossPromo();
    EXPECT_EQ(menu_->getCrossPromo().getBanner(), nullptr);
    EXPECT_FALSE(GameManager::GetGM()->cpStartTried);
}

TEST_F(CrossPromoTest, StoreLinkOpensOnlyAsHttpsOnTheStoreHost) {
    GameManager* gm = GameManager::GetGM();
    dueAtStart();
    menu_->startCrossPromo();
    ASSERT_NE(menu_->getCrossPromo().getBanner(), nullptr);
    pressItem(menu_->getCrossPromo().getBanner(), "playNow");
    EXPECT_EQ(javaCalls("openMyUrl"), std::vector<std::vector<std::string>>{{gm->cpUrl}});
    EXPECT_TRUE(gm->cpClicked);
    EXPECT_EQ(menu_->getCrossPromo().getBanner(), nullptr);

    TestJvm::reset();
    // Each entry fails differently: plain http, a host that merely begins with the store's name,
    // another host, a scheme that is no web address, and an empty string.
    const char* refused[] = {"http://play.google.com/store/apps/details?id=x",
                             "https://play.google.com.evil.example/x", "https://evil.example/store",
                             "javascript:alert(1)", ""};
    for (const char* url : refused) {
        engine::LogCapture log;
        EXPECT_FALSE(gm->openCrossPromoLink(url)) << url;
        EXPECT_TRUE(log.contains("not opened")) << url;
    }
    // A store host setting that is not a domain name falls back to the default host, for the built
    // link and for the check alike; a link to the refused host is not opened.
    const std::pair<const char*, const char*> hosts[] = {
        {"evil.example/@play.google.com", "play.google.com"},
        {"127.0.0.1", "play.google.com"},
        {"..", "play.google.com"},
        {"localhost", "play.google.com"},
        {"a..example.com", "play.google.com"},
        {"example.com.", "play.google.com"},
        {"-x.example.com", "play.google.com"},
        {"example.c0m", "play.google.com"},
        {"store.example.org", "store.example.org"},
        {"my-store.example.org", "my-store.example.org"},
    };
    for (const auto& [stored, used] : hosts) {
        // Clears the calls of the previous host, so the count of one below belongs to this link
        // alone.
        TestJvm::reset();
        gm->setGameDataString("cpStoreHost", stored);
        const std::string link = gm->crossPromoLink(2);
        // rfind with position 0 tests for a prefix. The slash after the host is part of it, so a
        // longer host that only starts with the expected name does not match.
        EXPECT_EQ(link.rfind("https://" + std::string(used) + "/", 0), 0u) << stored << ": " << link;
        EXPECT_TRUE(gm->openCrossPromoLink(link)) << stored;
        EXPECT_EQ(javaCalls("openMyUrl").size(), 1u) << stored;
        // Only for settings that were replaced: a stored host that is accepted is itself the store
        // host, and its links are meant to open. The std::string makes this a comparison of text,
        // not of pointers.
        if (std::string(stored) != used) {
            EXPECT_FALSE(gm->openCrossPromoLink("https://" + std::string(stored) + "/x")) << stored;
        }
    }
}

TEST_F(CrossPromoTest, InstalledGamesAreSkippedAndABannerCanAlwaysBeClosed) {
    GameManager* gm = GameManager::GetGM();
    // With every game reported as installed the search finds nothing to offer, and no empty
    // overlay may stay behind to block the menu.
    TestJvm::setResult("appInstalledOrNot", "true");
    dueAtStart();
    menu_->startCrossPromo();
    EXPECT_EQ(menu_->getCrossPromo().getBanner(), nullptr);
    EXPECT_TRUE(menu_->getOverlays().empty());

    TestJvm::setResult("appInstalledOrNot", "false");
    gm->cpIndex = 2;
    ASSERT_TRUE(menu_->getCrossPromo().show("cp_enable_retry", CP_TRIGGER_MENU_START));
    // cpIndex is left one past the game shown: starting at 2 shows game 2 and leaves 3. The search
    // after that starts over, shows game 0 and leaves 1.
    EXPECT_EQ(gm->cpIndex, 3);
    // The switch turned off while the banner is up: the back key still closes it.
    gm->setGameDataBOOL("enableCrossPromoGames", false);
    pressBack();
    EXPECT_EQ(menu_->getCrossPromo().getBanner(), nullptr);
    // The banner used up the back key; otherwise the same press would have opened the exit
    // confirmation.
    EXPECT_FALSE(menu_->isExitOpen());
    // The next banner starts its search at 0 again.
    gm->setGameDataBOOL("enableCrossPromoGames", true);
    ASSERT_TRUE(menu_->getCrossPromo().show("cp_enable_retry", CP_TRIGGER_MENU_START));
    EXPECT_EQ(gm->cpIndex, 1);
}

TEST_F(CrossPromoTest, TheStartTriggerDiesWithItsScene) {
    dueAtStart();
    // Leave for a new menu while the button group is still sliding in: the old one's trigger never runs.
    GameManager::GetGM()->switchState(STATE_MAIN_MENU);
    platform().stepSeconds(0.6);
    Main_Cric_Menu* second = running<Main_Cric_Menu>();
    ASSERT_NE(second, nullptr);
    GameManager::GetGM()->switchState(STATE_MAIN_MENU);
    // Capturing starts only after the second switch, so the one line counted below must come from
    // the last menu. A trigger surviving from the menu before it would make the count two.
    engine::LogCapture log(true);  // the trigger's trace is an information line
    platform().stepSeconds(2.5);
    EXPECT_EQ(log.count("startCrossPromo"), 1u);
    EXPECT_NE(running<Main_Cric_Menu>()->getCrossPromo().getBanner(), nullptr);
}

class BubbleTest : public MenuOverlaysFixture {
  protected:
    // The order matters: the base set-up provides the first menu, the setting must be on before
    // the next menu is built, and the seed is fixed before the bubble draws its random values.
    void SetUp() override {
        MenuOverlaysFixture::SetUp();
        GameManager::GetGM()->setGameDataBOOL("isBee7SDKOn", true);
        engine::random().seed(7);
        // A menu built with the offer wall on observes the bubble and shows it.
        switchTo(STATE_MAIN_MENU);
        platform().stepSeconds(1.6);
        // The fixture's pointer still names the menu that was just replaced, so it is pointed at
        // the running one before anything is read through it.
        menu_ = running<Main_Cric_Menu>();
        ASSERT_NE(menu_, nullptr);
        bubble_ = menu_->getBubble();
        ASSERT_NE(bubble_, nullptr);
    }
    // Worked out anew from the bounding box on each call, because the bubble moves and a stored
    // point would soon miss it.
    engine::Vec2 centre() const {
        const engine::Rect box = bubble_->getBoundingBox();
        return box.origin + engine::Vec2(box.size.width / 2, box.size.height / 2);
    }
    // Allows half a unit of distance, as a position reached by animation need not equal the magnet
    // exactly in floating point.
    bool atMagnet() const {
        for (const engine::Vec2& point : bubble_->getMagnetPoints()) {
            if (bubble_->getPosition().distance(point) < 0.5f) return true;
        }
        return false;
    }
    BubbleComponent* bubble_ = nullptr;
};

TEST_F(BubbleTest, FliesToAMagnetAndATapOpensTheOfferWallOnce) {
    EXPECT_EQ(menu_->getChildByTag(BubbleComponent::TAG), bubble_);
    // Magnets at the right and top edges are pulled in so the whole picture stays on screen.
    const engine::Size size = bubble_->getContentSize();
    EXPECT_EQ(bubble_->getMagnetPoints()[1], engine::Vec2(1136 - size.width, 0.6f * 640));
    EXPECT_EQ(bubble_->getMagnetPoints()[2], engine::Vec2(0.35f * 1136, 640 - size.height));
    platform().stepSeconds(4.1);
    EXPECT_TRUE(atMagnet());

    // A tap, and a second tap during the 0.8 s animation: one wall.
    platform().tap(centre());
    platform().tap(centre());
    // Longer than the 0.8 s animation, so a second wall, if the second tap had started one, would
    // be recorded before the count.
    platform().stepSeconds(1.0);
    EXPECT_EQ(javaCalls("showBee7GameWallImpression").size(), 1u);
    EXPECT_EQ(javaCalls("LogFlurryEventParam").back(),
              (std::vector<std::string>{"MAIN MENU", "BTN_BEE7", "1"}));
}

TEST_F(BubbleTest, AHeldPressDragsAndSnapsToTheNearestMagnetWithoutOpeningTheWall) {
    platform().stepSeconds(4.1);
    platform().touchBegan(centre());
    platform().stepSeconds(0.25);
    // Holding for a quarter of a second turns the press into a drag before the finger has moved,
    // which is what keeps the release from counting as a tap.
    EXPECT_EQ(bubble_->getTouchState(), 2);
    platform().touchMoved(engine::Vec2(1000, 300));
    platform().stepFrame();
    platform().touchEnded(engine::Vec2(1000, 300));
    platform().stepSeconds(2.1);
    EXPECT_TRUE(atMagnet());
    // Magnet 1 lies at the right edge at height 0.6 * 640 = 384, close to the release at (1000,
    // 300); magnet 2, at x = 0.35 * 1136 = 397.6, is some 600 units away.
    EXPECT_EQ(bubble_->bubbleClosestToMagnet(), 1);
    EXPECT_TRUE(javaCalls("showBee7GameWallImpression").empty());
    // Hidden under settings, shown again after.
    menu_->settingClick(nullptr);
    EXPECT_FALSE(bubble_->isVisible());
    menu_->settingBackClicked(nullptr);
    EXPECT_TRUE(bubble_->isVisible());
}

TEST(BubbleComponentValues, RandomValuesStayInTheirRangeAndEmptyRangesGiveTheirStart) {
    engine::random().seed(3);
    for (int i = 0; i < 200; ++i) {
        const float v = BubbleComponent::getRandomValue(10, 20);
        EXPECT_GE(v, 10);
        EXPECT_LE(v, 20);
        EXPECT_EQ(v, std::floor(v));
    }
    EXPECT_EQ(BubbleComponent::getRandomValue(5, 5), 5);
    // A reversed range is treated like an empty one and gives its start.
    EXPECT_EQ(BubbleComponent::getRandomValue(50, 10), 50);
    // Values move in whole steps from the start. The range from 2.5 to 3.0 is shorter than one
    // step, so only 2.5 itself can come out.
    EXPECT_EQ(BubbleComponent::getRandomValue(2.5f, 3.0f), 2.5f);
    // The same seed gives the same values.
    engine::random().seed(11);
    const float a = BubbleComponent::getRandomValue(0, 1000);
    engine::random().seed(11);
    EXPECT_EQ(BubbleComponent::getRandomValue(0, 1000), a);
}

TEST_F(BubbleTest, PictureNumberWithoutAPictureTakesPictureOne) {
    GameManager* gm = GameManager::GetGM();
    // Only the first element spells out std::pair: the list's type is deduced from it, and the
    // braced elements after it are converted to that type.
    for (auto [index, expected] : {std::pair{2, "bubble/bubble_2.png"},
                                   {99, "bubble/bubble_1.png"},
                                   {0, "bubble/bubble_1.png"},
                                   {-3, "bubble/bubble_1.png"}}) {
        gm->setGameDataInt("bee7_bubble_index", index);
        EXPECT_EQ(BubbleComponent::pictureName(), expected) << index;
    }
}

// Runs on the plain fixture, whose menu was built without BubbleTest's switch. The notification is
// posted anyway, to show that nothing else answers it by opening the wall.
TEST_F(MenuOverlaysFixture, WithTheOfferWallOffNoBubbleAndNoObserver) {
    EXPECT_EQ(menu_->getBubble(), nullptr);
    EXPECT_FALSE(engine::NotificationCenter::getInstance().hasObserver(menu_, "bee7BubbleTouched"));
    engine::NotificationCenter::getInstance().postNotification("bee7BubbleTouched");
    EXPECT_TRUE(javaCalls("showBee7GameWallImpression").empty());
}

}  // namespace
