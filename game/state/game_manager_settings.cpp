// The remotely tunable settings: getters that read the store at every call, and the built-in defaults.

#include "engine/log.h"
#include "state/game_manager.h"

// The two service addresses of the defaults take their hosts from the build, so no address is fixed in
// the code; both use TLS.
#ifndef CRICKET_SCORE_SERVICE_HOST
#define CRICKET_SCORE_SERVICE_HOST "scores.example.invalid"
#endif
#ifndef CRICKET_CROSS_PROMO_HOST
// Used only when the build defines no host. It must stay a string literal, because the default
// address is formed by joining adjacent literals at compile time.
#define CRICKET_CROSS_PROMO_HOST "192.0.2.1"
#endif

namespace {

// Upper ends of the ranges given to clampedSetting(); the lower end is 0 for every getter here.
// The refill limit is seven days, 604800 seconds, so a period also fits the int that
// getSecondsToNextRefill() returns.
constexpr int MAX_BALLS = 10000;
constexpr int MAX_DELIVERY_SECONDS = 10;
constexpr int MAX_COINS = 1000000;
constexpr int MAX_REFILL_SECONDS = 7 * 24 * 3600;
constexpr int MAX_AD_COUNTER = 1000;
constexpr int MAX_SAVE_ME_OFFERS = 1000;

}  // namespace

// Reads the store at each call and returns the nearest end of low..high for a value outside it.
// The correction is not written back, so the stored value stays as it was. A missing key reads as
// 0, which is in range for the getters here and so is not logged.
int GameManager::clampedSetting(const char* key, int low, int high) {
    const int stored = getGameDataInt(key);
    if (stored >= low && stored <= high) return stored;
    const int safe = stored < low ? low : high;
    // Getters run every frame or delivery: one line per bad value, again only when it changes.
    const auto [it, first] = settingsReported_.try_emplace(key, stored);
    // try_emplace leaves an existing entry alone, so it->second is the value last reported for
    // this key. For a 0..100 setting, 250 is logged once and then returns 100 silently; a change
    // to 300 is logged again. In-range values return earlier and leave the entry as it is.
    if (first || it->second != stored) {
        it->second = stored;
        engine::log("settings", "\"%s\" is %d, outside %d..%d: %d used", key, stored, low, high, safe);
    }
    return safe;
}

int GameManager::getDificultyX() {
    return clampedSetting("BallsForEasyMode", 0, MAX_BALLS);
}
int GameManager::getDificultyY() {
    return clampedSetting("BallsForMediumMode", 0, MAX_BALLS);
}
// The store holds whole seconds, so this and the two getters below can only return whole numbers
// from 0 to 10, despite the float type.
float GameManager::getDificultyTimeEasy() {
    return static_cast<float>(clampedSetting("TimeForEasyMode", 0, MAX_DELIVERY_SECONDS));
}
float GameManager::getDificultyTimeMedium() {
    return static_cast<float>(clampedSetting("TimeForMediumMode", 0, MAX_DELIVERY_SECONDS));
}
float GameManager::getDificultyTimeHard() {
    return static_cast<float>(clampedSetting("TimeForHardMode", 0, MAX_DELIVERY_SECONDS));
}
// The upper bound keeps an innings affordable at full energy: a stored cost of 150 becomes 100,
// which tryStartInnings() can still take from a full player.
int GameManager::GET_ENERGY_PER_LIFE_CH() {
    return clampedSetting("EnergylossperplayV19_ch", 0, GET_MAX_LIVES());
}
int GameManager::GET_ENERGY_PER_LIFE_EL() {
    return clampedSetting("EnergylossperplayV19_el", 0, GET_MAX_LIVES());
}
// A constant, not a stored setting. It bounds the energy getters here as well as the stored energy
// itself, so changing it moves the clamps, the daily fill and the point where timed refills stop.
int GameManager::GET_MAX_LIVES() {
    return 100;
}
// The amount for one whole period. With 10 per 120 seconds, energy 50 and a period begun 300
// seconds ago, checkMyDateTime() counts two refills, stores 70 and keeps the remaining 60 seconds
// towards the next.
int GameManager::GET_ENERGY_PER_REFILL() {
    return clampedSetting("EnergyRefillAmountV19", 0, GET_MAX_LIVES());
}
// Zero is a valid result and turns timed refills off: checkMyDateTime() grants none and
// getSecondsToNextRefill() returns -1. A missing or negative setting ends up the same way.
int GameManager::GET_TIME_FOR_ONE_ENERGY_REFILL() {
    return clampedSetting("EnergyRefillSecondsV19", 0, MAX_REFILL_SECONDS);
}
int GameManager::GET_COINS_FOR_FULL_ENERGY() {
    return clampedSetting("CoinsForFullEnergy", 0, MAX_COINS);
}
int GameManager::GET_COINS_FOR_SAVE_ME() {
    return clampedSetting("CoinsForSaveMe", 0, MAX_COINS);
}
int GameManager::GET_ENERGY_PER_VIDEO() {
    return clampedSetting("EnergyRefillOnVideo", 0, GET_MAX_LIVES());
}
// Like the other switches read here, it is false while its key is missing.
bool GameManager::isIncentVideoOn() {
    return getGameDataBOOL("IncentOn");
}
int GameManager::getPlayAddCounter() {
    return clampedSetting("AdsOnRetryCounter", 0, MAX_AD_COUNTER);
}
bool GameManager::isPlayAddFirstParse() {
    return getGameDataBOOL("isAdsFirstTimeOff");
}
int GameManager::getSaveMeCount() {
    return clampedSetting("SaveMeCount", 0, MAX_SAVE_ME_OFFERS);
}
bool GameManager::isBee7Enabled() {
    return getGameDataBOOL("isBee7SDKOn");
}

// Overwrites whatever is stored under these keys, the player's energy included. Each setter
// commits separately, so an interruption part way leaves a mixture of old and new values. Where a
// key occurs twice, the later call decides, so the order of the lines matters.
void GameManager::resetJsonForiOS() {
    setGameDataInt("SaveMeCount", 152);
    setGameDataInt("AdsOnRetryCounter", 2);
    setGameDataInt("GDS_TR_LIVES2V19", 100);
    setGameDataString("Target", "ps");
    setGameDataString("Versionno", "1.0.0");
    setGameDataInt("VerstionCode", 2);
    setGameDataBOOL("IncentOn", true);
    setGameDataBOOL("interstitialOn", true);
    setGameDataInt("Interstitialdelay", 60);
    setGameDataBOOL("IncentPokktOn", true);
    setGameDataBOOL("IncentAdcolonyOn", true);
    setGameDataBOOL("IntFacebookOn", false);
    setGameDataBOOL("IntAdmobOn", false);
    setGameDataBOOL("IntChartboostOn", false);
    setGameDataBOOL("IntAdcolonyOn", false);
    setGameDataBOOL("IntInmobiOn", false);
    setGameDataBOOL("IntIronsourceOn", false);
    setGameDataBOOL("MediationAdmobOn", true);
    setGameDataBOOL("MediationVenisoOn", false);
    setGameDataBOOL("NativeFacebookOn", false);
    setGameDataBOOL("NativeGreedyOn", false);
    setGameDataBOOL("AnalyticsFlurryOn", true);
    setGameDataBOOL("AnalyticsGoogleOn", true);
    setGameDataBOOL("AnalyticsFuseboxxOn", false);
    setGameDataBOOL("SocialWrapperOn", false);
    setGameDataBOOL("SvLeaderboard", false);
    setGameDataBOOL("SvAchievements", false);
    setGameDataBOOL("SvChallengesOn", false);
    setGameDataBOOL("SavemeIncentOn", true);
    setGameDataBOOL("SavemecurrencyOn", true);
    setGameDataInt("Savemecurrencyvalue", 500);
    setGameDataInt("SavemecurrencyIncrvalue", 500);
    setGameDataBOOL("SavetimerOn", true);
    setGameDataInt("Savemetime", 10);
    setGameDataBOOL("EnergyOn", true);
    setGameDataInt("EnergylossperplayV19", 10);
    setGameDataInt("EnergygainperminV19", 1);
    setGameDataInt("SecondsToRefillOneEnergyV19", 60);
    setGameDataBOOL("EnergyIncentVideoOn", true);
    setGameDataInt("Energyrefillcurrencyvalue", 500);
    setGameDataBOOL("Updatemandatory", false);
    setGameDataBOOL("Showupdatemessage", false);
    setGameDataString("Updatemessage", "Lots of new feature in the latest build! please update the game");
    setGameDataBOOL("DailyloginbonusOn2", true);
    setGameDataBOOL("DailyloginbonusOn", true);
    setGameDataInt("Startspeed", 3);
    setGameDataInt("groundSpeedConstant", 5);
    setGameDataInt("AirSpeedConstant", 8);
    setGameDataInt("SpeedIncr", 1);
    setGameDataBOOL("is9GameOn", false);
    setGameDataInt("sv_delta", 20);
    setGameDataInt("sv_epsilon", 10);
    setGameDataBOOL("Incent79On", true);
    setGameDataBOOL("IncentSuperSonicOn", true);
    setGameDataBOOL("isScoreVaneOn", true);
    setGameDataString("SV_BASE_URL", "https://" CRICKET_SCORE_SERVICE_HOST "/v1/app/");
    setGameDataBOOL("crossPromoOn", true);
    setGameDataString("crossPromoPath",
                      "https://" CRICKET_CROSS_PROMO_HOST "/tolmekgames/games/crosspromotion/");
    setGameDataString("crossPromoPackage",
                      "com.pellowgames.luckystars,com.tolmek.spincricket,com.tolmek.herochallenge");
    // These two work as a pair: 10 energy every 120 seconds takes a player from 0 to 100 in ten
    // periods, or 20 minutes.
    setGameDataInt("EnergyRefillAmountV19", 10);
    setGameDataInt("EnergyRefillSecondsV19", 120);
    // Replaces the 10 written to this key above, leaving 30.
    setGameDataInt("EnergylossperplayV19", 30);
    setGameDataInt("energyOnInApp", 100);
    // This is the key getEnergy() reads, and 50 replaces the 100 written above. The day stamp is
    // not touched, so a first check on a new local date still fills energy to the maximum.
    setGameDataInt("GDS_TR_LIVES2V19", 50);
    setGameDataBOOL("enableCrossPromoGames", true);
    setGameDataInt("cp_session_freq", 5);
    setGameDataInt("cp_retry_freq", 5);
    setGameDataBOOL("cp_enable_start", true);
    setGameDataBOOL("cp_enable_retry", true);
    setGameDataBOOL("cp_enable_end", true);
    setGameDataInt("cross_promo_day", 0);
    setGameDataInt("user_session", 0);
    setGameDataInt("cp_start_session", 2);
}
