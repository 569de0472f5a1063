#pragma once
// The process-wide game state: the values every scene needs in memory, typed access to the persistent
// key-value store, the tunable settings, coins and energy, the challenge catalogue, sound and the small
// drawing helpers every scene shares. One instance, created on first use by GetGM() and never freed.
// Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/store.h"
#include "engine/types.h"

namespace engine {
class FiniteTimeAction;
class Node;
class Scene;
class Sprite;
}  // namespace engine

// Scene states handed to GameManager::switchState; 1 and 4 have no scene.
enum STATE_IDS : int {
    STATE_MAIN_MENU = 0,
    STATE_GAME_ENDLESS = 2,
    STATE_GAME_CHALLENGE = 3,
    STATE_CHALLENGE_MENU = 5,
};

// Values of GameManager::gameMode: the mode of the next or current innings.
constexpr int MODE_CHALLENGE = 2;
constexpr int MODE_ENDLESS = 3;

// Number of challenges on the ladder and of in-match achievement flags.
constexpr int CHALLENGE_COUNT = 25;
constexpr int ACHIEVEMENT_FLAG_COUNT = 10;

// A game-services achievement: its in-match status index (-1 for the counted ones, which have no
// flag), its analytics name and its game-services identifier.
struct AchievementInfo {
    int statusIndex;
    const char* analyticsName;
    const char* id;
};

constexpr AchievementInfo ACH_QUACK_QUACK{0, "Quack_Quack", "CgkIb8LmQz2REAIQAg"};
constexpr AchievementInfo ACH_VIDEO_SAVED_MY_LIFE{1, "Video_Saved_My_Life", "CgkIb8LmQz2REAIQAw"};
constexpr AchievementInfo ACH_VARIATION{2, "Variation", "CgkIb8LmQz2REAIQBA"};
constexpr AchievementInfo ACH_KICK_START{3, "Kick_Start", "CgkIb8LmQz2REAIQBQ"};
constexpr AchievementInfo ACH_SAFE_PLAY{4, "Safe_Play", "CgkIb8LmQz2REAIQBg"};
constexpr AchievementInfo ACH_FULL_MONTY{6, "Full_Monty", "CgkIb8LmQz2REAIQCA"};
constexpr AchievementInfo ACH_THE_STRIKER{7, "The_Striker", "CgkIb8LmQz2REAIQCQ"};
constexpr AchievementInfo ACH_THE_INVESTOR{9, "The_Investor", "CgkIb8LmQz2REAIQCw"};
constexpr AchievementInfo ACH_ONE_ZERO_ZERO_ZERO{-1, "One_Zero_Zero_Zero", "CgkIb8LmQz2REAIQBw"};
constexpr AchievementInfo ACH_THE_CHALLENGER{-1, "The_Challenger", "CgkIb8LmQz2REAIQCg"};
// The free-play best-score leaderboard.
constexpr const char* LEADERBOARD_ID = "CgkIb8LmQz2REAIQAQ";

class GameManager {
  public:
    // ---- Life cycle -------------------------------------------------------------------------------

    // The singleton: created, published and then initialised on the first call. init() and anything it
    // calls may call GetGM() and get the instance under construction.
    static GameManager* GetGM();

    // Start-up: loads the stored scores and flags, reads the sound and big-head switches, takes the
    // visible size and caches the three sprite sheets. Called once by GetGM(); returns true.
    virtual bool init();

    virtual ~GameManager() = default;

    // Tests only: frees the singleton so the next GetGM() builds a fresh one, optionally through
    // `factory` (a subclass). The game itself never frees or re-creates it.
    static void resetForTesting(std::function<GameManager*()> factory = {});

    // Makes the scene of `state` with its registered maker and cross-fades to it in 0.5 s; a state
    // without a maker (1, 4, unknown values) only sets currentState and keeps the running scene.
    void switchState(STATE_IDS state);

    // Builds the scene of a state (autoreleased); null keeps the running scene.
    using SceneMaker = std::function<engine::Scene*()>;
    // Registers the maker switchState uses for `state`, replacing any before it; null removes it. The
    // application registers one per scene at start-up, so this layer needs no scene of its own.
    static void registerSceneMaker(STATE_IDS state, SceneMaker maker);

    // ---- Persistent values --------------------------------------------------------------------------

    // Typed store access. Absent keys read as empty, 0, false or the given default; values stored under
    // another type convert as the store converts. Every setter writes and flushes at once, and says
    // what became of the write (kept, kept for this run only, or failed with the old value left).
    std::string getGameDataString(const char* key);
    int getGameDataInt(const char* key);
    bool getGameDataBOOL(const char* key);
    bool getGameDataBOOL(const char* key, bool defaultValue);
    engine::StoreWrite setGameDataString(const char* key, std::string value);
    engine::StoreWrite setGameDataInt(const char* key, int value);
    engine::StoreWrite setGameDataBOOL(const char* key, bool value);
    // Start counts of the "challeneg_%d" keys (spelling fixed by the stored files); the setter does not
    // flush.
    int getChallengePlayedCount(const char* key);
    void setChallengePlayedCount(const char* key, int count);

    // Re-arms the first-ad skip, clears the offer wall's flag of an earlier run, then loads bestScore,
    // stdValue, plValue, bestScoreRuns and firstTime.
    void loadGameData();
    // Writes "points", "std", "pl" and "hs" from the four score fields, in that order.
    void saveGameData();
    // Zeroes the four score fields in memory only.
    void resetGameData();

    // Power-ups bought for the next innings (false when absent), and their store keys, so a purchase
    // can be written in one transaction with its coins.
    // "ExraWicketV19": spelling fixed by the stored files.
    static constexpr const char* KEY_EXTRA_WICKET = "ExraWicketV19";
    static constexpr const char* KEY_EASY_BALLS = "EasyBallsV19";
    static constexpr const char* KEY_SCORE_MULT = "ScoreMultV19";
    static constexpr const char* KEY_ALL_FOURS = "AllFoursV19";
    static constexpr const char* KEY_ALL_SIXES = "AllSixesV19";
    bool isExtraWicketEnabled();
    void setExtraWicketEnable(bool enabled);
    bool isEasyBallsEnabled();
    void setEasyBallsEnable(bool enabled);
    bool isScoreMultEnabled();
    void setScoreMultEnable(bool enabled);
    bool isAllFoursEnabled();
    void setAllFoursEnable(bool enabled);
    bool isAllSixesEnabled();
    void setAllSixesEnable(bool enabled);

    // Largest index 0..26 whose "gamedata_lock_%d" is true, 0 when none is.
    int getUnlockedLevel();

    // ---- Tunable settings (read from the store at every call; 0 or false when absent) ---------------
    // Integers are clamped at the read to the range given here: a stored value outside it is logged
    // once and read as the nearest bound, so no sum or product of settings leaves the int range.

    int getDificultyX();                   // "BallsForEasyMode", balls 0..10000
    int getDificultyY();                   // "BallsForMediumMode", balls 0..10000
    float getDificultyTimeEasy();          // "TimeForEasyMode", seconds 0..10 (0: the match's default)
    float getDificultyTimeMedium();        // "TimeForMediumMode", seconds 0..10
    float getDificultyTimeHard();          // "TimeForHardMode", seconds 0..10
    int GET_ENERGY_PER_LIFE_CH();          // "EnergylossperplayV19_ch": a challenge innings' energy, 0..100
    int GET_ENERGY_PER_LIFE_EL();          // "EnergylossperplayV19_el": a free-play innings' energy, 0..100
    static int GET_MAX_LIVES();            // maximum energy, 100
    int GET_ENERGY_PER_REFILL();           // "EnergyRefillAmountV19": energy per refill period, 0..100
    int GET_TIME_FOR_ONE_ENERGY_REFILL();  // "EnergyRefillSecondsV19": refill period, 0..604800 s; 0 = none
    int GET_COINS_FOR_FULL_ENERGY();       // "CoinsForFullEnergy", coins 0..1000000
    int GET_COINS_FOR_SAVE_ME();           // "CoinsForSaveMe", coins 0..1000000
    int GET_ENERGY_PER_VIDEO();            // "EnergyRefillOnVideo", energy 0..100
    bool isIncentVideoOn();                // "IncentOn"
    int getPlayAddCounter();               // "AdsOnRetryCounter": a divisor 0..1000; 0: check before use
    bool isPlayAddFirstParse();            // "isAdsFirstTimeOff"
    int getSaveMeCount();                  // "SaveMeCount", offers 0..1000
    bool isBee7Enabled();                  // "isBee7SDKOn"

    // Writes the built-in defaults of the tunable configuration (73 writes, fixed order).
    void resetJsonForiOS();

    // ---- Coins and energy ---------------------------------------------------------------------------

    // Shown when a payment or a reward stops because the store could not write it (a full disk, an
    // I/O error): nothing was paid, charged or given.
    static constexpr const char* NOT_SAVED_MESSAGE = "The game could not be saved";

    // Stored coins, never below 0 whatever the store holds.
    int getCurrency();
    // Every coin operation below writes in one store transaction and shows its message only when the
    // write was stored; on FAILED (logged) nothing is written, NOT_SAVED_MESSAGE is shown, and the
    // caller pays or gives nothing.
    // Sums saturate at the int range, and coins never go below 0.
    // Adds n coins and shows "%d Coins added".
    engine::StoreWrite updateCurrencyIncrease(int n);
    // Adds n coins and sets every key of `flags` true with them, so a reward and the flags that pay it
    // once land together or not at all; then shows "%d Coins added".
    engine::StoreWrite updateCurrencyIncreaseWithFlags(int n, const std::vector<std::string>& flags);
    // Removes n coins and shows "%d Coins consumed". Callers check the balance first.
    engine::StoreWrite updateCurrencyDecrease(int n);
    // Removes n coins and sets every key of `flags` true with them, so a purchase and what it buys
    // land together or not at all; then shows "%d Coins consumed".
    engine::StoreWrite updateCurrencyDecreaseWithFlags(int n, const std::vector<std::string>& flags);
    // Removes n coins and adds `energy` (at most 100, restarting the refill period) with them: a refill
    // bought with coins; then shows "%d Coins consumed".
    engine::StoreWrite updateCurrencyDecreaseWithEnergy(int n, int energy);
    // Stored energy clamped to 0..100.
    int getEnergy();
    // Adds n energy (at most 100) and restarts the refill period at the present, in one transaction.
    engine::StoreWrite updateEnergy(int n);
    // Spends n energy (never below 0) and restarts the refill period in one transaction, then (when
    // stored) checkMyDateTime().
    engine::StoreWrite consumeTournamentEnergy(int n);
    // Brings energy up to date with the clock: full on the first check and on a later local calendar
    // date, else one refill per whole elapsed period. A clock earlier than the period start (or than
    // the day stamp's date) grants nothing and restarts the period (or the stamp) at the present; a
    // period <= 0 grants nothing by time.
    void checkMyDateTime();
    // Seconds until the next timed refill is due, or -1 when energy is full or the period is <= 0.
    int getSecondsToNextRefill();

    // The one rule for starting an innings of `mode` (MODE_CHALLENGE or MODE_ENDLESS): energy is
    // brought up to date; when it is below the mode's cost `openEnergyOverlay` runs (if given) and the
    // result is false; otherwise gameMode = mode, the cost is spent and the result is true (a negative
    // cost setting logs and costs 0). When the spend cannot be stored the innings does not start (false,
    // with a message). The caller then switches to the match (or restarts it) only on true.
    bool tryStartInnings(int mode, const std::function<void()>& openEnergyOverlay = {});

    // ---- Catalogue and achievements ---------------------------------------------------------------

    // In-match achievement flags of this run of the app; index 0..9 (others read false and are ignored).
    bool GetAchiementStatus(int index);
    void UnlockAchievement(int index);
    // The unlock every caller makes: once per run of the app, the analytics event "Achievement" with
    // the achievement's name and 1, the game-services unlock, then the flag. Nothing for a counted one.
    void unlockAchievementOnce(const AchievementInfo& achievement);
    // A counted achievement: the analytics event "Achievement" with its name and 1, then the
    // game-services increment by `steps`. Steps <= 0 log and send nothing.
    void incrementAchievement(const AchievementInfo& achievement, int steps);

    // ---- Sound (one switch, musicOn, silences music and effects) -----------------------------------

    // Stops any playing music, then plays `file` on the music channel (when musicOn).
    void playMusic(const char* file, bool loop);
    // Stops the music channel.
    void stopMusic();
    // Plays `file` once on the effect channel at pitch 1, pan 0, gain 1 (when musicOn).
    void playSoundEffect(const char* file);
    // The menu intro, once, and the looping main theme; each checks musicOn when it runs.
    void playMusicIntro();
    void playMusicMainRepeate();
    // A new, unstarted action: kind 1 = intro, 7.5 s, main theme; any other kind = main theme at once.
    engine::FiniteTimeAction* getSeq(int kind);
    // Runs getSeq(kind) on `layer`, so the sequence ends with the layer's actions.
    void PlayMusicSeq(engine::Node* layer, int kind);

    // ---- Drawing and text helpers -------------------------------------------------------------------

    // Adds one "numbers.png" digit picture per digit of `value` (at most the last four) to `parent`,
    // centred on the truncated `position`, spaced by the unscaled cell width; units get `tag`, tens
    // tag+1, hundreds tag+2, thousands tag+3. A negative value draws 0.
    void drawBigNumbersAt(engine::Node* parent, engine::Vec2 position, int value, int tag, int zOrder,
                          float scale);
    // Pressed looks: the picture file at scale 1.05, the atlas frame at 1.05, the atlas frame at 0.9.
    engine::Sprite* GetPressedSprite(const char* name);
    engine::Sprite* GetPressedSpriteFrame(const char* name);
    engine::Sprite* GetPressedSpriteFrameSmall(const char* name);
    // Decimal text of `value`.
    std::string intToString(int value);
    // A value in 0..n-1 from the injectable random source; n <= 0 logs and gives 0.
    int getNewRandomNumber(int n);

    // ---- Calls into the Java side -------------------------------------------------------------------
    // Each is one call of the Java side (game/bridge); without it, or when a method is missing or
    // throws, results are false and nothing happens. Main thread.

    // A short on-screen message for the player (virtual so tests can watch the messages).
    virtual void _showCustomAlert(const char* text);
    // A full-screen ad (type 0 from the ladder, 1 from the match). With "isAdsFirstTimeOff" on, the
    // first request of each run of the app only writes "myAdsFirstTimeOff" := true and shows nothing.
    void _showFullScreenAd(int type);
    // A rewarded video (always "nothing"); the reward arrives as the notification "onVideoPlayed".
    void _playVideo(const char* name);
    // True when a rewarded video can be shown now.
    bool _isVideoAvailable();
    // Buys coin pack 0, 1 or 2; the Java side credits the coins, then posts "onResultInAppRefillEnergy".
    void _inAppPayment(int pack);
    // A promoted game's store link (the desktop prints it).
    void _openMyUrl(const char* url);
    // True when the app with that package id is installed.
    bool _appInstalledOrNot(const char* packageId);
    // Opens / closes the offer wall.
    void _showBee7GameWallImpression();
    void _closeBee7Wall();

    // Analytics: an event, an event with a number, an event with a text (the last two also write a
    // debug line "flurryLogEventParam called" / "flurryLogEventParamString called", followed by the
    // event, the parameter and the value).
    void flurryLogEvent(const char* event);
    void flurryLogEventParam(const char* event, const char* key, int value);
    void flurryLogEventParamString(const char* event, const char* key, const char* value);

    // ---- Cross-promotion (game_manager_cross_promo.cpp) --------------------------------------------

    // The three promoted games, by index: package id, banner picture and analytics campaign.
    struct PromotedGame {
        const char* packageId;
        const char* banner;
        const char* campaign;
        const char* query;  // the store page's query: id and the encoded referrer
    };
    static const PromotedGame& promotedGame(int index);
    static constexpr int PROMOTED_GAME_COUNT = 3;
    // The store link of game `index`: https, the store host setting, "/store/apps/details?" + query.
    std::string crossPromoLink(int index);
    // Opens a store link only when it is an https address on the store host setting ("cpStoreHost",
    // default "play.google.com"); anything else is logged and refused (false).
    bool openCrossPromoLink(const std::string& url);
    // Seven "Cross_Promotion" analytics texts of one banner action, in their fixed order.
    void _doCPLog(const char* action, const char* game, const char* source, const char* medium,
                  const char* campaign);
    // _doCPLog for the game at cpIndex with the fixed source and medium and that game's campaign.
    void logCrossPromo(const char* action);
    // The same for the promoted game `index` (0 to PROMOTED_GAME_COUNT - 1): the banner's own game.
    void logCrossPromo(const char* action, int index);

    int cpIndex = 0;            // the game to promote next
    std::string cpUrl;          // store link of the game on the banner shown now
    bool cpClicked = false;     // the last banner was left through its store link
    bool cpStartTried = false;  // the main menu's trigger has run in this run of the app

    // ---- State held in memory -----------------------------------------------------------------------

    bool musicOn = false;
    bool bigHeadOn = true;
    STATE_IDS currentState = STATE_MAIN_MENU;
    int gameMode = 0;
    int bestScore = 0;
    int stdValue = 0;
    int plValue = 0;
    int bestScoreRuns = 0;
    engine::Size visibleSize;
    int currentChallenge = 0;
    std::array<bool, ACHIEVEMENT_FLAG_COUNT> achievementStatus{};
    bool firstTime = false;
    std::array<std::string, CHALLENGE_COUNT> challengeNames;
    std::array<std::string, CHALLENGE_COUNT> challengeTitles;
    // Title of challenge `index` (0-based) without making the game manager; "" out of range.
    static const char* challengeTitleAt(int index);

  protected:
    GameManager();

  private:
    static GameManager* _sharedContext;
    // Set by the first full-screen ad request of a run; loadGameData re-arms it.
    static constexpr const char* KEY_ADS_FIRST_TIME_OFF = "myAdsFirstTimeOff";
    static constexpr const char* KEY_OFFER_WALL_VISIBLE = "isBee7WallVisible";  // the Java side's name

    void fillCatalogue();
    // Commits the coin balance (clamped to 0..INT_MAX) with the other writes of `writes`; logs a failure.
    engine::StoreWrite commitCoins(int64_t coins, engine::KeyValueStore::Transaction writes);
    // Shows "%d Coins added" / "%d Coins consumed" after a stored coin write; passes the result on.
    engine::StoreWrite reportCoins(engine::StoreWrite write, const char* format, int n);
    // A tunable integer clamped to [low, high]; a stored value outside is logged once per value.
    int clampedSetting(const char* key, int low, int high);
    bool loggedBadRefillPeriod_ = false;
    std::map<std::string, int> settingsReported_;
};
