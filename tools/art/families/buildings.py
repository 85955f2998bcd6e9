"""Sprite family buildings (in progress)."""


def build(reg):
    pass
