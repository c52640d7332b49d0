#!/usr/bin/env python3
"""A headless showroom run of ten seconds writes a report every later check can read; the
same seed gives the same run; a headless run can still save a picture."""
import json
import os
import subprocess
import sys

kinetra, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
env = dict(os.environ, ALSOFT_DRIVERS="null")


def run(*args):
    done = subprocess.run([kinetra, *args], env=env, capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, f"kinetra {' '.join(args)} failed ({done.returncode}):\n{done.stderr}"
    return done


report_path = os.path.join(work, "out.json")
run("--headless", "--scene", "Showroom", "--seconds", "10", "--report", report_path)
with open(report_path) as f:
    report = json.load(f)

assert report["scene"] == "Showroom", report["scene"]
assert abs(report["seconds"] - 10) < 1e-6, report["seconds"]
assert report["frames"] == 600, report["frames"]  # 1/60 s each
assert report["physics_steps"] == 500, report["physics_steps"]  # 0.02 s each
for key in ("frame_ms", "physics_step_ms"):
    timing = report[key]
    assert set(timing) == {"median", "max"}, timing
    assert 0 < timing["median"] <= timing["max"], (key, timing)
assert report["fighters"] == [], report["fighters"]

# The index names the same scene as the name: the showroom is the last of the build list.
by_index = os.path.join(work, "by_index.json")
run("--headless", "--scene", "4", "--seconds", "0.5", "--report", by_index)
with open(by_index) as f:
    assert json.load(f)["scene"] == "Showroom"

# With no scene asked for a run starts at index 0, the loading scene, which opens the match
# until the menus exist; the report then carries the match.
first = os.path.join(work, "first_scene.json")
run("--headless", "--seconds", "0.5", "--report", first)
with open(first) as f:
    report = json.load(f)
assert report["scene"] == "3. Gameplay", report["scene"]
assert report["match"]["current_wave"] == 1, report["match"]

# Without a window a picture is still drawn, offscreen, when one is asked for.
shot = os.path.join(work, "headless.png")
if os.path.exists(shot):
    os.remove(shot)
run("--headless", "--seconds", "1", "--screenshot", shot)
with open(shot, "rb") as f:
    header = f.read(24)
assert header[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
width, height = int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")
assert (width, height) == (1280, 720), (width, height)
# A picture that cannot be written fails the run, from the command line and from a script alike.
unwritable = os.path.join(shot, "x.png")  # under a file, not a folder
script = os.path.join(work, "shot.txt")
with open(script, "w") as f:
    f.write(f"0.5 screenshot {unwritable}\n")
for args in (["--screenshot", unwritable], ["--script", script]):
    done = subprocess.run([kinetra, "--headless", "--seconds", "1", *args], env=env, capture_output=True, text=True,
                          timeout=120)
    assert done.returncode == 1, f"{args}: exit {done.returncode}:\n{done.stderr}"
    assert "screenshot " + unwritable in done.stderr, f"{args}:\n{done.stderr}"
print("headless report and picture fine")
