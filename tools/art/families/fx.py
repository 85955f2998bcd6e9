"""Sprite family fx (in progress)."""


def build(reg):
    pass
