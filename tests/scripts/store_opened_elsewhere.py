"""The save store opened by another program while the game plays (the sqlite3 tool, a backup, a sync
client): it opens the store read-write, reads it, writes a key of its own and closes it, twice. The
game keeps its locks on save.db throughout (/proc/locks), and after a SIGKILL the store holds
everything the game had committed and the other program's key, undamaged."""
import atexit
import json
import os
import select
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "store"))
from kill_campaign import locks_held  # noqa: E402  the same reading of /proc/locks as the kill campaign

GAME = sys.argv[1]
WORK = tempfile.mkdtemp(prefix="qv_store_elsewhere_")
atexit.register(shutil.rmtree, WORK, True)
DATA = os.path.join(WORK, "data")
STORE = os.path.join(DATA, "save.db")
CLOCK = "2024-01-01T09:00:00"  # on 1 January a new save's daily reward is not yet due
KIOSK = "Main/Canvas/MenuArea/Kiosk1"
SHELF = KIOSK + "/Pages/PageProduct"


def ok(game, command):
    game.stdin.write(command + "\n")
    game.stdin.flush()
    ready, _, _ = select.select([game.stdout], [], [], 120)
    assert ready, "no answer to %r" % command
    line = game.stdout.readline()
    assert line == "ok\n", "%r answered %r" % (command, line)


def dump(game):
    path = os.path.join(WORK, "dump.json")
    ok(game, "dump " + path)
    with open(path) as f:
        return json.load(f)


def locks_on_store(pid):
    """The POSIX locks process `pid` holds on save.db, as /proc/locks lists them."""
    return locks_held(pid, STORE)


def outside(write=None):
    """Another program: opens the store read-write, reads every record, may write a key, closes it."""
    db = sqlite3.connect(STORE, timeout=5)
    rows = dict(db.execute("SELECT key, value FROM kv"))
    if write:
        db.execute("INSERT INTO kv(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value=excluded.value", write)
        db.commit()
    db.close()
    return rows


# A market to start from, with money to spend.
subprocess.run([GAME, "--headless", "--quiet", "--clock", CLOCK, "--data-dir", DATA, "--frames", "2"],
               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
db = sqlite3.connect(STORE)
user = json.loads(db.execute("SELECT value FROM kv WHERE key='Quorvandell_UserData'").fetchone()[0])
user.update(saveGold="1000000")
db.execute("UPDATE kv SET value=? WHERE key='Quorvandell_UserData'", (json.dumps(user, indent=4),))
db.commit()
db.close()

err = open(os.path.join(WORK, "play.err"), "w")
game = subprocess.Popen([GAME, "--headless", "--seed", "5", "--clock", CLOCK, "--data-dir", DATA, "--script", "-"],
                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=err, text=True, bufsize=1)
ok(game, "wait 0.5")
assert locks_on_store(game.pid) > 0, "the game holds no lock on save.db: any other program may delete its log"

outside(("Outside_Note", "first"))
assert locks_on_store(game.pid) > 0, "the other program's close took the game's locks away"
assert os.path.exists(STORE + "-wal"), "the other program took itself for the last connection and removed the log"

# Play on: open the first kiosk, buy two products, merge them, put the result on sale.
ok(game, "tap Main/Canvas/Map/Arrows/Next")
ok(game, "wait 1")
ok(game, "tap %s/NotYet/BtnOpen" % KIOSK)
ok(game, "wait 0.5")
ok(game, "tap %s/Quick" % SHELF)
outside(("Outside_Note", "second"))
ok(game, "tap %s/Quick" % SHELF)
inven = dump(game)["kiosks"][0]["inven"]
ok(game, "drag %s %s/Inven/1" % (inven[0]["product"]["path"], SHELF))
ok(game, "wait 0.6")
before = dump(game)
assert locks_on_store(game.pid) > 0
outside()

# Killed while it stands between two commands: every frame it ran has been committed.
game.send_signal(signal.SIGKILL)
game.wait()
db = sqlite3.connect(STORE)
assert db.execute("PRAGMA integrity_check").fetchone()[0] == "ok", "the store is damaged"
rows = dict(db.execute("SELECT key, value FROM kv"))
db.close()
assert rows.get("Outside_Note") == "second", "the other program's write was lost: %r" % rows.get("Outside_Note")
stored_user = json.loads(rows["Quorvandell_UserData"])
assert stored_user["saveGold"] == before["gold"], ("gold committed by the game was lost", stored_user["saveGold"],
                                                   before["gold"])
shelf = json.loads(rows["Quorvandell_Kiosk_1_Product"])
stored = sorted((p["nInvenIdx"], p["nProductID"]) for p in shelf["aCProduct"])
shown = sorted((i, s["product"]["productId"]) for i, s in enumerate(before["kiosks"][0]["inven"]) if s["product"])
assert stored == shown, ("the shelf committed by the game was lost", stored, shown)
assert json.loads(rows["Quorvandell_Kiosk_1"])["bOpen"], "the kiosk opening was lost"

restart = subprocess.run([GAME, "--headless", "--clock", CLOCK, "--data-dir", DATA, "--frames", "2"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
assert restart.returncode == 0, restart.stderr
for sign in ("is damaged", "could not be read"):
    assert sign not in restart.stderr, restart.stderr
print("store_opened_elsewhere: the game kept its locks and lost nothing to another program opening its store")
