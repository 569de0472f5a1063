// The game in a real browser: serves the browser build on a loopback port, opens it in headless
// Chromium and plays it as a player would: the main menu shows (compared with the desktop's picture
// of it), free play starts, the power-up board and the level information are passed, and a swing at
// the wrong moment loses the wicket; Escape, the browser's back button and a hidden page pause the
// innings; coins buy the wicket back, and a reload shows the coins and energy the store kept. Any
// page error, console error or failed request fails the test.
//
//   node browser_test.js BUILD_WEB DESKTOP_MAIN_MENU.png [--screenshots DIR]
//
// With --screenshots it also keeps web_main_menu.png and web_match.png (a ball in flight) in DIR.
//
// Prints what it measured: the page's download size, the time to the first frame, the frame time of
// the match.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { serve } = require("../../platform/web/serve.js");

const puppeteerPath = process.env.CRICKET_PUPPETEER;
const chromium = process.env.CRICKET_CHROMIUM || "/usr/bin/chromium";
const DESIGN = { width: 1136, height: 640 };
// The main menu may differ from the desktop's by anti-aliasing and colour rounding of another GL
// (SwiftShader) and by a moving picture or two: at most this share of pixels may differ by more than
// PIXEL_TOLERANCE in any channel.
const PIXEL_TOLERANCE = 48;
const MAX_DIFFERING_SHARE = 0.03;
// The desktop's picture is frame MENU_FRAME of a fresh start.
const MENU_FRAME = 300;

function fail(message) {
  throw new Error(message);
}

async function main() {
  const [buildDir, desktopMenu] = process.argv.slice(2);
  const shotsAt = process.argv.indexOf("--screenshots");
  const shotsDir = shotsAt > 0 ? process.argv[shotsAt + 1] : null;
  if (!buildDir || !desktopMenu) fail("usage: browser_test.js BUILD_WEB DESKTOP_MAIN_MENU.png [--screenshots DIR]");
  const puppeteer = require(puppeteerPath);
  const site = await serve(buildDir);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "cricket-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
      "--autoplay-policy=no-user-gesture-required", "--disable-gpu-vsync"],
  });
  const problems = [];
  let bytes = 0;
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: DESIGN.width, height: DESIGN.height, deviceScaleFactor: 1 });
    const verbose = process.env.CRICKET_WEB_VERBOSE === "1";
    page.on("console", (m) => {
      if (verbose) console.log("console." + m.type() + ": " + m.text());
      if (m.type() === "error") problems.push("console error: " + m.text());
      // Sound the browser cannot decode or play is a fault of the build's data, not of the page.
      if (m.text().startsWith("[audio] cannot")) problems.push(m.text());
    });
    page.on("pageerror", (e) => problems.push("page error: " + e.message));
    page.on("requestfailed", (r) => problems.push("request failed: " + r.url()));
    // The download: each file the page asked for, once, by its size in the build.
    const fetched = new Set();
    page.on("response", (r) => {
      if (r.status() >= 400) problems.push("HTTP " + r.status() + " for " + r.url());
      const name = new URL(r.url()).pathname;
      if (r.status() !== 200 || fetched.has(name)) return;
      fetched.add(name);
      const file = path.join(buildDir, name);
      if (fs.existsSync(file)) bytes += fs.statSync(file).size;
    });
    const check = () => {
      if (problems.length) fail(problems.join("\n"));
    };
    const state = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._cricket_web_state())));
    const waitFor = async (what, test, seconds) => {
      const end = Date.now() + seconds * 1000;
      for (;;) {
        check();
        const s = await state().catch(() => null);
        if (s && test(s)) return s;
        if (Date.now() > end) fail("timed out waiting for " + what + " (last state " + JSON.stringify(s) + ")");
        await new Promise((r) => setTimeout(r, 50));
      }
    };
    // Clicks the centre of the button showing `picture` (design units, origin bottom left) once it is
    // on screen.
    const press = async (picture, seconds = 10) => {
      if (!(await pressIfShown(picture, seconds))) fail("no button showing " + picture + " on screen");
    };
    const pressIfShown = async (picture, seconds) => {
      const end = Date.now() + seconds * 1000;
      for (;;) {
        check();
        const at = await page.evaluate((p) => {
          const b = JSON.parse(Module.ccall("cricket_web_button", "string", ["string"], [p]));
          if (!b) return null;
          const r = Module.canvas.getBoundingClientRect();
          return { x: r.left + (b.x * r.width) / 1136, y: r.top + ((640 - b.y) * r.height) / 640 };
        }, picture);
        if (at) {
          await page.mouse.click(at.x, at.y);
          return true;
        }
        if (Date.now() > end) return false;
        await new Promise((r) => setTimeout(r, 50));
      }
    };
    const clickDesign = async (x, y) => {
      const at = await page.evaluate((x, y) => {
        const r = Module.canvas.getBoundingClientRect();
        return { x: r.left + (x * r.width) / 1136, y: r.top + ((640 - y) * r.height) / 640 };
      }, x, y);
      await page.mouse.click(at.x, at.y);
    };

    // ---- First start: the main menu ------------------------------------------------------------
    const started = Date.now();
    await page.goto(site.url);
    await page.waitForFunction(() => window.Module && Module._cricket_web_state, { timeout: 60000, polling: 20 });
    await page.waitForFunction(() => JSON.parse(Module.UTF8ToString(Module._cricket_web_state())).frames >= 1,
      { timeout: 60000, polling: 10 });
    const firstFrameMs = Date.now() - started;
    const menu = await waitFor("the main menu", (s) => s.scene === "menu" && s.frames >= MENU_FRAME, 60);
    if (menu.coins !== 500) fail("a first start gives the 500-coin bonus, not " + menu.coins);
    const pageBytes = bytes;
    // The page draws the game's messages over the canvas.
    const message = await page.evaluate(() => document.getElementById("toast").textContent);
    if (!message.includes("500 coins")) fail("the first start's message did not show in the page (\"" + message + "\")");
    // The page's messages are not part of the game's picture.
    await page.evaluate(() => { document.getElementById("toasts").style.visibility = "hidden"; });
    const menuShot = await page.screenshot({ type: "png" });
    const diff = await compare(browser, menuShot, fs.readFileSync(desktopMenu));
    console.log("main menu against the desktop's: " + (diff.share * 100).toFixed(2) + "% of pixels differ by more than " +
      PIXEL_TOLERANCE + " (at most " + MAX_DIFFERING_SHARE * 100 + "%), mean difference " + diff.mean.toFixed(2));
    await page.evaluate(() => { document.getElementById("toasts").style.visibility = ""; });
    if (shotsDir) fs.writeFileSync(path.join(shotsDir, "web_main_menu.png"), menuShot);
    if (diff.size !== "1136x640") fail("the browser's picture is " + diff.size + ", not 1136x640");
    if (diff.share > MAX_DIFFERING_SHARE) {
      fs.writeFileSync("web_main_menu_differs.png", menuShot);
      fail("the main menu differs from the desktop's (the browser's picture: " +
        path.resolve("web_main_menu_differs.png") + ")");
    }

    // ---- Free play to a wicket ----------------------------------------------------------------
    const energySpentBy = Date.now();  // free play spends the innings' energy and starts the refill period
    await press("freeplay.png");
    await waitFor("the match", (s) => s.scene === "match", 10);
    // A first match opens with the in-game help; the power-up board's play button and the level
    // information (a tap goes on) come before the first ball.
    const startBy = Date.now() + 60000;
    let play;
    for (;;) {
      play = await state();
      if (play.balls >= 1) break;
      if (Date.now() > startBy) fail("no ball bowled (last state " + JSON.stringify(play) + ")");
      if (play.levelInfo) {
        await new Promise((r) => setTimeout(r, 900));  // the board has slid in
        await clickDesign(DESIGN.width / 2, DESIGN.height / 2);
        await waitFor("the level information to close", (s) => !s.levelInfo || s.balls >= 1, 10);
      } else if (await pressIfShown("play_button.png", 0.2)) {
        await new Promise((r) => setTimeout(r, 300));
      }
    }
    if (shotsDir) {
      await new Promise((r) => setTimeout(r, 700));  // the ball is in flight
      fs.writeFileSync(path.join(shotsDir, "web_match.png"), await page.screenshot({ type: "png" }));
    }
    // Escape and the browser's back button are the back key: the innings pauses, the back key closes
    // the pause popup again. A hidden page is the background: shown again, the innings is paused. The
    // match takes no back key during its "Ready" and "Go", so a key that came then is given again.
    const backKey = async (how, popup) => {
      for (let attempt = 1; ; ++attempt) {
        await how();
        try {
          await waitFor("popup " + popup + " after " + how.name, (s) => s.popup === popup, 2);
          if (attempt > 1) console.log(how.name + " given " + attempt + " times for popup " + popup);
          break;
        } catch (e) {
          if (attempt === 5) throw e;
        }
      }
      await new Promise((r) => setTimeout(r, 400));  // the popup has come in
    };
    const escape = () => page.keyboard.press("Escape");
    const browserBack = () => page.evaluate(() => history.back());
    const hideAndShow = () => page.evaluate(async () => {
      const set = (hidden) => {
        Object.defineProperty(document, "hidden", { value: hidden, configurable: true });
        Object.defineProperty(document, "visibilityState", { value: hidden ? "hidden" : "visible", configurable: true });
        document.dispatchEvent(new Event("visibilitychange"));
      };
      set(true);
      await new Promise((r) => setTimeout(r, 300));
      set(false);
    });
    await backKey(escape, 1);
    await backKey(escape, 0);
    await backKey(browserBack, 1);
    await backKey(escape, 0);
    await backKey(hideAndShow, 1);
    await backKey(escape, 0);
    // A swing as each ball leaves the bowler is far too early: the ball goes through to the stumps.
    // The browser's animation frames are timed from here to the wicket.
    await page.evaluate(() => {
      window.cricketFrames = [];
      const tick = (t) => {
        window.cricketFrames.push(t);
        if (window.cricketFrames.length < 100000) requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    let balls = play.balls;
    await clickDesign(560, 120);
    const matchStarted = { wall: Date.now(), frames: (await state()).frames };
    const out = await waitFor("a wicket", (s) => {
      if (s.balls !== balls) {
        balls = s.balls;
        clickDesign(560, 120).catch(() => {});
      }
      return s.popup === 2;
    }, 240);
    const matchEnded = { wall: Date.now(), frames: out.frames };
    const frameTimes = await page.evaluate(() => {
      const t = window.cricketFrames;
      const gaps = [];
      for (let i = 1; i < t.length; ++i) gaps.push(t[i] - t[i - 1]);
      gaps.sort((a, b) => a - b);
      return { count: gaps.length, median: gaps[Math.floor(gaps.length / 2)] || 0,
        mean: gaps.reduce((a, b) => a + b, 0) / Math.max(1, gaps.length) };
    });
    console.log("wicket on ball " + out.balls + " after " + out.runs + " runs; coins " + out.coins);
    const gameFrames = matchEnded.frames - matchStarted.frames;
    const gameSeconds = (matchEnded.wall - matchStarted.wall) / 1000;

    // ---- Saved with coins; a reload keeps what the store holds --------------------------------
    // 100 coins buy the wicket back, so the purse is one no first start gives.
    await new Promise((r) => setTimeout(r, 1000));  // the offer has come in
    await press("coin.png");
    const saved = await waitFor("the innings to go on", (s) => s.popup === 0 && s.coins === out.coins - 100, 10);
    await new Promise((r) => setTimeout(r, 500));  // the copy to the browser's storage completes
    await page.reload();
    await page.waitForFunction(() => window.Module && Module._cricket_web_state, { timeout: 60000, polling: 20 });
    const again = await waitFor("the main menu after the reload", (s) => s.scene === "menu" && s.frames >= 30, 60);
    // Energy refills with time: a slow run may see refills fall due between the spend and the reload.
    const settings = fs.readFileSync(path.join(__dirname, "../../platform/java/com/zelvorant/utils/settings.properties"), "utf8");
    const setting = (key) => Number((settings.match(new RegExp("^" + key + "=(\\d+)", "m")) || [])[1]);
    const refills = Math.floor((Date.now() - energySpentBy) / 1000 / setting("EnergyRefillSecondsV19"));
    const mostEnergy = Math.min(100, saved.energy + refills * setting("EnergyRefillAmountV19"));
    if (again.coins !== saved.coins || again.energy < saved.energy || again.energy > mostEnergy) {
      fail("the reload shows " + again.coins + " coins and " + again.energy + "% energy, not the " + saved.coins +
        " coins and " + saved.energy + "% kept (" + mostEnergy + "% after " + refills + " refills)");
    }
    console.log("after the reload: " + again.coins + " coins, " + again.energy + "% energy, as stored");
    check();

    console.log("page download: " + (pageBytes / 1048576).toFixed(2) + " MiB (page, scripts, module and packed data)");
    console.log("first frame: " + firstFrameMs + " ms after the page was asked for");
    console.log("match: " + gameFrames + " game frames in " + gameSeconds.toFixed(1) + " s (" +
      (gameFrames / gameSeconds).toFixed(1) + " a second); animation frames " + frameTimes.median.toFixed(1) +
      " ms median, " + frameTimes.mean.toFixed(1) + " ms mean over " + frameTimes.count + "; the game's work " +
      out.frameMs.toFixed(2) + " ms an animation frame");
    console.log("browser test: passed");
  } finally {
    await browser.close();
    await site.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// Decodes both PNG pictures in a page of the browser and counts the pixels that differ.
async function compare(browser, first, second) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (a, b, tolerance) => {
      const load = (data) => new Promise((resolve, reject) => {
        const image = new Image();
        image.onload = () => resolve(image);
        image.onerror = () => reject(new Error("not a picture"));
        image.src = "data:image/png;base64," + data;
      });
      const [x, y] = await Promise.all([load(a), load(b)]);
      const pixels = (image) => {
        const c = document.createElement("canvas");
        c.width = image.width;
        c.height = image.height;
        const g = c.getContext("2d");
        g.drawImage(image, 0, 0);
        return g.getImageData(0, 0, image.width, image.height).data;
      };
      if (x.width !== y.width || x.height !== y.height) {
        return { size: x.width + "x" + x.height, share: 1, mean: 255 };
      }
      const p = pixels(x), q = pixels(y);
      let differing = 0, total = 0;
      for (let i = 0; i < p.length; i += 4) {
        let worst = 0;
        for (let c = 0; c < 3; ++c) {
          const d = Math.abs(p[i + c] - q[i + c]);
          total += d;
          worst = Math.max(worst, d);
        }
        if (worst > tolerance) ++differing;
      }
      const count = p.length / 4;
      return { size: x.width + "x" + x.height, share: differing / count, mean: total / (count * 3) };
    }, first.toString("base64"), second.toString("base64"), PIXEL_TOLERANCE);
  } finally {
    await page.close();
  }
}

main().catch((error) => {
  console.error("browser test: FAILED: " + error.message);
  process.exit(1);
});
