"""Drives the game as a bot would: dump, read the dump, tap a path found in it, read each answer line."""
import json
import os
import select
import subprocess
import sys
import tempfile

GAME = sys.argv[1]
WORK = tempfile.mkdtemp(prefix="qv_interactive_")


def start(name):
    err = open(os.path.join(WORK, name + ".err"), "w")
    return subprocess.Popen(
        [GAME, "--headless", "--seed", "5", "--clock", "2026-12-24T09:00:00",
         "--data-dir", os.path.join(WORK, name), "--script", "-"],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=err, text=True, bufsize=1)


def answer(game, timeout=120):
    ready, _, _ = select.select([game.stdout], [], [], timeout)
    assert ready, "no answer line within %d s" % timeout
    return game.stdout.readline()


def send(game, command):
    game.sent = getattr(game, "sent", 0) + 1
    game.stdin.write(command + "\n")
    game.stdin.flush()
    return answer(game)


def ok(game, command):
    line = send(game, command)
    assert line == "ok\n", "%r answered %r" % (command, line)


def dump(game, name):
    path = os.path.join(WORK, name + ".json")
    ok(game, "dump " + path)
    with open(path) as f:
        return json.load(f)


def paths(value):
    """Every node path anywhere in a dump member."""
    if isinstance(value, dict):
        for v in value.values():
            yield from paths(v)
    elif isinstance(value, list):
        for v in value:
            yield from paths(v)
    elif isinstance(value, str) and "/" in value:
        yield value


def finish(game, code):
    game.stdin.close()
    rest = game.stdout.read()
    assert rest == "", "more on stdout: %r" % rest
    assert game.wait(timeout=60) == code, "exit code %s, not %s" % (game.returncode, code)


# The main path: look, skip the new save's tutorial by the path the dump gives, take the daily
# reward its end opens (due on a new save's first day), open the options, close them by a path read
# from the dump, then a wrong command.
game = start("play")
tutorial = dump(game, "tutorial")["tutorial"]
assert tutorial["step"] == 0, tutorial
ok(game, "tap " + tutorial["controls"]["skip"])
ok(game, "wait 0.1")
daily = dump(game, "daily")["popups"]
assert [p["name"] for p in daily] == ["PopupDailyReward"], daily
ok(game, "tap " + daily[0]["buttons"]["BtnGet"])
ok(game, "wait 0.5")  # the window is still popping in under the panel
ok(game, "tap " + daily[0]["buttons"]["Close"])
ok(game, "wait 0.6")
first = dump(game, "first")
assert first["popups"] == [], first["popups"]
ok(game, "wait 2")
assert dump(game, "waited")["frame"] - first["frame"] == 120, "wait 2 answered before its frames ran"
ok(game, "key escape")
ok(game, "# a comment is answered too, so that a driver stays in step")
ok(game, "wait 0.6")
opened = dump(game, "open")
names = [p["name"] if isinstance(p, dict) else p for p in opened["popups"]]
assert names[-1:] == ["PopupOption"], names
close = [p for p in paths(opened["popups"][-1]) if p.endswith("/Close")]
assert close, "the dump lists no close button of the options popup: %r" % opened["popups"][-1]
before = opened["frame"]
ok(game, "tap " + close[0])
# The answer comes once the press and the release have been delivered and their frames have run.
assert dump(game, "tapped")["frame"] - before == 2
ok(game, "wait 0.6")
assert dump(game, "closed")["popups"] == [], "the options popup did not close"
line = send(game, "bogus 3")
assert line == "stdin:%d: unknown command 'bogus' in 'bogus 3'\n" % game.sent, line
finish(game, 2)

# A missing node is an error answer too; the end of input ends the run like quit.
game = start("errors")
line = send(game, "tap No/Such/Node")
assert line.startswith("stdin:1: no visible node at 'No/Such/Node'"), line
finish(game, 2)

game = start("eof")
ok(game, "wait 0.1")
ok(game, "quit")
finish(game, 0)

game = start("end")
ok(game, "\ufeffframes 3")
finish(game, 0)

print("interactive_script: every command answered on its own line")
