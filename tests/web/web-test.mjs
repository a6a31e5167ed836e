// The web build's checks in Debian's Chromium, headless, driven by puppeteer-core (pinned in
// package-lock.json; it never downloads a browser):
//
//   node web-test.mjs PAGE_FOLDER OUT_FOLDER [check ...]
//
// checks: download, broken, selftest, play, replay, tabs (all by default; replay needs a record
// made by the desktop build in VQ_WEB_RECORD). The page is served from this
// machine's loopback interface only. Screenshots and figures (the download's size, the time to the
// title, the script time of a frame in play: measured, never checked) go to OUT_FOLDER; exit code
// 0 when every check passed.
import { mkdir, readFile, writeFile } from "node:fs/promises";
import { gzipSync } from "node:zlib";
import { join } from "node:path";
import { countColours, launchChromium, peek, sleep, waitFor } from "./chromium.mjs";
import { serveFolder } from "./serve.mjs";

const [pageFolder, outFolder, ...chosen] = process.argv.slice(2);
if (!pageFolder || !outFolder) {
  console.error("usage: node web-test.mjs PAGE_FOLDER OUT_FOLDER [download|broken|selftest|play|replay|tabs ...]");
  process.exit(2);
}
const checks = chosen.length > 0 ? chosen : ["download", "broken", "selftest", "play", "replay", "tabs"];
await mkdir(outFolder, { recursive: true });

const figures = {};
const failures = [];
function fail(check, text) {
  failures.push(`${check}: ${text}`);
  console.log(`FAILED ${check}: ${text}`);
}

// A page in a browser context of its own (its own storage), with every console error and
// uncaught error collected.
async function openPage(browser, url, { context = null, width = 1472, height = 960 } = {}) {
  const ownContext = context || (await browser.createBrowserContext());
  const page = await ownContext.newPage();
  await page.setViewport({ width, height });
  const errors = [];
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(url, { waitUntil: "load" });
  return { page, errors, context: ownContext };
}

// ---- the download: what a player fetches, gzipped as a web host would send it ------------------
async function checkDownload() {
  let total = 0;
  for (const name of ["index.html", "velquon.js", "velquon.wasm", "velquon.data"]) {
    const bytes = await readFile(join(pageFolder, name));
    const zipped = gzipSync(bytes, { level: 9 }).length;
    figures[`download ${name}`] = `${bytes.length} B, ${zipped} B gzipped`;
    total += zipped;
  }
  figures["download total gzipped"] = `${total} B`;
  console.log(`download: ${total} B gzipped (the goal: at most ${3 * 1024 * 1024} B)`);
}

// ---- a page that cannot load says so on the page ---------------------------------------------------
async function checkBroken(browser) {
  for (const missing of ["velquon.wasm", "velquon.data", "velquon.js"]) {
    const served = await serveFolder(pageFolder, 0, new Set([missing]));
    const { page, context } = await openPage(browser, served.url);
    try {
      await waitFor(`a failure shown without ${missing}`,
                    () => peek(page, "window.vqPage.failure !== null"), 20000);
      const shown = await page.$eval("#status", (element) => element.textContent);
      console.log(`without ${missing}: "${shown}"`);
      if (!shown.includes("could not start")) fail("broken", `without ${missing} the page says "${shown}"`);
    } catch (error) {
      fail("broken", `without ${missing}: ${error.message}`);
    } finally {
      await context.close();
      await served.close();
    }
  }
}

// ---- the self-test, in the page ---------------------------------------------------------------------
async function checkSelfTest(browser, url) {
  const started = Date.now();
  const { page, errors, context } = await openPage(browser, url + "?test");
  try {
    await waitFor("the self-test's end",
                  () => peek(page, "window.vqPage.exited || window.vqPage.failure !== null"),
                  10 * 60000, 500);
    const state = await peek(page, "window.vqPage");
    const seconds = (Date.now() - started) / 1000;
    const line = state.lines.find((text) => text.startsWith("testing complete!")) || "(no result line)";
    figures["self-test"] = `${line} in ${seconds.toFixed(1)} s, exit code ${state.exitCode}, results file "${(state.results || "").trim()}"`;
    console.log(`self-test: ${figures["self-test"]}`);
    await page.screenshot({ path: join(outFolder, "selftest.png") });
    if (line !== "testing complete! 212 passed, 0 failed") fail("selftest", line);
    if (state.exitCode !== 0) fail("selftest", `exit code ${state.exitCode}`);
    if (!state.results || state.results.trim().split(/\s+/).join(" ") !== "212 0") {
      fail("selftest", `results file "${state.results}"`);
    }
    if (errors.length > 0) fail("selftest", `console errors: ${errors.slice(0, 5).join(" | ")}`);
    await writeFile(join(outFolder, "selftest.log"), state.lines.join("\n") + "\n");
  } finally {
    await context.close();
  }
}

// ---- a short run with keys: the title, then a forest ------------------------------------------------
async function checkPlay(browser, url) {
  const started = Date.now();
  const { page, errors, context } = await openPage(browser, url);
  try {
    await waitFor("the title screen", async () => (await countColours(page)).yellow > 500, 20000);
    const loadMs = Date.now() - started;
    figures["page load to title"] = `${loadMs} ms`;
    // A figure, not a check: how long it takes depends on what else the machine does.
    console.log(`title shown ${loadMs} ms after the page was asked for`);
    await page.screenshot({ path: join(outFolder, "title.png") });

    await page.keyboard.press("Enter");
    await waitFor("a forest", async () => (await countColours(page)).green > 2000, 10000);
    await page.screenshot({ path: join(outFolder, "forest.png") });

    // The script time of frames in play, with the owl standing still: the bugs and the status
    // line change a few cells a frame.
    const cdp = await page.createCDPSession();
    await cdp.send("Performance.enable");
    const before = await cdp.send("Performance.getMetrics");
    const seconds = 5;
    await sleep(seconds * 1000);
    const after = await cdp.send("Performance.getMetrics");
    const metric = (set, name) => set.metrics.find((m) => m.name === name).value;
    const scriptMs = (metric(after, "ScriptDuration") - metric(before, "ScriptDuration")) * 1000;
    const frames = (seconds * 1000) / 33;
    figures["in-play script time per frame"] = `${(scriptMs / frames).toFixed(3)} ms (${scriptMs.toFixed(0)} ms over ${seconds} s)`;
    console.log(`in play: ${figures["in-play script time per frame"]}`);

    // A few hops and turns, then back out: the game takes keys from the page.
    for (const key of ["KeyD", "KeyW", "KeyA", "KeyW"]) {
      await page.keyboard.press(key);
      await sleep(120);
    }
    await page.screenshot({ path: join(outFolder, "forest-after-keys.png") });
    if (errors.length > 0) fail("play", `console errors: ${errors.slice(0, 5).join(" | ")}`);
  } catch (error) {
    await page.screenshot({ path: join(outFolder, "play-failure.png") }).catch(() => {});
    fail("play", error.message);
  } finally {
    await context.close();
  }
}

// ---- a run recorded by the desktop build, replayed in the page ----------------------------------
// The record (VQ_WEB_RECORD) goes into the browser's storage for the player's files, which the
// page puts back into its folder before the program starts; the program then replays it and must
// show the same cells, frame for frame.
async function checkReplay(browser, url) {
  const recordFile = process.env.VQ_WEB_RECORD;
  if (!recordFile) {
    console.log("replay: skipped, no VQ_WEB_RECORD given");
    return;
  }
  const bytes = Array.from(await readFile(recordFile));
  const context = await browser.createBrowserContext();
  try {
    // A first page of the origin makes the storage; it only prints the version.
    const first = await openPage(browser, url + "?arg=--version", { context });
    await waitFor("the version page's end", () => peek(first.page, "window.vqPage.exited"), 60000);
    await first.page.evaluate(async (content) => {
      const request = indexedDB.open("velquon-files:velquon", 1);
      request.onupgradeneeded = () => request.result.createObjectStore("files");
      const db = await new Promise((resolve, reject) => {
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      const transaction = db.transaction("files", "readwrite");
      transaction.objectStore("files").put({ bytes: new Uint8Array(content), version: 1 },
                                           "desktop.vqrec");
      await new Promise((resolve, reject) => {
        transaction.oncomplete = resolve;
        transaction.onerror = () => reject(transaction.error);
      });
      db.close();
    }, bytes);
    await first.page.close();
    const started = Date.now();
    const { page, errors } = await openPage(browser, url + "?arg=--replay&arg=desktop.vqrec",
                                            { context });
    await waitFor("the replay's end", () => peek(page, "window.vqPage.exited || window.vqPage.failure !== null"),
                  5 * 60000, 250);
    const state = await peek(page, "window.vqPage");
    const line = state.lines.find((text) => text.startsWith("replayed ")) || "(no replay line)";
    figures["replay of a desktop record"] = `${line}, exit code ${state.exitCode}, ${((Date.now() - started) / 1000).toFixed(1)} s`;
    console.log(`replay: ${figures["replay of a desktop record"]}`);
    if (state.exitCode !== 0) {
      fail("replay", `exit code ${state.exitCode}: ${state.lines.slice(-3).join(" | ")}`);
    }
    if (!line.startsWith("replayed ")) fail("replay", "no line saying what was replayed");
    if (errors.length > 0) fail("replay", `console errors: ${errors.slice(0, 5).join(" | ")}`);
  } finally {
    await context.close();
  }
}

// ---- two tabs saving at once ---------------------------------------------------------------------
async function checkTabs(browser, url) {
  const { twoTabsSave } = await import("./two-tabs.mjs");
  const result = await twoTabsSave(browser, url, 10);
  figures["two tabs saving at once"] = result.summary;
  console.log(`two tabs: ${result.summary}`);
  if (!result.passed) fail("tabs", result.summary);
}

const served = await serveFolder(pageFolder);
const browser = await launchChromium();
try {
  for (const check of checks) {
    const start = Date.now();
    try {
      if (check === "download") await checkDownload();
      else if (check === "broken") await checkBroken(browser);
      else if (check === "selftest") await checkSelfTest(browser, served.url);
      else if (check === "play") await checkPlay(browser, served.url);
      else if (check === "replay") await checkReplay(browser, served.url);
      else if (check === "tabs") await checkTabs(browser, served.url);
      else fail(check, "no such check");
    } catch (error) {
      fail(check, error.stack || String(error));
    }
    console.log(`(${check}: ${((Date.now() - start) / 1000).toFixed(1)} s)`);
  }
} finally {
  await browser.close();
  await served.close();
}
await writeFile(join(outFolder, "figures.txt"),
                Object.entries(figures).map(([k, v]) => `${k}: ${v}`).join("\n") + "\n");
console.log(failures.length === 0 ? "web checks: all passed" : `web checks: ${failures.length} failed`);
process.exit(failures.length === 0 ? 0 : 1);
