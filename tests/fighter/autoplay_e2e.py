#!/usr/bin/env python3
"""--autoplay through the real binary: with no input at all, the simple AI fights for the player as
it does for the opponent, so over a minute in the sandbox both land blows and, in most fights, both
lose hit points, no fighter's body is ever NaN and no pelvis is thrown high into the air. Without
--autoplay the opponent loses no hit points (the player strikes nothing; it only takes blows),
which shows the option is what does it."""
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
    print("autoplay seed %s: player took %d hits (%.0f hp), opponent %d (%.0f hp)" % (
        seed, fight["Player"]["hits_taken"], fight["Player"]["damage_taken"],
        fight["Opponent"]["hits_taken"], fight["Opponent"]["damage_taken"]))
assert both_hurt >= len(SEEDS) - 1, ("both fighters lost hit points at only %d of %d seeds" % (both_hurt, len(SEEDS)))

idle = fighters("no_autoplay", [])
assert idle["Opponent"]["damage_taken"] == 0, ("the player struck without --autoplay", idle["Opponent"])
print("autoplay: passed")
