// Coins and energy: the two resources, their stored form and the refill rules, on the engine's clock.

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/store.h"
#include "state/game_manager.h"

namespace {

constexpr const char* KEY_COINS = "CurrentCurrencyAmountV19";
// The stored energy; the key's spelling is fixed by the stored files.
constexpr const char* KEY_ENERGY = "GDS_TR_LIVES2V19";
constexpr const char* KEY_PERIOD_START = "GDS_START_NEW_TIMERV19";
constexpr const char* KEY_DAY_STAMP = "GDS_CURR_TIMESTAMP_LOCAL";

int64_t nowSeconds() {
    return static_cast<int64_t>(engine::clock().now());
}

// The local calendar date of a time, comparable as a whole (year, then month, then day).
std::tuple<int, int, int> localDate(int64_t seconds) {
    const auto date = engine::clock().localTime(static_cast<std::time_t>(seconds));
    return {date.year, date.month, date.day};
}

// Stored times beyond about 35,000 years either side of 1970 are not times: left as they are, the
// differences and calendar dates taken from them would overflow.
constexpr int64_t MAX_STORED_SECONDS = int64_t{1} << 40;

// Stored times are decimal seconds since 1970; anything unparsable or out of range reads as 0.
int64_t parseSeconds(const std::string& text) {
    if (text.empty()) return 0;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return 0;
    if (errno == ERANGE || value > MAX_STORED_SECONDS || value < -MAX_STORED_SECONDS) {
        engine::log("energy", "stored time \"%s\" is out of range: read as 0", text.c_str());
        return 0;
    }
    return static_cast<int64_t>(value);
}

std::string formatSeconds(int64_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64, seconds);
    return text;
}

int clampEnergy(int64_t energy) {
    return static_cast<int>(std::clamp<int64_t>(energy, 0, GameManager::GET_MAX_LIVES()));
}

int clampCoins(int64_t coins) {
    return static_cast<int>(std::clamp<int64_t>(coins, 0, INT_MAX));
}

// Energy and the start of its refill period change together: a kill between two writes would count
// the time before a spend (or a refill) towards the next refill.
engine::StoreWrite commitEnergy(int64_t energy, int64_t periodStart) {
    engine::KeyValueStore::Transaction writes;
    writes.setIntegerForKey(KEY_ENERGY, clampEnergy(energy));
    writes.setStringForKey(KEY_PERIOD_START, formatSeconds(periodStart));
    const engine::StoreWrite result = engine::KeyValueStore::getInstance().commit(writes);
    if (!engine::isStored(result)) {
        engine::log("energy", "energy %lld was not stored", static_cast<long long>(clampEnergy(energy)));
    }
    return result;
}

}  // namespace

int GameManager::getCurrency() {
    return clampCoins(getGameDataInt(KEY_COINS));
}

engine::StoreWrite GameManager::reportCoins(engine::StoreWrite write, const char* format, int n) {
    if (!engine::isStored(write)) {
        _showCustomAlert(NOT_SAVED_MESSAGE);
        return write;
    }
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    _showCustomAlert(text);
    return write;
}

engine::StoreWrite GameManager::commitCoins(int64_t coins, engine::KeyValueStore::Transaction writes) {
    writes.setIntegerForKey(KEY_COINS, clampCoins(coins));
    const engine::StoreWrite result = engine::KeyValueStore::getInstance().commit(writes);
    if (!engine::isStored(result)) {
        engine::log("coins", "a balance of %lld coins was not stored; nothing was paid or charged",
                    static_cast<long long>(coins));
    }
    return result;
}

engine::StoreWrite GameManager::updateCurrencyIncrease(int n) {
    return updateCurrencyIncreaseWithFlags(n, {});
}

engine::StoreWrite GameManager::updateCurrencyIncreaseWithFlags(int n,
                                                                const std::vector<std::string>& flags) {
    engine::KeyValueStore::Transaction writes;
    for (const std::string& flag : flags) writes.setBoolForKey(flag, true);
    return reportCoins(commitCoins(static_cast<int64_t>(getCurrency()) + n, std::move(writes)),
                       "%d Coins added", n);
}

engine::StoreWrite GameManager::updateCurrencyDecrease(int n) {
    return updateCurrencyDecreaseWithFlags(n, {});
}

engine::StoreWrite GameManager::updateCurrencyDecreaseWithFlags(int n,
                                                                const std::vector<std::string>& flags) {
    engine::KeyValueStore::Transaction writes;
    for (const std::string& flag : flags) writes.setBoolForKey(flag, true);
    return reportCoins(commitCoins(static_cast<int64_t>(getCurrency()) - n, std::move(writes)),
                       "%d Coins consumed", n);
}

engine::StoreWrite GameManager::updateCurrencyDecreaseWithEnergy(int n, int energy) {
    engine::KeyValueStore::Transaction writes;
    writes.setIntegerForKey(KEY_ENERGY, clampEnergy(static_cast<int64_t>(getEnergy()) + energy));
    writes.setStringForKey(KEY_PERIOD_START, formatSeconds(nowSeconds()));
    return reportCoins(commitCoins(static_cast<int64_t>(getCurrency()) - n, std::move(writes)),
                       "%d Coins consumed", n);
}

int GameManager::getEnergy() {
    return clampEnergy(getGameDataInt(KEY_ENERGY));
}

engine::StoreWrite GameManager::updateEnergy(int n) {
    return commitEnergy(static_cast<int64_t>(getEnergy()) + n, nowSeconds());
}

engine::StoreWrite GameManager::consumeTournamentEnergy(int n) {
    const engine::StoreWrite spent = commitEnergy(static_cast<int64_t>(getEnergy()) - n, nowSeconds());
    if (engine::isStored(spent)) checkMyDateTime();
    return spent;
}

void GameManager::checkMyDateTime() {
    const int64_t now = nowSeconds();
    const std::string dayStamp = getGameDataString(KEY_DAY_STAMP);

    // The first check ever, and the first check on a later local calendar date, fill energy.
    const auto today = localDate(now);
    const auto stampDate = localDate(parseSeconds(dayStamp));
    if (dayStamp.empty() || today > stampDate) {
        // The new day and its refill are one write: a stamp kept without the refill loses the day's.
        engine::KeyValueStore::Transaction day;
        day.setStringForKey(KEY_DAY_STAMP, formatSeconds(now));
        day.setIntegerForKey(KEY_ENERGY, GET_MAX_LIVES());
        day.setStringForKey(KEY_PERIOD_START, formatSeconds(now));
        if (!engine::isStored(engine::KeyValueStore::getInstance().commit(day))) {
            engine::log("energy", "the new day's refill was not stored");
            return;
        }
        if (dayStamp.empty()) return;
    } else if (today < stampDate) {
        // A day stamp ahead of the calendar (a clock once set forward) would hold back every daily
        // refill until that date: it grants nothing and restarts at the present.
        setGameDataString(KEY_DAY_STAMP, formatSeconds(now));
    }

    // A stored energy out of range is mended however the check ends.
    const int storedEnergy = getGameDataInt(KEY_ENERGY);
    int64_t energy = clampEnergy(storedEnergy);
    if (storedEnergy != energy) setGameDataInt(KEY_ENERGY, static_cast<int>(energy));
    if (energy >= GET_MAX_LIVES()) return;

    const int64_t period = GET_TIME_FOR_ONE_ENERGY_REFILL();
    if (period <= 0) {
        if (!loggedBadRefillPeriod_) {
            engine::log("energy", "refill period %" PRId64 " s is not positive: no refills by time", period);
            loggedBadRefillPeriod_ = true;
        }
        return;
    }

    const int64_t start = parseSeconds(getGameDataString(KEY_PERIOD_START));
    const int64_t elapsed = now - start;
    if (elapsed < 0) {
        // The clock reads earlier than the period start: nothing is granted and the period restarts.
        setGameDataString(KEY_PERIOD_START, formatSeconds(now));
        return;
    }

    // More refills than the maximum fill energy whatever their size; capping them keeps the product
    // in range for any stored amount.
    const int64_t refills = std::min<int64_t>(elapsed / period, GET_MAX_LIVES());
    // Inside the first period nothing is due and nothing changes (the overlay checks every frame).
    if (refills == 0) return;
    energy += refills * std::max(GET_ENERGY_PER_REFILL(), 0);
    if (energy >= GET_MAX_LIVES()) {
        setGameDataInt(KEY_ENERGY, GET_MAX_LIVES());
        return;
    }
    commitEnergy(energy, now - elapsed % period);
}

int GameManager::getSecondsToNextRefill() {
    const int64_t period = GET_TIME_FOR_ONE_ENERGY_REFILL();
    if (period <= 0 || getEnergy() >= GET_MAX_LIVES()) return -1;
    const int64_t elapsed = nowSeconds() - parseSeconds(getGameDataString(KEY_PERIOD_START));
    if (elapsed < 0) return static_cast<int>(period);
    return static_cast<int>(period - elapsed % period);
}

bool GameManager::tryStartInnings(int mode, const std::function<void()>& openEnergyOverlay) {
    checkMyDateTime();
    // The getters clamp a negative cost to 0, so a start never turns into a refill.
    const int cost = mode == MODE_CHALLENGE ? GET_ENERGY_PER_LIFE_CH() : GET_ENERGY_PER_LIFE_EL();
    if (getEnergy() < cost) {
        if (openEnergyOverlay) openEnergyOverlay();
        return false;
    }
    if (!engine::isStored(consumeTournamentEnergy(cost))) {
        // An innings whose energy was not taken would be free: the player is told and stays put.
        _showCustomAlert(NOT_SAVED_MESSAGE);
        return false;
    }
    gameMode = mode;
    return true;
}
