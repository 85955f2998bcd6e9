// The browser build's figures, measured in Debian's Chromium with a phone's screen, printed (and written to
// build-web/figures.json): bytes sent on the first load and on a second one, time from navigation to the
// first picture, the busy market's frame update and render beside the desktop build's (the same program,
// bench/figures/), and the CPU of an idle market page beside a bare page that clears a canvas every frame.
//   node tests/web/figures.mjs            (after scripts/web.sh --no-serve and scripts/build.sh)
import {execFileSync} from 'node:child_process';
import {readFileSync, readdirSync, writeFileSync, existsSync} from 'node:fs';
import {join} from 'node:path';
import {address, browser, newPage, quietStart, root, serve, skipTutorial} from './support.mjs';

const seconds = Number(process.env.QV_IDLE_SECONDS || 10);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const served = async (url) => (await (await fetch(url + '__bytes')).json()).bytes;

/** CPU seconds (user + system) of a process and everything it started, by Chromium's process type. */
function treeCpu(pid) {
  const hz = 100;  // USER_HZ on Linux
  const children = new Map();
  const info = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const type = (/--type=([a-z-]+)/.exec(readFileSync(`/proc/${name}/cmdline`, 'utf8')) || [0, 'browser'])[1];
      info.set(Number(name), {cpu: (Number(f[11]) + Number(f[12])) / hz, type});
      if (!children.has(Number(f[1]))) children.set(Number(f[1]), []);
      children.get(Number(f[1])).push(Number(name));
    } catch { /* gone meanwhile */ }
  }
  const out = {total: 0};
  const walk = (p) => {
    const i = info.get(p);
    if (i) { out.total += i.cpu; out[i.type] = (out[i.type] || 0) + i.cpu; }
    for (const c of children.get(p) || []) walk(c);
  };
  walk(pid);
  return out;
}

/** Percent of one core over `seconds`: the whole browser, and its renderer (the page's script and
 * WebAssembly) and GPU process (WebGL; on a machine without a graphics chip, SwiftShader on the CPU). */
async function cpuShare(b, seconds) {
  const pid = b.process().pid;
  const c0 = treeCpu(pid), t0 = Date.now();
  await sleep(seconds * 1000);
  const c1 = treeCpu(pid), s = (Date.now() - t0) / 1000;
  const pct = (k) => Number((100 * ((c1[k] || 0) - (c0[k] || 0)) / s).toFixed(1));
  return {total: pct('total'), renderer: pct('renderer'), gpu: pct('gpu-process')};
}

const bare = `<!doctype html><canvas id=c width=1170 height=2532 style="width:390px;height:844px"></canvas><script>
  const gl = document.getElementById('c').getContext('webgl');
  let n = 0; const f = () => { n++; gl.clearColor((n % 60) / 60, 0, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(f); };
  requestAnimationFrame(f);</script>`;

const server = await serve();
const figures = {};
try {
  // First visit: everything comes over the network, the service worker keeps a copy.
  let b = await browser();
  let page = await newPage(b);
  let s0 = await served(server.url);
  await page.goto(address(server.url, {...quietStart, save: 'figures'}), {waitUntil: 'load'});
  await page.waitForFunction(() => window.quorvandell.firstFrameMs !== null, {timeout: 60000});
  figures.firstFrameMs = await page.evaluate(() => Math.round(window.quorvandell.firstFrameMs));
  await page.waitForFunction(() => navigator.serviceWorker.controller || navigator.serviceWorker.ready.then(() => true),
                             {timeout: 60000});
  await page.waitForFunction(() => window.quorvandell.running() && window.quorvandell.dump().scene === 'MainScene',
                             {timeout: 60000});
  await sleep(1000);
  figures.firstLoadBytes = (await served(server.url)) - s0;
  // A new save begins with the tutorial; the market is measured as a player has it afterwards.
  if ((await page.evaluate(() => window.quorvandell.dump())).tutorial) await skipTutorial(page);

  // Second visit: the page, the game and its data come from the service worker's copy.
  s0 = await served(server.url);
  await page.reload({waitUntil: 'load'});
  await page.waitForFunction(() => window.quorvandell.firstFrameMs !== null, {timeout: 60000});
  figures.secondFirstFrameMs = await page.evaluate(() => Math.round(window.quorvandell.firstFrameMs));
  await page.waitForFunction(() => window.quorvandell.running() && window.quorvandell.dump().scene === 'MainScene',
                             {timeout: 60000});
  await sleep(1000);
  figures.secondLoadBytes = (await served(server.url)) - s0;

  // The market left alone, beside a bare page that draws every frame.
  await sleep(3000);
  const f0 = await page.evaluate(() => window.quorvandell.frames());
  figures.idleMarketCpu = await cpuShare(b, seconds);
  const f1 = await page.evaluate(() => window.quorvandell.frames());
  figures.idleMarketFramesPerSecond = Number(((f1.frames - f0.frames) / seconds).toFixed(1));
  figures.idleMarketDrawnPerSecond = Number(((f1.drawn - f0.drawn) / seconds).toFixed(1));
  // The dungeon's page at the end of the street, where less moves: frames whose picture is unchanged draw nothing.
  for (let pageNo = 0; ; ++pageNo) {
    const d = await page.evaluate(() => window.quorvandell.dump());
    if (!d.controls.next) break;
    if (pageNo > 12) throw new Error('the street has no end: still a next page after 12');
    const at = await page.evaluate((p) => window.quorvandell.locate(p), d.controls.next);
    await page.touchscreen.tap(at.x, at.y);
    await sleep(1500);
  }
  await sleep(2000);
  const g0 = await page.evaluate(() => window.quorvandell.frames());
  figures.idleDungeonPageCpu = await cpuShare(b, seconds);
  const g1 = await page.evaluate(() => window.quorvandell.frames());
  figures.idleDungeonPageFramesPerSecond = Number(((g1.frames - g0.frames) / seconds).toFixed(1));
  figures.idleDungeonPageDrawnPerSecond = Number(((g1.drawn - g0.drawn) / seconds).toFixed(1));
  await b.close();

  b = await browser();
  page = await newPage(b);
  await page.setContent(bare);
  await sleep(3000);
  figures.barePageCpu = await cpuShare(b, seconds);
  await b.close();

  // The busy market's frame, in the browser and natively, taken in turns a few times on a machine others
  // share: each build's best round counts.
  const desktop = join(root, process.env.BUILD_DIR || 'build', 'bench', 'qv_frame_figures');
  const best = (a, b) => (!a ? b : {...b, updateMs: Math.min(a.updateMs, b.updateMs), renderMs: Math.min(a.renderMs, b.renderMs)});
  b = await browser();
  for (let round = 0; round < 3; ++round) {
    page = await newPage(b);
    await page.goto(server.url + 'bench.html?frames=300', {waitUntil: 'load'});
    await page.waitForFunction(() => window.figures || window.figuresExit, {timeout: 300000, polling: 500});
    figures.browser = best(figures.browser, await page.evaluate(() => window.figures));
    await page.close();
    if (existsSync(desktop)) {
      const run = JSON.parse(execFileSync(desktop, ['300'], {env: {...process.env, SDL_VIDEODRIVER: 'dummy'}}).toString());
      figures.desktop = best(figures.desktop, run);
    }
  }
  await b.close();
} finally {
  server.stop();
}

const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
const cpu = (c) => `${c.total} % of a core (page ${c.renderer}, WebGL ${c.gpu})`;
const rows = [
  ['first load, bytes sent', mb(figures.firstLoadBytes), 'goal <= 10 MB'],
  ['second load, bytes sent', figures.secondLoadBytes + ' B', 'goal about 0'],
  ['navigation to first picture (first load)', figures.firstFrameMs + ' ms', 'goal <= 3000 ms'],
  ['navigation to first picture (second load)', figures.secondFirstFrameMs + ' ms', ''],
  ['market page left alone, CPU of the browser', cpu(figures.idleMarketCpu),
   `${figures.idleMarketFramesPerSecond} frames/s run, ${figures.idleMarketDrawnPerSecond} drawn/s`],
  ['dungeon page left alone, CPU of the browser', cpu(figures.idleDungeonPageCpu),
   `${figures.idleDungeonPageFramesPerSecond} frames/s run, ${figures.idleDungeonPageDrawnPerSecond} drawn/s`],
  ['bare page clearing a canvas at 60 fps', cpu(figures.barePageCpu), ''],
];
if (figures.browser) {
  const d = figures.desktop;
  const ratio = (a, b) => (b ? ' (' + (a / b).toFixed(2) + ' x desktop)' : '');
  rows.push(['busy market frame update, browser', figures.browser.updateMs.toFixed(3) + ' ms' +
             ratio(figures.browser.updateMs, d && d.updateMs), 'goal <= 2 x desktop']);
  rows.push(['busy market frame render, browser', figures.browser.renderMs.toFixed(3) + ' ms' +
             ratio(figures.browser.renderMs, d && d.renderMs), 'goal <= 2 x desktop']);
  if (d) {
    rows.push(['busy market frame update, desktop', d.updateMs.toFixed(3) + ' ms', '']);
    rows.push(['busy market frame render, desktop', d.renderMs.toFixed(3) + ' ms', '']);
  }
}
for (const [what, value, note] of rows) console.log(what.padEnd(44) + value.padEnd(46) + note);
writeFileSync(join(root, process.env.WEB_BUILD_DIR || 'build-web', 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
