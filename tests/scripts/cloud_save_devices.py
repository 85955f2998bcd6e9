"""The options' login and cloud save end to end, driven through the dump as a player's script would: the real cloud
service and login stand-in over TLS on the temporary PostgreSQL cluster of server/tests/with-cluster.sh.

Device A plays, logs in, uploads; device B (a data folder of its own) logs in as the same player, sees both copies,
restores A's, restarts and holds every record byte for byte as A uploaded it; B uploads, and A's next upload is
stopped by the version check and offered B's copy. With the service stopped, the login stand-in stopped, and a
service that never answers, the right messages show and the save is untouched. A kill after every step of a
restore leaves either the old save or the restored one, whole."""
import atexit
import json
import os
import re
import select
import shutil
import signal
import socket
import sqlite3
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "automation"))
from drive import free_port  # noqa: E402

GAME = os.path.abspath(sys.argv[1])
BUILD = os.path.dirname(GAME)
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SERVICE_BIN = os.path.join(BUILD, "server", "quorvandell-cloud")
LOGIN_BIN = os.path.join(BUILD, "server", "quorvandell-login")
TLS = os.environ["QV_CLOUD_TLS"]
CA = os.path.join(TLS, "ca.pem")
# Kept when the test fails, for its dumps and logs; removed when it passes.
WORK = tempfile.mkdtemp(prefix="qv_cloud_game_")
CLIENT_ID = "quorvandell-test"
PLAYER = "1001"
CONTEXT = ssl.create_default_context(cafile=CA)
# A token of the login or of the service: 256 random bits in base64url. None may show in a dump.
SECRET_LIKE = re.compile(r"[A-Za-z0-9_-]{40,}")


def wait_until(what, check, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if check():
            return
        time.sleep(0.05)
    raise AssertionError("%s within %d s" % (what, seconds))


def https(method, url, body=None, headers=None):
    """(status, headers, body) of a request the test makes itself, as a client of the service."""
    req = urllib.request.Request(url, data=body, method=method, headers=headers or {})
    opener = urllib.request.build_opener(urllib.request.HTTPSHandler(context=CONTEXT), NoRedirect())
    try:
        with opener.open(req, timeout=10) as res:
            return res.status, dict(res.headers), res.read()
    except urllib.error.HTTPError as e:
        return e.code, dict(e.headers), e.read()


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args):
        return None


class Programs:
    """The login stand-in and the cloud service, as separate programs on loopback ports of their own."""

    def __init__(self):
        self.login_port = free_port()
        self.service_port = free_port()
        self.login = None
        self.service = None
        atexit.register(self.close)
        self.start_login()
        self.start_service()

    def start_login(self):
        log = open(os.path.join(WORK, "login.log"), "a")
        self.login = subprocess.Popen(
            [LOGIN_BIN, "--port", str(self.login_port), "--certificate", os.path.join(TLS, "server.pem"),
             "--private-key", os.path.join(TLS, "server.key"), "--client-id", CLIENT_ID,
             "--users", os.path.join(ROOT, "server", "config", "login-test-users.json")],
            stdout=log, stderr=log)
        wait_until("the login stand-in listens", lambda: self.listening(self.login_port))

    def start_service(self):
        settings = os.path.join(WORK, "service.json")
        with open(settings, "w") as f:
            json.dump({"host": "127.0.0.1", "port": self.service_port,
                       "certificateFile": os.path.join(TLS, "server.pem"),
                       "privateKeyFile": os.path.join(TLS, "server.key"),
                       "primaryDatabase": os.environ["QV_CLOUD_DATABASE"],
                       "loginProvider": "login",
                       "loginProfileUrl": "https://127.0.0.1:%d/me" % self.login_port,
                       "loginCaFile": CA, "requestsPerAddressPerMinute": 100000}, f)
        log = open(os.path.join(WORK, "service.log"), "a")
        self.service = subprocess.Popen([SERVICE_BIN, "--settings", settings], stdout=log, stderr=log)
        wait_until("the service is healthy", lambda: self.healthy())

    def healthy(self):
        try:
            return https("GET", "https://127.0.0.1:%d/health" % self.service_port)[0] == 200
        except OSError:
            return False

    @staticmethod
    def listening(port):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return True
        except OSError:
            return False

    def close(self):
        """Stops the service and the login stand-in, however the test ends: they must not outlive it."""
        for proc in (self.service, self.login):
            if proc and proc.poll() is None:
                proc.kill()
                proc.wait(timeout=20)

    @staticmethod
    def stop(proc):
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=20)

    def deployment(self, name, service_url=None, timeout=5):
        path = os.path.join(WORK, name + ".json")
        login = "https://127.0.0.1:%d" % self.login_port
        with open(path, "w") as f:
            json.dump({"cloud": {"serviceUrl": service_url or "https://127.0.0.1:%d" % self.service_port,
                                 "loginAuthorizeUrl": login + "/oauth/authorize",
                                 "loginTokenUrl": login + "/oauth/token",
                                 "loginProfileUrl": login + "/me",
                                 "loginClientId": CLIENT_ID, "caFile": CA,
                                 "requestTimeoutSeconds": timeout, "loginTimeoutSeconds": 10}}, f)
        return path

    def node(self, user):
        """What the service holds for `user`: (version, bundle text or None). The test logs in as a client would."""
        login = "https://127.0.0.1:%d" % self.login_port
        verifier = "v" * 43
        import base64
        import hashlib
        challenge = base64.urlsafe_b64encode(hashlib.sha256(verifier.encode()).digest()).decode().rstrip("=")
        redirect = "http://127.0.0.1:9/callback"
        query = urllib.parse.urlencode({"response_type": "code", "client_id": CLIENT_ID, "redirect_uri": redirect,
                                        "code_challenge": challenge, "code_challenge_method": "S256",
                                        "state": "s", "login_hint": user})
        status, headers, _ = https("GET", login + "/oauth/authorize?" + query)
        assert status == 302, status
        code = urllib.parse.parse_qs(urllib.parse.urlparse(headers["Location"]).query)["code"][0]
        form = urllib.parse.urlencode({"grant_type": "authorization_code", "code": code, "redirect_uri": redirect,
                                       "client_id": CLIENT_ID, "code_verifier": verifier}).encode()
        status, _, body = https("POST", login + "/oauth/token", form,
                                {"Content-Type": "application/x-www-form-urlencoded"})
        assert status == 200, status
        access = json.loads(body)["access_token"]
        service = "https://127.0.0.1:%d" % self.service_port
        status, _, body = https("POST", service + "/v1/signin", json.dumps({"accessToken": access}).encode(),
                                {"Content-Type": "application/json"})
        assert status == 200, (status, body)
        token = json.loads(body)["token"]
        status, headers, body = https("GET", service + "/users/%s.json" % user, None,
                                      {"Authorization": "Bearer " + token})
        assert status == 200, status
        text = body.decode()
        return headers["ETag"].strip('"'), None if text == "null" else text


def read_store(folder):
    """Every key and value of the save in `folder`, read as another program may read it while the game runs."""
    db = sqlite3.connect("file:%s?mode=ro" % os.path.join(folder, "save.db"), uri=True)
    try:
        return dict(db.execute("SELECT key, value FROM kv"))
    finally:
        db.close()


class Device:
    """One copy of the game on a data folder of its own, driven through `--script -`."""

    def __init__(self, name, deployment, data=None, login=PLAYER, seed=7):
        self.name = name
        self.data = data or os.path.join(WORK, name)
        self.dumps = 0
        self.err = open(os.path.join(WORK, name + ".err"), "a")
        self.proc = subprocess.Popen(
            [GAME, "--headless", "--seed", str(seed), "--clock", "2026-12-24T09:00:00", "--data-dir", self.data,
             "--deployment", deployment, "--login-as", login, "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.err, text=True, bufsize=1)

    def ok(self, command, timeout=120):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()
        ready, _, _ = select.select([self.proc.stdout], [], [], timeout)
        assert ready, "%s: no answer to %r within %d s" % (self.name, command, timeout)
        line = self.proc.stdout.readline()
        assert line == "ok\n", "%s: %r answered %r" % (self.name, command, line)

    def dump(self):
        self.dumps += 1
        path = os.path.join(WORK, "%s_%03d.json" % (self.name, self.dumps))
        self.ok("dump " + path)
        with open(path) as f:
            text = f.read()
        # Never a token in what a script sees.
        assert not SECRET_LIKE.search(text), "%s: something like a token in %s" % (self.name, path)
        return json.loads(text)

    def popup(self, name):
        found = [p for p in self.dump()["popups"] if p["name"] == name]
        return found[-1] if found else None

    def message(self):
        """The front-most message box: (its text, its buttons)."""
        boxes = [p for p in self.dump()["popups"] if p["name"] == "PopupMsgBox"]
        assert boxes, "%s: no message box" % self.name
        return boxes[-1]["texts"][0], boxes[-1]["buttons"]

    def tap(self, path, wait=None):
        self.ok("tap " + path)
        if wait:
            self.ok("wait %s" % wait)

    def store(self):
        return read_store(self.data)

    def quit(self):
        self.ok("quit")
        self.proc.stdin.close()
        assert self.proc.wait(timeout=60) == 0, "%s: exit code %s" % (self.name, self.proc.returncode)

    def kill(self):
        self.proc.kill()
        self.proc.wait(timeout=60)

    # ---- the player's ways through the screens -------------------------------------------------------------
    def open_market(self):
        """A new save: the tutorial skipped, the daily reward its end opens taken."""
        self.tap(self.dump()["tutorial"]["controls"]["skip"], 0.1)
        daily = self.popup("PopupDailyReward")
        self.tap(daily["buttons"]["BtnGet"], 0.5)
        self.tap(daily["buttons"]["Close"], 0.6)

    def open_options(self):
        self.tap(self.dump()["controls"]["options"], 0.6)
        return self.popup("PopupOption")

    def answer(self, button):
        """Taps `button` (Ok, Yes or No) of the front-most message box once it has popped in; returns its text."""
        self.ok("wait 0.45")
        text, buttons = self.message()
        self.tap(buttons[button], 0.5)
        return text

    def upload(self):
        """Upload, Yes once the question has popped in, and the answer."""
        cloud = self.popup("PopupCloudSave")
        self.tap(cloud["buttons"]["Upload"], 0.45)
        assert self.message()[0].startswith("Upload this device's progress")
        self.tap(self.message()[1]["Yes"])
        self.ok("settle")


def cloud_save(device):
    """Options → Login (or Cloud save) → the cloud-save popup; the popup's dump entry."""
    options = device.popup("PopupOption") or device.open_options()
    button = "Login" if "Login" in options["buttons"] else "CloudSave"
    device.tap(options["buttons"][button])
    # The progress indicator covers the game while the requests run.
    assert device.popup("PopupOption")["loading"], "no progress indicator while the account requests run"
    device.ok("settle")
    device.ok("wait 0.6")
    cloud = device.popup("PopupCloudSave")
    assert cloud, "%s: no cloud-save popup: %r" % (device.name, device.dump()["popups"])
    return cloud


def bundle_keys(bundle):
    """The store's keys and values a bundle stands for (an empty text: an absent key)."""
    keys = {
        "Quorvandell_Intro": bundle["strIntro"], "Quorvandell_Audio": bundle["strAudio"],
        "Quorvandell_Event": bundle["strEvent"], "Quorvandell_Review": bundle["strReview"],
        "Quorvandell_Storage": bundle["strStorage"], "Quorvandell_UserData": bundle["strUserInfo"],
        "Quorvandell_TrophyData": bundle["strTrophy"],
    }
    for i in range(6):
        kiosk = "Quorvandell_Kiosk_%d" % (i + 1)
        keys[kiosk] = bundle["strKiosks"][i]
        keys[kiosk + "_Product"] = bundle["strProduct"][i]
        keys[kiosk + "_Purchase"] = bundle["strPurchase"][i]
        keys[kiosk + "_Upgrade"] = bundle["strUpgrade"][i]
        keys["Quorvandell_NPCs_%d_NPCs" % (i + 1)] = bundle["strCostume"][i]
    return keys


def matching(store, keys):
    """The keys of `keys` whose stored value is the bundle's (an empty bundle text matches an absent key)."""
    return {k for k, v in keys.items() if store.get(k, "") == v}


def info_center(store):
    return {k: v for k, v in store.items() if k.startswith("Quorvandell_Kiosk_0") or k.startswith("Quorvandell_NPCs_0")}


programs = Programs()
DEPLOY = programs.deployment("deployment")

# ---- device A plays, logs in and uploads ---------------------------------------------------------------------
a = Device("a", DEPLOY)
a.open_market()
a.ok("wait 120")  # heroes come, buy and pay: A's market is A's own
options = a.open_options()
assert options["buttons"].keys() >= {"BGM", "SFX", "LangPrev", "LangNext", "Login", "Close"}, options["buttons"]
assert "CloudSave" not in options["buttons"] and options["account"] is None, options
assert options["buttonTexts"]["Login"] == "Log in" and options["version"].startswith("VER "), options
assert a.dump()["account"] == {"loggedIn": False, "profileName": "", "busy": False}
cloud = cloud_save(a)
state = a.dump()
assert state["account"]["loggedIn"] and state["account"]["profileName"] == "Ada", state["account"]
options = [p for p in state["popups"] if p["name"] == "PopupOption"][0]
assert options["account"] == "ID : " + PLAYER and "CloudSave" in options["buttons"] and "Login" not in options["buttons"]
assert cloud["server"]["date"] == "NO DATA" and not cloud["server"]["present"], cloud["server"]
assert cloud["buttonTexts"] == {"Upload": "Upload", "Download": "Download", "Close": ""}, cloud["buttonTexts"]
# Download without a cloud copy says so and touches nothing.
before = a.store()
a.tap(cloud["buttons"]["Download"], 0.5)
assert a.answer("Ok") == "No cloud save found."
a.upload()
assert a.answer("Ok") == "Saved to the cloud!"
cloud = a.popup("PopupCloudSave")
assert cloud["server"]["date"] == cloud["local"]["date"], cloud
assert cloud["server"]["gold"] == cloud["local"]["gold"], cloud
version_a, uploaded = programs.node(PLAYER)
assert uploaded and version_a == "1", (version_a, uploaded)
bundle_a = json.loads(uploaded)
assert list(bundle_a) == ["strDate", "strIntro", "strAudio", "strEvent", "strReview", "strStorage", "strUserInfo",
                          "strTrophy", "strKiosks", "strProduct", "strPurchase", "strUpgrade", "strCostume"]
assert uploaded.startswith("{\n"), "the bundle is written in its indented form"
assert all(len(bundle_a[k]) == 6 for k in ("strKiosks", "strProduct", "strPurchase", "strUpgrade", "strCostume"))
keys_a = bundle_keys(bundle_a)

# ---- device B: the same player; both copies side by side; the restore ---------------------------------------
b = Device("b", DEPLOY, seed=8)
b.open_market()
b.ok("wait 5")
cloud = cloud_save(b)
assert cloud["server"]["present"] and cloud["server"]["readable"], cloud["server"]
assert cloud["server"]["date"] == "Date : " + bundle_a["strDate"], cloud["server"]
user_a = json.loads(bundle_a["strUserInfo"])
assert cloud["server"]["gems"] == "Gems: %d" % user_a["ulGem"], cloud["server"]
assert cloud["server"]["played"] != cloud["local"]["played"], "A has played longer than B"
info_b = info_center(b.store())
b.tap(cloud["buttons"]["Download"], 0.5)
assert b.answer("Yes").startswith("Load the cloud save onto this device?")
text, buttons = b.message()
assert text == "Cloud save loaded!\nThe game will restart now.", text
# Restored and held: the market behind the message writes nothing more, however long the player waits.
b.ok("wait 30")
store = b.store()
assert matching(store, keys_a) == set(keys_a), sorted(set(keys_a) - matching(store, keys_a))
b.tap(buttons["Ok"], 0.2)
assert b.dump()["title"]["next"] == "MainScene"
b.ok("wait 3.5")
restarted = b.dump()
assert restarted["scene"] == "MainScene" and "title" not in restarted, restarted.get("title")
assert restarted["gold"] == user_a["saveGold"], (restarted["gold"], user_a["saveGold"])
store = b.store()
assert matching(store, keys_a) == set(keys_a), sorted(set(keys_a) - matching(store, keys_a))
assert info_center(store) == info_b, "the info center's records stay this device's"
# The account lives as long as the run: still logged in after the restart.
assert restarted["account"]["loggedIn"], restarted["account"]

# ---- B uploads; A's next upload is stopped by the version check ----------------------------------------------
cloud = cloud_save(b)
b.upload()
assert b.answer("Ok") == "Saved to the cloud!"
version_b, uploaded_b = programs.node(PLAYER)
assert version_b == "2", version_b
a.upload()
text = a.answer("Yes")
assert text.startswith("Another device saved to the cloud after this copy was read."), text
a.ok("settle")
a.ok("wait 0.2")
cloud = a.popup("PopupCloudSave")
assert cloud["server"]["date"] == "Date : " + json.loads(uploaded_b)["strDate"], cloud["server"]
assert programs.node(PLAYER) == (version_b, uploaded_b), "A's upload overwrote B's newer copy"
# Having read the newer copy, A may overwrite it knowingly.
a.upload()
assert a.answer("Ok") == "Saved to the cloud!"
assert programs.node(PLAYER)[0] == "3"

# ---- the service stopped, then the login stand-in: the messages, and nothing local changes ------------------
programs.stop(programs.service)
before = a.store()
a.upload()
assert a.answer("Ok") == "Couldn't reach the cloud. Please try again later."
assert a.store() == before, "a failed upload changed the save"
a.tap(a.popup("PopupCloudSave")["buttons"]["Close"], 0.6)
a.tap(a.popup("PopupOption")["buttons"]["CloudSave"])
a.ok("settle")
assert a.answer("Ok") == "FIREBASE_ERROR"
assert not a.popup("PopupOption")["loading"], "the indicator stays after a failure"
a.tap(a.popup("PopupOption")["buttons"]["Close"], 0.6)
assert a.dump()["popups"] == [], "the popup closes again after a failure"
programs.stop(programs.login)
c = Device("c", DEPLOY, seed=9)
c.open_market()
options = c.open_options()
before = c.store()
c.tap(options["buttons"]["Login"])
c.ok("settle")
assert c.answer("Ok") == "FACEBOOK_LOGIN_FAIL"
assert c.store() == before and not c.dump()["account"]["loggedIn"]
c.quit()
programs.start_login()
programs.start_service()


# ---- a service that takes the connection and never answers: the request ends at its timeout -----------------
def black_hole(listener):
    held = []
    while True:
        try:
            conn, _ = listener.accept()
        except OSError:
            return
        held.append(conn)


hole = socket.socket()
hole.bind(("127.0.0.1", 0))
hole.listen(8)
threading.Thread(target=black_hole, args=(hole,), daemon=True).start()
hung = programs.deployment("hung", "https://127.0.0.1:%d" % hole.getsockname()[1], timeout=2)
d = Device("d", hung, seed=10)
d.open_market()
options = d.open_options()
d.tap(options["buttons"]["Login"])
started = time.time()
d.ok("settle 30")
assert 1.5 < time.time() - started < 20, "the hung sign-in ended after %.1f s" % (time.time() - started)
assert d.answer("Ok") == "FIREBASE_ERROR"
d.ok("key escape")
d.ok("wait 0.6")
assert d.dump()["popups"] == [], "the back key closes the options again once the request has ended"
d.quit()
hole.close()

# ---- a kill after every step of a restore: the old save or the restored one, whole ---------------------------
a.quit()
b.quit()
e = Device("e", DEPLOY, seed=11)
e.open_market()
e.ok("wait 20")
e.quit()
pristine = os.path.join(WORK, "e_before")
shutil.copytree(e.data, pristine)
_, latest = programs.node(PLAYER)
keys = bundle_keys(json.loads(latest))
steps = [lambda dev: dev.open_options(), lambda dev: dev.tap(dev.popup("PopupOption")["buttons"]["Login"]),
         lambda dev: dev.ok("settle"), lambda dev: dev.ok("wait 0.6"),
         lambda dev: dev.tap(dev.popup("PopupCloudSave")["buttons"]["Download"]), lambda dev: dev.ok("wait 0.5"),
         lambda dev: dev.tap(dev.message()[1]["Yes"]), lambda dev: dev.ok("frames 1"), lambda dev: dev.ok("wait 0.5"),
         lambda dev: dev.tap(dev.message()[1]["Ok"]), lambda dev: dev.ok("wait 0.8"), lambda dev: dev.ok("wait 3")]
outcomes = []
for k in range(len(steps) + 1):
    folder = os.path.join(WORK, "kill_%02d" % k)
    shutil.copytree(pristine, folder)
    old = read_store(folder)
    differ = {key for key in keys if old.get(key, "") != keys[key]}
    assert differ, "the cloud copy and the device's save must differ for this to show anything"
    dev = Device("kill_%02d" % k, DEPLOY, data=folder, seed=12)
    for step in steps[:k]:
        step(dev)
    dev.kill()
    after = read_store(folder)
    restored = {key for key in differ if after.get(key, "") == keys[key]}
    assert restored in (set(), differ), "kill after step %d: %d of %d records restored" % (k, len(restored), len(differ))
    # The save that is left starts, and shows the gems of its own player record.
    check = Device("kill_%02d_check" % k, DEPLOY, data=folder, seed=13)
    shown = check.dump()["gems"]
    check.quit()
    expected = json.loads((keys if restored else after)["Quorvandell_UserData"])["ulGem"]
    assert shown == expected, "kill after step %d: the game starts with %s gems, its record says %s" % (k, shown, expected)
    outcomes.append("restored" if restored else "old")
assert outcomes[0] == "old" and outcomes[-1] == "restored", outcomes
# Nothing of the account in any device's log: no token, no node of a player.
for name in os.listdir(WORK):
    if name.endswith(".err"):
        with open(os.path.join(WORK, name)) as f:
            log = f.read()
        assert not SECRET_LIKE.search(log), "%s: something like a token in the log" % name
        assert "users/" + PLAYER not in log, "%s: the player's node in the log" % name
shutil.rmtree(WORK, ignore_errors=True)
print("cloud_save_devices: upload, restore on a second device, version check, failures and kills: " + " ".join(outcomes))
