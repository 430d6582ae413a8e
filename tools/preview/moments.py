"""Captures three moments of real play from the game under Xvfb, for a person
to look at (it checks nothing):

    moments.py GAME_DIR PROBE OUT_DIR

wave-start.png is wave 1 held by the pause key a moment after it begins, with the clock
of the end-to-end tests' calm start, so the enemies have not yet come near.
Then, with the clock of their defeat scenario, the enemies start close and
the tank drives the README's route, firing, captured as fast as X allows:
shells.png is the capture with the most shells in flight, explosion.png the
one with the most fire (the flash or the fireball of a hit). Driven with the
end-to-end tests' harness.
"""

import os
import sys
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))

from harness import VIEW_H, Failure, Picture, Session  # noqa: E402
from scenarios import CALM_TIME, DEFEAT_TIME, music_files, start_battle, wait_battle  # noqa: E402
from screenshots import ROUTE, fire_pixels  # noqa: E402


def shell_pixels(picture):
    """How many pixels glow with a shell's white-hot core (pale yellow-white,
    never pure white, not the orange of fire)."""
    rgb = picture.rgb
    count = 0
    for i in range(0, picture.width * VIEW_H * 3, 3):
        if rgb[i] > 240 and rgb[i + 1] > 230 and 160 < rgb[i + 2] < 225:
            count += 1
    return count


def wave_start(session, game_dir, out_dir):
    game = session.start(faketime=CALM_TIME, remove=music_files(game_dir))
    game.wait_window()
    game.wait_picture(session.probe.title(), what="the title screen")
    game.key("Return")
    # Held a moment after the wave begins, so the picture is of its start
    # however long the checks of the screen below take.
    time.sleep(0.4)
    game.key("Pause")
    wait_battle(game, session.probe)
    game.capture().write_png(os.path.join(out_dir, "wave-start.png"))
    game.kill()
    session.games.remove(game)


def play(session, game_dir):
    game = session.start(faketime=DEFEAT_TIME, remove=music_files(game_dir))
    start_battle(game, session.probe)
    game.key_down("space")
    # Packed as they come, so the captures follow each other closely.
    packed = []
    for keys, seconds in ROUTE:
        for key in keys:
            game.key_down(key)
        end = time.monotonic() + seconds
        while time.monotonic() < end and game.running():
            try:
                capture = game.capture()
            except Failure:
                break   # defeated, and the closing screen has gone
            packed.append((capture.width, capture.height, zlib.compress(capture.rgb, 1)))
        for key in keys:
            game.key_up(key)
    game.key_up("space")
    game.kill()
    return [Picture(w, h, zlib.decompress(data)) for w, h, data in packed]


def in_battle(session, picture):
    _, _, covered = session.probe.locate(picture)
    return covered <= 0.4   # more would be the defeat picture


def main():
    game_dir, probe_path, out_dir = sys.argv[1:4]
    os.makedirs(out_dir, exist_ok=True)
    try:
        with Session(game_dir, probe_path) as session:
            wave_start(session, game_dir, out_dir)
            captures = play(session, game_dir)
            for name, score in (("shells.png", shell_pixels), ("explosion.png", fire_pixels)):
                ranked = sorted(captures, key=score, reverse=True)
                best = next(c for c in ranked if in_battle(session, c))
                best.write_png(os.path.join(out_dir, name))
            print("wave-start.png, shells.png and explosion.png written to %s (of %d captures)"
                  % (out_dir, len(captures)))
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
