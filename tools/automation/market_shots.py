"""Renders the market's screens mid-play to PNGs, played by finger through the automation window.

    python3 tools/automation/market_shots.py GAME_BINARY OUT_DIR [en|ko]

Shots: the entrance page, a closed kiosk with its open price, the map mid-swipe (parallax layers
and clouds), a product page with a merged product, wrapped gifts and a full sale row cooling down,
the recipe list at base level 12 and the upgrade page.
"""
import contextlib
import json
import os
import sqlite3
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
from drive import Game  # noqa: E402

K2 = "Main/Canvas/MenuArea/Kiosk2/"
SHELF = K2 + "Pages/PageProduct/"
CLOCK = "2024-01-01T09:00:00"  # a new save's daily reward is not due on 1 January


def start(binary, data, language):
    game = Game.__new__(Game)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    game.proc = subprocess.Popen(
        [binary, "--headless", "--quiet", "--seed", "1", "--clock", CLOCK, "--language", language,
         "--data-dir", data, "--script", "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
    game.dump_path = os.path.join(data, "dump.json")
    return game


def seed(binary, data, language):
    """A market past the tutorial where kiosk 1 has reached base level 12 and the player has money to spend."""
    subprocess.run([binary, "--headless", "--quiet", "--clock", CLOCK, "--language", language, "--data-dir", data,
                    "--frames", "2"], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    db = sqlite3.connect(os.path.join(data, "save.db"))
    user = json.loads(db.execute("SELECT value FROM kv WHERE key='Quorvandell_UserData'").fetchone()[0])
    user.update(isTuto=False, saveGold="10000000", ulGem=50)
    db.execute("UPDATE kv SET value=? WHERE key='Quorvandell_UserData'", (json.dumps(user),))
    db.execute("UPDATE kv SET value=? WHERE key='Quorvandell_Kiosk_1'", (json.dumps({"bOpen": True, "nCurrTier": 2}),))
    shelf = {"aCProduct": [], "nBaseLv": 12, "nQuickSlotLv": 1, "nProductOpenLv": 12, "nFreeProductCnt": 1}
    db.execute("INSERT OR REPLACE INTO kv VALUES ('Quorvandell_Kiosk_1_Product', ?)", (json.dumps(shelf),))
    db.commit()
    db.close()


def close_popups(game):
    for _ in range(6):
        popups = game.dump()["popups"]
        if not popups:
            return
        buttons = popups[-1]["buttons"]
        close = next((buttons[n] for n in ("Close", "BtnGet", "Ok", "No") if n in buttons), None)
        game.do("tap " + close if close else "key escape")
        game.do("wait 0.6")


def kiosk(game, i=1):
    return game.dump()["kiosks"][i]


def product_path(game, slot):
    return kiosk(game)["inven"][slot]["product"]["path"]


@contextlib.contextmanager
def opened_market(binary, out, language):
    """A seeded market in a save folder of its own, started with its opening popups closed."""
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as data:
        seed(binary, data, language)
        game = start(binary, data, language)
        game.do("wait 1")
        close_popups(game)
        yield game


def main():
    binary, out = sys.argv[1], sys.argv[2]
    language = sys.argv[3] if len(sys.argv) > 3 else "en"
    with opened_market(binary, out, language) as game:
        game.do(f"shot {out}/entrance-{language}.png")
        # Kiosk 2's lot: closed, with its price.
        for _ in range(2):
            game.do("tap Main/Canvas/Map/Arrows/Next")
            game.do("wait 0.8")
        game.do(f"shot {out}/closed-{language}.png")
        # Mid-swipe: the finger still down between two pages, the layers at their own rates.
        game.do("press 600 900")
        for x in range(560, 240, -40):
            game.do(f"move {x} 900")
        game.do(f"shot {out}/swipe-{language}.png")
        game.do("release 240 900")
        game.do("wait 1.5")
        # Kiosk 1 at base level 12: its recipe list.
        while game.dump()["page"] > 1:
            game.do("tap Main/Canvas/Map/Arrows/Prev")
            game.do("wait 0.8")
        game.do("tap Main/Canvas/MenuArea/Kiosk1/Tabs/Purchase")
        game.do("wait 0.3")
        game.do(f"shot {out}/recipes-{language}.png")
        # Further down the list: the gem rows, the previews and the hidden rows (a slow finger).
        game.do("press 360 300")
        for y in range(340, 1240, 40):
            game.do(f"move 360 {y}")
        for i in range(1, 25):
            game.do(f"move 360 {1240 + i}")
        game.do("release 360 1264")
        game.do("wait 1")
        game.do(f"shot {out}/recipes-premium-{language}.png")
        # Kiosk 2, opened and played.
        game.do("tap Main/Canvas/Map/Arrows/Next")
        game.do("wait 0.8")
        game.do(f"tap {K2}NotYet/BtnOpen")
        game.do("wait 0.5")
        close_popups(game)
        game.do(f"tap {K2}Tabs/Upgrade")
        game.do("tap " + kiosk(game)["upgrades"][1]["buyPath"])   # a third sale slot
        game.do(f"tap {K2}Tabs/Product")
        for _ in range(4):
            game.do("tap " + SHELF + "Quick")
        game.do(f"drag {product_path(game, 0)} {SHELF}Inven/1")   # a merge into level 2
        game.do("wait 0.6")
        close_popups(game)
        for slot, sale in ((1, 0), (2, 1), (3, 2)):
            game.do(f"drag {product_path(game, slot)} {SHELF}Sale/{sale}")
        game.do(f"tap {K2}Tabs/Purchase")
        game.do("tap " + kiosk(game)["recipes"][0]["buyPath"])     # a wrapped gift
        game.do(f"tap {K2}Tabs/Product")
        game.do("wait 1.5")
        game.do(f"shot {out}/shelf-{language}.png")
        game.do(f"tap {K2}Tabs/Upgrade")
        game.do("wait 0.3")
        game.do(f"shot {out}/upgrades-{language}.png")
        sys.exit(game.close())


if __name__ == "__main__":
    main()
