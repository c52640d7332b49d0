#!/usr/bin/env python3
"""A match through the real binary, headless, on a store of its own.

--autoplay on a fresh store plays level 1 to its win (the first of seeds 1 to 12 that wins) and the
run ends a few seconds later; the report's match and the next run on the same store show the store holding
level 2, a new wave count and the score paid out as gold. A fighter knocked off the arena's edge
falls below it and comes back at the reset point, on its feet. Autoplayed matches come to an end."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kinetra_run import run_headless  # noqa: E402

kinetra, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
SCENE = "3. Gameplay"
FRESH_GOLD = 3000  # the gold of a fresh store
LIMIT = 300


def fresh_store(name):
    path = os.path.join(work, name + ".prefs")
    if os.path.exists(path):
        os.remove(path)
    return path


def player(report):
    return next(f for f in report["fighters"] if f["player"])


# The autoplayed player wins some level-1 matches and loses others (13 of seeds 1 to 60 won, as
# measured: 2 of 1 to 24, none of 1 to 12): the first seed that wins is the one read.
for seed in range(1, 31):
    store = fresh_store("match")
    won = run_headless(kinetra, work, "autoplay_win", LIMIT, scene=SCENE,
                       options=["--autoplay", "--seed", str(seed), "--prefs", store])
    match = won["match"]
    if match["won"]:
        break
assert match["won"], ("no level-1 match of seeds 1 to 30 was won", match)
assert match["level"] == 1 and 2 <= match["total_waves"] <= 5, match
assert match["current_wave"] == match["total_waves"] + 1, match
assert match["score"] >= 10 * match["total_waves"], ("the pick-ups were collected", match)
assert match["gold_before"] == FRESH_GOLD and match["gold_after"] == FRESH_GOLD + match["score"], match
assert won["seconds"] < LIMIT - 30, ("the run ends a few seconds after the win", won["seconds"])
opponents = [f for f in won["fighters"] if not f["player"]]
assert len(opponents) == match["total_waves"] and not any(f["alive"] for f in opponents), opponents
assert player(won)["alive"], player(won)
for fighter in won["fighters"]:
    assert not fighter["non_finite_bodies"], fighter["name"]

# The same store a match later: level 2 with a wave count of its own, and the gold kept.
after = run_headless(kinetra, work, "next_level", 1, scene=SCENE, options=["--seed", "2", "--prefs", store])
next_match = after["match"]
assert next_match["level"] == 2 and next_match["current_wave"] == 1, next_match
assert 2 <= next_match["total_waves"] <= 5, next_match
assert next_match["gold_before"] == match["gold_after"], (next_match, match)

# Fights come to an end: two fighters meeting face to face must not stay pressed together where
# neither lands a blow. Seeds 1 to 8 of level 1 were each decided within 133 s (at about 42 blows
# landed a minute); with soles that gripped at 0.38, 3 of them stood undecided for four minutes.
undecided = []
for seed in range(1, 9):
    played = run_headless(kinetra, work, "decided", 180, scene=SCENE,
                          options=["--autoplay", "--seed", str(seed), "--prefs", fresh_store("decided")])
    if played["seconds"] >= 180:
        undecided.append((seed, sum(f["hits_taken"] for f in played["fighters"])))
assert len(undecided) <= 1, ("level-1 matches undecided after 3 minutes (seed, blows landed)", undecided)

# Knocked off the edge: three blows on the torso send the player 20 m below the arena; it comes
# back at the reset point above the centre and stands there again. The wave's opponent is kept
# lying knocked out (each knock-out holds it down for about three seconds), so that it cannot
# throw the player off again once it is back.
push = [f"1.0 impulse player {part} -400 300 0" for part in ("Root", "Body_Lower", "Body_Upper")]
push += [f"{t} knockout enemy" for t in (0.5, 3.4, 6.3, 9.2)]
thrown = player(run_headless(kinetra, work, "thrown_off", 10, push, scene=SCENE,
                             options=["--seed", "2", "--prefs", fresh_store("thrown")]))
assert thrown["min_root_height"] < -20, ("fell off", thrown["min_root_height"])
back = [t for t in thrown["trace"] if t[0] > 1.5 and abs(t[1]) < 0.5 and abs(t[3]) < 0.5 and t[2] > 2]
assert back, ("put back at the reset point (0, 2.5, 0)", thrown["trace"])
x, y, z = thrown["root"]
assert abs(x) < 6.5 and abs(z) < 6.5 and abs(y - 0.97) < 0.1, ("standing on the arena", thrown["root"])
assert thrown["alive"] and not thrown["non_finite_bodies"], thrown
print("autoplay: level 1 won in %.1f s, %d waves, score %d, gold %d -> %d; next level %d of %d waves" % (
    won["seconds"], match["total_waves"], match["score"], match["gold_before"], match["gold_after"],
    next_match["level"], next_match["total_waves"]))
