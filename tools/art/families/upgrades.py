"""Sprite family upgrades (in progress)."""


def build(reg):
    pass
