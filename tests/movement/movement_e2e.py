#!/usr/bin/env python3
"""The player through the real binary and its keyboard: W walks it away from the camera near the
walking speed, Left Shift makes it run, Space jumps it and it lands, and with every key released
it comes to rest standing. It walks on the sparring floor, 60 m across with the player near its
middle (room for a five-second walk), whose partner stands where it is and strikes nothing: the
sandbox's opponent would walk after the player and carry it along with its blows."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kinetra_run import run_headless, speed_between  # noqa: E402

kinetra, work = sys.argv[1], sys.argv[2]
STANDING_PELVIS = 0.97


def player_run(name, seconds, lines):
    report = run_headless(kinetra, work, name, seconds, lines, scene="Sparring")
    players = [fighter for fighter in report["fighters"] if fighter["player"]]
    assert len(players) == 1, f"{name}: the sparring floor has {len(players)} player fighters"
    return players[0]


def stands(player, what):
    assert player["alive"] and player["active"] and player["balanced"] and not player["knocked_out"], (what, player)
    assert abs(player["root"][1] - STANDING_PELVIS) < 0.08, (what, player["root"])


# Walking, W held for 5 s: near 5.5 m/s once the smoothed direction has grown, upright throughout.
walk = player_run("walk", 7, ["0.5 key down W", "5.5 key up W"])
speed = speed_between(walk["trace"], 1.5, 5.5)
assert 4.2 < speed < 6.0, ("walking speed", speed)
assert walk["max_tilt_deg"] < 30, ("walking tilt", walk["max_tilt_deg"])
start = walk["trace"][0]
assert walk["root"][2] < start[3] - 3, ("walked away from the camera", start, walk["root"])
stands(walk, "after walking")

# Running: faster than the walk.
run = player_run("run", 4, ["0.5 key down Left_Shift", "0.5 key down W", "1.5 key up W", "1.5 key up Left_Shift"])
speed = speed_between(run["trace"], 1.1, 1.5)
assert speed > 6.0, ("running speed", speed)

# Jumping: the pelvis rises well above standing, comes down and the fighter lands on its feet.
# It is loose from the top of the jump, so after landing its root spring ramps back for 1.8 s.
# The sandbox's opponent walks up meanwhile and strikes, so the landing is read from the trace
# ([t, x, y, z, tilt]): back at standing height, upright, after the highest point.
jump = player_run("jump", 6, ["1.0 key down Space", "1.1 key up Space"])
peak = max(range(len(jump["trace"])), key=lambda i: jump["trace"][i][2])
highest = jump["trace"][peak][2]
assert highest > STANDING_PELVIS + 0.15, ("jump height", highest)
landed = [s for s in jump["trace"][peak:] if abs(s[2] - STANDING_PELVIS) < 0.08 and s[4] < 20]
assert landed, ("never landed on its feet", jump["trace"][peak:])
assert jump["alive"], jump

# Released: at rest at the end.
rest = player_run("rest", 6, ["0.5 key down W", "1.5 key up W"])
assert speed_between(rest["trace"], 5.0, 6.0) < 0.2, ("still moving", rest["trace"][-5:])
stands(rest, "at rest")
print("movement e2e: walk, run, jump and rest passed")
