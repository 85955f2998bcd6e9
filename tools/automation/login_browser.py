"""Plays the system browser for a window's login in a test: the game opens the login page with `xdg-open URL`;
this picks the test user QV_BROWSER_USER on the login stand-in's page (its login_hint link) and follows the
redirect back to the game's loopback listener, as a player's browser does. The stand-in's certificate is checked
against QV_BROWSER_CA. Each address it was given is appended to QV_BROWSER_LOG.

    PATH=<folder with an xdg-open that runs this>:$PATH  (see cloud_shots.py --window)
"""
import os
import ssl
import sys
import urllib.error
import urllib.request


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args):
        return None


def main():
    url = sys.argv[1]
    with open(os.environ["QV_BROWSER_LOG"], "a") as log:
        log.write(url + "\n")
    context = ssl.create_default_context(cafile=os.environ["QV_BROWSER_CA"])
    opener = urllib.request.build_opener(urllib.request.HTTPSHandler(context=context), NoRedirect())
    try:
        opener.open(url + "&login_hint=" + os.environ["QV_BROWSER_USER"], timeout=10)
        return 1  # the page answered without sending the browser back to the game
    except urllib.error.HTTPError as e:
        if e.code != 302:
            return 1
        back = e.headers["Location"]
    # The game's own listener on the loopback: plain HTTP, as a native app's redirect is.
    with urllib.request.urlopen(back, timeout=10) as page:
        page.read()
    return 0


if __name__ == "__main__":
    sys.exit(main())
