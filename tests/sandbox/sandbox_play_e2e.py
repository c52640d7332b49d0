#!/usr/bin/env python3
"""The sandbox through the real binary, headless: the report lists the player's fighter once,
flagged as the player; the opponent walks up and stays at it (in the last three seconds it comes
within a metre and keeps within 2.5 m on average: a fighter at rest is tipped by its shoves and
steps away, and the opponent follows), while the fighter on the ledge is left untouched; F2 in a script puts
the controls panel on the screenshot, and without it the picture has no panel."""
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kinetra_run import run_headless  # noqa: E402

kinetra, work = sys.argv[1], sys.argv[2]


def sandbox(name, seconds, script_lines=()):
    report, shot = run_headless(kinetra, work, name, seconds, script_lines, screenshot=True)
    return report["fighters"], shot


def panel_share(path):
    """The share of the panel's corner of the picture (top right) in its dark, bluish grey."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True).stdout
    width, height = map(int, size.split())
    x0, y0, w, h = int(width * 0.6), int(height * 0.1), int(width * 0.35), int(height * 0.75)
    rgb = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x0}+{y0}", "-depth", "8", "rgb:-"],
                         capture_output=True, check=True).stdout
    dark = sum(1 for i in range(0, len(rgb), 3) if max(rgb[i:i + 3]) < 60 and rgb[i + 2] >= rgb[i])
    return dark / (len(rgb) // 3)


fighters, plain = sandbox("plain", 8)
players = [f for f in fighters if f["player"]]
assert [f["name"] for f in players] == ["Player"], [(f["name"], f["player"]) for f in fighters]
by_name = {f["name"]: f for f in fighters}
assert set(by_name) == {"Player", "Opponent", "Ledge_Fighter"}, list(by_name)
opponent, player = by_name["Opponent"], by_name["Player"]
assert by_name["Ledge_Fighter"]["hp"] == 100, by_name["Ledge_Fighter"]
start = math.hypot(opponent["trace"][0][1] - player["trace"][0][1], opponent["trace"][0][3] - player["trace"][0][3])
assert start > 4, start
apart = [math.hypot(o[1] - p[1], o[3] - p[3]) for o, p in zip(opponent["trace"], player["trace"]) if o[0] >= 5]
assert min(apart) < 1 and sum(apart) / len(apart) < 2.5, (min(apart), sum(apart) / len(apart))

_, helped = sandbox("help", 1, ["0.5 key press F2"])
_, hidden_again = sandbox("help_twice", 1, ["0.3 key press F2", "0.6 key press F2"])
with_panel, without = panel_share(helped), panel_share(plain)
assert with_panel > 0.6 and without < 0.1, (with_panel, without)
assert panel_share(hidden_again) < 0.1, panel_share(hidden_again)
print(f"sandbox play fine: opponent {start:.2f} m -> {sum(apart) / len(apart):.2f} m on average in the last 3 s; "
      f"panel covers {with_panel:.0%} of its corner")
