// A killed browser keeps what the game saved up to the frame before: the kiosk opened by a touch is open
// when the same browser profile starts again, after the whole browser was killed right after the touch.
import {after, before, describe, it} from 'node:test';
import assert from 'node:assert/strict';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {browser, dump, newPage, openMarket, quietStart, serve, tap, until} from './support.mjs';

describe('a killed browser', () => {
  let server, profile;
  before(async () => {
    server = await serve();
    profile = mkdtempSync(join(tmpdir(), 'qv-kill-'));
  });
  after(() => {
    server?.stop();
    rmSync(profile, {recursive: true, force: true});
  });

  it('keeps the frame\'s writes made before it was killed', async () => {
    let b = await browser(profile);
    let page = await newPage(b);
    await openMarket(page, server.url, {...quietStart, save: 'kill'});
    await tap(page, (await dump(page)).controls.next);
    const lot = await until(page, (d) => d.page === 1 && d.kiosks[0].controls.open, 'the first lot');
    await tap(page, lot.kiosks[0].controls.open);
    const opened = await until(page, (d) => d.kiosks[0].open, 'the kiosk open');
    // No goodbye: the browser and all its processes go at once.
    process.kill(-b.process().pid, 'SIGKILL');
    await new Promise((r) => setTimeout(r, 500));
    b = await browser(profile);
    try {
      page = await newPage(b);
      await openMarket(page, server.url, {...quietStart, save: 'kill'});
      const d = await dump(page);
      assert.equal(d.kiosks[0].open, true);
      assert.ok(BigInt(d.gold) <= BigInt(opened.gold) + 5000n, `gold ${d.gold}: the price was paid`);
    } finally {
      await b.close();
    }
  });
});
