// The app's Java side in the browser: every Java method the game calls, with the names and signatures
// of the phone's NativeUtils and UtilActivity, for a player in a browser, as the desktop's Java side
// does it. Ads and videos are short messages and delays, purchases credit their coins to the store,
// game services (sign-in, achievements, leaderboards) and analytics live in files of the player's data
// folder, links are logged and never opened, and no phone apps are installed.
//
// The web host's stand-in for the Java VM calls has() and call() (engine/backend/web/web_java_vm.cpp);
// results come back through the exported native callbacks, as a phone's Java side calls them.
"use strict";

function createJavaSide(Module) {
  const NATIVE_UTILS = "com/zelvorant/utils/NativeUtils";
  const UTIL_ACTIVITY = "com/zelvorant/utils/UtilActivity";
  const AD_MILLIS = 1500;
  const VIDEO_MILLIS = 2000;
  const SIGN_IN_MILLIS = 500;
  const PURCHASE_MILLIS = 300;
  const OFFER_WALL_MILLIS = 2000;
  const OFFER_WALL_REWARD = 50;
  const VERSION_CODE = 19;
  const COINS_KEY = "CurrentCurrencyAmountV19";
  const OFFER_WALL_KEY = "isBee7WallVisible";
  const PACKS = [5000, 12000, 25000];
  const DATA_DIR = "/data";
  const SETTINGS_FILE = "/java/settings.properties";
  const INT_MAX = 2147483647;

  // ---- The game's services (platform/web/web_natives.cpp) -------------------------------------------
  const native = {
    getInt: (key) => Module.ccall("cricket_web_get_int", "number", ["string"], [key]),
    getBool: (key) => Module.ccall("cricket_web_get_bool", "number", ["string"], [key]) !== 0,
    setInt: (key, value) => Module.ccall("cricket_web_set_int", "number", ["string", "number"], [key, value]) !== 0,
    setBool: (key, value) =>
      Module.ccall("cricket_web_set_bool", "number", ["string", "number"], [key, value ? 1 : 0]) !== 0,
    setString: (key, value) =>
      Module.ccall("cricket_web_set_string", "number", ["string", "string"], [key, value]) !== 0,
    showMessage: (text) => Module.ccall("cricket_web_show_message", null, ["string"], [text]),
    endGame: () => Module.ccall("cricket_web_end_game", null, [], []),
  };
  // The Java side's callbacks into the game, exported under the JNI naming rule.
  const callback = (name, ...args) => {
    const env = 0;  // the callbacks take no environment from their caller
    Module["_Java_com_zelvorant_utils_NativeUtils_" + name](env, 0, ...args);
  };
  const later = (millis, task) => setTimeout(task, millis);
  const log = (text) => console.info("[java] " + text);
  const notKept = (kept) => (kept ? "" : " for this page only (the store cannot be written)");
  // Link and id texts come from outside: control characters are not echoed.
  const printable = (text) => String(text === null || text === undefined ? "" : text).replace(/[\u0000-\u001f\u007f]/g, "?");

  // ---- Files of the data folder ----------------------------------------------------------------------
  const readText = (path) => {
    try {
      return Module.FS.readFile(path, { encoding: "utf8" });
    } catch (e) {
      return null;
    }
  };
  // Properties files: "key=value" lines, "#" comments.
  const parseProperties = (text) => {
    const out = new Map();
    for (const raw of (text || "").split(/\r?\n/)) {
      const line = raw.trim();
      if (line === "" || line.startsWith("#") || line.startsWith("!")) continue;
      const at = line.search(/[=:]/);
      if (at < 0) out.set(line, "");
      else out.set(line.slice(0, at).trim(), line.slice(at + 1).trim());
    }
    return out;
  };
  const loadProperties = (name) => parseProperties(readText(DATA_DIR + "/" + name));
  const saveProperties = (name, properties) => {
    const lines = [...properties.entries()].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)).map(([k, v]) => k + "=" + v);
    try {
      Module.FS.writeFile(DATA_DIR + "/" + name, lines.join("\n") + "\n");
    } catch (e) {
      log("cannot write " + name + ": " + e);
    }
  };
  const addCoins = (balance, amount) => Math.max(0, Math.min(INT_MAX, Math.max(0, balance) + amount));

  // ---- Game services, in "game_services.properties" ------------------------------------------------
  const SERVICES = "game_services.properties";
  const services = {
    isSignedIn: () => loadProperties(SERVICES).get("signedIn") === "true",
    setSignedIn: (signedIn) => {
      const p = loadProperties(SERVICES);
      p.set("signedIn", String(signedIn));
      saveProperties(SERVICES, p);
    },
    unlock: (id) => {
      const p = loadProperties(SERVICES);
      p.set("achievement." + id, "unlocked");
      saveProperties(SERVICES, p);
    },
    increment: (id, steps) => {
      if (steps <= 0) {
        log("achievement " + id + ": ignored " + steps + " steps");
        return;
      }
      const p = loadProperties(SERVICES);
      const now = Number.parseInt(p.get("steps." + id) || "0", 10) || 0;
      p.set("steps." + id, String(Math.min(INT_MAX, now + steps)));
      saveProperties(SERVICES, p);
    },
    submit: (id, score) => {
      const p = loadProperties(SERVICES);
      const best = p.has("leaderboard." + id) ? Number(p.get("leaderboard." + id)) : -Infinity;
      if (score > best) {
        p.set("leaderboard." + id, String(score));
        saveProperties(SERVICES, p);
      }
    },
    unlockedCount: () => [...loadProperties(SERVICES).keys()].filter((k) => k.startsWith("achievement.")).length,
    describe: (prefix, onlyId) => {
      const lines = [];
      for (const [key, value] of [...loadProperties(SERVICES).entries()].sort()) {
        if (!key.startsWith(prefix)) continue;
        const id = key.slice(prefix.length);
        if (onlyId === null || onlyId === id) lines.push(id + ": " + value);
      }
      return lines.length ? lines.join("\n") : "(none yet)";
    },
  };

  // ---- Analytics: one line per event in "analytics.log" --------------------------------------------
  const clean = (text) =>
    String(text === null || text === undefined ? "" : text)
      .replace(/\\/g, "\\\\").replace(/\t/g, "\\t").replace(/\n/g, "\\n").replace(/\r/g, "\\r");
  const analytics = (event, parameter, value) => {
    let line = new Date().toISOString() + "\t" + clean(event);
    if (parameter !== null) line += "\t" + clean(parameter) + "=" + clean(value);
    const path = DATA_DIR + "/analytics.log";
    try {
      const stream = Module.FS.open(path, "a");
      const bytes = new TextEncoder().encode(line + "\n");
      Module.FS.write(stream, bytes, 0, bytes.length);
      Module.FS.close(stream);
    } catch (e) {
      log("cannot append to the analytics log: " + e);
    }
  };

  // ---- The offer wall: open, then a reward after a moment unless closed first ------------------------
  let offerWallOpened = 0;
  const offerWall = {
    open: () => {
      if (native.getBool(OFFER_WALL_KEY)) return;
      native.setBool(OFFER_WALL_KEY, true);
      const opened = ++offerWallOpened;
      native.showMessage("Offer wall: completing an offer...");
      log("offer wall opened");
      later(OFFER_WALL_MILLIS, () => {
        if (opened !== offerWallOpened || !native.getBool(OFFER_WALL_KEY)) return;
        native.setBool(OFFER_WALL_KEY, false);
        const kept = native.setInt(COINS_KEY, addCoins(native.getInt(COINS_KEY), OFFER_WALL_REWARD));
        log("offer wall done: " + OFFER_WALL_REWARD + " coins credited" + notKept(kept));
        callback("onUpdateMyCricCoins");
      });
    },
    close: () => {
      if (!native.getBool(OFFER_WALL_KEY)) return;
      native.setBool(OFFER_WALL_KEY, false);
      ++offerWallOpened;
      log("offer wall closed");
    },
  };

  // ---- The tunable settings, written into the store at every start ----------------------------------
  const DIVISORS = new Set(["EnergyRefillSecondsV19", "AdsOnRetryCounter"]);
  const typed = (text) => {
    if (text === "true" || text === "false") return text === "true";
    if (/^[+-]?\d{1,10}$/.test(text)) {
      const n = Number.parseInt(text, 10);
      if (n >= -2147483648 && n <= INT_MAX) return n;
    }
    return text;
  };
  const writeSettings = () => {
    const builtIn = parseProperties(readText(SETTINGS_FILE));
    if (builtIn.size === 0) log("the built-in settings file is missing from the page's data");
    let kept = 0;
    let isBee7SDKOn = false;
    for (const [key, text] of builtIn) {
      const value = typed(text);
      if ((typeof value === "number" && (value < 0 || (value === 0 && DIVISORS.has(key))))) {
        log("setting " + key + "=" + text + " refused (out of range), not written");
        continue;
      }
      let ok;
      if (typeof value === "boolean") ok = native.setBool(key, value);
      else if (typeof value === "number") ok = native.setInt(key, value);
      else ok = native.setString(key, value);
      kept += ok ? 1 : 0;
      if (key === "isBee7SDKOn") isBee7SDKOn = value === true;
    }
    if (kept === builtIn.size) console.debug("[java] settings written to the store: " + kept + " keys");
    else log("settings set for this page only: " + (builtIn.size - kept) + " of " + builtIn.size + " keys not kept");
    return isBee7SDKOn;
  };

  // The cross-promotion schedule: "installed_day" (local day of the first start), "cross_promo_day"
  // (today) and "user_session" (starts so far), days counted from 1970-01-01.
  const updateCrossPromoCounters = () => {
    const now = new Date();
    const day = Math.floor(Date.UTC(now.getFullYear(), now.getMonth(), now.getDate()) / 86400000);
    if (native.getInt("installed_day") <= 0) {
      native.setInt("installed_day", day);
      const pad = (n) => String(n).padStart(2, "0");
      native.setString("installed", now.getFullYear() + "-" + pad(now.getMonth() + 1) + "-" + pad(now.getDate()));
    }
    native.setInt("cross_promo_day", day);
    const sessions = Math.max(0, native.getInt("user_session"));
    native.setInt("user_session", sessions === INT_MAX ? sessions : sessions + 1);
  };

  const deviceId = () => {
    const p = loadProperties("device.properties");
    let id = p.get("deviceId");
    if (!id) {
      const bytes = crypto.getRandomValues(new Uint8Array(16));
      bytes[6] = (bytes[6] & 0x0f) | 0x40;
      bytes[8] = (bytes[8] & 0x3f) | 0x80;
      const hex = [...bytes].map((b) => b.toString(16).padStart(2, "0")).join("");
      id = hex.slice(0, 8) + "-" + hex.slice(8, 12) + "-" + hex.slice(12, 16) + "-" + hex.slice(16, 20) + "-" + hex.slice(20);
      p.set("deviceId", id);
      saveProperties("device.properties", p);
    }
    return id;
  };

  // ---- The methods, by class and name + JNI signature ----------------------------------------------
  const S = "Ljava/lang/String;";
  const methods = {
    [NATIVE_UTILS]: {
      "isSignedIn()Z": () => services.isSignedIn(),
      "gameServicesSignIn()V": () =>
        later(SIGN_IN_MILLIS, () => {
          services.setSignedIn(true);
          log("signed in to the local game services");
          callback("notifySignedIn");
        }),
      "gameServicesSignOut()V": () => services.setSignedIn(false),
      [`submitScore(${S}J)V`]: (id, score) => services.submit(id, score),
      [`unlockAchievement(${S})V`]: (id) => services.unlock(id),
      [`incrementAchievement(${S}I)V`]: (id, steps) => services.increment(id, steps),
      "showAchievements()V": () => {
        log("achievements:\n" + services.describe("achievement.", null));
        native.showMessage("Achievements unlocked: " + services.unlockedCount());
      },
      [`showLeaderboard(${S})V`]: (id) => log("leaderboard " + printable(id) + ":\n" + services.describe("leaderboard.", id)),
      "showLeaderboards()V": () => log("leaderboards:\n" + services.describe("leaderboard.", null)),
      "GetNextAchievementNumber()I": () => services.unlockedCount() + 1,
      [`LogFlurryEvent(${S})V`]: (event) => analytics(event, null, null),
      [`LogFlurryEventParam(${S}${S}J)V`]: (event, parameter, value) => analytics(event, parameter, String(value)),
      [`LogFlurryEventParamString(${S}${S}${S})V`]: (event, parameter, value) => analytics(event, parameter, value),
      "showFullScreenAd(I)V": (type) => {
        native.showMessage("Advertisement");
        log("full-screen ad shown (type " + type + ")");
        later(AD_MILLIS, () => callback("notifyOnAdmCompleted"));
      },
      "showAd()V": () => log("banner ad shown"),
      "hideAd()V": () => log("banner ad hidden"),
      "isVideoAvailable()Z": () => true,
      [`playVideo(${S})V`]: () => {
        native.showMessage("Playing a rewarded video...");
        later(VIDEO_MILLIS, () => callback("onVideoPlayed"));
      },
      "inAppPayment(I)V": (pack) => {
        if (!(pack >= 0 && pack < PACKS.length)) {
          log("purchase refused: there is no pack " + pack);
          return;
        }
        native.showMessage("Buying " + PACKS[pack] + " coins...");
        later(PURCHASE_MILLIS, () => {
          const kept = native.setInt(COINS_KEY, addCoins(native.getInt(COINS_KEY), PACKS[pack]));
          log("purchase of pack " + pack + ": " + PACKS[pack] + " coins credited" + notKept(kept));
          callback("onResultInAppRefillEnergy");
        });
      },
      [`showMyCustomDialogue(${S})V`]: (text) => native.showMessage(text === null ? "" : text),
      // Store links are shown for the player to open; the page opens nothing itself.
      [`openMyUrl(${S})V`]: (url) => log("Store page: " + printable(url)),
      [`appInstalledOrNot(${S})Z`]: () => false,
      "isAnyIncentAppAvailable()Z": () => false,
      [`installIncentApp(${S})V`]: (id) => log("App to install: " + printable(id)),
      [`OpenApp(${S})V`]: (id) => log("App to open: " + printable(id)),
      "shareBranchLink()V": () => log("Share: come and bat with me in Cricket!"),
      [`showShare(${S}J)V`]: (text, score) => log("Share: I scored " + score + " in Cricket!"),
      "exitGame()V": () => native.endGame(),
      [`getDeviceID()${S}`]: () => deviceId(),
      [`getLocalizedString([B)${S}`]: (bytes) => (bytes ? new TextDecoder().decode(new Uint8Array(bytes)) : ""),
      "IsBlurrSupported()I": () => 0,
      "getCurrentVersionCode()I": () => VERSION_CODE,
      "setEnergyFullNotification()V": () => log("energy-full notification noted"),
    },
    [UTIL_ACTIVITY]: {
      // Run once the store is open, before the first frame.
      "onStart()V": () => {
        const offers = writeSettings();
        updateCrossPromoCounters();
        if (offers) later(OFFER_WALL_MILLIS, () => callback("onBee7OffersAvailable", 1));
      },
      "showBee7GameWallImpression()V": () => offerWall.open(),
      "closeBee7Wall()V": () => offerWall.close(),
      "closeBee7OnBackButton()V": () => offerWall.close(),
      "shareBranchLink()V": () => log("Share: come and bat with me in Cricket!"),
    },
  };

  return {
    // The class at classPath exists (method null), or its static method with that JNI signature.
    has(classPath, method, signature) {
      const cls = methods[classPath];
      if (!cls) return false;
      return method === null || Object.prototype.hasOwnProperty.call(cls, method + signature);
    },
    // Calls the method with the arguments as JSON values (texts, numbers, booleans, byte arrays).
    call(classPath, method, signature, args) {
      return methods[classPath][method + signature](...args);
    },
  };
}

if (typeof module !== "undefined") module.exports = { createJavaSide };
