"""Plays the options, the cloud save, the achievements and the leaderboards against the real cloud service and
login stand-in on loopback, and renders every screen to a PNG on the way. Run it beside a temporary PostgreSQL
cluster (the service keeps everything there):

    bash server/tests/with-cluster.sh python3 tools/automation/cloud_shots.py GAME_BINARY OUT_DIR [en|ko] [--window WxH]

With --window (under xvfb-run), device A is a real window whose login goes through the system browser: an
`xdg-open` of this tool's own (login_browser.py) plays the browser and picks the player on the login page.

Two devices of one player (two data folders): A plays, logs in, uploads; B sees both copies, restores A's and
restarts into it; B uploads and A's next upload meets the version check; A is offered B's copy, which is behind A;
three more players post their scores; A's achievements and leaderboards; then the service stops and A's upload
and sign-in fail. Each step writes OUT_DIR/cloud_<lang>_<nn>_<what>.png. Look at them: texts fit their boxes, the
columns line up, every failure says so.
"""
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive import Game, free_port  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CLIENT_ID = "quorvandell-shots"
CLOCK = "2026-12-24T09:00:00"


def wait_listening(port, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return
        except OSError:
            time.sleep(0.05)
    raise RuntimeError("nothing listens on port %d" % port)


class Cloud:
    """The login stand-in and the cloud service on loopback ports of their own, on with-cluster.sh's cluster."""

    def __init__(self, binary, work, users=os.path.join(ROOT, "server", "config", "login-test-users.json")):
        build = os.path.dirname(os.path.abspath(binary))
        tls = os.environ["QV_CLOUD_TLS"]
        self.ca = os.path.join(tls, "ca.pem")
        self.work = work
        self.login_port, self.service_port = free_port(), free_port()
        log = open(os.path.join(work, "cloud.log"), "a")
        self.login = subprocess.Popen(
            [os.path.join(build, "server", "quorvandell-login"), "--port", str(self.login_port),
             "--certificate", os.path.join(tls, "server.pem"), "--private-key", os.path.join(tls, "server.key"),
             "--client-id", CLIENT_ID, "--users", users],
            stdout=log, stderr=log)
        settings = os.path.join(work, "service.json")
        with open(settings, "w") as f:
            json.dump({"host": "127.0.0.1", "port": self.service_port,
                       "certificateFile": os.path.join(tls, "server.pem"),
                       "privateKeyFile": os.path.join(tls, "server.key"),
                       "primaryDatabase": os.environ["QV_CLOUD_DATABASE"], "loginProvider": "login",
                       "loginProfileUrl": "https://127.0.0.1:%d/me" % self.login_port, "loginCaFile": self.ca,
                       "requestsPerAddressPerMinute": 100000}, f)
        self.service = subprocess.Popen([os.path.join(build, "server", "quorvandell-cloud"), "--settings", settings],
                                        stdout=log, stderr=log)
        wait_listening(self.login_port)
        wait_listening(self.service_port)
        time.sleep(0.5)  # the service's migrations
        self.deployment = os.path.join(work, "deployment.json")
        login = "https://127.0.0.1:%d" % self.login_port
        with open(self.deployment, "w") as f:
            json.dump({"cloud": {"serviceUrl": "https://127.0.0.1:%d" % self.service_port,
                                 "loginAuthorizeUrl": login + "/oauth/authorize", "loginTokenUrl": login + "/oauth/token",
                                 "loginProfileUrl": login + "/me", "loginClientId": CLIENT_ID, "caFile": self.ca,
                                 "requestTimeoutSeconds": 5, "loginTimeoutSeconds": 20}}, f)

    def stop_service(self):
        if self.service.poll() is None:
            self.service.send_signal(signal.SIGTERM)
            self.service.wait(timeout=20)

    def stop(self):
        self.stop_service()
        if self.login.poll() is None:
            self.login.send_signal(signal.SIGTERM)
            self.login.wait(timeout=20)


class Device(Game):
    """One copy of the game on a data folder of its own, logging in as `player`."""

    def __init__(self, binary, cloud, name, player, language, out, seed, window=None, extra=()):
        self.name, self.language, self.out = name, language, out
        data = os.path.join(cloud.work, name)
        os.makedirs(data, exist_ok=True)
        options = ["--clock", CLOCK, "--language", language, "--deployment", cloud.deployment, *extra]
        if not window:
            super().__init__(binary, data, seed=seed, options=options + ["--login-as", player])
            return
        # A real window: the login opens the browser, which login_browser.py plays through this xdg-open.
        shim = os.path.join(cloud.work, "browser")
        os.makedirs(shim, exist_ok=True)
        with open(os.path.join(shim, "xdg-open"), "w") as f:
            f.write('#!/bin/sh\nexec python3 "%s" "$@"\n' % os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                      "login_browser.py"))
        os.chmod(os.path.join(shim, "xdg-open"), 0o755)
        self.browser_log = os.path.join(cloud.work, "browser.log")
        env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", PATH=shim + ":" + os.environ["PATH"],
                   QV_BROWSER_USER=player, QV_BROWSER_CA=cloud.ca, QV_BROWSER_LOG=self.browser_log)
        self.proc = subprocess.Popen([binary, "--quiet", "--skip-intro", "--seed", str(seed), "--window", window,
                                      "--data-dir", data, "--script", "-", *options],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
        self.dump_path = os.path.join(data, "dump.json")

    def shot(self, what):
        global shots
        shots += 1
        self.do("shot " + os.path.join(self.out, "cloud_%s_%02d_%s.png" % (self.language, shots, what)))

    def tap(self, path, wait=0.6):
        self.do("tap " + path)
        if wait:
            self.do("wait %s" % wait)

    def front(self, name=None):
        popups = [p for p in self.dump()["popups"] if name is None or p["name"] == name]
        return popups[-1] if popups else None

    def box(self, button, what=None):
        """Shoots the front-most message box once it has popped in, then taps `button`; returns its text."""
        self.do("wait 0.45")
        box = self.front("PopupMsgBox")
        if box is None:
            raise RuntimeError("%s: no message box; popups %r" % (self.name, [p["name"] for p in self.dump()["popups"]]))
        if what:
            self.shot(what)
        self.tap(box["buttons"][button])
        return box["texts"][0]

    def open_market(self):
        tutorial = self.dump()["tutorial"]
        self.tap(tutorial["controls"]["skip"], 0.1)
        daily = self.front("PopupDailyReward")
        if daily:
            self.tap(daily["buttons"]["BtnGet"], 0.5)
            self.tap(daily["buttons"]["Close"])

    def cloud_popup(self, shoot_loading=None):
        """Options → Login or Cloud save → the cloud-save popup (settled)."""
        options = self.front("PopupOption")
        if options is None:
            self.tap(self.dump()["controls"]["options"])
            options = self.front("PopupOption")
        self.do("tap " + options["buttons"]["Login" if "Login" in options["buttons"] else "CloudSave"])
        if shoot_loading:
            self.do("frames 2")
            self.shot(shoot_loading)
        self.do("settle")
        self.do("wait 0.6")
        return self.front("PopupCloudSave")

    def upload_quietly(self, popup):
        """Upload from an open cloud-save popup, answer its questions and close everything."""
        self.tap(popup["buttons"]["Upload"], 0)
        self.box("Yes")
        self.do("settle")
        self.box("Ok")
        self.close_all()

    def close_all(self):
        for _ in range(6):
            front = self.front()
            if not front:
                return
            close = next((front["buttons"][n] for n in ("Close", "Ok", "No") if n in front["buttons"]), None)
            self.tap(close) if close else self.do("key escape")
            if not close:
                self.do("wait 0.6")


shots = 0


def main():
    binary, out = sys.argv[1], os.path.abspath(sys.argv[2])
    language = sys.argv[3] if len(sys.argv) > 3 else "en"
    window = sys.argv[sys.argv.index("--window") + 1] if "--window" in sys.argv else None
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="qv_cloud_shots_")
    cloud = Cloud(binary, work)
    notes = []
    try:
        # ---- A: the options logged out, every control --------------------------------------------------------
        a = Device(binary, cloud, "a", "1001", language, out, 7, window)
        for _ in range(60):  # a window starts with the logo and the title
            if a.dump()["scene"] == "MainScene":
                break
            a.do("wait 0.5")
        a.open_market()
        a.do("wait 60")
        a.tap(a.dump()["controls"]["options"])
        a.shot("options_logged_out")
        options = a.front("PopupOption")
        a.tap(options["buttons"]["BGM"], 0.1)
        a.tap(options["buttons"]["SFX"], 0.1)
        a.shot("options_music_sound_off")
        notes.append("switches off: music %s sound %s" % (a.front("PopupOption")["music"], a.front("PopupOption")["sound"]))
        a.tap(options["buttons"]["BGM"], 0.1)
        a.tap(options["buttons"]["SFX"], 0.1)
        a.tap(options["buttons"]["LangNext"], 0.1)
        a.shot("options_other_language")
        a.tap(options["buttons"]["LangPrev"], 0.1)
        # ---- login, no cloud copy, upload --------------------------------------------------------------------
        popup = a.cloud_popup(shoot_loading="options_progress")
        if window:
            with open(a.browser_log) as f:
                notes.append("the browser was sent to %s" % f.read().strip().split("?")[0])
        a.shot("cloud_no_copy")
        a.tap(popup["buttons"]["Download"], 0)
        notes.append("download without a copy: %r" % a.box("Ok", "msg_no_server_data"))
        a.tap(popup["buttons"]["Upload"], 0)
        a.box("Yes", "msg_upload_question")
        a.do("settle")
        notes.append("upload: %r" % a.box("Ok", "msg_upload_done"))
        a.shot("cloud_after_upload")
        a.tap(a.front("PopupCloudSave")["buttons"]["Close"])
        a.shot("options_logged_in")
        a.close_all()
        # ---- B: the same player on another device; both copies; the restore and the restart ------------------
        b = Device(binary, cloud, "b", "1001", language, out, 8)
        b.open_market()
        b.do("wait 5")
        popup = b.cloud_popup()
        b.shot("cloud_both_copies")
        notes.append("B sees local %r / server %r" % (popup["local"], popup["server"]))
        b.tap(popup["buttons"]["Download"], 0)
        b.box("Yes", "msg_download_question")
        notes.append("restore: %r" % b.box("Ok", "msg_restored_restart"))
        b.do("wait 0.8")
        b.shot("restart_title")
        b.do("wait 3.5")
        b.shot("restarted_market")
        state = b.dump()
        notes.append("B after the restart: gold %s gems %s land %s" % (state["gold"], state["gems"], state["land"]))
        # ---- B uploads; A's upload meets the version check, and A is offered B's copy (behind A) -------------
        b.upload_quietly(b.cloud_popup())
        a.do("wait 60")
        # A reads the cloud's copy, then B uploads once more: A's copy of the cloud is out of date.
        popup = a.cloud_popup()
        b.upload_quietly(b.cloud_popup())
        a.tap(popup["buttons"]["Upload"], 0)
        a.box("Yes")
        a.do("settle")
        notes.append("conflict: %r" % a.box("Yes", "msg_newer_elsewhere"))
        a.do("settle")
        a.do("wait 0.3")
        a.shot("cloud_newer_copy_read")
        a.tap(a.front("PopupCloudSave")["buttons"]["Download"], 0)
        a.box("Yes")
        notes.append("behind: %r" % a.box("No", "msg_copy_behind"))
        a.close_all()
        b.close()
        # ---- more players on the boards, then A's achievements and leaderboards ------------------------------
        # Five more players, A's place in the middle of the visitors' board (the places around it fill their box).
        for k, (player, seconds) in enumerate((("1002", 30), ("1003", 70), ("1004", 110), ("1005", 150), ("1006", 5))):
            p = Device(binary, cloud, "p" + player, player, language, out, 20 + k)
            p.open_market()
            p.do("wait %d" % seconds)
            p.cloud_popup()
            p.do("settle")
            p.close_all()
            p.close()
        a.do("wait 30")
        a.do("settle")
        a.tap(a.dump()["controls"]["achievements"])
        a.do("settle")
        a.do("wait 0.3")
        a.shot("achievements")
        # The list scrolled by finger to its lower rows.
        a.do("press 360 400")
        for y in range(450, 1001, 50):
            a.do("move 360 %d" % y)
        a.do("release 360 1000")
        a.do("wait 0.5")
        a.shot("achievements_scrolled")
        rows = a.front("PopupAchievement")["rows"]
        notes.append("achievements unlocked: %s" % [(r["trophy"], s["step"]) for r in rows for s in r["steps"] if s["unlocked"]])
        a.close_all()
        a.tap(a.dump()["controls"]["leaderboards"])
        a.do("settle")
        a.do("wait 0.3")
        a.shot("leaderboard_visitors")
        notes.append("visitors board: %r" % a.front("PopupLeaderboard")["board"])
        a.tap(a.front("PopupLeaderboard")["buttons"]["Merges"], 0.3)
        a.shot("leaderboard_merges")
        notes.append("merges board: %r" % a.front("PopupLeaderboard")["board"])
        a.close_all()
        # ---- the service stopped: A's upload and sign-in fail, and say so ------------------------------------
        a.tap(a.dump()["controls"]["options"])
        popup = a.cloud_popup()
        cloud.stop_service()
        a.tap(popup["buttons"]["Upload"], 0)
        a.box("Yes")
        a.do("settle")
        notes.append("upload, service stopped: %r" % a.box("Ok", "msg_upload_failed"))
        a.tap(a.front("PopupCloudSave")["buttons"]["Close"])
        a.do("tap " + a.front("PopupOption")["buttons"]["CloudSave"])
        a.do("settle")
        notes.append("sign-in, service stopped: %r" % a.box("Ok", "msg_signin_failed"))
        a.shot("options_after_failure")
        a.close_all()
        a.tap(a.dump()["controls"]["leaderboards"])
        a.do("settle")
        a.do("wait 0.3")
        a.shot("leaderboard_service_stopped")
        a.close_all()
        a.close()
    finally:
        cloud.stop()
        for note in notes:
            print(note)
        print("%d shots in %s; work folder %s" % (shots, out, work))


if __name__ == "__main__":
    main()
