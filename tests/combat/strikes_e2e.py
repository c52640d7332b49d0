#!/usr/bin/env python3
"""A blow through the real binary and its keyboard, on the sparring floor: the player's right punch
(E) charged for a second and let go lands on the head of the partner standing an arm's length off,
fast enough to count, and takes the punch damage and the head's bonus exactly once; the player
stays on its feet and nearly where it stood, and the partner staggers and stands again."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kinetra_run import run_headless  # noqa: E402

kinetra, work = sys.argv[1], sys.argv[2]

PUNCH_DAMAGE = 10  # the base character's
HEAD_BONUS = 5
REACT_SPEED = 35  # m/s: the least contact speed that counts as a blow
PLAYER_SPOT = (0.8, 0.0)  # x, z of the player's pelvis on the sparring floor


def fighters(name, seconds, lines):
    report = run_headless(kinetra, work, name, seconds, lines, scene="Sparring")
    return {fighter["name"]: fighter for fighter in report["fighters"]}


fight = fighters("right_punch", 4, ["0.5 key down E", "1.5 key up E"])
player, partner = fight["Player"], fight["Partner"]
assert player["max_strike_speed"] >= REACT_SPEED, ("the punch landed too slowly", player["max_strike_speed"])
assert partner["hits_taken"] >= 1, partner
assert partner["damage_taken"] == PUNCH_DAMAGE + HEAD_BONUS, ("not one punch on the head", partner["damage_taken"])
assert partner["hp"] == 100 - PUNCH_DAMAGE - HEAD_BONUS, partner["hp"]
assert player["damage_taken"] == 0, player
drift = math.hypot(player["root"][0] - PLAYER_SPOT[0], player["root"][2] - PLAYER_SPOT[1])
assert drift < 1, ("the punch carried the player off", player["root"])
for fighter in (player, partner):
    assert fighter["alive"] and fighter["balanced"] and not fighter["knocked_out"], fighter
    assert not fighter["non_finite_bodies"], fighter["name"]
print("strikes e2e: the punch landed at %.1f m/s, the partner lost %d hp, the player moved %.2f m" % (
    player["max_strike_speed"], partner["damage_taken"], drift))
