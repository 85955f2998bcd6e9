"""The twelve one-shot effects: frame count and length in seconds of each (drawn in families/fx.py)."""

FX = {
    "Fx_Upgrade_InfoCenter": (8, 0.8),
    "Fx_Upgrade_Alchemy": (8, 0.8),
    "Fx_Upgrade_WeaponSmith": (8, 0.8),
    "Fx_Upgrade_Archery": (8, 0.8),
    "Fx_Upgrade_Kitchen": (8, 0.8),
    "Fx_Upgrade_Armory": (8, 0.8),
    "Fx_Upgrade_Storage": (8, 0.8),
    "Fx_MergeProduct": (6, 0.5),
    "Fx_Crash": (6, 0.45),
    "Fx_Cool": (6, 0.5),
    "Fx_ChangeCloth": (8, 0.7),
    "Fx_Dungeon_Feeding": (8, 0.8),
}
