// The browser build on a phone's screen: the market opens, a kiosk is bought and stocked by touch, the
// save outlives a reload and the network, and a second tab is refused. One browser plays the steps in order.
import {after, before, describe, it} from 'node:test';
import assert from 'node:assert/strict';
import {address, browser, drag, dump, newPage, openMarket, quietStart, serve, shot, tap, tapWatching, until} from './support.mjs';

describe('the game in a phone browser', () => {
  let server, b, page;
  before(async () => {
    server = await serve();
    b = await browser();
    page = await newPage(b);
  });
  after(async () => {
    await b?.close();
    server?.stop();
  });

  it('loads and shows the market', async () => {
    await openMarket(page, server.url);
    const d = await dump(page);
    assert.equal(d.page, 0);
    assert.equal(d.kiosks.length, 6);
    assert.equal(d.kiosks[0].open, false);
    assert.deepEqual(d.popups, []);
    // The canvas has the phone's pixels, not its CSS pixels.
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    assert.deepEqual(size, [390 * 3, 844 * 3]);
    await shot(page, 'phone-market');
  });

  it('opens the first kiosk for 5,000 gold with a touch on its open button', async () => {
    await tap(page, (await dump(page)).controls.next);
    const lot = await until(page, (d) => d.page === 1 && d.kiosks[0].controls.open, 'the first kiosk\'s lot');
    assert.equal(lot.kiosks[0].openCost, '5000');
    // Heroes pay their tickets meanwhile, also in the frame that opens the kiosk: what the gold lost in that
    // frame beside what was earned in it is the price.
    // (The probe runs in the page: it is written out whole.)
    const samples = await tapWatching(page, lot.kiosks[0].controls.open, (d) => [
      d.kiosks[0].open, d.gold, Object.values(d.income).reduce((sum, v) => sum + BigInt(v), 0n).toString()]);
    const k = samples.findIndex(([open]) => open);
    assert.ok(k > 0, 'the kiosk opened after the touch: ' + JSON.stringify(samples));
    const spent = BigInt(samples[k - 1][1]) - BigInt(samples[k][1]) + BigInt(samples[k][2]) - BigInt(samples[k - 1][2]);
    assert.equal(spent, 5000n);
    assert.equal((await dump(page)).kiosks[0].menuPage, 'product');
  });

  it('buys a product and drags it onto a sale slot by touch', async () => {
    let d = await dump(page);
    await tap(page, d.kiosks[0].controls.tabs.purchase);
    d = await until(page, (d) => d.kiosks[0].menuPage === 'purchase' && d.kiosks[0].recipes[0].buyPath, 'the recipes');
    await shot(page, 'phone-kiosk-menu');
    const recipe = d.kiosks[0].recipes[0];
    const held = d.kiosks[0].inven.filter((s) => s.product).length;
    await tap(page, recipe.buyPath);
    d = await until(page, (d) => d.kiosks[0].inven.filter((s) => s.product).length === held + 1, 'the bought product');
    await tap(page, d.kiosks[0].controls.tabs.product);
    d = await until(page, (d) => d.kiosks[0].menuPage === 'product', 'the shelves');
    const product = d.kiosks[0].inven.find((s) => s.product && !s.product.onSale).product;
    await drag(page, product.path, d.kiosks[0].sale[0].path);
    d = await until(page, (d) => d.kiosks[0].sale[0].product, 'the product on sale');
    assert.equal(d.kiosks[0].sale[0].product.productId, product.productId);
  });

  it('keeps the gold and the shelves through a reload', async () => {
    const was = await dump(page);
    // Shelves as the save has them: what lies where, not the cooldowns that go on running.
    const shelves = (d) => d.kiosks.map((k) => [k.open, (k.sale || []).map((s) => s.product && s.product.productId),
                                                (k.inven || []).map((s) => s.product && s.product.productId)]);
    await page.reload({waitUntil: 'load'});
    await page.waitForFunction(() => window.quorvandell.running(), {timeout: 60000});
    const now = await until(page, (d) => d.scene === 'MainScene' && d.kiosks, 'the market after the reload');
    assert.ok(BigInt(now.gold) >= BigInt(was.gold), `gold ${now.gold} after the reload, ${was.gold} before`);
    assert.deepEqual(shelves(now), shelves(was));
  });

  it('starts again with the network cut after the first load', async () => {
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null ||
                                     navigator.serviceWorker.ready.then(() => true), {timeout: 30000});
    await page.setOfflineMode(true);
    try {
      await page.reload({waitUntil: 'load'});
      await page.waitForFunction(() => window.quorvandell.running(), {timeout: 60000});
      const d = await until(page, (d) => d.scene === 'MainScene' && d.kiosks, 'the market offline');
      assert.equal(d.kiosks[0].open, true);
    } finally {
      await page.setOfflineMode(false);
    }
  });

  it('refuses a second tab on the same save', async () => {
    const second = await newPage(b);
    await second.goto(address(server.url, quietStart), {waitUntil: 'load'});
    await second.waitForFunction(() => window.quorvandell.exitCode !== null, {timeout: 60000});
    const state = await second.evaluate(() => [window.quorvandell.exitCode, document.getElementById('message').textContent]);
    assert.equal(state[0], 1);
    assert.match(state[1], /another tab/);
    await shot(second, 'phone-second-tab');
    await second.close();
    // The first tab plays on.
    const d = await dump(page);
    assert.equal(d.scene, 'MainScene');
  });
});
