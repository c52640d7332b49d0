"""Headless runs of the real binary for the end-to-end scripts: a scene, a script of input lines,
and the JSON report that comes back."""
import json
import os
import subprocess

# No sound device: the null backend keeps OpenAL quiet on machines without one.
ENV = dict(os.environ, ALSOFT_DRIVERS="null")


def run_headless(kinetra, work, name, seconds, script_lines=(), scene="Sandbox", screenshot=False, options=()):
    """Runs `scene` for `seconds` with the script lines and any further command-line options;
    returns the report, and with screenshot also the path of the picture of the last frame."""
    os.makedirs(work, exist_ok=True)
    script = os.path.join(work, name + ".txt")
    with open(script, "w") as f:
        f.write("\n".join(script_lines) + "\n")
    report = os.path.join(work, name + ".json")
    command = [kinetra, "--headless", "--scene", scene, "--seconds", str(seconds), "--script", script, "--report", report, *options]
    shot = os.path.join(work, name + ".png")
    if screenshot:
        command += ["--screenshot", shot]
    done = subprocess.run(command, env=ENV, capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, f"{name}: kinetra failed ({done.returncode}):\n{done.stderr}"
    with open(report) as f:
        parsed = json.load(f)
    return (parsed, shot) if screenshot else parsed


def speed_between(trace, t0, t1):
    """Mean horizontal speed of the root between two trace times, m/s ([t, x, y, z, tilt])."""
    a = min(trace, key=lambda s: abs(s[0] - t0))
    b = min(trace, key=lambda s: abs(s[0] - t1))
    return ((b[1] - a[1]) ** 2 + (b[3] - a[3]) ** 2) ** 0.5 / (b[0] - a[0])
