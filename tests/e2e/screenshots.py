"""Captures the README's pictures from the real game under Xvfb.

    screenshots.py GAME_DIR PROBE OUT_DIR

title.png is the title screen as it first appears. battle.png is the busiest
moment of a fight in the first wave with the gun firing: of the frames
captured on the way, the one in which the fewest pixels show bare
battlefield (the most vehicles and bullets), a fire in view and points
already scored counting most. hall-of-fame.png is the Hall of Fame screen
after a scoring battle, with nine earlier battles in the table.
"""

import os
import sys
import time

from harness import VIEW_H, Failure, Session, wait_until
from scenarios import DEFEAT_TIME, music_files, scored_battle, start_battle, yellow_rows

# The clock stands still at the defeat scenario's time and the music (whose
# player draws from the game's rand() too) stays out, so the enemies are
# placed and move the same way on every run, close to the tank.
BATTLE_TIME = DEFEAT_TIME

# (keys held besides space, seconds): the tank turns on the spot, firing all
# round at the enemies closing in, then drives into them.
ROUTE = [(("Right",), 3.0), (("Up",), 1.0), (("Up", "Left"), 0.5), (("Up",), 1.5),
         (("Right",), 1.0), (("Up",), 1.0)]


def score_box(picture):
    """The pixels around the score's digits, right of x 640 on the plate."""
    stride = picture.width * 3
    return b"".join(picture.rgb[y * stride + 640 * 3:(y + 1) * stride]
                    for y in range(VIEW_H + 5, picture.height))


def fire_pixels(picture):
    """How many pixels glow like an explosion or a muzzle flash (sampled)."""
    rgb = picture.rgb
    count = 0
    for i in range(0, picture.width * VIEW_H * 3, 6):
        if rgb[i] > 220 and 60 < rgb[i + 1] < 200 and rgb[i + 2] < 90:
            count += 1
    return count


# The nine earlier battles of the Hall of Fame picture.
EARLIER_BATTLES = "# vorthane scores 1\n" + "".join(
    "standard\t%d\t%d\t2026-12-%02d\t%s\n" % (score, wave, day, name)
    for day, (score, wave, name) in enumerate([
        (523400, 6, "Ann Lee"), (388000, 5, "Ravenscroft"), (251000, 4, "Chen Wei"),
        (120500, 3, "Dora"), (99000, 3, "Emil"), (60000, 2, "Fatima"), (30000, 2, "Gus"),
        (12000, 1, "Hal"), (5000, 1, "Ivo")], start=1))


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
            frames = []
            for keys, seconds in ROUTE:
                for key in keys:
                    game.key_down(key)
                end = time.monotonic() + seconds
                while time.monotonic() < end and game.running():
                    try:
                        frames.append(game.capture())
                    except Failure:
                        break   # defeated, and a key ended the closing screen
                    time.sleep(0.12)
                for key in keys:
                    game.key_up(key)
            game.key_up("space")
            game.kill()
            best, busiest = None, -1.0
            no_score = score_box(frames[0])
            for frame in frames:
                _, _, covered = probe.locate(frame)
                if covered > 0.4:
                    continue   # not the battle (the defeat picture)
                # Sprites over the battlefield; a fire in view and points on
                # the plate count most.
                busy = covered + (0.05 if fire_pixels(frame) > 40 else 0.0)
                busy += 0.05 if score_box(frame) != no_score else 0.0
                if busy > busiest:
                    best, busiest = frame, busy
            best.write_png(os.path.join(out_dir, "battle.png"))
            print("title.png and battle.png written to %s (battle: the busiest of %d captures)"
                  % (out_dir, len(frames)))

            game, score = scored_battle(session, probe, EARLIER_BATTLES)
            game.key("Return")
            marked = []

            def hall_shown():
                marked[:] = yellow_rows(game.capture())
                return len(marked) == 1
            wait_until(hall_shown, 5, step=0.05, what="the Hall of Fame screen")
            time.sleep(0.3)
            game.capture().write_png(os.path.join(out_dir, "hall-of-fame.png"))
            game.key("Return")
            game.wait_exit()
            print("hall-of-fame.png written to %s (a battle of %d, in row %d)"
                  % (out_dir, score, marked[0] + 1))
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
