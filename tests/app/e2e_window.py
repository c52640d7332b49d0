#!/usr/bin/env python3
"""The showroom in a real window under a virtual X server with Mesa: its last frame shows the
sky, the floor, the coloured bodies and their shadows on the floor; at quality 0 there are no
shadows; --frames writes a picture per frame."""
import os
import shutil
import subprocess
import sys

kinetra, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", ALSOFT_DRIVERS="null")


def run_in_window(*args):
    command = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", kinetra, "--scene", "Showroom", *args]
    done = subprocess.run(command, env=env, capture_output=True, text=True, timeout=240)
    assert done.returncode == 0, f"{' '.join(command)} failed ({done.returncode}):\n{done.stderr}"


def pixels(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True).stdout
    width, height = map(int, size.split())
    rgb = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return width, height, rgb


def floor_colour(width, height, rgb):
    """The floor fills the bottom of the picture: its commonest colour there is the lit floor."""
    counts = {}
    for y in range(height * 5 // 6, height, 3):
        for x in range(0, width, 3):
            i = (y * width + x) * 3
            key = (rgb[i] // 4, rgb[i + 1] // 4, rgb[i + 2] // 4)
            counts[key] = counts.get(key, 0) + 1
    return tuple(c * 4 + 2 for c in max(counts, key=counts.get))


def is_lit_floor(floor, r, g, b):
    return all(abs(c - f) < 12 for c, f in zip((r, g, b), floor))


def is_floor_in_shadow(floor, r, g, b):
    """The floor's own colour, darkened by about the same share in each channel."""
    k = [c / f for c, f in zip((r, g, b), floor)]
    return 0.3 < sum(k) / 3 < 0.85 and max(k) - min(k) < 0.15


frames = os.path.join(work, "frames")
shutil.rmtree(frames, ignore_errors=True)
shot = os.path.join(work, "showroom.png")
run_in_window("--seconds", "3", "--fps", "30", "--frames", frames, "--screenshot", shot)
written = sorted(os.listdir(frames))
assert len(written) == 90, f"{len(written)} frame pictures for 3 s at 30 fps"
assert written[0] == "frame_00001.png" and written[-1] == "frame_00090.png", (written[0], written[-1])

width, height, rgb = pixels(shot)
floor = floor_colour(width, height, rgb)
fr, fg, fb = floor
assert fr > fg > fb > 100, f"the floor is a light warm grey, not {floor}"
n = width * height
lit = vivid = sky = 0
for i in range(0, len(rgb), 3):
    r, g, b = rgb[i], rgb[i + 1], rgb[i + 2]
    lit += is_lit_floor(floor, r, g, b)
    vivid += max(r, g, b) - min(r, g, b) > 90  # the bodies' colours
    sky += b > r + 40 and b > g + 15 and b > 150
print(f"floor {floor}: lit {lit / n:.3f}, vivid {vivid / n:.4f}, sky {sky / n:.3f}")
assert lit / n > 0.3 and vivid / n > 0.005 and sky / n > 0.2

# The same moment at quality 0, which has no shadows: where the floor is lit there but darkened
# at quality 2, a body's shadow falls. The bodies fall the same way at every quality.
flat = os.path.join(work, "quality0.png")
run_in_window("--seconds", "3", "--fps", "30", "--quality", "0", "--screenshot", flat)
_, _, flat_rgb = pixels(flat)
shadowed = sum(
    1
    for i in range(0, len(rgb), 3)
    if is_lit_floor(floor, *flat_rgb[i:i + 3]) and is_floor_in_shadow(floor, *rgb[i:i + 3])
)
darker_at_quality_0 = sum(
    1
    for i in range(0, len(rgb), 3)
    if is_lit_floor(floor, *rgb[i:i + 3]) and is_floor_in_shadow(floor, *flat_rgb[i:i + 3])
)
print(f"floor in shadow at quality 2 only: {shadowed / n:.4f}; at quality 0 only: {darker_at_quality_0 / n:.5f}")
assert shadowed / n > 0.001
assert darker_at_quality_0 < shadowed / 20
print("window pictures fine")
