// The login and the cloud save from the page, against the real cloud service and login stand-in on loopback
// over TLS, on a temporary PostgreSQL cluster (server/tests/with-cluster.sh): the player logs in on the
// provider's page in a pop-up window, which comes back to the game through its return page; the market is
// uploaded, and the service holds it for the next device.
import {after, before, describe, it} from 'node:test';
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import https from 'node:https';
import net from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {browser, dump, locate, newPage, openMarket, quietStart, root, serve, shot, tap, until} from './support.mjs';

const build = join(root, process.env.BUILD_DIR || 'build');
const serviceBin = join(build, 'server', 'quorvandell-cloud');
const loginBin = join(build, 'server', 'quorvandell-login');
const skip = !(existsSync(serviceBin) && existsSync(loginBin)) && 'no desktop build of the cloud service';
const clientId = 'quorvandell-test';
const player = '1001';

const freePort = () => new Promise((ok) => {
  const s = net.createServer().listen(0, '127.0.0.1', () => { const {port} = s.address(); s.close(() => ok(port)); });
});

async function waitFor(what, check, ms = 30000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await check()) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('waited for ' + what);
}

/** The cluster and the test CA, up while the returned child's stdin stays open. */
async function cluster(work) {
  const envFile = join(work, 'cluster.env');
  const child = spawn('bash', [join(root, 'server', 'tests', 'with-cluster.sh'), 'bash', '-c',
                               'env > "$0.tmp" && mv "$0.tmp" "$0" && exec cat > /dev/null', envFile],
                      {stdio: ['pipe', 'ignore', 'inherit']});
  const exited = new Promise((ok) => child.on('exit', ok));
  await Promise.race([waitFor('the PostgreSQL cluster', () => existsSync(envFile), 60000),
                      exited.then(() => { throw new Error('the cluster did not start'); })]);
  const env = Object.fromEntries(readFileSync(envFile, 'utf8').split('\n').filter((l) => l.includes('='))
    .map((l) => [l.slice(0, l.indexOf('=')), l.slice(l.indexOf('=') + 1)]));
  return {env, stop: async () => { child.stdin.end(); await exited; }};
}

/** (status, headers, body) of a request the test makes itself, as a client of the service. */
function ask(ca, method, url, body = null, headers = {}) {
  return new Promise((ok, fail) => {
    const req = https.request(url, {method, ca, headers, timeout: 10000}, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => ok([res.statusCode, res.headers, Buffer.concat(parts).toString()]));
    });
    req.on('error', fail);
    req.end(body);
  });
}

describe('the cloud from the page', {skip}, () => {
  let work, db, server, b, login, service, ca, loginUrl, serviceUrl;
  const children = [];
  before(async () => {
    work = mkdtempSync(join(tmpdir(), 'qv-web-cloud-'));
    db = await cluster(work);
    const tls = db.env.QV_CLOUD_TLS;
    ca = readFileSync(join(tls, 'ca.pem'));
    server = await serve();
    const origin = new URL(server.url).origin;
    const loginPort = await freePort(), servicePort = await freePort();
    loginUrl = 'https://127.0.0.1:' + loginPort;
    serviceUrl = 'https://127.0.0.1:' + servicePort;
    const run = (bin, args) => {
      const child = spawn(bin, args, {stdio: ['ignore', 'ignore', 'inherit'], env: {...process.env, ...db.env}});
      children.push(child);
      return child;
    };
    run(loginBin, ['--port', String(loginPort), '--certificate', join(tls, 'server.pem'), '--private-key',
                   join(tls, 'server.key'), '--client-id', clientId, '--users',
                   join(root, 'server', 'config', 'login-test-users.json'), '--web-origin', origin]);
    const settings = join(work, 'service.json');
    writeFileSync(settings, JSON.stringify({
      host: '127.0.0.1', port: servicePort, certificateFile: join(tls, 'server.pem'),
      privateKeyFile: join(tls, 'server.key'), primaryDatabase: db.env.QV_CLOUD_DATABASE, loginProvider: 'login',
      loginProfileUrl: loginUrl + '/me', loginCaFile: join(tls, 'ca.pem'), requestsPerAddressPerMinute: 100000,
      webOrigin: origin}));
    run(serviceBin, ['--settings', settings]);
    await waitFor('the service', () => ask(ca, 'GET', serviceUrl + '/health').then(([s]) => s === 200, () => false));
    // The page trusts the browser's store only: the test CA is not in it.
    b = await browser(null, ['--ignore-certificate-errors']);
  });
  after(async () => {
    await b?.close();
    server?.stop();
    for (const child of children) {
      const gone = new Promise((ok) => child.on('exit', ok));
      child.kill('SIGTERM');
      await gone;
    }
    await db?.stop();
    if (work) rmSync(work, {recursive: true, force: true});
  });

  const popup = (d, name) => (d.popups || []).filter((p) => p.name === name).pop();
  const message = (d) => popup(d, 'PopupMsgBox');

  /** A phone's page of the game on the market, its cloud at `service`, the options open. */
  async function optionsOn(service, save, timeout = 10) {
    const page = await newPage(b);
    await page.evaluateOnNewDocument((cloud) => { window.QV_DEPLOYMENT = {cloud}; }, {
      serviceUrl: service, loginAuthorizeUrl: loginUrl + '/oauth/authorize', loginTokenUrl: loginUrl + '/oauth/token',
      loginProfileUrl: loginUrl + '/me', loginClientId: clientId, requestTimeoutSeconds: timeout, loginTimeoutSeconds: 60});
    await openMarket(page, server.url, {...quietStart, save});
    await tap(page, (await dump(page)).controls.options);
    const d = await until(page, (d) => popup(d, 'PopupOption')?.buttons.Login, 'the options with the login');
    await new Promise((r) => setTimeout(r, 600));  // popped in
    return {page, d};
  }

  /** The login button: the provider's sign-in page opens in a window of its own. */
  async function openSignIn(page, d) {
    // The window takes the screen (a new tab on a phone): the game's page gets no frames until it closes, so
    // the finger is lifted without waiting for the game's frames after it.
    const window = new Promise((ok) => page.once('popup', ok));
    const at = await locate(page, popup(d, 'PopupOption').buttons.Login);
    await page.touchscreen.touchStart(at.x, at.y);
    await new Promise((r) => setTimeout(r, 100));
    await page.touchscreen.touchEnd();
    const signIn = await window;
    await signIn.waitForSelector('a');
    return signIn;
  }

  /** Log in: the player picks the test user on the provider's page. */
  async function logIn(page, d) {
    const signIn = await openSignIn(page, d);
    await signIn.$$eval('a', (links, who) => links.find((a) => a.textContent.includes('(' + who + ')')).click(), player);
    return signIn;
  }

  it('logs in through the provider\'s page, uploads the market, and the service holds it', async () => {
    let {page, d} = await optionsOn(serviceUrl, 'cloud');
    await shot(page, 'cloud-options-logged-out');
    const signIn = await logIn(page, d);
    d = await until(page, (d) => d.account.loggedIn && popup(d, 'PopupCloudSave'), 'logged in with the cloud save', 30000);
    assert.equal(d.account.profileName, 'Ada');
    assert.equal(popup(d, 'PopupOption').account, 'ID : ' + player);
    await waitFor('the return page closed', () => signIn.isClosed(), 5000);
    await new Promise((r) => setTimeout(r, 600));
    await shot(page, 'cloud-save-logged-in');

    await tap(page, popup(d, 'PopupCloudSave').buttons.Upload);
    d = await until(page, (d) => message(d)?.buttons.Yes, 'the upload question');
    assert.match(message(d).texts[0], /^Upload this device's progress/);
    await new Promise((r) => setTimeout(r, 500));
    await tap(page, message(d).buttons.Yes);
    d = await until(page, (d) => message(d)?.texts[0] === 'Saved to the cloud!', 'the upload\'s answer');
    const cloud = popup(d, 'PopupCloudSave');
    assert.equal(cloud.server.date, cloud.local.date);
    assert.equal(cloud.server.gold, cloud.local.gold);

    // Read back as another device would: its own login, sign-in and read of the player's node.
    const verifier = 'v'.repeat(43);
    const challenge = (await import('node:crypto')).createHash('sha256').update(verifier).digest('base64url');
    const redirect = 'http://127.0.0.1:9/callback';
    const query = new URLSearchParams({response_type: 'code', client_id: clientId, redirect_uri: redirect,
                                       code_challenge: challenge, code_challenge_method: 'S256', login_hint: player});
    const [, where] = await ask(ca, 'GET', loginUrl + '/oauth/authorize?' + query);
    const code = new URL(where.location).searchParams.get('code');
    const [, , token] = await ask(ca, 'POST', loginUrl + '/oauth/token', new URLSearchParams({
      grant_type: 'authorization_code', code, redirect_uri: redirect, client_id: clientId, code_verifier: verifier,
    }).toString(), {'Content-Type': 'application/x-www-form-urlencoded'});
    const [, , signedIn] = await ask(ca, 'POST', serviceUrl + '/v1/signin',
                                     JSON.stringify({accessToken: JSON.parse(token).access_token}),
                                     {'Content-Type': 'application/json'});
    const [status, headers, text] = await ask(ca, 'GET', serviceUrl + '/users/' + player + '.json', null,
                                              {Authorization: 'Bearer ' + JSON.parse(signedIn).token});
    assert.equal(status, 200);
    assert.equal(headers.etag, '"1"');
    const bundle = JSON.parse(text);
    assert.deepEqual(Object.keys(bundle), ['strDate', 'strIntro', 'strAudio', 'strEvent', 'strReview', 'strStorage',
                                           'strUserInfo', 'strTrophy', 'strKiosks', 'strProduct', 'strPurchase',
                                           'strUpgrade', 'strCostume']);
    for (const list of ['strKiosks', 'strProduct', 'strPurchase', 'strUpgrade', 'strCostume']) assert.equal(bundle[list].length, 6);
    // Nothing of the account in what the page's script sees or logs: no token, no code.
    assert.doesNotMatch(JSON.stringify(await dump(page)), /[A-Za-z0-9_-]{40,}/);
    assert.doesNotMatch(page.qvLog.join('\n'), /[A-Za-z0-9_-]{40,}|code=/);
    await page.close();
  });

  it('gives up a login at once when the player closes the provider\'s window', async () => {
    const {page, d} = await optionsOn(serviceUrl, 'closed');
    const signIn = await openSignIn(page, d);
    await signIn.close();
    // The login waits 60 s for the provider; a closed window is noticed within a second or two.
    await until(page, (d) => message(d)?.texts[0] === 'FACEBOOK_LOGIN_FAIL', 'the login\'s failure', 8000);
    await page.close();
  });

  it('ends a sign-in with a service that never answers at its timeout, with the game\'s message', async () => {
    const held = [];
    const hole = net.createServer((c) => held.push(c));
    await new Promise((ok) => hole.listen(0, '127.0.0.1', ok));
    try {
      let {page, d} = await optionsOn('https://127.0.0.1:' + hole.address().port, 'hung', 2);
      await logIn(page, d);
      const started = Date.now();
      d = await until(page, (d) => message(d)?.texts[0] === 'FIREBASE_ERROR', 'the sign-in\'s failure', 20000);
      assert.ok(Date.now() - started < 15000, 'the hung sign-in ended after ' + (Date.now() - started) + ' ms');
      await page.close();
    } finally {
      held.forEach((c) => c.destroy());
      hole.close();
    }
  });
});
