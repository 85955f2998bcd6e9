"""Sprite family dungeon (in progress)."""


def build(reg):
    pass
