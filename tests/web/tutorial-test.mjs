// The tutorial's game as a game maker builds it for the web, in Debian's Chromium, headless,
// driven by puppeteer-core (pinned in package-lock.json): the page's program runs its scripted
// run (demo.script, carried in the page's data) and must end as on the desktop
// (tests/examples/tutorial.sh): exit code 0, its result line, and every event the tutorial
// promises in velquon.log; a wrong option ends it with code 2 and a run cut short before its
// expectations with code 3.
//
//   node tutorial-test.mjs PAGE_FOLDER OUT_FOLDER
//
// The game's timers run on the clock, and a run's events depend on how many frames pass between
// them, so each run goes on Chromium's virtual time: every frame takes exactly the 33 ms the loop
// sleeps for, whatever else the machine does, as a desktop run does on an idle machine.
//
// The page is served from this machine's loopback interface only. The log and the program's
// lines of each run go to OUT_FOLDER; exit code 0 when every check passed.
import { mkdir, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { launchChromium, peek, waitFor } from "./chromium.mjs";
import { serveFolder } from "./serve.mjs";

const [pageFolder, outFolder] = process.argv.slice(2);
if (!pageFolder || !outFolder) {
  console.error("usage: node tutorial-test.mjs PAGE_FOLDER OUT_FOLDER");
  process.exit(2);
}
await mkdir(outFolder, { recursive: true });

const failures = [];
function fail(check, text) {
  failures.push(`${check}: ${text}`);
  console.log(`FAILED ${check}: ${text}`);
}

// Opens the page with these program arguments in a browser context of its own and waits for the
// program to end. Resolves to its exit code, its lines (standard output and error), its log and
// the page's errors.
async function runProgram(browser, url, name, programArguments) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  // Virtual time cannot be set before the page's navigation, so the program's script waits
  // until it is.
  await page.setRequestInterception(true);
  let startProgram;
  const programMayStart = new Promise((done) => (startProgram = done));
  page.on("request", async (request) => {
    if (request.url().endsWith(".js")) await programMayStart;
    await request.continue();
  });
  try {
    const query = programArguments.map((argument) => "arg=" + encodeURIComponent(argument));
    await page.goto(url + "?" + query.join("&"), { waitUntil: "domcontentloaded" });
    const cdp = await page.createCDPSession();
    await cdp.send("Emulation.setVirtualTimePolicy",
                   { policy: "pauseIfNetworkFetchesPending", budget: 3600 * 1000 });
    startProgram();
    // Read as a page nobody has touched, which may not start its sound.
    await waitFor(`the end of ${name}`,
                  () => peek(page, "window.vqPage.exited || window.vqPage.failure !== null"),
                  120000, 100);
    const state = await peek(page, `(() => {
      let log = null;
      try {
        log = Module.FS.readFile("/game/velquon.log", { encoding: "utf8" });
      } catch (missing) {
        // No log: the engine never started.
      }
      return { exitCode: window.vqPage.exitCode, failure: window.vqPage.failure,
               lines: window.vqPage.lines, log };
    })()`);
    await writeFile(join(outFolder, `${name}.lines`), state.lines.join("\n") + "\n");
    if (state.log !== null) await writeFile(join(outFolder, `${name}.log`), state.log);
    if (state.failure !== null) throw new Error(`the page failed: ${state.failure}`);
    return { ...state, errors };
  } finally {
    await context.close();
  }
}

// ---- the scripted run ------------------------------------------------------------------------
async function checkScriptedRun(browser, url) {
  const run = await runProgram(browser, url, "demo",
                               ["--frames", "900", "--script", "demo.script"]);
  if (run.exitCode !== 0) fail("demo", `exit code ${run.exitCode}`);
  if (!run.lines.includes("tutorial: you quit, score 10")) {
    fail("demo", `no result line among: ${run.lines.slice(-5).join(" | ")}`);
  }
  if (run.errors.length > 0) fail("demo", `console errors: ${run.errors.slice(0, 5).join(" | ")}`);
  const log = run.log || "";
  const expected = [
    /loading: player from: .*player\.sprite/,
    /loading: gem from: .*gem\.sprite/,
    /loading: comet from: .*comet\.sprite/,
    /music: theme playing/,
    /step: 0$/m,
    /step: 100$/m,
    /step: 200$/m,
    /keyboard: Right pressed/,
    /keyboard: Right released/,
    /collision: the player picked up a gem, 7 left/,
    /sound: pickup/,
    /mouse: left button pressed at window cell 4,14, world cell 4,29/,
    /collision: a stone hit a wall/,
    /timer: comet/,
    /timer: clock/,
    /out: comet [0-9]* left the world/,
    /keyboard: Escape pressed/,
    /game over: you quit, score 10/,
    /timer: end/,
    /script: 16 of 16 expectations met/,
  ];
  for (const line of expected) {
    if (!line.test(log)) fail("demo", `the log lacks ${line}`);
  }
  if (/frame limit/.test(log)) fail("demo", "the frame limit, not the game over, ended the run");
  const loaded = (log.match(/successful!/g) || []).length;
  if (loaded !== 3) fail("demo", `${loaded} sprites loaded without errors, not 3`);
  if (/load error/.test(log)) fail("demo", "a sprite file has errors");
  if (log.trimEnd().split("\n").pop() !== "---velquon log end---") {
    fail("demo", "the log was not closed");
  }
  console.log(`demo.script: exit code ${run.exitCode}, ${expected.length} promised events ` +
              "checked in the log");
}

// ---- runs that must fail, with the desktop's codes and reasons --------------------------------
async function checkFailingRuns(browser, url) {
  const wrong = await runProgram(browser, url, "bogus", ["--bogus", "3"]);
  if (wrong.exitCode !== 2) fail("bogus", `--bogus 3 ended it with code ${wrong.exitCode}, not 2`);
  if (!wrong.lines.some((line) => line.includes("unknown option --bogus"))) {
    fail("bogus", `no "unknown option --bogus" among: ${wrong.lines.join(" | ")}`);
  }
  if (wrong.log !== null) fail("bogus", "a wrong option started the engine");
  console.log(`--bogus 3: exit code ${wrong.exitCode}`);

  // Cut off at frame 60, the run never reaches the expectations of frame 100.
  const short = await runProgram(browser, url, "short",
                                 ["--frames", "60", "--script", "demo.script"]);
  if (short.exitCode !== 3) fail("short", `a run cut short ended with code ${short.exitCode}`);
  const named = "script: demo.script:15: failed at frame 100: never checked: " +
                "the run ended after frame 59";
  if (!short.lines.includes(named)) fail("short", `"${named}" was not said`);
  console.log(`--frames 60 --script demo.script: exit code ${short.exitCode}`);
}

const started = Date.now();
const served = await serveFolder(pageFolder);
const browser = await launchChromium();
try {
  for (const check of [checkScriptedRun, checkFailingRuns]) {
    try {
      await check(browser, served.url);
    } catch (error) {
      fail(check.name, error.stack || String(error));
    }
  }
} finally {
  await browser.close();
  await served.close();
}
console.log(`tutorial in the browser: ${((Date.now() - started) / 1000).toFixed(1)} s, ` +
            (failures.length === 0 ? "all passed" : `${failures.length} failed`));
process.exit(failures.length === 0 ? 0 : 1);
