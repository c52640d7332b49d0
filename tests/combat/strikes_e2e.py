#!/usr/bin/env python3
"""Blows through the real binary and its keyboard, on the sparring floor: the player's right punch
(E) charged for a second and let go lands on the head of the partner standing an arm's length off,
and a kick of either leg (Z, C) charged alike lands on its belly; each fast enough to count, each
taking its damage and the part's bonus exactly once. The player stays on its feet, its pelvis never
more than a metre from where it stood nor a kick's lift higher than half a metre, and the partner
staggers and stands again."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kinetra_run import run_headless  # noqa: E402

kinetra, work = sys.argv[1], sys.argv[2]

PUNCH_DAMAGE = 10  # the base character's
KICK_DAMAGE = 15
HEAD_BONUS = 5
BELLY_BONUS = 4  # Body_Lower
REACT_SPEED = 35  # m/s: the least contact speed that counts as a blow


def fighters(name, lines):
    report = run_headless(kinetra, work, name, 4, lines, scene="Sparring")
    return {fighter["name"]: fighter for fighter in report["fighters"]}


def drift_and_lift(fighter):
    """How far the pelvis moved from where it stood at most, along the floor, and how high it rose
    above its standing height, from the report's trace ([t, x, y, z, tilt], ten points a second)."""
    trace = fighter["trace"]
    _, x0, y0, z0, _ = trace[0]
    drift = max(math.hypot(x - x0, z - z0) for _, x, _, z, _ in trace)
    lift = max(y - y0 for _, _, y, _, _ in trace)
    return drift, lift


blows = [
    ("right_punch", "E", PUNCH_DAMAGE + HEAD_BONUS),
    ("left_kick", "Z", KICK_DAMAGE + BELLY_BONUS),
    ("right_kick", "C", KICK_DAMAGE + BELLY_BONUS),
]
for name, key, damage in blows:
    fight = fighters(name, [f"0.5 key down {key}", f"1.5 key up {key}"])
    player, partner = fight["Player"], fight["Partner"]
    assert player["max_strike_speed"] >= REACT_SPEED, (name, "landed too slowly", player["max_strike_speed"])
    assert partner["hits_taken"] >= 1, (name, partner)
    assert partner["damage_taken"] == damage, (name, "not one blow on the part aimed at", partner["damage_taken"])
    assert partner["hp"] == 100 - damage, (name, partner["hp"])
    assert player["damage_taken"] == 0, (name, player)
    drift, lift = drift_and_lift(player)
    assert drift < 1, (name, "the blow carried the player off", drift)
    assert lift < 0.5, (name, "the blow lifted the player", lift)
    for fighter in (player, partner):
        assert fighter["alive"] and fighter["balanced"] and not fighter["knocked_out"], (name, fighter)
        assert not fighter["non_finite_bodies"], (name, fighter["name"])
    print("strikes e2e: the %s landed at %.1f m/s, the partner lost %d hp, the player moved %.2f m and rose %.2f m" % (
        name.replace("_", " "), player["max_strike_speed"], partner["damage_taken"], drift, lift))
