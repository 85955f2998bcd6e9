// The page around the game: pictures of the phone and tablet screens (market, kiosk menu, popup, Korean
// text), the back key from Escape and from the browser's back gesture, sound after the first touch, and
// the save handed to IndexedDB when the page is hidden. Each case plays its own save.
import {after, before, describe, it} from 'node:test';
import assert from 'node:assert/strict';
import {address, browser, dump, newPage, openMarket, phone, quietStart, serve, shot, skipTutorial, tablet, tap, until} from './support.mjs';

const hangul = /[\uac00-\ud7a3]/;

/** The text of one record of the page's save in IndexedDB. */
const record = (page, save, key) => page.evaluate((save, key) => new Promise((ok, fail) => {
  const req = indexedDB.open('quorvandell-' + save);
  req.onerror = () => fail(req.error);
  req.onsuccess = () => {
    const get = req.result.transaction('kv').objectStore('kv').get(key);
    get.onsuccess = () => { req.result.close(); ok(get.result === undefined ? null : get.result); };
    get.onerror = () => fail(get.error);
  };
}), save, key);

describe('the page', () => {
  let server, b;
  before(async () => {
    server = await serve();
    b = await browser();
  });
  after(async () => {
    await b?.close();
    server?.stop();
  });

  for (const [name, screen] of [['phone', phone], ['tablet', tablet]]) {
    it(`shows the market, a kiosk menu and a popup on a ${name}`, async () => {
      const page = await newPage(b, screen);
      await openMarket(page, server.url, {...quietStart, save: name + 'shots'});
      const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
      assert.deepEqual(size, [screen.width * screen.deviceScaleFactor, screen.height * screen.deviceScaleFactor]);
      await shot(page, `${name}-market-start`);
      let d = await dump(page);
      await tap(page, d.controls.lands);
      d = await until(page, (d) => d.popups.length === 1 && d.popups[0].name === 'PopupLands', 'the lands popup');
      await new Promise((r) => setTimeout(r, 800));  // its opening animation
      await shot(page, `${name}-popup-lands`);
      await page.keyboard.press('Escape');
      d = await until(page, (d) => d.popups.length === 0, 'the lands popup closed by the back key');
      await new Promise((r) => setTimeout(r, 1000));  // its closing animation, whose dim still takes touches
      await tap(page, d.controls.next);
      d = await until(page, (d) => d.page === 1 && d.kiosks[0].controls.open, 'the first lot');
      await tap(page, d.kiosks[0].controls.open);
      d = await until(page, (d) => d.kiosks[0].open && d.kiosks[0].menuPage === 'product', 'the kiosk menu');
      await shot(page, `${name}-kiosk`);
      await page.keyboard.press('Escape');
      d = await until(page, (d) => d.popups.length === 1, 'the popup of the back key');
      await shot(page, `${name}-popup-${d.popups[0].name}`);
      await page.close();
    });
  }

  it('takes the browser\'s back gesture as the back key, and closes the popup it opened', async () => {
    const page = await newPage(b);
    await openMarket(page, server.url, {...quietStart, save: 'back'});
    await page.goBack();
    const d = await until(page, (d) => d.popups.length === 1, 'the popup of the back gesture');
    // The page is still the game's: the gesture went to the game, not away from it.
    assert.match(page.url(), /save=back/);
    await page.goBack();
    await until(page, (d) => d.popups.length === 0, 'the popup closed by a second back');
    await page.close();
    assert.ok(d.popups[0].buttons);
  });

  for (const [name, screen] of [['phone', phone], ['tablet', tablet]]) {
    it(`speaks Korean on a Korean first start on a ${name}`, async () => {
      const page = await newPage(b, screen);
      await openMarket(page, server.url, {...quietStart, save: 'korean' + name, language: 'ko'});
      await page.keyboard.press('Escape');
      const d = await until(page, (d) => d.popups.length === 1, 'a popup in Korean');
      assert.ok(d.popups[0].texts.some((t) => hangul.test(t)), 'Hangul in ' + JSON.stringify(d.popups[0].texts));
      await shot(page, `${name}-korean-popup`);
      await page.keyboard.press('Escape');
      await until(page, (d) => d.popups.length === 0, 'the popup closed');
      await shot(page, `${name}-korean-market`);
      await page.close();
    });
  }

  it('starts the sound with the first touch, not before', async () => {
    const page = await newPage(b);
    // Up to the market and no further: skipping the tutorial is the first touch.
    await page.goto(address(server.url, {...quietStart, save: 'sound'}), {waitUntil: 'load'});
    await page.waitForFunction(() => window.quorvandell && window.quorvandell.running(), {timeout: 60000});
    await until(page, (d) => d.scene === 'MainScene' && d.kiosks && d.tutorial, 'the market under the tutorial');
    assert.equal(await page.evaluate(() => Module.qvAudioState()), 'none');
    await skipTutorial(page);
    await page.waitForFunction(() => Module.qvAudioState() === 'running', {timeout: 10000});
    await page.waitForFunction(() => Module.qvMusicPlaying(), {timeout: 10000});
    await page.close();
  });

  it('can be installed to the home screen', async () => {
    const page = await newPage(b);
    await openMarket(page, server.url, {...quietStart, save: 'install'});
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null || navigator.serviceWorker.ready.then(() => true),
                               {timeout: 30000});
    const cdp = await page.createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    const parsed = JSON.parse(manifest.data);
    assert.equal(parsed.display, 'fullscreen');
    assert.equal(parsed.orientation, 'portrait');
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    await page.close();
  });

  it('shows a loading bar while the data downloads', async () => {
    // A fresh browser, so that nothing is kept from before; a slow line (4 MB/s), so that the bar is seen.
    const slow = await browser();
    try {
      const page = await newPage(slow);
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions',
                     {offline: false, latency: 20, downloadThroughput: 4e6, uploadThroughput: 1e6});
      await page.goto(server.url + '?save=slow', {waitUntil: 'domcontentloaded'});
      await page.waitForFunction(() => {
        const w = parseFloat(document.getElementById('fill').style.width);
        return w > 20 && w < 90;
      }, {timeout: 60000, polling: 50});
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('loading')).display), 'flex');
      await shot(page, 'phone-loading');
      await page.waitForFunction(() => window.quorvandell.running(), {timeout: 120000});
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('loading')).display), 'none');
    } finally {
      await slow.close();
    }
  });

  it('hands the frame\'s records to IndexedDB when the page is hidden', async () => {
    const page = await newPage(b);
    await openMarket(page, server.url, {...quietStart, save: 'hidden'});
    await new Promise((r) => setTimeout(r, 1500));
    const was = await record(page, 'hidden', 'Quorvandell_Storage');
    // A hidden page gets no more frames: what it saves on the way out is written at once.
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await new Promise((r) => setTimeout(r, 300));
    const now = await record(page, 'hidden', 'Quorvandell_Storage');
    assert.ok(now, 'the storage record is in IndexedDB');
    assert.notEqual(now, was, 'the time the market was left is stored');
    await page.close();
  });
});
