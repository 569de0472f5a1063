// Typed access to the persistent key-value store, the score fields and the power-up flags.

#include <cstdio>

#include "engine/store.h"
#include "state/game_manager.h"

namespace {

constexpr int LOCK_KEY_LAST_INDEX = 26;

engine::KeyValueStore& store() {
    return engine::KeyValueStore::getInstance();
}

}  // namespace

std::string GameManager::getGameDataString(const char* key) {
    return store().getStringForKey(key, "");
}

int GameManager::getGameDataInt(const char* key) {
    return store().getIntegerForKey(key, 0);
}

bool GameManager::getGameDataBOOL(const char* key) {
    return store().getBoolForKey(key, false);
}

bool GameManager::getGameDataBOOL(const char* key, bool defaultValue) {
    return store().getBoolForKey(key, defaultValue);
}

// Each setter has committed before it returns; the store's flush is kept for the callers' contract.
engine::StoreWrite GameManager::setGameDataString(const char* key, std::string value) {
    const engine::StoreWrite result = store().setStringForKey(key, value);
    store().flush();
    return result;
}

engine::StoreWrite GameManager::setGameDataInt(const char* key, int value) {
    const engine::StoreWrite result = store().setIntegerForKey(key, value);
    store().flush();
    return result;
}

engine::StoreWrite GameManager::setGameDataBOOL(const char* key, bool value) {
    const engine::StoreWrite result = store().setBoolForKey(key, value);
    store().flush();
    return result;
}

int GameManager::getChallengePlayedCount(const char* key) {
    return store().getIntegerForKey(key, 0);
}

void GameManager::setChallengePlayedCount(const char* key, int count) {
    store().setIntegerForKey(key, count);
}

void GameManager::loadGameData() {
    // Every start re-arms the skip of the first full-screen ad of the run.
    setGameDataBOOL(KEY_ADS_FIRST_TIME_OFF, false);
    // The offer wall's flag is the run's: a game ended with the wall open must not start with a wall
    // that is not there (the back key would go to closing it, the Java side would never open it).
    setGameDataBOOL(KEY_OFFER_WALL_VISIBLE, false);
    bestScore = getGameDataInt("points");
    stdValue = getGameDataInt("std");
    plValue = getGameDataInt("pl");
    bestScoreRuns = getGameDataInt("hs");
    firstTime = getGameDataBOOL("firsttime");
}

void GameManager::saveGameData() {
    setGameDataInt("points", bestScore);
    setGameDataInt("std", stdValue);
    setGameDataInt("pl", plValue);
    setGameDataInt("hs", bestScoreRuns);
}

void GameManager::resetGameData() {
    bestScore = 0;
    stdValue = 0;
    plValue = 0;
    bestScoreRuns = 0;
}

bool GameManager::isExtraWicketEnabled() {
    return getGameDataBOOL(KEY_EXTRA_WICKET);
}
void GameManager::setExtraWicketEnable(bool enabled) {
    setGameDataBOOL(KEY_EXTRA_WICKET, enabled);
}
bool GameManager::isEasyBallsEnabled() {
    return getGameDataBOOL(KEY_EASY_BALLS);
}
void GameManager::setEasyBallsEnable(bool enabled) {
    setGameDataBOOL(KEY_EASY_BALLS, enabled);
}
bool GameManager::isScoreMultEnabled() {
    return getGameDataBOOL(KEY_SCORE_MULT);
}
void GameManager::setScoreMultEnable(bool enabled) {
    setGameDataBOOL(KEY_SCORE_MULT, enabled);
}
bool GameManager::isAllFoursEnabled() {
    return getGameDataBOOL(KEY_ALL_FOURS);
}
void GameManager::setAllFoursEnable(bool enabled) {
    setGameDataBOOL(KEY_ALL_FOURS, enabled);
}
bool GameManager::isAllSixesEnabled() {
    return getGameDataBOOL(KEY_ALL_SIXES);
}
void GameManager::setAllSixesEnable(bool enabled) {
    setGameDataBOOL(KEY_ALL_SIXES, enabled);
}

int GameManager::getUnlockedLevel() {
    int unlocked = 0;
    for (int i = 0; i <= LOCK_KEY_LAST_INDEX; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "gamedata_lock_%d", i);
        if (getGameDataBOOL(key)) unlocked = i;
    }
    return unlocked;
}
