#!/usr/bin/env python3
"""The hostile reproductions through the real binary: blows of up to 1e30 N s on the fighter's
parts and the largest time scale end in a clean run, in bounded time, with a finite report."""
import json
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kinetra_run import run_headless  # noqa: E402

kinetra, work = sys.argv[1], sys.argv[2]
FLOOR_UNDERSIDE = -0.4  # the sandbox floor's top is at 0

PARTS = ["Root", "Body_Lower", "Body_Upper", "Head", "Arm_Left", "Arm_Right", "Hand_Left", "Hand_Right",
         "Leg_Left", "Leg_Right", "Foot_Left", "Foot_Right"]


# Fields that are null when what they measure did not happen in the run (no step was taken, the
# fighter was never off balance or getting up); every other null is a NaN or an infinity.
NULL_WHEN_ABSENT = {"step_lift_m", "last_off_balance_s", "getting_up_feet_lift_m"}


def finite_report(name, report):
    measured = dict(report)
    measured["fighters"] = [{k: v for k, v in f.items() if k not in NULL_WHEN_ABSENT} for f in report["fighters"]]
    assert "null" not in json.dumps(measured), f"{name}: a value went non-finite:\n{json.dumps(report)[:2000]}"


# Blows that used to crash the game (1e18 and up) or to take a part through the floor (1e4 on an
# arm or a hand, 1e5 elsewhere). The smaller ones leave every fighter above the floor.
for blow in ["1e4", "1e5", "1e18", "1e24", "1e30"]:
    for part in PARTS:
        name = f"blow_{part}_{blow}"
        report = run_headless(kinetra, work, name, 2, [f"0.5 impulse player {part} 0 -{blow} 0"])
        finite_report(name, report)
        if blow in ("1e4", "1e5"):
            for fighter in report["fighters"]:
                assert fighter["min_root_height"] > FLOOR_UNDERSIDE, f"{name}: {fighter['name']} went through the floor"
    name = f"blow_sideways_{blow}"
    finite_report(name, run_headless(kinetra, work, name, 2, [f"0.5 impulse player Root {blow} 0 0"]))

# The largest time scale runs a one-second run in about the time of one at scale 1.
started = time.monotonic()
report = run_headless(kinetra, work, "timescale", 1, ["0.1 timescale 100"])
finite_report("timescale", report)
assert time.monotonic() - started < 30, "a run at time scale 100 took too long"
print("hostile runs clean")
