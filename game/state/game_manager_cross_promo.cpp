// Cross-promotion state: the promoted games, their store links and the banner's analytics.

#include <algorithm>
#include <cctype>

#include "engine/log.h"
#include "state/game_manager.h"

namespace {

// Builds store links for a fixed table of games, opens links that lie on the accepted store host
// and reports banner actions to analytics. crossPromoLink() and openCrossPromoLink() both read the
// host setting through storeHost(), so a link built by the first passes the second's check as long
// as the setting stays the same. A link kept across a change of host is refused.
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

// Longest host name DNS allows.
constexpr size_t MAX_HOST_LENGTH = 253;

// A store host is a domain name: two or more dot-separated labels of letters, digits and inner
// hyphens, none empty, the last of letters only. An address ("127.0.0.1"), a bare name, ".." or
// anything that could move the link elsewhere is not.
bool isStoreHost(const std::string& host) {
    if (host.empty() || host.size() > MAX_HOST_LENGTH) return false;
    size_t labels = 0;
    size_t start = 0;
    while (true) {
        // For "play.google.com" the passes see "play", "google" and "com". No dot follows "com",
        // so it is the last label and may hold letters only. A trailing dot leaves an empty last
        // label, which is refused.
        const size_t dot = host.find('.', start);
        const std::string label =
            host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (label.empty() || label.front() == '-' || label.back() == '-') return false;
        const bool last = dot == std::string::npos;
        // The unsigned type matters: isalpha and isalnum are undefined for the negative values a
        // plain char can hold.
        for (unsigned char c : label) {
            if (last ? !std::isalpha(c) : !(std::isalnum(c) || c == '-')) return false;
        }
        ++labels;
        if (last) break;
        start = dot + 1;
    }
    // A single label such as "localhost" gets through the loop and is refused here.
    return labels >= 2;
}

// The stored store host, or the default (logged once per value) when it is not a domain name.
std::string storeHost(const std::string& stored) {
    if (stored.empty()) return DEFAULT_STORE_HOST;
    if (isStoreHost(stored)) return stored;
    // Holds just the latest refused value, so repeated reads of one bad setting log once, while
    // two bad values in turn log at each change.
    static std::string reported;
    if (reported != stored) {
        engine::log("crosspromo", "store host \"%s\" is not a domain name: using %s", stored.c_str(),
                    DEFAULT_STORE_HOST);
        reported = stored;
    }
    return DEFAULT_STORE_HOST;
}

}  // namespace

const GameManager::PromotedGame& GameManager::promotedGame(int index) {
    // Clamping keeps the reference valid for any index: -1 gives the first game and 3 gives the
    // last.
    return GAMES[std::clamp(index, 0, PROMOTED_GAME_COUNT - 1)];
}

std::string GameManager::crossPromoLink(int index) {
    // The query is appended as it stands in the table, already percent-encoded; encoding it again
    // here would change the referrer.
    return "https://" + storeHost(getGameDataString(KEY_STORE_HOST)) + STORE_PATH + promotedGame(index).query;
}

bool GameManager::openCrossPromoLink(const std::string& url) {
    const std::string host = storeHost(getGameDataString(KEY_STORE_HOST));
    // The closing slash marks the end of the host. Without it, a longer host name that merely
    // begins with the accepted one would match.
    const std::string prefix = "https://" + host + "/";
    // The match is exact and case-sensitive, and a text shorter than the prefix, even an empty
    // one, counts as different.
    if (url.compare(0, prefix.size(), prefix) != 0) {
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
    // The package id serves as the game's name in analytics; source and medium are the same for
    // each game, so the campaign and the id tell them apart.
    _doCPLog(action, game.packageId, "CrossPromoKPX", "CPBanner_KPX", game.campaign);
}
