#!/usr/bin/env python3
"""The body as a player meets it, through the real binary on the sandbox with a fixed seed:
standing up from a kneel brings the pelvis back to its height without a hop, and a jump starts
only from a fresh press, never from one made while the fighter could not jump; knocked out onto
the floor, it gets up without being thrown into the air with its feet on the floor; pushed on the
upper body, it tips, steps to catch itself and stands again, or, pushed hard, goes down and gets
up; walking, its stepping foot clears the floor and it comes near its walking speed."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kinetra_run import run_headless, speed_between  # noqa: E402

kinetra, work = sys.argv[1], sys.argv[2]
STANDING_PELVIS = 0.97
HOP = 0.05  # m above standing that a stand-up may lift the pelvis
SEED = ["--seed", "1"]

# The sandbox's opponent walks up to the player and strikes it, which would spoil every run
# here but the opponent's own. Its walk sets its pelvis's speed every step, so a shove on its
# feet is gone in the next one: it is knocked out first and then shoved, and it slides far
# beyond the 5 m it sees, where it stays once up again. ("enemy" would be the newest opponent,
# the fighter on the ledge.)
SHOVE_OPPONENT_AWAY = ["0.1 knockout Opponent", "0.1 impulse Opponent Root 500 0 500"]


def player_run(name, seconds, lines):
    report = run_headless(kinetra, work, name, seconds, SHOVE_OPPONENT_AWAY + lines, options=SEED)
    return next(fighter for fighter in report["fighters"] if fighter["player"])


def pelvis_heights(player, t0, t1=1e9):
    return [sample[2] for sample in player["trace"] if t0 <= sample[0] <= t1]


def on_its_feet(player, what):
    assert player["alive"] and player["active"] and player["balanced"] and not player["knocked_out"], (what, player)
    assert not player["non_finite_bodies"], (what, "a body went non-finite")
    assert abs(player["root"][1] - STANDING_PELVIS) < 0.05, (what, "standing height", player["root"])


# A kneel held for 2 s lowers the pelvis; released, it rises back to standing and no higher.
kneel = player_run("kneel", 6, ["1.0 key down Left_Ctrl", "3.0 key up Left_Ctrl"])
assert min(pelvis_heights(kneel, 2.0, 3.0)) < STANDING_PELVIS - 0.3, ("kneeling", kneel["trace"])
risen = pelvis_heights(kneel, 3.0)
assert max(risen) < STANDING_PELVIS + HOP, ("stand-up hop", max(risen))
assert abs(risen[-1] - STANDING_PELVIS) < 0.05, ("stood up", risen[-1])
on_its_feet(kneel, "kneel")

# Two presses, the second while the first jump is still high in the air: only the first jumps.
# The pelvis falls all the way down from the second press, and never rises to a jump's height
# after the landing.
jumps = player_run("late_press", 7, ["1.0 key press Space", "2.0 key press Space"])
first = pelvis_heights(jumps, 1.0, 2.0)
assert max(first) > STANDING_PELVIS + 0.5, ("the first press jumps", max(first))
assert pelvis_heights(jumps, 2.0, 2.05)[0] > 1.5, ("the second press comes in the air", jumps["trace"])
landed = next(s[0] for s in jumps["trace"] if s[0] > 2.0 and s[2] < STANDING_PELVIS + 0.1)
falling = pelvis_heights(jumps, 2.0, landed)
assert all(b <= a + 0.01 for a, b in zip(falling, falling[1:])), ("turned upward in the air", falling)
assert max(pelvis_heights(jumps, landed)) < STANDING_PELVIS + 0.15, ("a late jump", jumps["trace"])
on_its_feet(jumps, "late press")

# A press 0.6 s into a knock-out is forgotten: once up again 3 s later, the fighter stays down.
ko_press = player_run("knocked_out_press", 9, ["1.0 knockout player", "1.0 impulse player Head 0 0 -80",
                                               "1.6 key press Space"])
assert max(pelvis_heights(ko_press, 3.0)) < STANDING_PELVIS + HOP, ("jumped once up", ko_press["trace"])
on_its_feet(ko_press, "press while knocked out")

# Knocked out and thrown onto its back, its front or its side: it lies its two seconds, then the
# root's spring swings it upright. It rises to no more than a hop above standing, both feet stay
# on the floor while it gets up (within 5 mm on this damper), and it ends on its feet. (On the
# old getting-up damper of 500 the swing threw the pelvis to 2.2 m and the feet 1.7 m up.)
GETTING_UP_FEET = 0.05  # m: the lower foot above the floor
KNOCKED_DOWN = 1.0  # s
RECOVERY = KNOCKED_DOWN + 2.0  # it lies two seconds once it is down
for name, push in [("onto its back", "0 0 -80"), ("onto its front", "0 0 80"), ("sideways", "80 0 0")]:
    ko = player_run("knockout", 9, [f"{KNOCKED_DOWN} knockout player", f"{KNOCKED_DOWN} impulse player Head {push}"])
    lying = pelvis_heights(ko, KNOCKED_DOWN + 1.0, RECOVERY)
    assert max(lying) < 0.35, (name, "lies on the floor", lying)
    rising = pelvis_heights(ko, RECOVERY)
    assert max(rising) < STANDING_PELVIS + HOP, (name, "thrown up getting up", max(rising))
    assert ko["getting_up_feet_lift_m"] < GETTING_UP_FEET, (name, "feet off the floor", ko["getting_up_feet_lift_m"])
    assert abs(rising[-1] - STANDING_PELVIS) < 0.05, (name, "stood up", rising[-1])
    on_its_feet(ko, name)

# Pushed on the upper body from behind, from the front and from the side. Standing at rest,
# the root's drive gives way to the shove: 250 N s tips the body past its catching distance
# (the template's 0.15 m), it takes the catching pose and at least one catching step, and it
# stands still again within 3 s, its joints holding; 600 N s throws it onto the floor and it
# gets up again. (Held at full strength the root let the body lean 0.009 to 0.017 m and glide
# 1.9 m upright: no catching pose, no step.)
PUSHED = 1.0  # s
CATCHING_LEAN = 0.15  # m
for strength, thrown_down, back_up in [(250, False, 3.0), (600, True, 5.0)]:
    for side, impulse in [("from behind", f"0 0 {strength}"), ("from the front", f"0 0 -{strength}"),
                          ("from the side", f"{strength} 0 0")]:
        what = (f"{strength} N s", side)
        pushed = player_run("push", PUSHED + back_up, [f"{PUSHED} impulse player Body_Upper {impulse}"])
        assert pushed["max_lean_m"] > CATCHING_LEAN, (what, "lean", pushed["max_lean_m"])
        assert pushed["last_off_balance_s"] is not None, (what, "no catching pose")
        assert pushed["catching_steps"] >= 1, (what, "catching steps", pushed["catching_steps"])
        assert pushed["last_off_balance_s"] < PUSHED + back_up - 0.5, (what, "still off balance", pushed["last_off_balance_s"])
        if thrown_down:
            assert pushed["min_root_height"] < 0.5, (what, "not thrown down", pushed["min_root_height"])
        else:
            assert pushed["min_root_height"] > 0.6, (what, "fell", pushed["min_root_height"])
        assert pushed["max_joint_gap_mm"] < 5, (what, "joint gap", pushed["max_joint_gap_mm"])
        on_its_feet(pushed, what)
        assert pushed["trace"][-1][4] < 5, (what, "tilted at the end", pushed["trace"][-1])
        end = PUSHED + back_up
        assert speed_between(pushed["trace"], end - 0.5, end) < 0.05, (what, "still moving")

# Walking, W held for 4 s: the stepping foot clears the floor (the median of the steps' highest
# points; at a lift of 0.18 over 0.27 s it rose 1.9 cm and the stride shuffled) and the walk makes
# 5 m/s of the 5.5 it is driven at, upright. (It walks 5.11 m/s: the soles' drag, passed through
# the joints to the pelvis whose speed the walk sets, costs the rest; with the toe flush with the
# sole, scraping the floor as the leg swung through, it walked 4.93.)
stride = player_run("stride", 6, ["0.5 key down W", "4.5 key up W"])
assert stride["steps"] >= 10, ("steps", stride["steps"])
assert stride["step_lift_m"] >= 0.03, ("foot clearance", stride["step_lift_m"])
assert speed_between(stride["trace"], 1.5, 4.5) >= 5.0, ("walking speed", speed_between(stride["trace"], 1.5, 4.5))
assert max(sample[4] for sample in stride["trace"] if sample[0] <= 4.5) < 10, ("walking tilt", stride["trace"])
on_its_feet(stride, "after walking")

# A knockout aimed at no fighter says which line it was and the run goes on.
script = os.path.join(work, "bad_knockout.txt")
with open(script, "w") as f:
    f.write("0.5 key down W\n0.5 knockout Nobody\n")
done = subprocess.run([kinetra, "--headless", "--scene", "Sandbox", "--seconds", "1", "--script", script],
                      env=dict(os.environ, ALSOFT_DRIVERS="null"), capture_output=True, text=True, timeout=120)
assert done.returncode == 0, done.stderr
assert "script line 2" in done.stderr and "no fighter 'Nobody'" in done.stderr, done.stderr
print("body in play e2e: stand-ups, late jump presses, pushes and the stride passed")
