#!/usr/bin/env python3
"""Bad command lines and bad script lines stop the run before anything is simulated, with a
message naming what was wrong, and a non-zero exit."""
import os
import subprocess
import sys

kinetra, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
env = dict(os.environ, ALSOFT_DRIVERS="null")
report = os.path.join(work, "report.json")
script = os.path.join(work, "bad.txt")
with open(script, "w") as f:
    f.write("# two good lines, then a bad one\n0.5 key down W\n1 key up W\n2 key down Shift_Left\n")

def script_of(name, *lines):
    path = os.path.join(work, name)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


cases = [
    (["--headless", "--seconds", "1", "--frobnicate"], "unknown option --frobnicate"),
    (["--headless", "--seconds", "ten"], "--seconds needs a number"),
    (["--headless", "--quality", "5", "--seconds", "1"], "--quality needs 0, 1 or 2"),
    (["--headless", "--seconds", "1", "--scene", "Nowhere"], "no scene 'Nowhere'"),
    (["--headless", "--seconds", "1", "--script", script], "bad.txt line 4: unknown key 'Shift_Left'"),
    (["--headless", "--seconds", "1", "--script", os.path.join(work, "missing.txt")], "cannot read the script"),
    (["--headless"], "needs --seconds"),
    # Scripts that are not files, or too long, and numbers no float holds.
    (["--headless", "--seconds", "1", "--script", work], "is not a regular file"),
    (["--headless", "--seconds", "1", "--script", "/dev/zero"], "is not a regular file"),
    (["--headless", "--seconds", "1", "--script", script_of("long.txt", "#" * (1 << 20))], "is longer than"),
    (["--headless", "--seconds", "1", "--script", script_of("huge.txt", "0.5 impulse player Head 1e39 1e39 0")],
     "huge.txt line 1: X '1e39' is not a number"),
    (["--headless", "--seconds", "1", "--script", script_of("fast.txt", "0.1 timescale 1e9")],
     "fast.txt line 1: a time scale runs from 0 to 100"),
    (["--headless", "--seconds", "1", "--script", script_of("inf.txt", "0.1 timescale 1e39")],
     "inf.txt line 1: X '1e39' is not a number"),
]
for args, complaint in cases:
    if os.path.exists(report):
        os.remove(report)
    done = subprocess.run([kinetra, *args, "--report", report], env=env, capture_output=True, text=True, timeout=60)
    assert done.returncode == 2, f"{args}: exit {done.returncode}"
    assert complaint in done.stderr, f"{args}: expected '{complaint}' in:\n{done.stderr}"
    assert not os.path.exists(report), f"{args}: a report was written, so the run went ahead"

# A damaged preferences store is reported on the first run of any scene, and the run goes on.
for scene in ["Showroom", "Sandbox"]:
    prefs = os.path.join(work, scene + "_prefs")
    with open(prefs, "w") as f:
        f.write("kinetra-preferences 2\nfloat \"CURRENTVOLUMESFX\" 0.5\n")  # cut before its end line
    done = subprocess.run([kinetra, "--headless", "--seconds", "0.1", "--scene", scene, "--prefs", prefs],
                          env=env, capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, f"{scene}: exit {done.returncode}:\n{done.stderr}"
    assert "is damaged (the file is cut short" in done.stderr, f"{scene}: not reported:\n{done.stderr}"
    assert not os.path.exists(prefs), f"{scene}: the damaged file was not set aside"

help_run = subprocess.run([kinetra, "--help"], capture_output=True, text=True, timeout=60)
assert help_run.returncode == 0 and "--headless" in help_run.stdout and "--autoplay" in help_run.stdout and "impulse TARGET PART" in help_run.stdout
print("bad input refused")
