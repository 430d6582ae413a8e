"""Captures the README's pictures from the real game under Xvfb.

    screenshots.py GAME_DIR PROBE OUT_DIR

title.png is the title screen as it first appears. battle.png is the busiest
moment of a short drive through the first wave with the gun firing: of the
frames captured on the way, the one in which the fewest pixels show bare
battlefield (the most vehicles, bullets and explosions).
"""

import os
import sys
import time

from harness import Failure, Session
from scenarios import music_files, start_battle

# The clock stands still at this time and the music (whose player draws from
# the game's rand() too) stays out, so the enemies are placed and move the
# same way on every run and the pictures only change when the game or its
# art does.
BATTLE_TIME = "2024-01-01 00:00:00"

# (keys held, seconds): the tank turns toward the wave and drives through it.
ROUTE = [
    ("Right", 0.4), (None, 0.6), ("Right", 0.4), (None, 1.0),
    ("Left", 0.4), (None, 1.0), ("Left", 0.4), (None, 1.0),
    ("Right", 0.4), (None, 1.5), ("Right", 0.6), (None, 1.5),
]


def main():
    game_dir, probe_path, out_dir = sys.argv[1:4]
    os.makedirs(out_dir, exist_ok=True)
    try:
        with Session(game_dir, probe_path) as session:
            probe = session.probe
            game = session.start(faketime=BATTLE_TIME)
            game.wait_window()
            title = game.wait_picture(probe.title(), what="the title screen")
            title.write_png(os.path.join(out_dir, "title.png"))
            game.kill()
            session.games.remove(game)

            game = session.start(faketime=BATTLE_TIME, remove=music_files(game_dir))
            start_battle(game, probe)
            game.key_down("space")
            game.key_down("Up")
            frames = []
            for turn, seconds in ROUTE:
                if turn:
                    game.key_down(turn)
                end = time.monotonic() + seconds
                while time.monotonic() < end and game.running():
                    frames.append(game.capture())
                    time.sleep(0.08)
                if turn:
                    game.key_up(turn)
            game.key_up("Up")
            game.key_up("space")
            game.kill()
            best, busiest = None, -1.0
            for frame in frames:
                _, _, busy = probe.locate(frame)
                if busy > busiest:
                    best, busiest = frame, busy
            best.write_png(os.path.join(out_dir, "battle.png"))
            print("title.png and battle.png written to %s (battle: %.0f%% of the view "
                  "covered by vehicles, bullets and explosions, best of %d captures)"
                  % (out_dir, 100 * busiest, len(frames)))
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
