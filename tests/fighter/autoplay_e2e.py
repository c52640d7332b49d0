#!/usr/bin/env python3
"""--autoplay through the real binary: with no input at all, the simple AI fights for the player as
it does for the opponent, so over a minute in the sandbox both land blows and both lose hit points,
and no fighter's body is ever NaN. Without --autoplay the opponent loses no hit points (the player
strikes nothing; it only takes blows), which shows the option is what does it."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kinetra_run import run_headless  # noqa: E402

kinetra, work = sys.argv[1], sys.argv[2]


def fighters(name, options):
    report = run_headless(kinetra, work, name, 60, options=options)
    return {fighter["name"]: fighter for fighter in report["fighters"]}


# The default seed, as any other: the two fighters walk in and fight (they once circled each
# other out of reach for the whole minute at most seeds).
fight = fighters("autoplay", ["--autoplay"])
for name, fighter in fight.items():
    assert not fighter["non_finite_bodies"], (name, "NaN in a body")
for name in ("Player", "Opponent"):
    fighter = fight[name]
    assert fighter["hits_taken"] > 0 and fighter["damage_taken"] > 0 and fighter["hp"] < 100, (name, fighter)
    assert fighter["max_strike_speed"] > 0, (name, "landed nothing", fighter)
assert fight["Player"]["player"], "the autoplayed fighter is still the player's"

idle = fighters("no_autoplay", [])
assert idle["Opponent"]["damage_taken"] == 0, ("the player struck without --autoplay", idle["Opponent"])
print("autoplay: player took %d hits (%.0f hp), opponent %d (%.0f hp)" % (
    fight["Player"]["hits_taken"], fight["Player"]["damage_taken"],
    fight["Opponent"]["hits_taken"], fight["Opponent"]["damage_taken"]))
