// The page's dump is the desktop's dump: the same members in the same order, for the same seed, clock and
// fresh save, so a script's paths and fields work in either.
import {after, before, describe, it} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {browser, dump, newPage, openMarket, quietStart, root, serve} from './support.mjs';

const game = join(root, process.env.BUILD_DIR || 'build', 'quorvandell');

/** The members of an object, and of each listed part, in order. */
function shape(d) {
  const keys = (o) => (o && typeof o === 'object' && !Array.isArray(o) ? Object.keys(o) : []);
  return {
    top: keys(d),
    kiosk: keys(d.kiosks[0]),
    kioskControls: keys(d.kiosks[1].controls),
    storage: keys(d.storage),
    promotions: keys(d.promotions),
    controls: keys(d.controls),
    reviews: keys(d.reviews),
  };
}

describe('the dump', () => {
  let server, b, dir;
  before(async () => {
    server = await serve();
    b = await browser();
    dir = mkdtempSync(join(tmpdir(), 'qv-dump-'));
  });
  after(async () => {
    await b?.close();
    server?.stop();
    rmSync(dir, {recursive: true, force: true});
  });

  it('has the desktop\'s members in the desktop\'s order', {skip: !existsSync(game) && 'no desktop build'}, async () => {
    const script = join(dir, 'script.txt');
    // The tutorial skipped and its daily reward put away, as the page's market is opened.
    writeFileSync(script, ['wait 0.1', 'tap UI/Canvas/Panel/Tutorial/Skip', 'wait 1',
                           'tap Popup/Canvas/PopupDailyReward/GetReward/Panel/BtnGet', 'wait 0.6',
                           'tap Popup/Canvas/PopupDailyReward/Window/Close', 'wait 3',
                           `dump ${join(dir, 'desktop.json')}`].join('\n') + '\n');
    execFileSync(game, ['--headless', '--data-dir', join(dir, 'save'), '--seed', quietStart.seed, '--clock',
                        quietStart.clock, '--quiet', '--script', script], {env: {...process.env, SDL_VIDEODRIVER: 'dummy'}});
    const desktop = JSON.parse(readFileSync(join(dir, 'desktop.json'), 'utf8'));
    const page = await newPage(b);
    await openMarket(page, server.url, {...quietStart, save: 'dump'});
    const web = await dump(page);
    assert.deepEqual(shape(web), shape(desktop));
    assert.equal(web.scene, desktop.scene);
    assert.equal(web.clock.slice(0, 10), desktop.clock.slice(0, 10));
    assert.deepEqual(web.kiosks.map((k) => k.controls.open || null), desktop.kiosks.map((k) => k.controls.open || null));
    await page.close();
  });
});
