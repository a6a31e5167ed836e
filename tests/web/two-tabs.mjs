// Two tabs of the game saving at once. Each round opens two tabs of the page in one fresh browser
// context (one origin's storage, empty, so that every run ranks). Each tab plays a real run:
// from the title into a forest, hopping and turning until the owl flies into a tree or meets a
// bug, then its own initials at the death screen. Both tabs press Enter at the same moment, and
// both saves are held at the table's Web Lock until each is waiting for it. Both runs must then
// be in the table: in each tab's own folder (the one that saved first takes in the other's save
// while its death screen shows the table), in a third tab opened afterwards (which reads the
// table from the browser's storage as it starts) and in the storage itself.
//
//   import { twoTabsSave } from "./two-tabs.mjs";
//   const result = await twoTabsSave(browser, "http://127.0.0.1:8080/", 10);
//   // { passed, rounds, roundsPassed, met, summary, failures: ["round 3: ...", ...] }
//
// met counts the rounds in which both saves waited for the lock at once, as the pages' own calls
// of navigator.locks.request show. browser is a puppeteer Browser; nothing here launches or
// closes it.

import { countColours, sleep, waitFor } from "./chromium.mjs";

const tableName = "highscores.csv";

// The table file in the tab's own folder, or null when there is none.
function tableInTab(page) {
  return page.evaluate((name) => {
    try {
      return Module.FS.readFile(name, { encoding: "utf8" });
    } catch (missing) {
      return null;
    }
  }, tableName);
}

// The table as the browser's storage holds it, read in the page through IndexedDB itself: the
// one database of player's files the page made, its "files" store, the table's record.
function tableInStorage(page) {
  return page.evaluate(async (name) => {
    const databases = (await indexedDB.databases()).filter((d) => d.name.startsWith("velquon-files:"));
    if (databases.length !== 1) return { error: `${databases.length} databases of player's files` };
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open(databases[0].name);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    try {
      const record = await new Promise((resolve, reject) => {
        const request = db.transaction("files", "readonly").objectStore("files").get(name);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      if (!record || !record.bytes) return { error: "no table stored" };
      return { text: new TextDecoder().decode(record.bytes) };
    } finally {
      db.close();
    }
  }, tableName);
}

function namesIn(table) {
  return (table || "").split(/\r?\n/).slice(1).filter((line) => line).map((line) => line.split(",")[0]);
}

// Notes when the page asks for a Web Lock, gets it and lets it go (Date.now(), one clock for
// every tab of the browser), without changing what the lock does.
function observeLocks() {
  window.lockTimes = [];
  if (typeof LockManager === "undefined") return;
  const request = LockManager.prototype.request;
  LockManager.prototype.request = function (name, ...rest) {
    const callback = rest.pop();
    const times = { name, asked: Date.now(), granted: null, released: null };
    window.lockTimes.push(times);
    return request.call(this, name, ...rest, async (lock) => {
      times.granted = Date.now();
      try {
        return await callback(lock);
      } finally {
        times.released = Date.now();
      }
    });
  };
}

async function openTab(context, url, errors, label) {
  const page = await context.newPage();
  await page.setViewport({ width: 1472, height: 960 });
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(`${label}: ${message.text()}`);
  });
  page.on("pageerror", (error) => errors.push(`${label}: ${error}`));
  await page.evaluateOnNewDocument(observeLocks);
  await page.goto(url, { waitUntil: "load" });
  await waitFor(`${label}'s program`, () => page.evaluate(() => window.vqPage.ready), 30000);
  return page;
}

// From the title to the death screen: P plays, and the owl hops on, turning now and then, until
// a tree or a bug ends the run (the window's edge only stops it). The map is random, so this
// takes a few seconds.
async function playUntilDeath(page, label) {
  await page.bringToFront();
  await waitFor(`${label}'s title`, async () => {
    const colours = await countColours(page);
    return colours.red === 0 && colours.green < 2000 && colours.yellow > 500;
  }, 30000);
  await page.keyboard.press("KeyP");
  await waitFor(`${label}'s forest`, async () => (await countColours(page)).green > 2000, 30000);
  const start = Date.now();
  for (let hop = 0; ; ++hop) {
    if ((await countColours(page)).red > 200) return;
    if (Date.now() - start > 60000) throw new Error(`${label}'s owl did not die within 60 s`);
    await page.keyboard.press(hop % 4 === 3 ? "KeyD" : "KeyW");
    await sleep(60);
  }
}

// Types three initials once the death screen takes keys (it ignores them for its first 30
// frames), and leaves Enter to the caller.
async function typeInitials(page, initials) {
  await sleep(1500);
  for (const character of initials) {
    await page.keyboard.press(/[0-9]/.test(character) ? `Digit${character}` : `Key${character}`);
    await sleep(60);
  }
}

// The table's Web Lock, as the page names it: its database of player's files and the file.
async function tableLockName(page) {
  const databases = await page.evaluate(async () => (await indexedDB.databases()).map((d) => d.name));
  const ours = databases.filter((name) => name.startsWith("velquon-files:"));
  if (ours.length !== 1) throw new Error(`${ours.length} databases of player's files`);
  return `${ours[0]}:${tableName}`;
}

// The table's lock requests a tab made since `since`, from its page's own calls.
async function tableLockRequests(page, name, since) {
  const times = await page.evaluate(() => window.lockTimes);
  return times.filter((t) => t.name === name && t.asked >= since);
}

async function playRound(browser, url, round) {
  const context = await browser.createBrowserContext();
  const errors = [];
  const problems = [];
  let met = false;
  let names = [];
  try {
    const digit = String(round % 10);
    const tabs = [
      { label: "tab A", initials: `AA${digit}` },
      { label: "tab B", initials: `BB${digit}` },
    ];
    for (const tab of tabs) {
      tab.page = await openTab(context, url, errors, tab.label);
    }
    if ((await tableInTab(tabs[0].page)) !== null) problems.push("a fresh context already had a table");
    for (const tab of tabs) {
      await playUntilDeath(tab.page, tab.label);
      await typeInitials(tab.page, tab.initials);
    }

    // A save begins a frame or two after its key, and the first save in a tab waits while the
    // browser compiles it, so two keys pressed together rarely make two saves that overlap.
    // The test holds the table's lock itself until both tabs wait for it, then lets them go:
    // both runs were ranked and are on their way before either is stored.
    const lock = await tableLockName(tabs[0].page);
    await tabs[0].page.evaluate((name) => new Promise((held) => {
      navigator.locks.request(name, () => new Promise((release) => {
        window.openTableLock = release;
        held();
      }));
    }), lock);
    const pressed = Date.now();
    await Promise.all(tabs.map((tab) => tab.page.keyboard.press("Enter")));
    await waitFor("both saves to wait for the table's lock", async () => {
      for (const tab of tabs) {
        if ((await tableLockRequests(tab.page, lock, pressed)).length === 0) return false;
      }
      return true;
    }, 4000, 20);
    await tabs[0].page.evaluate(() => window.openTableLock());

    for (const tab of tabs) {
      try {
        await waitFor(`${tab.label}'s save`,
                      async () => namesIn(await tableInTab(tab.page)).includes(tab.initials), 20000);
      } catch (error) {
        problems.push(`${error.message}; its table: ${JSON.stringify(await tableInTab(tab.page))}`);
      }
    }
    // Each save waited for the lock while the other was asking for it or holding it.
    const [a, b] = await Promise.all(tabs.map(async (tab) => (await tableLockRequests(tab.page, lock, pressed))[0]));
    met = a.granted !== null && b.granted !== null && Math.max(a.asked, b.asked) < Math.min(a.granted, b.granted);
    if (!met) problems.push(`the saves did not wait for the lock together: ${JSON.stringify([a, b])}`);

    // The death screen shows the table every frame, so the tab that saved first takes in the
    // other's save as it draws.
    const wanted = tabs.map((tab) => tab.initials).sort();
    const holdsBoth = (table) => wanted.every((name) => namesIn(table).includes(name));
    for (const tab of tabs) {
      try {
        await waitFor(`${tab.label} to show both runs`, async () => holdsBoth(await tableInTab(tab.page)), 5000);
      } catch (error) {
        problems.push(`${error.message}; its table: ${JSON.stringify(await tableInTab(tab.page))}`);
      }
    }

    const reader = await openTab(context, url, errors, "tab C");
    const fresh = await tableInTab(reader);
    names = namesIn(fresh).sort();
    if (JSON.stringify(names) !== JSON.stringify(wanted)) {
      problems.push(`a new tab's table holds ${JSON.stringify(names)}, not ${JSON.stringify(wanted)}`);
    }
    const stored = await tableInStorage(reader);
    if (stored.error) {
      problems.push(`storage: ${stored.error}`);
    } else if (stored.text !== fresh) {
      problems.push(`storage holds ${JSON.stringify(stored.text)}, the new tab ${JSON.stringify(fresh)}`);
    }
  } catch (error) {
    problems.push(error.message);
  } finally {
    if (errors.length > 0) problems.push(`console errors: ${errors.slice(0, 5).join(" | ")}`);
    await context.close();
  }
  return { problems, names, met };
}

export async function twoTabsSave(browser, url, rounds = 10) {
  const failures = [];
  let roundsPassed = 0;
  let metCount = 0;
  const started = Date.now();
  for (let round = 1; round <= rounds; ++round) {
    const { problems, names, met } = await playRound(browser, url, round);
    if (met) ++metCount;
    if (problems.length === 0) {
      ++roundsPassed;
      console.log(`two tabs, round ${round}: both runs kept (${names.join(", ")})`);
    } else {
      for (const problem of problems) failures.push(`round ${round}: ${problem}`);
      console.log(`two tabs, round ${round}: FAILED: ${problems.join("; ")}`);
    }
  }
  const seconds = ((Date.now() - started) / 1000).toFixed(0);
  return {
    passed: roundsPassed === rounds,
    rounds,
    roundsPassed,
    met: metCount,
    failures,
    summary: `${roundsPassed} of ${rounds} rounds kept both runs; both saves waited for the lock ` +
             `at once in ${metCount} (${seconds} s)` +
             (failures.length > 0 ? `; first failure: ${failures[0]}` : ""),
  };
}
