// Cross-promotion state: the promoted games, their store links and the banner's analytics.

#include <algorithm>
#include <cctype>

#include "engine/log.h"
#include "state/game_manager.h"

namespace {

constexpr GameManager::PromotedGame GAMES[GameManager::PROMOTED_GAME_COUNT] = {
    {"com.tolmek.tilepuzzle", "crosspromo/cp_banner_tlpz.jpg", "CrossPromotion_Tilepuzzle",
     "id=com.tolmek.tilepuzzle&referrer=utm_source%253DCrossPromoKPX%2526utm_medium%253DCPBanner%2526utm_"
     "campaign%253DCPBannerKPX"},
    {"com.tolmek.skyherorun", "crosspromo/cp_banner_skyhero.jpg", "CrossPromotion_SkyHero",
     "id=com.tolmek.skyherorun&referrer=utm_source%3DCrossPromo_KPX%26utm_medium%3DCPBanner_KPX%26utm_"
     "campaign%"
     "3DCrossPromotion_SkyHero"},
    {"com.ferndalesoft.tolmek.kartrace", "crosspromo/cp_banner_kartrace.jpg", "CrossPromotion_KartRace",
     "id=com.ferndalesoft.tolmek.kartrace&referrer=utm_source%3DCrossPromo_KPX%26utm_medium%3DCPBanner_KPX%"
     "26utm_"
     "campaign%3DCrossPromotion_KartRace"},
};

constexpr const char* KEY_STORE_HOST = "cpStoreHost";
constexpr const char* DEFAULT_STORE_HOST = "play.google.com";
constexpr const char* STORE_PATH = "/store/apps/details?";

// A host name of letters, digits, dots and hyphens: nothing that could move the address elsewhere.
bool plainHost(const std::string& host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-';
    });
}

}  // namespace

const GameManager::PromotedGame& GameManager::promotedGame(int index) {
    return GAMES[std::clamp(index, 0, PROMOTED_GAME_COUNT - 1)];
}

std::string GameManager::crossPromoLink(int index) {
    std::string host = getGameDataString(KEY_STORE_HOST);
    if (host.empty()) host = DEFAULT_STORE_HOST;
    return "https://" + host + STORE_PATH + promotedGame(index).query;
}

bool GameManager::openCrossPromoLink(const std::string& url) {
    std::string host = getGameDataString(KEY_STORE_HOST);
    if (host.empty()) host = DEFAULT_STORE_HOST;
    const std::string prefix = "https://" + host + "/";
    if (!plainHost(host) || url.compare(0, prefix.size(), prefix) != 0) {
        engine::log("crosspromo", "store link \"%s\" is not an https address on %s: not opened", url.c_str(),
                    host.c_str());
        return false;
    }
    _openMyUrl(url.c_str());
    return true;
}

void GameManager::_doCPLog(const char* action, const char* game, const char* source, const char* medium,
                           const char* campaign) {
    const char* event = "Cross_Promotion";
    flurryLogEventParamString(event, "cp_type", "InternalCP");
    flurryLogEventParamString(event, "cp_action", action);
    flurryLogEventParamString(event, "cp_game_name", game);
    flurryLogEventParamString(event, "cp_rew_coins", "0");
    flurryLogEventParamString(event, "UTM_Source", source);
    flurryLogEventParamString(event, "UTM_Medium", medium);
    flurryLogEventParamString(event, "UTM_Campaign", campaign);
}

void GameManager::logCrossPromo(const char* action) {
    logCrossPromo(action, cpIndex);
}

void GameManager::logCrossPromo(const char* action, int index) {
    const PromotedGame& game = promotedGame(index);
    _doCPLog(action, game.packageId, "CrossPromoKPX", "CPBanner_KPX", game.campaign);
}
