"""Renders a kiosk's three pages mid-play to PNGs, by finger through the automation window.

    python3 tools/automation/shelves_shots.py GAME_BINARY OUT_DIR [en|ko]

The product page shows a merged product, a wrapped gift, merchandise cooling down on a full sale
row; then the recipe list and the upgrade page.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from drive import Game  # noqa: E402

SHELF = "Main/Canvas/MenuArea/Kiosk1/Pages/PageProduct/"
TABS = "Main/Canvas/MenuArea/Kiosk1/Tabs/"


def kiosk(game):
    return game.dump()["kiosks"][0]


def product_path(game, slot):
    return kiosk(game)["inven"][slot]["product"]["path"]


def main():
    binary, out = sys.argv[1], sys.argv[2]
    language = sys.argv[3] if len(sys.argv) > 3 else "en"
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as data:
        game = Game(binary, data)
        if language == "ko":
            # The language is picked at the first start: restart the game with it.
            game.close()
            env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
            game.proc = subprocess.Popen(
                [binary, "--headless", "--quiet", "--language", "ko", "--data-dir", data, "--script", "-"],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
        game.do("wait 0.5")
        game.do("tap Main/Canvas/Map/Arrows/Next")
        game.do("wait 1.2")
        game.do("tap Main/Canvas/MenuArea/Kiosk1/NotYet/BtnOpen")
        game.do("wait 0.5")
        for _ in range(3):
            game.do("tap " + SHELF + "Quick")
        game.do(f"drag {product_path(game, 0)} {SHELF}Sale/0")
        game.do(f"drag {product_path(game, 1)} {SHELF}Sale/1")
        game.do(f"drag {product_path(game, 3)} {SHELF}Inven/2")
        game.do("wait 0.6")
        for _ in range(3):
            if not game.dump()["popups"]:
                break
            game.do("key escape")
            game.do("wait 0.6")
        game.do("tap " + TABS + "Purchase")
        game.do("tap " + kiosk(game)["recipes"][0]["buyPath"])
        game.do("tap " + TABS + "Product")
        game.do("wait 1.5")
        game.do(f"shot {out}/shelf-{language}.png")
        game.do("tap " + TABS + "Purchase")
        game.do("wait 0.3")
        game.do(f"shot {out}/recipes-{language}.png")
        game.do("tap " + TABS + "Upgrade")
        game.do("wait 0.3")
        game.do(f"shot {out}/upgrades-{language}.png")
        print(kiosk(game)["sale"])
        sys.exit(game.close())


if __name__ == "__main__":
    main()
