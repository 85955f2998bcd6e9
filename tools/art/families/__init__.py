"""Sprite families of the art generator: one module per family, each with build(registry)."""
