#!/usr/bin/env python3
"""Losing parts and grabbing through the real binary, in the sandbox: the script's sever cuts a
part off (the report lists the cuts in order) and the head's cut kills at full hit points; a bad
PART stops the script before the run, a TARGET not there is reported with its line; and on the
exact joint solve the player reaching with both hands as the opponent walks into it picks it up
and holds it over the floor, every joint holding within a centimetre."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kinetra_run import ENV, run_headless  # noqa: E402

kinetra, work = sys.argv[1], sys.argv[2]


def fighters(name, seconds, lines, options=()):
    report = run_headless(kinetra, work, name, seconds, lines, options=options)
    for fighter in report["fighters"]:
        assert not fighter["non_finite_bodies"], (name, fighter["name"])
    return {fighter["name"]: fighter for fighter in report["fighters"]}


# The head: dead at once, its hit points untouched; nobody else loses anything.
run = fighters("head", 3, ["1.0 sever player Head"])
player = run["Player"]
assert not player["alive"] and player["knocked_out"] and player["hp"] == 100, player
assert player["severed"] == ["Head"], player["severed"]
assert run["Opponent"]["severed"] == [] and run["Opponent"]["alive"], run["Opponent"]

# An arm, then its hand, cut from the arm where it lies: cut parts hang under the scene's
# container, which a TARGET may name. Both legs: no walking, but alive. The joints, the cut-off
# arm's to its hand among them, hold within a centimetre on the exact solve (the iterative one
# opens them 16 mm under the opponent's blows alone).
run = fighters("arm_then_hand", 4, ["1.0 sever player Arm_Left", "2.5 sever Dismember_Container Hand_Left",
                                    "1.0 sever enemy Leg_Left", "1.2 sever enemy Leg_Right"],
               options=["--joint-solve", "exact"])
assert run["Player"]["severed"] == ["Arm_Left", "Hand_Left"], run["Player"]["severed"]
assert run["Player"]["alive"], run["Player"]
assert run["Player"]["max_joint_gap_mm"] < 10, run["Player"]["max_joint_gap_mm"]
assert run["Ledge_Fighter"]["severed"] == ["Leg_Left", "Leg_Right"] and run["Ledge_Fighter"]["alive"], run["Ledge_Fighter"]


# The sandbox's ball (1 kg) fired at 400 m/s from where it lies into the player's left arm, the
# player facing the opponent coming from +z: the arm is cut off, hand and all,
# and the fighter lives. A few aims about the arm, so that a small change of the stance does not
# make the shot miss; every shot leaves the joints closed. The frames show the arm and its hand
# flying off together, the cut faces red on the shoulder and on the arm's top, and both lying
# together on the floor 4 m away.
BALL = (-3.5, 0.12, 2.8)  # where the sandbox puts it
ARM = (0.55, 1.31, 0.0)  # the left arm's centre at 0.5 s, the player facing +z
cut = []
for dz in (-0.03, 0, 0.03):
    aim = [ARM[0] - BALL[0], ARM[1] - BALL[1], ARM[2] + dz - BALL[2]]
    length = sum(c * c for c in aim) ** 0.5
    shot = " ".join("%.2f" % (400 * c / length) for c in aim)
    run = fighters(f"ball_{dz}", 3, [f"0.5 impulse Ball Ball {shot}"], options=["--joint-solve", "exact"])
    player = run["Player"]
    assert player["max_joint_gap_mm"] < 10, (dz, player["max_joint_gap_mm"])
    if player["severed"] == ["Arm_Left"] and player["alive"]:
        cut.append(dz)
assert cut, "no shot cut the arm off"


def kinetra_run(name, lines, seconds=1):
    script = os.path.join(work, name + ".txt")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    return subprocess.run([kinetra, "--headless", "--scene", "Sandbox", "--seconds", str(seconds), "--script", script],
                          env=ENV, capture_output=True, text=True, timeout=120)


# A part that cannot be cut off: a script error with its line, and nothing runs.
done = kinetra_run("bad_part", ["0.5 key down W", "0.5 sever player Root"])
assert done.returncode == 2, (done.returncode, done.stderr)
assert "line 2" in done.stderr and "'Root' is no part that can be cut off" in done.stderr, done.stderr
# A fighter or part that is not there when the line runs: reported with its line, the run goes on.
done = kinetra_run("bad_target", ["0.5 sever Nobody Head", "0.6 sever player Head", "0.7 sever player Head"])
assert done.returncode == 0, done.stderr
assert "script line 1" in done.stderr and "no part 'Head' of 'Nobody'" in done.stderr, done.stderr
assert "script line 3" in done.stderr, done.stderr  # the head is gone by then

# Both hands reach as the opponent walks into the player: one of these starts gets hold of it,
# and the opponent's pelvis is carried up past 1.3 m (0.97 standing). The frames of the 1.2 s
# start showed the player holding the whole opponent above its head. Which start gets hold
# turns on how the opponent's blows meet the player: the pelvis rises half a second after the
# opponent's kick, with its knee raised against the player (1.1 and 1.2 s until kicks were
# thrown up the body; 1.6 and 1.7 s since). Past 1.5 m it rose only while the kicking leg's
# unlimited hip drive threw the opponent up; with the hips' drives limited the best start, 1.0 s,
# carries the pelvis to 1.45 m.
lifted = []
for start in (0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7):
    name = f"grab_{start}"
    run = fighters(name, 7, [f"{start} mouse down left", f"{start} mouse down right",
                             "5.0 mouse up left", "5.0 mouse up right"], options=["--joint-solve", "exact"])
    report_trace = run["Opponent"]["trace"]
    held = [point[2] for point in report_trace if start < point[0] < 5.0]
    if max(held) > 1.3:
        lifted.append(start)
    for fighter in run.values():
        assert fighter["max_joint_gap_mm"] < 10, (name, fighter["name"], fighter["max_joint_gap_mm"])
    assert run["Opponent"]["alive"], (name, run["Opponent"])
assert lifted, "no start picked the opponent up"
print("dismember and grab e2e: severs, script errors, the arm shot off (aims %s) and a lift (starts %s) passed"
      % (cut, lifted))
