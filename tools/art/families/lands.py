"""Sprite family lands (in progress)."""


def build(reg):
    pass
