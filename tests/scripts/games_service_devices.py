"""The games service end to end, driven through the dump as a player's script would, against the real cloud
service and login stand-in over TLS on the temporary PostgreSQL cluster of server/tests/with-cluster.sh.

A player logs in from the options and plays until trophy steps pass: the service holds exactly the steps passed
while signed in, each once, and the achievements screen shows them. The market restarted (a change of language)
sends both statistics: the leaderboards screen shows the player's own place with them, beside a second player's."""
import json
import os
import shutil
import sqlite3
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "automation"))
import cloud_shots  # noqa: E402

GAME = os.path.abspath(sys.argv[1])
WORK = tempfile.mkdtemp(prefix="qv_games_")
VISITOR, MERGE = 3, 8  # the statistics the two boards hold


def records(device):
    db = sqlite3.connect("file:%s?mode=ro" % os.path.join(device.data_dir, "save.db"), uri=True)
    try:
        return json.loads(db.execute("SELECT value FROM kv WHERE key = 'Quorvandell_TrophyData'").fetchone()[0])
    finally:
        db.close()


def steps_passed(device):
    """Trophy ID → the number of its steps counted as reported (the trophy record's nAchieveIdx)."""
    return {t["nID"]: t["nAchieveIdx"] for t in records(device)["CMyTrophy"]}


def statistic(device, kind):
    return int(next(s["saveValue"] for s in records(device)["aMyStatistics"] if s["eType"] == kind))


def log_in(device):
    device.cloud_popup()
    device.close_all()


cloud = cloud_shots.Cloud(GAME, WORK)
try:
    a = cloud_shots.Device(GAME, cloud, "a", "1001", "en", WORK, 7, extra=["--step", "0.25"])
    a.data_dir = os.path.join(WORK, "a")
    a.open_market()
    log_in(a)
    assert a.dump()["games"] == {"connected": True, "signedIn": True, "batch": 0}, a.dump()["games"]
    before = steps_passed(a)
    a.do("wait 900")
    a.do("settle")
    after = steps_passed(a)
    expected = {(trophy, step + 1) for trophy in after for step in range(before.get(trophy, 0), after[trophy])}
    assert len(expected) >= 2, "the market passed too few trophy steps to show anything: %s" % sorted(expected)

    a.tap(a.dump()["controls"]["achievements"], 0)
    a.do("settle")
    a.do("wait 0.6")
    screen = a.front("PopupAchievement")
    shown = {(row["trophy"], s["step"]) for row in screen["rows"] for s in row["steps"] if s["unlocked"]}
    assert shown == expected, "the service holds %s, the market passed %s" % (sorted(shown), sorted(expected))
    assert all(s["date"] for row in screen["rows"] for s in row["steps"] if s["unlocked"])
    a.close_all()

    # A second player on the boards.
    b = cloud_shots.Device(GAME, cloud, "b", "1002", "en", WORK, 8, extra=["--step", "0.25"])
    b.open_market()
    b.do("wait 60")
    log_in(b)
    b.close()

    # The market's start sends both statistics: a change of language restarts it.
    low = {kind: statistic(a, kind) for kind in (VISITOR, MERGE)}
    a.tap(a.dump()["controls"]["options"])
    options = a.front("PopupOption")
    a.tap(options["buttons"]["LangNext"], 0.1)
    a.tap(options["buttons"]["Close"], 1)
    for _ in range(40):
        state = a.dump()
        if "title" not in state:
            break
        a.do("wait 0.5")
    assert "title" not in state and [p["name"] for p in state["popups"]] == [], ("the market did not restart", state["popups"], state.get("title"))
    a.do("settle")
    high = {kind: statistic(a, kind) for kind in (VISITOR, MERGE)}
    a.tap(a.dump()["controls"]["leaderboards"], 0)
    a.do("settle")
    a.do("wait 0.6")
    for tab, kind in (("Visitors", VISITOR), ("Merges", MERGE)):
        a.tap(a.front("PopupLeaderboard")["buttons"][tab], 0.2)
        board = a.front("PopupLeaderboard")["board"]
        me = board["me"]
        assert me and low[kind] <= me["score"] <= high[kind], (tab, me, low[kind], high[kind])
        names = [p["name"] for p in board["top"]]
        assert sorted(names) == ["Ada", "Brom"], (tab, names)
        assert [p["rank"] for p in board["top"]] == [1, 2], board["top"]
        mine = [p for p in board["around"] if p["me"]]
        assert len(mine) == 1 and mine[0]["rank"] == me["rank"] and mine[0]["name"] == "Ada", board["around"]
    a.close()
    print("games_service_devices: %d steps unlocked once each, both boards hold the statistics" % len(expected))
finally:
    cloud.stop()
shutil.rmtree(WORK, ignore_errors=True)
