#!/usr/bin/env python3
"""--autoplay through the real binary: with no input at all, the simple AI fights for the player as
it does for the opponent, so over a minute in the sandbox both land blows and, in most fights, both
lose hit points, no fighter's body is ever NaN and no pelvis is thrown high into the air. Without
--autoplay the player strikes nothing, it only takes blows, and the opponent loses next to no hit
points, which shows the option is what does it."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kinetra_run import run_headless  # noqa: E402

kinetra, work = sys.argv[1], sys.argv[2]


def fighters(name, options):
    report = run_headless(kinetra, work, name, 60, options=options)
    return {fighter["name"]: fighter for fighter in report["fighters"]}


# Four seeds: in each the two fighters walk in and trade blows, and in most of them both lose
# hit points (seeds 1 to 8, measured: seven of eight; at seed 1 five blows land on each, none on
# a part or with a piece the damage table scores). No body is ever NaN.
SEEDS = ["1", "2", "3", "4"]
MAX_PELVIS_RISE = 1.5  # m, from 0.97 standing to under 2.5
both_hurt = 0
fought_damage = 0
for seed in SEEDS:
    fight = fighters("autoplay_" + seed, ["--autoplay", "--seed", seed])
    for name, fighter in fight.items():
        assert not fighter["non_finite_bodies"], (seed, name, "NaN in a body")
        # The pelvis stands 0.97 m up and a jump lifts it about half a metre more: a leg's drive
        # put back on a folded or blocked leg once threw fighters up to 23 m. Measured from
        # where the pelvis starts, for the fighter that starts on the ledge.
        start = fighter["trace"][0][2]
        t, _, height, _, _ = max(fighter["trace"], key=lambda sample: sample[2])
        assert height - start < MAX_PELVIS_RISE, (seed, name, "pelvis thrown %.2f m up at %.2f s" % (height, t))
    assert fight["Player"]["player"], "the autoplayed fighter is still the player's"
    for name in ("Player", "Opponent"):
        fighter = fight[name]
        assert fighter["hits_taken"] > 0 and fighter["max_strike_speed"] > 0, (seed, name, "no blow landed", fighter)
    both_hurt += all(fight[name]["damage_taken"] > 0 and fight[name]["hp"] < 100 for name in ("Player", "Opponent"))
    fought_damage += fight["Opponent"]["damage_taken"]
    print("autoplay seed %s: player took %d hits (%.0f hp), opponent %d (%.0f hp)" % (
        seed, fight["Player"]["hits_taken"], fight["Player"]["damage_taken"],
        fight["Opponent"]["hits_taken"], fight["Opponent"]["damage_taken"]))
assert both_hurt >= len(SEEDS) - 1, ("both fighters lost hit points at only %d of %d seeds" % (both_hurt, len(SEEDS)))

# A player standing idle still meets the opponent's blows with its fists and shoes, and such a
# contact scores now and then: over 24 idle minutes the opponent lost hit points in one to four
# (3 to 17 each), where each fight above costs it 46 to 83.
idle_damage = 0
for seed in SEEDS:
    idle = fighters("no_autoplay_" + seed, ["--seed", seed])
    idle_damage += idle["Opponent"]["damage_taken"]
assert idle_damage < 0.1 * fought_damage, ("the player struck without --autoplay", idle_damage, fought_damage)
print("autoplay: passed")
