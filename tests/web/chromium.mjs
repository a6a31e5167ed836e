// What the web checks share: Debian's Chromium started headless for puppeteer-core (never a
// downloaded browser), waiting on the page, and reading it as a page nobody has touched.
import puppeteer from "puppeteer-core";

// Debian's Chromium, started directly: its /usr/bin wrapper prints a shell error as root. The
// flags keep it off this machine's closed network.
export function launchChromium() {
  return puppeteer.launch({
    executablePath: process.env.VQ_CHROMIUM || "/usr/lib/chromium/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--disable-quic"],
  });
}

export function sleep(ms) {
  return new Promise((done) => setTimeout(done, ms));
}

// Waits until test() is true; resolves to the milliseconds it took, rejects after timeoutMs.
export async function waitFor(what, test, timeoutMs, stepMs = 50) {
  const start = Date.now();
  for (;;) {
    if (await test()) return Date.now() - start;
    if (Date.now() - start > timeoutMs) throw new Error(`timed out waiting for ${what}`);
    await sleep(stepMs);
  }
}

// The value of an expression in the page, read without lending the page a user gesture as
// puppeteer's evaluate does: a page that was read that way may start its sound, one nobody
// touched may not.
const sessions = new WeakMap();
export async function peek(page, expression) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  const { result, exceptionDetails } = await sessions.get(page).send("Runtime.evaluate", {
    expression, returnByValue: true, userGesture: false });
  if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
  return result.value;
}

// How many of the canvas's pixels are pure red ("you died!"), yellow (the title, the death
// screen's prompt and table) and green (the forest's trees): what tells the game's screens apart
// without reading the game.
export function countColours(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const context = canvas.getContext("2d");
    if (!context || canvas.width === 0) return { red: 0, yellow: 0, green: 0 };
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let red = 0;
    let yellow = 0;
    let green = 0;
    for (let i = 0; i < data.length; i += 4) {
      const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
      if (r > 200 && g < 60 && b < 60) red++;
      if (r > 200 && g > 200 && b < 80) yellow++;
      if (r < 80 && g > 150 && b < 80) green++;
    }
    return { red, yellow, green };
  });
}
