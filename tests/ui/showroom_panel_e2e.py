#!/usr/bin/env python3
"""The showroom's panel in a real window under X: a real pointer clicks its button, drags its
volume slider and switches its quality toggle off; the run prints what the interface did
(--verbose), the last frame shows the slider where it was left, and OpenAL Soft's wave writer
proves that the click made sound.

    showroom_panel_e2e.py KINETRA OUTPUT_DIR      (run inside xvfb-run)
"""
import math
import os
import re
import struct
import subprocess
import sys
import time

REFERENCE = (1920, 1080)
# Where the panel's controls are, in reference units (see content/ShowroomPanel.cpp).
BUTTON_CENTRE = (40 + 40 + 240, 40 + 170 + 45)
SLIDER_LEFT, SLIDER_WIDTH, SLIDER_Y = 40 + 40, 480, 40 + 384 + 22
TOGGLE_CENTRE = (40 + 40 + 240, 40 + 470 + 30)
BELOW_TOGGLE = (300, 40 + 540)
PANEL_PATH = "ShowroomCanvas/Panel"
ACCENT = (56, 143, 235)
TRACK = (56, 61, 77)


def xdotool(*args, timeout=20):
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True, text=True,
                          timeout=timeout).stdout


def wave_samples(path):
    """The samples of a PCM or float wave file (every channel interleaved) and the frame rate."""
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise AssertionError(f"{path} is not a wave file")
    at, fmt = 12, None
    while at + 8 <= len(data):
        kind, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + size]
        if kind == b"fmt ":
            tag, channels, rate = struct.unpack("<HHI", body[:8])
            bits = struct.unpack("<H", body[14:16])[0]
            if tag == 0xFFFE:
                tag = struct.unpack("<H", body[24:26])[0]
            fmt = (tag, channels, rate, bits)
        elif kind == b"data" and fmt:
            tag, channels, rate, bits = fmt
            if tag == 3 and bits == 32:
                values = struct.unpack(f"<{len(body) // 4}f", body[:len(body) // 4 * 4])
            elif tag == 1 and bits == 16:
                values = [v / 32768 for v in struct.unpack(f"<{len(body) // 2}h", body[:len(body) // 2 * 2])]
            else:
                raise AssertionError(f"unexpected wave format {fmt}")
            return values, rate * channels
        at += 8 + size + (size & 1)
    raise AssertionError(f"{path} has no sound data")


def pixel(png, x, y):
    raw = subprocess.run(["convert", png, "-crop", f"1x1+{x}+{y}", "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    return tuple(raw[:3])


def near(colour, target, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, target))


def main():
    binary, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    wav, conf, shot = (os.path.join(out, n) for n in ("sound.wav", "alsoft.conf", "panel.png"))
    for stale in (wav, shot):
        if os.path.exists(stale):
            os.remove(stale)
    with open(conf, "w") as f:
        f.write(f"[wave]\nfile={wav}\n")
    env = dict(os.environ, ALSOFT_DRIVERS="wave", ALSOFT_CONF=conf, LIBGL_ALWAYS_SOFTWARE="1")
    env.pop("KINETRA_AUDIO_DEVICE", None)

    started = time.monotonic()
    game = subprocess.Popen([binary, "--scene", "Showroom", "--seconds", "8", "--verbose", "--screenshot", shot],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    try:
        window = xdotool("search", "--sync", "--onlyvisible", "--name", "Kinetra").split()[0]
        width, height = map(int, re.search(r"Geometry: (\d+)x(\d+)", xdotool("getwindowgeometry", window)).groups())
        scale = math.sqrt(width / REFERENCE[0] * height / REFERENCE[1])

        def to_pixels(x, y):
            return round(x * scale), round(y * scale)

        time.sleep(1.5)  # the first frames are drawn and laid out
        xdotool("mousemove", "--window", window, *to_pixels(*BUTTON_CENTRE))
        time.sleep(0.2)
        clicked_at = time.monotonic() - started
        xdotool("click", "1")
        time.sleep(0.5)

        # Press at 90 % of the slider and drag to 30 %, as a hand would.
        start_x, end_x = SLIDER_LEFT + 0.9 * SLIDER_WIDTH, SLIDER_LEFT + 0.3 * SLIDER_WIDTH
        xdotool("mousemove", "--window", window, *to_pixels(start_x, SLIDER_Y))
        time.sleep(0.1)
        xdotool("mousedown", "1")
        # Held still a moment, so that the press is seen at 90 % in a frame of its own: on a busy
        # machine a frame that took in the press and the first move together began at 84 %.
        time.sleep(0.3)
        for step in range(1, 11):
            time.sleep(0.05)
            xdotool("mousemove", "--window", window, *to_pixels(start_x + (end_x - start_x) * step / 10, SLIDER_Y))
        time.sleep(0.1)
        xdotool("mouseup", "1")
        time.sleep(0.3)
        xdotool("mousemove", "--window", window, *to_pixels(*TOGGLE_CENTRE))
        time.sleep(0.2)
        xdotool("click", "1")
        stdout, stderr = game.communicate(timeout=60)
    finally:
        if game.poll() is None:
            game.kill()
    failures = []
    if game.returncode != 0:
        failures.append(f"kinetra exited with {game.returncode}: {stderr.strip()}")

    # What the interface did, as the runner printed it.
    clicks = [l for l in stdout.splitlines() if l == f"ui click {PANEL_PATH}/ClickButton"]
    slides = [float(m.group(1)) for m in re.finditer(rf"^ui slider (\S+) {PANEL_PATH}/VolumeSlider$", stdout, re.M)]
    if len(clicks) != 1:
        failures.append(f"expected one click of the button, saw {len(clicks)}")
    if len(slides) < 5:
        failures.append(f"expected the slider to move through several values, saw {slides}")
    elif abs(slides[-1] - 0.3) > 0.02 or abs(slides[0] - 0.9) > 0.02:
        failures.append(f"the slider went from {slides[0]} to {slides[-1]}, not from 0.9 to 0.3")

    toggles = [l for l in stdout.splitlines() if l.startswith("ui toggle")]
    if toggles != [f"ui toggle off {PANEL_PATH}/QualityToggle"]:
        failures.append(f"expected the quality toggle switched off once, saw {toggles}")

    # The last frame shows the bar filled to 30 %.
    if not os.path.exists(shot):
        failures.append("no screenshot")
    else:
        filled = pixel(shot, *to_pixels(SLIDER_LEFT + 0.15 * SLIDER_WIDTH, SLIDER_Y))
        empty = pixel(shot, *to_pixels(SLIDER_LEFT + 0.6 * SLIDER_WIDTH, SLIDER_Y))
        panel = pixel(shot, *to_pixels(*BELOW_TOGGLE))
        if not near(filled, ACCENT):
            failures.append(f"the filled part of the slider is {filled}, not the accent colour")
        if not near(empty, TRACK):
            failures.append(f"the empty part of the slider is {empty}, not the track colour")
        if sum(panel) > 200:
            failures.append(f"the panel's background is {panel}, not dark")

    # The click sounded, and nothing sounded before it.
    samples, per_second = wave_samples(wav)
    loud = [i for i, s in enumerate(samples) if abs(s) > 1e-3]
    if not loud:
        failures.append("the wave file is silent: the click made no sound")
    else:
        first = loud[0] / per_second
        peak = max(abs(samples[i]) for i in loud)
        if not clicked_at - 1.5 < first < clicked_at + 1.0:
            failures.append(f"the first sound is at {first:.2f} s, the click was at {clicked_at:.2f} s")
        if peak < 0.05:
            failures.append(f"the click peaks at {peak:.3f} only")
        print(f"click at {clicked_at:.2f} s; first sound at {first:.2f} s, peak {peak:.2f}")

    print(f"clicks {len(clicks)}, slider {slides[:1]} .. {slides[-1:]}, picture {shot}")
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
