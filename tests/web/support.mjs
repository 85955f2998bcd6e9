// What the browser tests share: the site served on loopback, Debian's Chromium driven by puppeteer-core
// with a phone's screen, and touches on node paths taken from the game's own dump.
import {spawn, execFileSync} from 'node:child_process';
import {mkdtempSync, mkdirSync, rmSync, existsSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '..', '..');
export const site = process.env.QV_WEB_SITE || join(root, 'build-web', 'site');
export const shots = process.env.QV_WEB_SHOTS || join(root, 'build-web', 'shots');

export const phone = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
export const tablet = {width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true};
// A 1 January clock: a new save has its daily reward for that day. A first start skips the intro, as a
// player who has seen it does; the tutorial is skipped once the market is up (openMarket).
export const quietStart = {clock: '2024-01-01T09:00:00', seed: '7', 'skip-intro': ''};

/** The static server of tools/web/serve.py on a free loopback port; `stop()` ends it. */
export async function serve() {
  if (!existsSync(join(site, 'index.html'))) throw new Error(`no site at ${site}: run scripts/web.sh --no-serve first`);
  const child = spawn('python3', [join(root, 'tools', 'web', 'serve.py'), site, '--port', '0'],
                      {stdio: ['ignore', 'pipe', 'inherit']});
  const url = await new Promise((ok, fail) => {
    let text = '';
    child.stdout.on('data', (d) => {
      text += d;
      const m = /on (http:\/\/[^ ]+\/)/.exec(text);
      if (m) ok(m[1]);
    });
    child.on('exit', (code) => fail(new Error('the server stopped: ' + code)));
  });
  return {url, stop: () => child.kill()};
}

/** Chromium from PATH (or $CHROMIUM) with a new profile; `--no-sandbox` only when running as root. */
export async function browser(profileDir = null, extraArgs = []) {
  let path = process.env.CHROMIUM;
  if (!path) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      try { path = execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch { continue; }
      if (path) break;
    }
  }
  if (!path) throw new Error('no chromium on PATH (Debian package chromium)');
  // A profile of the caller's outlives the browser (a test restarts it); a new one goes with it.
  const profile = profileDir || mkdtempSync(join(tmpdir(), 'qv-chromium-'));
  const args = ['--headless=new', '--disable-gpu', '--enable-unsafe-swiftshader', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
                '--autoplay-policy=user-gesture-required'];
  args.push(...extraArgs);
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const b = await puppeteer.launch({executablePath: path, args, userDataDir: profile, protocolTimeout: 120000});
  const close = b.close.bind(b);
  b.close = async () => { await close(); if (!profileDir) rmSync(profile, {recursive: true, force: true}); };
  return b;
}

/** A new tab with a phone's (or `screen`'s) viewport, touch and user agent; console errors are kept. */
export async function newPage(b, screen = phone) {
  const page = await b.newPage();
  page.qvLog = [];
  page.on('console', (m) => page.qvLog.push(m.text()));
  page.on('pageerror', (e) => page.qvLog.push('pageerror: ' + e.message));
  await page.emulate({viewport: screen,
                      userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36'});
  return page;
}

export function address(url, query = {}) {
  const q = new URLSearchParams(query).toString();
  return url + (q ? '?' + q : '');
}

/** Opens the page and waits until the game runs and its market is up. */
export async function openMarket(page, url, query = quietStart) {
  await page.goto(address(url, query), {waitUntil: 'load'});
  await page.waitForFunction(() => window.quorvandell && (window.quorvandell.running() || window.quorvandell.exitCode !== null),
                             {timeout: 60000});
  const market = await until(page, (d) => d.scene === 'MainScene' && d.kiosks, 'the market');
  if (market.tutorial) await skipTutorial(page);
}

/** A new save's tutorial skipped as a player does, and the daily reward popup it ends with put away. */
export async function skipTutorial(page) {
  const d = await until(page, (d) => d.tutorial && d.tutorial.controls, 'the tutorial');
  await tap(page, d.tutorial.controls.skip);
  const reward = await until(page, (d) => d.tutorial === false && (d.popups || []).some((p) => p.name === 'PopupDailyReward'),
                             'the daily reward after the tutorial');
  const popup = reward.popups.find((p) => p.name === 'PopupDailyReward');
  if (popup.buttons.BtnGet) {
    await tap(page, popup.buttons.BtnGet);
    await until(page, (d) => (d.popups || []).some((p) => p.name === 'PopupDailyReward' && p.buttons.Close && !p.buttons.BtnGet),
                'the daily reward window');
  }
  const shown = (await dump(page)).popups.find((p) => p.name === 'PopupDailyReward');
  await tap(page, shown.buttons.Close);
  await until(page, (d) => !(d.popups || []).length, 'the market with no popup');
  // The dump lists no popup while its close animation plays, but its dim still takes the touches until then.
  await new Promise((r) => setTimeout(r, 800));
}

export const dump = (page) => page.evaluate(() => window.quorvandell.dump());

/** Waits for `test(dump)` to hold; fails naming `what` with the last dump's beginning. */
export async function until(page, test, what, ms = 30000) {
  const end = Date.now() + ms;
  let last;
  while (Date.now() < end) {
    last = await dump(page);
    if (test(last)) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`waited ${ms} ms for ${what}; last dump: ${JSON.stringify(last).slice(0, 400)}`);
}

/** Where the shown node at `path` is on the page, in CSS pixels. */
export async function locate(page, path) {
  const at = await page.evaluate((p) => window.quorvandell.locate(p), path);
  if (!at) throw new Error(`no shown node at ${path}`);
  return at;
}

const frames = (page, n) => page.evaluate((n) => new Promise((ok) => {
  const step = (k) => { if (k) requestAnimationFrame(() => step(k - 1)); else ok(); };
  step(n);
}), n);

/** A finger on the node at `path`: touch down, and up a few frames later, as a player taps (the mouse on
 *  a screen without touch). */
export async function tap(page, path) {
  const at = await locate(page, path);
  const touch = page.viewport()?.hasTouch !== false;
  if (touch) await page.touchscreen.touchStart(at.x, at.y);
  else { await page.mouse.move(at.x, at.y); await page.mouse.down(); }
  await frames(page, 3);
  if (touch) await page.touchscreen.touchEnd();
  else await page.mouse.up();
  await frames(page, 3);
}

/** A finger from the node at `from` to the node at `to`, over a dozen moves. */
export async function drag(page, from, to) {
  const a = await locate(page, from), b = await locate(page, to);
  await page.touchscreen.touchStart(a.x, a.y);
  await frames(page, 3);
  for (let i = 1; i <= 12; ++i) {
    await page.touchscreen.touchMove(a.x + (b.x - a.x) * i / 12, a.y + (b.y - a.y) * i / 12);
    await frames(page, 1);
  }
  await frames(page, 2);
  await page.touchscreen.touchEnd();
  await frames(page, 3);
}

/** Like tap, and what `probe(dump)` gave at each animation frame from the touch until `frames` after it. */
export async function tapWatching(page, path, probe, after = 20) {
  const at = await locate(page, path);
  await page.evaluate((probe) => {
    const f = new Function('d', 'return (' + probe + ')(d);');
    window.qvSamples = [];
    const sample = () => {
      if (!window.qvSamples) return;
      window.qvSamples.push(f(window.quorvandell.dump()));
      requestAnimationFrame(sample);
    };
    requestAnimationFrame(sample);
  }, probe.toString());
  await page.touchscreen.touchStart(at.x, at.y);
  await frames(page, 3);
  await page.touchscreen.touchEnd();
  await frames(page, after);
  return page.evaluate(() => { const s = window.qvSamples; window.qvSamples = null; return s; });
}

export async function shot(page, name) {
  mkdirSync(shots, {recursive: true});
  const file = join(shots, name + '.png');
  await page.screenshot({path: file});
  return file;
}
