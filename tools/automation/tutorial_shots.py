"""Renders every step of the tutorial to a PNG, played by a new player through the automation window.

    python3 tools/automation/tutorial_shots.py GAME_BINARY OUT_DIR [en|ko] [WxH]

Writes OUT_DIR/tutorial_<lang>_<step>.png once each step's message has popped up (the steps that only
wait for the game show the market at that moment). Look at them: the mask leaves the step's target
uncovered, the hand points at it, the text fits its panel.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import drive  # noqa: E402
import tutorial  # noqa: E402

# The steps that close the message and wait for the game.
CLOSED = {7, 14, 18, 25, 26}


def main():
    binary, out = sys.argv[1], sys.argv[2]
    language = sys.argv[3] if len(sys.argv) > 3 else "en"
    args = ["--clock", "2026-03-14T10:00:00", "--language", language]
    if len(sys.argv) > 4:
        args += ["--window", sys.argv[4]]
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as data:
        game = drive.Game(binary, data, seed=3, args=args)

        def shoot(d):
            # A step that opens with a wait shows its message later; one that closed it shows the market.
            step = d["tutorial"]["step"]
            for _ in range(40):
                t = d["tutorial"]
                if not isinstance(t, dict) or t["step"] != step or t["message"] or step in CLOSED:
                    break
                game.do("wait 0.25")
                d = game.dump()
            game.do("wait 0.6")
            game.do("shot " + os.path.join(out, "tutorial_%s_%02d.png" % (language, d["tutorial"]["step"])))

        seen, _ = tutorial.play(game, on_step=shoot)
        game.do("wait 0.6")
        game.do("shot " + os.path.join(out, "tutorial_%s_end.png" % language))
        game.close()
    print("%d steps rendered into %s" % (len(seen), out))


if __name__ == "__main__":
    main()
