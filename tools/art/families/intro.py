"""Sprite family intro (in progress)."""


def build(reg):
    pass
