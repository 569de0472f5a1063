// GameManager's calls into the Java side: each is one call of the bridge's plain functions.

#include "bridge/native_utils.h"
#include "bridge/platform_calls.h"
#include "engine/log.h"
#include "state/game_manager.h"

// A null text is replaced by an empty string, so the bridge call never receives a null pointer
// from here.
void GameManager::_showCustomAlert(const char* text) {
    showMyCustomDialogue(text ? text : "");
}

// With the isPlayAddFirstParse() setting on, the first call after loadGameData() has cleared the
// flag sets it and returns without an ad; later calls reach the bridge. With the setting off, the
// flag is neither read nor written, and no request is held back here.
void GameManager::_showFullScreenAd(int type) {
    if (isPlayAddFirstParse() && !getGameDataBOOL(KEY_ADS_FIRST_TIME_OFF)) {
        setGameDataBOOL(KEY_ADS_FIRST_TIME_OFF, true);
        return;
    }
    showFullScreenAd(type);
}

void GameManager::_playVideo(const char* name) {
    playVideo(name);
}

bool GameManager::_isVideoAvailable() {
    return isVideoAvailable();
}

void GameManager::_inAppPayment(int pack) {
    inAppPayment(pack);
}

void GameManager::_openMyUrl(const char* url) {
    openMyUrl(url);
}

bool GameManager::_appInstalledOrNot(const char* packageId) {
    return appInstalledOrNot(packageId);
}

void GameManager::_showBee7GameWallImpression() {
    showBee7GameWallImpression();
}

void GameManager::_closeBee7Wall() {
    closeBee7Wall();
}

void GameManager::flurryLogEvent(const char* event) {
    NativeUtils::LogFlurryEvent(event);
}

void GameManager::flurryLogEventParam(const char* event, const char* key, int value) {
    // Formatting a null pointer with %s is undefined behaviour, so the log line gets empty strings
    // instead; the bridge call below still receives the pointers as they came, null included.
    engine::logInfo("analytics", "flurryLogEventParam called: %s / %s = %d", event ? event : "",
                    key ? key : "", value);
    NativeUtils::LogFlurryEventParam(event, key, value);
}

void GameManager::flurryLogEventParamString(const char* event, const char* key, const char* value) {
    engine::logInfo("analytics", "flurryLogEventParamString called: %s / %s = %s", event ? event : "",
                    key ? key : "", value ? value : "");
    NativeUtils::LogFlurryEventParamString(event, key, value);
}
