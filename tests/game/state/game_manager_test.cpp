// GameManager's start-up, stored values and catalogue on a real store.

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <vector>

#include "state_fixture.h"

namespace {

using GameManagerTest = StateFixture;

// A fresh store has no keys, and absent flags do not share one default: the two switches come up
// true, while firstTime and the unlock flags come up false. A change to how missing values are
// read has to keep both.
TEST_F(GameManagerTest, AFreshInstallStartsWithSoundAndBigHeadsOnAndNothingWon) {
    GameManager* gm = freshGameManager();
    EXPECT_TRUE(gm->musicOn);
    EXPECT_TRUE(gm->bigHeadOn);
    EXPECT_EQ(gm->bestScore, 0);
    EXPECT_EQ(gm->bestScoreRuns, 0);
    EXPECT_FALSE(gm->firstTime);
    // Level 0 is the answer even though the flag for index 0 is not set, so 0 can mean "nothing
    // unlocked" as well as "only index 0 unlocked".
    EXPECT_EQ(gm->getUnlockedLevel(), 0);
    EXPECT_FALSE(gm->getGameDataBOOL("gamedata_lock_0"));
    EXPECT_EQ(gm->getCurrency(), 0);
    for (int i = 0; i < ACHIEVEMENT_FLAG_COUNT; ++i) EXPECT_FALSE(gm->GetAchiementStatus(i)) << i;
    EXPECT_FLOAT_EQ(gm->visibleSize.width, 1136);
    EXPECT_FLOAT_EQ(gm->visibleSize.height, 640);
}

TEST_F(GameManagerTest, EveryTunableReadsZeroOrFalseUntilWritten) {
    GameManager* gm = freshGameManager();
    // One sum stands in for eleven checks. It works as long as no getter returns a negative
    // number, since -5 in one term could hide 5 in another.
    EXPECT_EQ(gm->getDificultyX() + gm->getDificultyY() + gm->GET_ENERGY_PER_LIFE_CH() +
                  gm->GET_ENERGY_PER_LIFE_EL() + gm->GET_ENERGY_PER_REFILL() +
                  gm->GET_TIME_FOR_ONE_ENERGY_REFILL() + gm->GET_COINS_FOR_FULL_ENERGY() +
                  gm->GET_COINS_FOR_SAVE_ME() + gm->GET_ENERGY_PER_VIDEO() + gm->getPlayAddCounter() +
                  gm->getSaveMeCount(),
              0);
    EXPECT_EQ(gm->getDificultyTimeEasy() + gm->getDificultyTimeMedium() + gm->getDificultyTimeHard(), 0.0f);
    // The three switches are joined with ||, so one that reads true is enough to fail the line,
    // though the failure does not say which.
    EXPECT_FALSE(gm->isIncentVideoOn() || gm->isPlayAddFirstParse() || gm->isBee7Enabled());
    EXPECT_EQ(GameManager::GET_MAX_LIVES(), 100);
}

TEST_F(GameManagerTest, TunablesAreReadAtEveryCall) {
    GameManager* gm = freshGameManager();
    // The value is stored as an int and comes back as a float, so 3 reads as 3.0.
    gm->setGameDataInt("TimeForMediumMode", 3);
    EXPECT_FLOAT_EQ(gm->getDificultyTimeMedium(), 3.0f);
    // Another writer of the same store (the Java side) changes it between two reads.
    engine::KeyValueStore::getInstance().setIntegerForKey("TimeForMediumMode", 5);
    // The second write went round the manager, so a value kept from start-up or from the first
    // read would still give 3 here.
    EXPECT_FLOAT_EQ(gm->getDificultyTimeMedium(), 5.0f);
}

// Values a settings file or another writer of the store can hold: each reads as the nearest bound of
// its range, with one log line however often it is read.
TEST_F(GameManagerTest, TunablesOutsideTheirRangesReadAsTheNearestBoundAndAreLoggedOnce) {
    GameManager* gm = freshGameManager();
    struct Case {
        const char* key;
        int stored;
        // Returning double lets the int and float getters share one table. A double holds every
        // 32-bit int exactly, so EXPECT_EQ needs no tolerance, not even near INT_MAX.
        std::function<double()> read;
        double expected;
    };
    // The rows mix values just past a bound, such as 11 against 10 or 101 against 100, with
    // extremes such as INT_MIN. The lambdas hold gm by reference, so gm must stay the same manager
    // while the table is in use.
    const std::vector<Case> cases = {
        {"BallsForEasyMode", -1, [&] { return gm->getDificultyX(); }, 0},
        {"BallsForMediumMode", INT_MAX, [&] { return gm->getDificultyY(); }, 10000},
        {"TimeForEasyMode", INT_MAX, [&] { return gm->getDificultyTimeEasy(); }, 10},
        {"TimeForMediumMode", -3, [&] { return gm->getDificultyTimeMedium(); }, 0},
        {"TimeForHardMode", 11, [&] { return gm->getDificultyTimeHard(); }, 10},
        {"EnergylossperplayV19_ch", 101, [&] { return gm->GET_ENERGY_PER_LIFE_CH(); }, 100},
        {"EnergylossperplayV19_el", INT_MIN, [&] { return gm->GET_ENERGY_PER_LIFE_EL(); }, 0},
        {"EnergyRefillAmountV19", 5000, [&] { return gm->GET_ENERGY_PER_REFILL(); }, 100},
        {"EnergyRefillSecondsV19", INT_MAX, [&] { return gm->GET_TIME_FOR_ONE_ENERGY_REFILL(); }, 604800},
        {"CoinsForFullEnergy", -200, [&] { return gm->GET_COINS_FOR_FULL_ENERGY(); }, 0},
        {"CoinsForSaveMe", INT_MAX, [&] { return gm->GET_COINS_FOR_SAVE_ME(); }, 1000000},
        {"EnergyRefillOnVideo", 1000, [&] { return gm->GET_ENERGY_PER_VIDEO(); }, 100},
        {"AdsOnRetryCounter", -2, [&] { return gm->getPlayAddCounter(); }, 0},
        {"SaveMeCount", 1001, [&] { return gm->getSaveMeCount(); }, 1000},
    };
    for (const Case& c : cases) {
        gm->setGameDataInt(c.key, c.stored);
        // The capture starts anew for each key and after the bad value is stored, so the line
        // total at the end of the pass belongs to this key alone.
        LogCapture log;
        EXPECT_EQ(c.read(), c.expected) << c.key;
        // The second read must return the same bound without adding a line; the count below covers
        // both reads.
        EXPECT_EQ(c.read(), c.expected) << c.key;
        // The text searched for names the key in quotes and the raw stored value, not the bound:
        // for the first row it is "BallsForEasyMode" is -1.
        EXPECT_EQ(log.count(std::string("\"") + c.key + "\" is " + std::to_string(c.stored)), 1u) << c.key;
        // A value in range is read as stored and logs nothing; the same bad value again is not logged twice.
        gm->setGameDataInt(c.key, 1);
        // 1 lies inside every range in the table, the narrowest being 0 to 10. It also shows that
        // the key and the getter of a row belong together.
        EXPECT_EQ(c.read(), 1) << c.key;
        gm->setGameDataInt(c.key, c.stored);
        c.read();
        // This counts lines of whatever text, so a message from the in-range read would make it 2.
        EXPECT_EQ(log.lines().size(), 1u) << c.key;
    }
}

TEST_F(GameManagerTest, ScoresAndSwitchesSurviveARestart) {
    GameManager* gm = freshGameManager();
    // The four scores are plain fields until saveGameData writes them, while the switches below go
    // to the store by key. All four numbers differ, so two swapped keys would show after the
    // restart.
    gm->bestScore = 345;
    gm->stdValue = 7;
    gm->plValue = 8;
    gm->bestScoreRuns = 120;
    gm->saveGameData();
    gm->setGameDataBOOL("bSoundOn", false);
    gm->setGameDataBOOL("bHeadOn", false);
    gm->setGameDataBOOL("firsttime", true);

    // A new manager on the same store plays the part of a restart: what it knows of the earlier
    // values must come from the store.
    gm = freshGameManager();
    EXPECT_EQ(gm->bestScore, 345);
    EXPECT_EQ(gm->stdValue, 7);
    EXPECT_EQ(gm->plValue, 8);
    EXPECT_EQ(gm->bestScoreRuns, 120);
    EXPECT_FALSE(gm->musicOn);
    EXPECT_FALSE(gm->bigHeadOn);
    EXPECT_TRUE(gm->firstTime);

    gm->resetGameData();
    EXPECT_EQ(gm->bestScore + gm->stdValue + gm->plValue + gm->bestScoreRuns, 0);
    EXPECT_EQ(gm->getGameDataInt("points"), 345);  // only memory is reset
}

TEST_F(GameManagerTest, EveryStartReArmsTheFirstAdSkipAndForgetsAnOfferWallLeftOpen) {
    GameManager* gm = freshGameManager();
    gm->setGameDataBOOL("myAdsFirstTimeOff", true);
    // The game ended while the offer wall was on screen.
    gm->setGameDataBOOL("isBee7WallVisible", true);
    gm = freshGameManager();
    EXPECT_FALSE(gm->getGameDataBOOL("myAdsFirstTimeOff"));
    // A stored false and a missing key both read as false, so hasKey is needed to show that
    // start-up leaves the flag written and does not delete it.
    EXPECT_TRUE(engine::KeyValueStore::getInstance().hasKey("myAdsFirstTimeOff"));
    EXPECT_FALSE(gm->getGameDataBOOL("isBee7WallVisible"));
}

TEST_F(GameManagerTest, UnlockedLevelIsTheHighestUnlockedIndex) {
    struct Case {
        // Indexes whose "gamedata_lock_" flag is set before the level is asked for.
        std::vector<int> unlocked;
        int expected;
    };
    std::vector<int> all;
    for (int i = 0; i <= 25; ++i) all.push_back(i);
    // {0, 7} gives 7, so a gap does not end the search and the flags are not simply counted. {26}
    // gives 26 but {27} gives 0, so 26 is the last index looked at.
    const Case cases[] = {
        {{}, 0}, {{0}, 0}, {{0, 1, 2}, 2}, {{0, 7}, 7}, {all, 25}, {{26}, 26}, {{27}, 0},
    };
    for (const Case& c : cases) {
        // Flags from the case before would otherwise stay in the store: with 26 still set, the
        // {27} case would read 26 where 0 is expected.
        clearStore();
        GameManager* gm = freshGameManager();
        for (int i : c.unlocked) gm->setGameDataBOOL(("gamedata_lock_" + std::to_string(i)).c_str(), true);
        EXPECT_EQ(gm->getUnlockedLevel(), c.expected) << c.unlocked.size() << " keys";
    }
}

TEST_F(GameManagerTest, PowerUpFlagsUseTheirOwnKeys) {
    GameManager* gm = freshGameManager();
    // Member pointers let one loop drive five getter and setter pairs that differ only in name.
    struct Flag {
        const char* key;
        bool (GameManager::*get)();
        void (GameManager::*set)(bool);
    };
    const Flag flags[] = {
        {"ExraWicketV19", &GameManager::isExtraWicketEnabled, &GameManager::setExtraWicketEnable},
        {"EasyBallsV19", &GameManager::isEasyBallsEnabled, &GameManager::setEasyBallsEnable},
        {"ScoreMultV19", &GameManager::isScoreMultEnabled, &GameManager::setScoreMultEnable},
        {"AllFoursV19", &GameManager::isAllFoursEnabled, &GameManager::setAllFoursEnable},
        {"AllSixesV19", &GameManager::isAllSixesEnabled, &GameManager::setAllSixesEnable},
    };
    // Each pass turns on one flag and turns it off again at the end, so the next pass starts with
    // all of them off. Two flags sharing a key would show as a second getter reading true.
    for (const Flag& flag : flags) {
        EXPECT_FALSE((gm->*flag.get)()) << flag.key;
        (gm->*flag.set)(true);
        // Reading by key matters here: a getter and setter that agreed on a wrong key would still
        // pass a check made through the getter.
        EXPECT_TRUE(gm->getGameDataBOOL(flag.key)) << flag.key;
        for (const Flag& other : flags) {
            // Entries are told apart by address, which works because both loops take references
            // into the same array.
            if (&other != &flag) {
                EXPECT_FALSE((gm->*other.get)()) << flag.key << " set " << other.key;
            }
        }
        (gm->*flag.set)(false);
        EXPECT_FALSE((gm->*flag.get)()) << flag.key;
    }
}

TEST_F(GameManagerTest, ValuesStoredUnderAnotherTypeConvert) {
    // The values go in before the manager is made, because it fills its fields from the store when
    // it starts.
    auto& store = engine::KeyValueStore::getInstance();
    store.setStringForKey("points", "42");
    store.setIntegerForKey("bSoundOn", 0);
    store.setStringForKey("firsttime", "true");
    store.setStringForKey("hs", "lots");
    GameManager* gm = freshGameManager();
    EXPECT_EQ(gm->bestScore, 42);
    // musicOn defaults to true, so false can only come from the stored integer 0.
    EXPECT_FALSE(gm->musicOn);
    EXPECT_TRUE(gm->firstTime);
    // "lots" holds no number and reads as 0 instead of stopping the start.
    EXPECT_EQ(gm->bestScoreRuns, 0);
}

TEST_F(GameManagerTest, ChallengePlayCountsAreStoredWithoutAFlush) {
    GameManager* gm = freshGameManager();
    EXPECT_EQ(gm->getChallengePlayedCount("challeneg_3"), 0);
    gm->setChallengePlayedCount("challeneg_3", 4);
    EXPECT_EQ(gm->getChallengePlayedCount("challeneg_3"), 4);
    // The count is an ordinary int stored under the challenge's own name, with no prefix added, so
    // the general getter finds it too.
    EXPECT_EQ(gm->getGameDataInt("challeneg_3"), 4);
}

TEST_F(GameManagerTest, BuiltInDefaultsWriteTheTunableConfiguration) {
    GameManager* gm = freshGameManager();
    gm->resetJsonForiOS();
    // Keys written twice keep the later value.
    EXPECT_EQ(gm->getGameDataInt("GDS_TR_LIVES2V19"), 50);
    // This key has no suffix and is read by name, since the two per-life getters use the keys
    // ending in _ch and _el.
    EXPECT_EQ(gm->getGameDataInt("EnergylossperplayV19"), 30);
    // The getters clamp what they read, but 152 is below the limit of 1000 and 120 seconds is
    // below 604800, so the values checked are the ones written.
    EXPECT_EQ(gm->getSaveMeCount(), 152);
    EXPECT_EQ(gm->getPlayAddCounter(), 2);
    EXPECT_TRUE(gm->isIncentVideoOn());
    EXPECT_EQ(gm->GET_ENERGY_PER_REFILL(), 10);
    EXPECT_EQ(gm->GET_TIME_FOR_ONE_ENERGY_REFILL(), 120);
    EXPECT_EQ(gm->getGameDataString("Target"), "ps");
    EXPECT_EQ(gm->getGameDataString("Versionno"), "1.0.0");
    EXPECT_EQ(gm->getGameDataString("Updatemessage"),
              "Lots of new feature in the latest build! please update the game");
    EXPECT_EQ(gm->getGameDataString("crossPromoPackage"),
              "com.pellowgames.luckystars,com.tolmek.spincricket,com.tolmek.herochallenge");
    EXPECT_TRUE(gm->getGameDataBOOL("enableCrossPromoGames"));
    EXPECT_TRUE(gm->getGameDataBOOL("cp_enable_retry"));
    EXPECT_EQ(gm->getGameDataInt("cp_start_session"), 2);
    EXPECT_FALSE(gm->getGameDataBOOL("IntAdmobOn"));
    // Only the presence of this key is checked, which leaves its value open.
    EXPECT_TRUE(engine::KeyValueStore::getInstance().hasKey("user_session"));
    // Both service addresses are secure ones with the stated paths.
    const std::string scores = gm->getGameDataString("SV_BASE_URL");
    const std::string promo = gm->getGameDataString("crossPromoPath");
    // rfind with position 0 can match only at the start of the string, so it returns 0 for a
    // string with this prefix and npos otherwise.
    EXPECT_EQ(scores.rfind("https://", 0), 0u);
    EXPECT_TRUE(scores.ends_with("/v1/app/"));
    EXPECT_EQ(promo.rfind("https://", 0), 0u);
    EXPECT_TRUE(promo.ends_with("/tolmekgames/games/crosspromotion/"));
}

TEST_F(GameManagerTest, TheCatalogueNamesAndTitlesAllChallenges) {
    GameManager* gm = freshGameManager();
    // Fixed positions are checked as well as texts, so reordering the catalogue fails here even
    // when no text changes.
    EXPECT_EQ(gm->challengeNames[0], "Score 10 runs");
    EXPECT_EQ(gm->challengeTitles[0], "SCORE 10 RUNS");
    EXPECT_EQ(gm->challengeNames[20], "Face 90 balls with <150 runs");
    EXPECT_EQ(gm->challengeTitles[22], "SCORE A CENTURY WITHOUT HITTING BOUNDARY!");
    EXPECT_EQ(gm->challengeNames[24], "Make 500 runs");
    for (int i = 0; i < CHALLENGE_COUNT; ++i) {
        EXPECT_FALSE(gm->challengeNames[i].empty()) << i;
        // Only the letters a to z are ruled out; digits, spaces and punctuation may appear in a
        // title.
        for (char ch : gm->challengeTitles[i]) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << gm->challengeTitles[i];
    }
}

TEST_F(GameManagerTest, AchievementFlagsLastForOneRunOfTheApp) {
    GameManager* gm = freshGameManager();
    gm->UnlockAchievement(3);
    // Unlocking again must leave the flag set, not toggle it.
    gm->UnlockAchievement(3);
    EXPECT_TRUE(gm->GetAchiementStatus(3));
    EXPECT_FALSE(gm->GetAchiementStatus(4));
    // An index outside the flags reads as false on either side of the range.
    EXPECT_FALSE(gm->GetAchiementStatus(-1));
    EXPECT_FALSE(gm->GetAchiementStatus(10));
    gm->UnlockAchievement(10);  // ignored with a log line, no write outside the flags
    gm = freshGameManager();
    // The new manager uses the same store, so this shows that the flags are not loaded back from
    // it.
    EXPECT_FALSE(gm->GetAchiementStatus(3));
}

TEST_F(GameManagerTest, GetGMInsideInitGivesTheInstanceUnderConstruction) {
    // The probe asks for the manager before the base init has run. If GetGM made its instance
    // known only after init, this call could not return the object being built and might begin
    // another.
    struct Probe : GameManager {
        GameManager* seenInInit = nullptr;
        bool init() override {
            seenInInit = GetGM();
            return GameManager::init();
        }
    };
    // The factory only says how to build the manager; the object is made by the GetGM call that
    // follows.
    GameManager::resetForTesting([] { return new Probe(); });
    GameManager* gm = GameManager::GetGM();
    // The downcast is valid only because the factory above returned a Probe.
    EXPECT_EQ(static_cast<Probe*>(gm)->seenInInit, gm);
    EXPECT_EQ(GameManager::GetGM(), gm);
}

TEST_F(GameManagerTest, AnUnreadableStoreFileIsCreatedAfresh) {
    // The store has to let go of its file before the test overwrites it.
    engine::KeyValueStore::getInstance().close();
    {
        // The enclosing block destroys the stream, which flushes and closes the file before
        // openStore reads it.
        std::ofstream garbage(storePath(), std::ios::binary | std::ios::trunc);
        garbage << "this is not a database, just some bytes that happen to be here";
    }
    // Capturing starts before the store is opened, because the complaint about the file is
    // expected during opening.
    LogCapture log;
    openStore();
    GameManager* gm = freshGameManager();
    EXPECT_GE(log.lines().size(), 1u);
    // The unreadable file is kept aside, not overwritten.
    int setAside = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(storePath()).parent_path())) {
        // Matching by prefix leaves room for a suffix after "corrupt".
        if (entry.path().filename().string().starts_with("store.sqlite3.corrupt")) ++setAside;
    }
    EXPECT_EQ(setAside, 1);
    EXPECT_TRUE(gm->musicOn);
    gm->setGameDataInt("points", 9);
    // Closing and reopening makes the last read come from the new file, which shows that the
    // replacement store keeps what is written to it.
    engine::KeyValueStore::getInstance().close();
    openStore();
    EXPECT_EQ(gm->getGameDataInt("points"), 9);
}

}  // namespace
