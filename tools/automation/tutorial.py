"""The tutorial as a new player goes through it, knowing nothing but the dump (standard library only).

Where the tutorial waits for a tap (`tutorial.waitsFor` is "tap") the player taps the layer
(`tutorial.controls.layer`); where it waits for an action, the player does what the step asks as soon
as the market offers it: opens the first kiosk, drags the sword onto the counter, taps it off again,
buys one more with the quick slot, drags one sword onto the other, closes the new product's window,
feeds the party the feed it asks for; other action steps only need time (a hero buys, the party
gathers or explores, heroes walk home, the steal-gold scene plays).

`game` is anything with `do(command)` (a command that must answer "ok") and `dump()` (the parsed
dump), such as drive.Game.
"""


def act(game, d):
    """Does what the current action step asks, if the market offers it yet; else lets time pass."""
    step = d["tutorial"]["step"]
    kiosk = d["kiosks"][0]
    sale, inven = kiosk.get("sale", []), kiosk.get("inven", [])
    popups = d["popups"]
    if step == 1 and "open" in kiosk["controls"]:
        return game.do("tap " + kiosk["controls"]["open"])
    if step == 6 and inven and inven[0]["product"] and not sale[0]["product"]:
        return game.do("drag %s %s" % (inven[0]["product"]["path"], sale[0]["path"]))
    if step == 11 and sale and sale[0]["product"]:
        return game.do("tap " + sale[0]["product"]["path"])
    if step == 12 and "quick" in kiosk["controls"]:
        return game.do("tap " + kiosk["controls"]["quick"])
    if step == 13 and inven[0]["product"] and inven[1]["product"]:
        return game.do("drag %s %s" % (inven[0]["product"]["path"], inven[1]["path"]))
    if step == 14 and popups and "BtnOk" in popups[-1]["buttons"]:
        return game.do("tap " + popups[-1]["buttons"]["BtnOk"])
    if step == 22 and d["cards"] and d["cards"][0]["feed"]:
        feed = next(f for f in d["feeds"] if f["type"] == d["cards"][0]["feed"])
        return game.do("drag %s %s" % (feed["path"], d["cards"][0]["path"]))
    game.do("wait 0.25")


def play(game, on_step=None, moves=3000):
    """Plays the tutorial to its end. `on_step(d)` is called with the first dump of every step the
    player sees. Returns the steps seen in order and the dump after the end."""
    d = game.dump()
    seen = []
    for _ in range(moves):
        t = d["tutorial"]
        if not isinstance(t, dict):
            return seen, d
        if not seen or seen[-1] != t["step"]:
            seen.append(t["step"])
            if on_step:
                on_step(d)
                d = game.dump()
                t = d["tutorial"]
                if not isinstance(t, dict):
                    return seen, d
        if t["waitsFor"] == "tap":
            game.do("tap " + t["controls"]["layer"])
        else:
            act(game, d)
        d = game.dump()
    raise RuntimeError("the tutorial did not end; last: %s" % d["tutorial"])


def skip(game):
    """Skips a running tutorial through its button and takes away the daily reward it opens, as a
    player would; does nothing once the tutorial is over. Returns the dump of the bare market."""
    d = game.dump()
    if not isinstance(d["tutorial"], dict):
        return d
    game.do("tap " + d["tutorial"]["controls"]["skip"])
    for _ in range(8):
        game.do("wait 0.5")
        d = game.dump()
        daily = [p for p in d["popups"] if p["name"] == "PopupDailyReward"]
        if not daily:
            return d
        buttons = daily[-1]["buttons"]
        game.do("tap " + (buttons["BtnGet"] if daily[-1].get("getReward") else buttons["Close"]))
    raise RuntimeError("the daily reward popup would not close: %s" % d["popups"])
