"""Renders the progress and promotion screens mid-play to PNGs, played by finger through the automation window.

    python3 tools/automation/progress_shots.py GAME_BINARY OUT_DIR [en|ko]

Shots: the trophy popup opened from the entrance page, and the promotion page with the leaflets running.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from market_shots import close_popups, opened_market  # noqa: E402

ENTRANCE = "Main/Canvas/MenuArea/InfoCenter/Pages/PageEntrance/"


def main():
    binary, out = sys.argv[1], sys.argv[2]
    language = sys.argv[3] if len(sys.argv) > 3 else "en"
    with opened_market(binary, out, language) as game:
        game.do(f"tap {ENTRANCE}BtnTrophy")
        game.do("wait 0.6")
        game.do(f"shot {out}/trophies-{language}.png")
        close_popups(game)
        game.do("tap " + game.dump()["controls"]["promotionTab"])
        game.do("tap " + game.dump()["controls"]["leaflet"])
        game.do("wait 5")
        game.do(f"shot {out}/promotion-{language}.png")
        sys.exit(game.close())


if __name__ == "__main__":
    main()
