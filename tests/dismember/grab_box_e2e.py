#!/usr/bin/env python3
"""A box grabbed through the real binary and its mouse, on the props floor: the player stands
beside a table with a 1.5 kg box on it at the height its left hand sweeps through as the reach
starts. Holding the left button, the hand takes the box off the table and raises it over the
shoulder; walking, the player carries it; let go, it falls to the floor. Reaching with the other
hand leaves it where it stands. The report's props give the box's height."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kinetra_run import run_headless  # noqa: E402

kinetra, work = sys.argv[1], sys.argv[2]
ON_THE_TABLE = 0.95  # m, the box's centre
ON_THE_FLOOR = 0.1   # its half size
RELEASE = 5.0


def at(trace, t):
    return min(trace, key=lambda point: abs(point[0] - t))


def props_run(name, lines):
    report = run_headless(kinetra, work, name, 7, lines, scene="Props")
    player = next(fighter for fighter in report["fighters"] if fighter["player"])
    box = next(prop for prop in report["props"] if prop["name"] == "Box")
    assert not player["non_finite_bodies"], name
    assert player["max_joint_gap_mm"] < 10, (name, player["max_joint_gap_mm"])
    return player, box


# Reach starts at several times, so that a small change of the stance does not turn the check:
# each one holds on, raises the box at least 0.5 m within half a second, carries it over 2 m
# sideways at the player's side, and drops it within 0.6 s of the release.
for start in (0.5, 1.0, 1.5):
    name = f"carry_{start}"
    player, box = props_run(name, [f"{start} mouse down left", "2.5 key down A", "2.8 key up A",
                                   f"{RELEASE} mouse up left"])
    trace = box["trace"]
    assert abs(at(trace, start)[2] - ON_THE_TABLE) < 0.01, (name, "on the table before", at(trace, start))
    held = [point for point in trace if start + 0.5 <= point[0] <= RELEASE]
    assert min(point[2] for point in held) > ON_THE_TABLE + 0.5, (name, "raised and held", held)
    lifted, carried = at(trace, 2.4), at(trace, RELEASE - 0.1)
    moved = ((carried[1] - lifted[1]) ** 2 + (carried[3] - lifted[3]) ** 2) ** 0.5
    assert moved > 2, (name, "carried", lifted, carried)
    pelvis = at(player["trace"], RELEASE - 0.1)
    beside = ((carried[1] - pelvis[1]) ** 2 + (carried[3] - pelvis[3]) ** 2) ** 0.5
    assert beside < 1.2, (name, "at the player's side", carried, pelvis)
    dropped = at(trace, RELEASE + 0.6)
    assert dropped[2] < ON_THE_FLOOR + 0.05, (name, "fell to the floor", [p for p in trace if p[0] > RELEASE])
    assert player["balanced"] and player["alive"], (name, player)

# The right hand sweeps the other side: the box stays on the table.
player, box = props_run("other_hand", ["1.0 mouse down right", f"{RELEASE} mouse up right"])
assert box["max_height"] < ON_THE_TABLE + 0.01 and abs(box["position"][1] - ON_THE_TABLE) < 0.01, box
print("grab box e2e: lifted, carried and dropped from three reach starts; the other hand leaves it")
