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
