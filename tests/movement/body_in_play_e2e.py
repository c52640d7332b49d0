#!/usr/bin/env python3
"""The body as a player meets it, through the real binary on the sandbox with a fixed seed:
standing up from a kneel brings the pelvis back to its height without a hop, and a jump starts
only from a fresh press, never from one made while the fighter could not jump; knocked out onto
the floor, it gets up without being thrown into the air."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kinetra_run import run_headless  # noqa: E402

kinetra, work = sys.argv[1], sys.argv[2]
STANDING_PELVIS = 0.97
HOP = 0.05  # m above standing that a stand-up may lift the pelvis


# The sandbox's opponent walks up and strikes within a second or two: while the player kneels,
# jumps and is knocked out it is kept lying knocked out itself (each knock-out holds it down for
# about three seconds).
KEEP_OPPONENT_DOWN = ["0.1 knockout Opponent", "3.0 knockout Opponent", "5.9 knockout Opponent", "8.8 knockout Opponent"]


def player_run(name, seconds, lines):
    report = run_headless(kinetra, work, name, seconds, lines)
    return next(fighter for fighter in report["fighters"] if fighter["player"])


def pelvis_heights(player, t0, t1=1e9):
    return [sample[2] for sample in player["trace"] if t0 <= sample[0] <= t1]


# A kneel held for 2 s lowers the pelvis; released, it rises back to standing and no higher.
kneel = player_run("kneel", 6, [*KEEP_OPPONENT_DOWN, "1.0 key down Left_Ctrl", "3.0 key up Left_Ctrl"])
assert min(pelvis_heights(kneel, 2.0, 3.0)) < STANDING_PELVIS - 0.3, ("kneeling", kneel["trace"])
risen = pelvis_heights(kneel, 3.0)
assert max(risen) < STANDING_PELVIS + HOP, ("stand-up hop", max(risen))
assert abs(risen[-1] - STANDING_PELVIS) < 0.05, ("stood up", risen[-1])
assert kneel["balanced"] and kneel["active"], kneel

# Two presses, the second while the first jump is still high in the air: only the first jumps.
# The pelvis falls all the way down from the second press, and never rises to a jump's height
# after the landing.
jumps = player_run("late_press", 7, [*KEEP_OPPONENT_DOWN, "1.0 key press Space", "2.0 key press Space"])
first = pelvis_heights(jumps, 1.0, 2.0)
assert max(first) > STANDING_PELVIS + 0.5, ("the first press jumps", max(first))
assert pelvis_heights(jumps, 2.0, 2.05)[0] > 1.5, ("the second press comes in the air", jumps["trace"])
landed = next(s[0] for s in jumps["trace"] if s[0] > 2.0 and s[2] < STANDING_PELVIS + 0.1)
falling = pelvis_heights(jumps, 2.0, landed)
assert all(b <= a + 0.01 for a, b in zip(falling, falling[1:])), ("turned upward in the air", falling)
assert max(pelvis_heights(jumps, landed)) < STANDING_PELVIS + 0.15, ("a late jump", jumps["trace"])
assert jumps["balanced"] and jumps["active"], jumps

# Knocked out and thrown onto its back, its front or its side: it lies its two seconds, then the
# root's spring swings it upright. It rises to little above standing, both feet stay near the
# floor while it gets up, and it ends on its feet. (On the old getting-up damper of 500 the swing
# threw the pelvis to 2.2 m and the feet 1.7 m up.)
GETTING_UP_RISE = 0.12  # m above standing
GETTING_UP_FEET = 0.15  # m: the lower foot above the floor
KNOCKED_DOWN = 1.0  # s
RECOVERY = KNOCKED_DOWN + 2.0  # it lies two seconds once it is down
for name, push in [("onto its back", "0 0 -80"), ("onto its front", "0 0 80"), ("sideways", "80 0 0")]:
    ko = player_run("knockout", 9, [*KEEP_OPPONENT_DOWN, f"{KNOCKED_DOWN} knockout player",
                                    f"{KNOCKED_DOWN} impulse player Head {push}"])
    lying = pelvis_heights(ko, KNOCKED_DOWN + 1.0, RECOVERY)
    assert max(lying) < 0.35, (name, "lies on the floor", lying)
    rising = pelvis_heights(ko, RECOVERY)
    assert max(rising) < STANDING_PELVIS + GETTING_UP_RISE, (name, "thrown up getting up", max(rising))
    assert ko["getting_up_feet_lift_m"] < GETTING_UP_FEET, (name, "feet off the floor", ko["getting_up_feet_lift_m"])
    assert abs(rising[-1] - STANDING_PELVIS) < 0.05, (name, "stood up", rising[-1])
    assert ko["balanced"] and ko["active"] and not ko["knocked_out"], (name, ko)

# A knockout aimed at no fighter says which line it was and the run goes on.
script = os.path.join(work, "bad_knockout.txt")
with open(script, "w") as f:
    f.write("0.5 key down W\n0.5 knockout Nobody\n")
done = subprocess.run([kinetra, "--headless", "--scene", "Sandbox", "--seconds", "1", "--script", script],
                      env=dict(os.environ, ALSOFT_DRIVERS="null"), capture_output=True, text=True, timeout=120)
assert done.returncode == 0, done.stderr
assert "script line 2" in done.stderr and "no fighter 'Nobody'" in done.stderr, done.stderr
print("body in play e2e: kneel and knock-out stand-ups and late jump press passed")
