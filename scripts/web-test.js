// The browser build in Debian's headless Chromium, driven with puppeteer-core (scripts/test-web.sh
// sets it up). Serves the site gzip-compressed as a web server would, then checks:
//   - the page reaches the menu; the figures: first visit's transfer size, navigation to the
//     menu's first frame, the animated menu's frame time p99;
//   - fruitplay.control answers like --control (the same tree for the same scene);
//   - menu -> chooser -> every game through fruitplay.control, each scene's picture against the
//     headless desktop build's shot of the same scene (small differences of drawing allowed);
//   - an emulated finger tap on the menu's start button opens the chooser; two fingers at once
//     upset nothing;
//   - a reload keeps the settings store and the records; offline, the service worker serves the
//     whole site again.
// Usage: node web-test.js SITE_DIR NATIVE_FRUITPLAY ASSETS_DIR OUT_DIR
"use strict";

const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { spawn } = require("child_process");
const readline = require("readline");
const puppeteer = require("puppeteer-core");

const [siteDir, nativeBinary, assetsDir, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error("usage: node web-test.js SITE_DIR NATIVE_FRUITPLAY ASSETS_DIR OUT_DIR");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

let failures = 0;
function check(ok, what) {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (!ok) failures++;
  return ok;
}

// ---- a static server, gzip for everything that gains from it ----
const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
                 ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
                 ".png": "image/png", ".json": "application/json" };
// Compressed once before the first visit, as a server keeps its files precompressed.
const compressed = new Map();
function precompress(dir) {
  for (const name of fs.readdirSync(dir)) {
    const file = path.join(dir, name);
    if (fs.statSync(file).isDirectory()) precompress(file);
    else if (path.extname(file) !== ".png") compressed.set(file, zlib.gzipSync(fs.readFileSync(file), { level: 9 }));
  }
}
function serve() {
  precompress(path.resolve(siteDir));
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://localhost");
    let rel = decodeURIComponent(url.pathname).replace(/^\/+/, "");
    if (rel === "" || rel.endsWith("/")) rel += "index.html";
    const file = path.join(path.resolve(siteDir), path.normalize(rel));
    if (!file.startsWith(path.resolve(siteDir) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      return res.end();
    }
    const ext = path.extname(file);
    let body = fs.readFileSync(file);
    const headers = { "Content-Type": types[ext] || "application/octet-stream", "Cache-Control": "no-cache" };
    if (ext !== ".png" && /\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
      if (!compressed.has(file)) compressed.set(file, zlib.gzipSync(body, { level: 9 }));
      body = compressed.get(file);
      headers["Content-Encoding"] = "gzip";
    }
    headers["Content-Length"] = body.length;
    res.writeHead(200, headers);
    res.end(body);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// ---- the headless desktop build, for the reference shots ----
class NativeSession {
  constructor() {
    this.data = fs.mkdtempSync(path.join(os.tmpdir(), "fruitplay-web-ref-"));
    this.child = spawn(nativeBinary, ["--headless", "--control", "--games", "7", "--assets", assetsDir, "--data", this.data],
                       { stdio: ["pipe", "pipe", "ignore"] });
    this.lines = [];
    this.waiters = [];
    readline.createInterface({ input: this.child.stdout }).on("line", (line) => {
      const w = this.waiters.shift();
      if (w) w(line);
      else this.lines.push(line);
    });
  }
  ask(command) {
    this.child.stdin.write(command + "\n");
    return new Promise((resolve) => {
      if (this.lines.length) resolve(JSON.parse(this.lines.shift()));
      else this.waiters.push((line) => resolve(JSON.parse(line)));
    });
  }
  close() {
    this.child.stdin.end("quit\n");
    fs.rmSync(this.data, { recursive: true, force: true });
  }
}

// ---- the browser ----
async function ask(page, command) {
  return JSON.parse(await page.evaluate((c) => window.fruitplay.control(c), command));
}

async function waitForScene(page, scene, timeoutMs = 20000) {
  await page.waitForFunction((s) => {
    if (!window.Module || !Module.fruitplayDataReady || !window.fruitplay) return false;
    try { return JSON.parse(fruitplay.control("scene")).scene === s; } catch (e) { return false; }
  }, { polling: "raf", timeout: timeoutMs }, scene);
}

// The same walk on either side: one reply per command.
async function walk(askFn, commands) {
  const replies = [];
  for (const c of commands) replies.push(await askFn(c));
  return replies;
}

function visibleNode(tree, picture) {
  return (tree.nodes || []).find((n) => n.visible && n.picture === picture);
}

function centre(node) {
  const [x0, y0, x1, y1] = node.box;
  return [Math.round((x0 + x1) / 2), Math.round((y0 + y1) / 2)];
}

// Frames until a scene other than `from` runs, at most `limit` seconds of frames.
async function untilSceneChanges(askFn, from, limit = 10) {
  for (let i = 0; i < limit * 10; i++) {
    const s = await askFn("scene");
    if (s.scene !== from && !s.transition) return s.scene;
    await askFn("wait 0.1");
  }
  return from;
}

// Compares two PNGs in the page: the share of pixels whose colour differs by more than a small
// amount (anti-aliasing and font hinting differ a little between the GPU and software drawing).
async function difference(page, pngA, pngB) {
  return page.evaluate(async (a, b) => {
    const decode = async (b64) => {
      const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = canvas.getContext("2d");
      g.drawImage(bitmap, 0, 0);
      return g.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const [x, y] = [await decode(a), await decode(b)];
    if (x.width !== y.width || x.height !== y.height) return { sizes: [x.width, x.height, y.width, y.height], share: 1 };
    let off = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      const d = Math.max(Math.abs(x.data[i] - y.data[i]), Math.abs(x.data[i + 1] - y.data[i + 1]),
                         Math.abs(x.data[i + 2] - y.data[i + 2]));
      if (d > 48) off++;
    }
    return { share: off / (x.width * x.height) };
  }, pngA.toString("base64"), pngB.toString("base64"));
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

async function main() {
  const server = await serve();
  // Chinese, as the desktop build without a locale (the headless browser's language is English).
  const url = `http://127.0.0.1:${server.address().port}/?lang=zh`;
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--autoplay-policy=no-user-gesture-required", "--window-size=800,480"],
  });
  const native = new NativeSession();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 480, hasTouch: true });
    const problems = [];
    page.on("pageerror", (e) => problems.push(String(e)));
    page.on("console", (m) => { if (m.type() === "error") problems.push(m.text()); });

    // ---- first visit: transfer size and time to the menu ----
    const cdp = await page.target().createCDPSession();
    await cdp.send("Network.enable");
    let transferred = 0;
    cdp.on("Network.loadingFinished", (e) => { transferred += e.encodedDataLength; });
    await page.goto(url, { waitUntil: "domcontentloaded" });
    await waitForScene(page, "MenuSence", 60000);
    const firstFrameMs = await page.evaluate(() => performance.now());
    await page.evaluate(() => navigator.serviceWorker.ready);
    await new Promise((r) => setTimeout(r, 500));
    check(problems.length === 0, "the page ran without errors " + problems.slice(0, 3).join(" | "));

    // ---- the animated menu's frame time ----
    const frames = await page.evaluate(() => new Promise((resolve) => {
      const times = [];
      let start = 0;
      Module.preMainLoop = () => { start = performance.now(); };
      Module.postMainLoop = () => { times.push(performance.now() - start); };
      setTimeout(() => { Module.preMainLoop = Module.postMainLoop = undefined; resolve(times); }, 5000);
    }));
    const p99 = percentile(frames, 99);
    check(frames.length > 100, `the menu animated (${frames.length} frames in 5 s)`);

    // ---- the control protocol: the same tree as --control ----
    await native.ask("set appUseTime_new 1");
    await ask(page, "set appUseTime_new 1");
    for (let i = 0; i < 200 && (await native.ask("scene")).scene !== "MenuSence"; i++) await native.ask("wait 0.1");
    const menuNative = await native.ask("tree");
    // The menu was built before the dialog flag was set: a reload builds it as the native one.
    await page.reload({ waitUntil: "domcontentloaded" });
    await waitForScene(page, "MenuSence");
    const stored = await ask(page, "settings");
    check(stored.settings && stored.settings.appUseTime_new >= 1, "a reload keeps the settings store");
    await page.evaluate(() => Module.pauseMainLoop());
    await ask(page, "frames 1");
    const menuWeb = await ask(page, "tree");
    const shape = (t) => (t.nodes || []).map((n) => [n.type, n.picture, n.text].join("|")).join("\n");
    check(menuWeb.ok && shape(menuWeb) === shape(menuNative), "fruitplay.control(\"tree\") lists the nodes --control lists");

    // ---- menu -> chooser -> every game, against the desktop's pictures ----
    const compare = async (label) => {
      const nativeShot = path.join(outDir, `desktop-${label}.png`);
      await native.ask("frames 1");
      await native.ask(`shot ${nativeShot}`);
      await ask(page, "frames 1");
      const webShot = Buffer.from(await page.screenshot({ clip: { x: 0, y: 0, width: 800, height: 480 } }));
      fs.writeFileSync(path.join(outDir, `web-${label}.png`), webShot);
      const d = await difference(page, webShot, fs.readFileSync(nativeShot));
      check(d.share <= 0.06, `${label}: the picture matches the desktop's (${(100 * d.share).toFixed(2)}% of pixels differ)`);
    };
    await compare("menu");
    const both = async (command) => { const r = await native.ask(command); await ask(page, command); return r; };
    let games = 0;
    for (let entry = 1; entry <= 7; entry++) {
      await both(`set savedItemNo ${entry}`);
      const menu = await native.ask("tree");
      const start = visibleNode(menu, "btn_start1.png");
      if (!check(start, "the menu shows its start button")) break;
      await both(`tap ${centre(start).join(" ")}`);
      const chooserScene = await untilSceneChanges(native.ask.bind(native), "MenuSence");
      await untilSceneChanges((c) => ask(page, c), "MenuSence");
      if (entry === 1) {
        check(chooserScene === "GateSence", `the start button opens the chooser (${chooserScene})`);
        await compare("chooser");
      }
      const chooser = await native.ask("tree");
      const gate = visibleNode(chooser, `gate${entry}.png`);
      if (!check(gate, `the chooser shows entry ${entry}`)) continue;
      await both(`tap ${centre(gate).join(" ")}`);
      const gameNative = await untilSceneChanges(native.ask.bind(native), "GateSence");
      const gameWeb = await untilSceneChanges((c) => ask(page, c), "GateSence");
      if (check(gameWeb === gameNative && gameWeb !== "GateSence", `entry ${entry} opens ${gameNative} (web: ${gameWeb})`)) {
        games++;
        await both("wait 1");
        await compare(`game${entry}`);
      }
      // Back to the menu the way a child would: the back key until the menu shows.
      for (let i = 0; i < 6; i++) {
        if ((await native.ask("scene")).scene === "MenuSence") break;
        await both("key back");
        await untilSceneChanges(native.ask.bind(native), "?", 0.5);
        await both("wait 1");
      }
      for (let i = 0; i < 6 && (await ask(page, "scene")).scene !== "MenuSence"; i++) {
        await ask(page, "key back");
        await ask(page, "wait 1");
      }
    }
    check(games === 7, `every game opened in the browser (${games} of 7)`);
    await page.evaluate(() => Module.resumeMainLoop());

    // ---- emulated touch on the running page ----
    await waitForScene(page, "MenuSence");
    await new Promise((r) => setTimeout(r, 1000));   // the menu's entrance animation
    const menu = await ask(page, "tree");
    const start = visibleNode(menu, "btn_start1.png");
    if (check(start, "the menu shows its start button for the finger")) {
      const [x, y] = centre(start);
      await page.touchscreen.tap(x, 480 - y);   // design units are bottom-up, the page top-down
      await waitForScene(page, "GateSence", 10000).then(() => check(true, "a finger tap opens the chooser"),
                                                     () => check(false, "a finger tap opens the chooser"));
      // Two fingers at once (a pinch on the chooser) upset nothing.
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: 300, y: 240, id: 1 }, { x: 500, y: 240, id: 2 }] });
      await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: 280, y: 240, id: 1 }, { x: 520, y: 240, id: 2 }] });
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      await new Promise((r) => setTimeout(r, 500));
      check((await ask(page, "scene")).ok && problems.length === 0, "two fingers at once upset nothing");
    }

    // ---- progress kept over a reload ----
    const before = (await ask(page, "settings")).settings;
    check(before.savedItemNo === 7, `the chooser remembered the last game (${before.savedItemNo})`);
    await page.evaluate(() => new Promise((r) => setTimeout(r, 300)));   // the write-back's turn
    await page.reload({ waitUntil: "domcontentloaded" });
    await waitForScene(page, "MenuSence");
    const after = (await ask(page, "settings")).settings;
    // appUseTime_new counts the starts: a reload is one more.
    const changed = Object.keys(before).filter((k) => k !== "appUseTime_new" && after[k] !== before[k]);
    check(changed.length === 0 && after.appUseTime_new === before.appUseTime_new + 1,
          "a reload keeps every setting " + changed.map((k) => `${k}: ${before[k]} -> ${after[k]}`).join(", "));
    const records = await page.evaluate(() => FS.readdir("/data").filter((n) => n !== "." && n !== ".."));
    check(records.includes("settings.txt") && records.includes("user_record.db3"),
          `the settings store and the records database survive a reload (${records.join(", ")})`);

    // ---- offline ----
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: "domcontentloaded" });
    await waitForScene(page, "MenuSence", 30000).then(() => check(true, "offline, the service worker serves the site"),
                                                       () => check(false, "offline, the service worker serves the site"));
    const offline = (await ask(page, "settings")).settings || {};
    check(offline.savedItemNo === 7, "offline, the progress is there too");
    await page.setOfflineMode(false);

    // ---- the letterbox fills a window of any shape ----
    for (const [w, h] of [[480, 800], [1280, 720]]) {
      await page.setViewport({ width: w, height: h, hasTouch: true });
      await new Promise((r) => setTimeout(r, 500));
      const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      check(size[0] === w && size[1] === h, `the drawing fills a ${w}x${h} window (${size.join("x")})`);
    }

    const siteBytes = fs.readdirSync(siteDir, { recursive: true })
      .map((f) => path.join(siteDir, f)).filter((f) => fs.statSync(f).isFile())
      .reduce((sum, f) => sum + fs.statSync(f).size, 0);
    console.log(`figure: first visit transferred ${(transferred / 1e6).toFixed(2)} MB gzip-compressed ` +
                `(site ${(siteBytes / 1e6).toFixed(2)} MB uncompressed; goal <= 15 MB)`);
    console.log(`figure: navigation to the menu's first frame ${(firstFrameMs / 1000).toFixed(2)} s (goal <= 3 s)`);
    console.log(`figure: animated menu frame time p99 ${p99.toFixed(2)} ms over ${frames.length} frames (goal <= 25 ms)`);
  } finally {
    native.close();
    await browser.close();
    server.close();
  }
  if (failures) {
    console.log(`${failures} check(s) failed`);
    process.exit(1);
  }
  console.log("all web checks passed");
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
