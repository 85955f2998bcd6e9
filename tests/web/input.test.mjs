// Touches and clicks as the game takes them: the first finger is the game's touch and others are ignored;
// a mouse on a wide desktop window clicks the same buttons in the letterboxed portrait canvas.
import {after, before, describe, it} from 'node:test';
import assert from 'node:assert/strict';
import {browser, dump, locate, newPage, openMarket, quietStart, serve, shot, tap, until} from './support.mjs';

const nextFrames = (page, n) => page.evaluate((n) => new Promise((ok) => {
  const step = (k) => { if (k) requestAnimationFrame(() => step(k - 1)); else ok(); };
  step(n);
}), n);

/** Opens the game on the first kiosk's lot and returns the path of its open button. */
async function toLot(page, url, save) {
  await openMarket(page, url, {...quietStart, save});
  await tap(page, (await dump(page)).controls.next);
  const d = await until(page, (d) => d.page === 1 && d.kiosks[0].controls.open, 'the first lot');
  return d.kiosks[0].controls.open;
}

describe('input', () => {
  let server, b;
  before(async () => {
    server = await serve();
    b = await browser();
  });
  after(async () => {
    await b?.close();
    server?.stop();
  });

  // [first finger, second finger, opens]: the button follows the first finger only.
  const cases = [['button', 'sky', true], ['sky', 'button', false]];
  for (const [first, second, opens] of cases) {
    it(`a first finger on the ${first} and a second on the ${second} ${opens ? 'opens' : 'does not open'} the kiosk`, async () => {
      const page = await newPage(b);
      const button = await toLot(page, server.url, 'fingers-' + first);
      const at = {button: await locate(page, button), sky: {x: 195, y: 300}};
      const cdp = await page.createCDPSession();
      const touch = (type, points) => cdp.send('Input.dispatchTouchEvent',
        {type, touchPoints: points.map(([name, id]) => ({x: at[name].x, y: at[name].y, id}))});
      await touch('touchStart', [[first, 1]]);
      await nextFrames(page, 2);
      await touch('touchStart', [[first, 1], [second, 2]]);
      await nextFrames(page, 2);
      await touch('touchEnd', [[first, 1]]);  // the second finger goes first
      await nextFrames(page, 2);
      await touch('touchEnd', []);
      await nextFrames(page, 20);
      assert.equal((await dump(page)).kiosks[0].open, opens);
      await page.close();
    });
  }

  it('takes a mouse click on a wide window, the canvas letterboxed in portrait', async () => {
    const page = await newPage(b, {width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false});
    const button = await toLot(page, server.url, 'mouse');
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return [r.left, r.width, r.height];
    });
    assert.deepEqual(box, [340, 600, 800]);
    const at = await locate(page, button);
    await page.mouse.click(at.x, at.y, {delay: 50});
    await until(page, (d) => d.kiosks[0].open, 'the kiosk opened by a click');
    await shot(page, 'desktop-letterboxed');
    await page.close();
  });
});
