#!/usr/bin/env python3
"""The same seed and script give the same run: two headless runs of the sandbox with a busy
script (walking, running, turning with the pointer, a jump, a kneel, a blow on the opponent's
head) write the same report, byte for byte, but for the two lines of wall-clock timings."""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kinetra_run import ENV  # noqa: E402

kinetra, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)

SCRIPT = [
    "0.3 key down W",
    "1.0 key down Left_Shift",
    "1.8 key up Left_Shift",
    "2.0 mouse move 40 0",
    "2.2 key down Space",
    "2.3 key up Space",
    "3.0 key up W",
    "3.2 key down Left_Ctrl",
    "3.8 key up Left_Ctrl",
    "4.0 impulse enemy Head 0 0 -60",
    "4.5 key down A",
    "5.5 key up A",
]
script = os.path.join(work, "busy.txt")
with open(script, "w") as f:
    f.write("\n".join(SCRIPT) + "\n")

# Wall-clock costs differ from run to run; everything else comes out of the simulation.
TIMINGS = ('  "frame_ms"', '  "physics_step_ms"')


def report(name, seed):
    path = os.path.join(work, name + ".json")
    command = [kinetra, "--headless", "--scene", "Sandbox", "--seconds", "7", "--seed", str(seed),
               "--script", script, "--report", path]
    done = subprocess.run(command, env=ENV, capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, f"{name}: kinetra failed ({done.returncode}):\n{done.stderr}"
    with open(path, "rb") as f:
        lines = f.read().split(b"\n")
    kept = [line for line in lines if not line.decode().startswith(TIMINGS)]
    assert len(kept) == len(lines) - len(TIMINGS), f"{name}: the report lacks its timing lines"
    return b"\n".join(kept)


first = report("first", 5)
second = report("second", 5)
assert first == second, "the same seed and script gave different reports"
# Not two idle runs alike: the player walked, ran and jumped about.
player = next(fighter for fighter in json.loads(first)["fighters"] if fighter["player"])
xs = [point[1] for point in player["trace"]]
zs = [point[3] for point in player["trace"]]
assert max(xs) - min(xs) + max(zs) - min(zs) > 3, ("the player hardly moved", player["root"])
print("deterministic: two runs with seed 5 agree")
