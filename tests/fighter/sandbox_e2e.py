#!/usr/bin/env python3
"""The sandbox through the real binary: its fighters fight for a minute without a NaN, the one on the ledge
walks off it, lands and stands again, and a push on the player's chest does not floor it."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kinetra_run import run_headless  # noqa: E402

kinetra, work = sys.argv[1], sys.argv[2]

STANDING_PELVIS = 0.97  # m above the feet
FIELDS = {"name", "player", "alive", "active", "balanced", "knocked_out", "hp", "root",
          "min_root_height", "max_tilt_deg", "max_lean_m", "trace"}
# The fighter's parts with their masses (kg): a push of the whole body is one impulse per part.
PART_MASSES = {"Root": 10, "Body_Lower": 11, "Body_Upper": 14, "Head": 5.6, "Arm_Left": 2, "Arm_Right": 2,
               "Hand_Left": 1.5, "Hand_Right": 1.5, "Leg_Left": 7, "Leg_Right": 7, "Foot_Left": 4.2,
               "Foot_Right": 4.2}


def sandbox(name, seconds, script_lines=()):
    report = run_headless(kinetra, work, name, seconds, script_lines)
    fighters = {fighter["name"]: fighter for fighter in report["fighters"]}
    assert set(fighters) == {"Player", "Opponent", "Ledge_Fighter"}, list(fighters)
    return fighters


def standing(fighter, pelvis_height, what):
    assert fighter["alive"] and fighter["active"] and fighter["balanced"] and not fighter["knocked_out"], (what, fighter)
    assert abs(fighter["root"][1] - pelvis_height) < 0.08, (what, fighter["root"])


# A minute with no input. The opponent walks up to the player and strikes it; the player, who
# does not fight back, takes the blows and may be shoved into the sight of the fighter on the
# ledge, which then joins in. No body's position or velocity is ever NaN, and the opponent
# lives throughout.
fighters = sandbox("stand", 60)
for name, fighter in fighters.items():
    assert FIELDS <= set(fighter), (name, set(fighter))
    assert len(fighter["trace"]) >= 590, (name, len(fighter["trace"]))  # ten a second
    assert all(value is not None for point in fighter["trace"] for value in point), (name, "NaN in the trace")
    assert not fighter["non_finite_bodies"], name
assert fighters["Opponent"]["alive"]
assert fighters["Player"]["hits_taken"] >= 1 and fighters["Player"]["hp"] < 100, fighters["Player"]
assert fighters["Player"]["player"] and not fighters["Opponent"]["player"]

# In the two runs below the opponent, which would walk up to the player and strike it, is first
# thrown away from it at 15 m/s, beyond the 5 m it sees.
THROW_OPPONENT_AWAY = [f"0.1 impulse Opponent {part} 0 0 {mass * 15:.2f}" for part, mass in PART_MASSES.items()]

# The ledge fighter carried over its side edge, 1.5 m off, at 4 m/s (the shoes' friction, 0.33 g,
# stops it from that speed in 2.5 m): it falls to the floor, tumbles and stands again. (Over the
# edge facing the player it tumbled on into the player's reach and fought.)
push = [f"1.0 impulse Ledge_Fighter {part} 0 0 {mass * 4:.2f}" for part, mass in PART_MASSES.items()]
fighters = sandbox("ledge", 8, THROW_OPPONENT_AWAY + push)
ledge = fighters["Ledge_Fighter"]
standing(ledge, STANDING_PELVIS, "after the drop")
assert ledge["min_root_height"] < 1.5, ledge["min_root_height"]
assert ledge["root"][2] > 1.5, ledge["root"]  # off the ledge, whose side edge is at z = 1.5
standing(fighters["Player"], STANDING_PELVIS, "the player, untouched")

# A moderate push on the player's chest, forward.
fighters = sandbox("push", 5, THROW_OPPONENT_AWAY + ["1.0 impulse player Body_Upper 0 0 40"])
player = fighters["Player"]
standing(player, STANDING_PELVIS, "after the push")
assert player["min_root_height"] > STANDING_PELVIS - 0.15, player["min_root_height"]
print("sandbox fighters fine")
