"""End-to-end scenarios: the game a player gets, seen and driven from outside.

    scenarios.py GAME_DIR PROBE SCENARIO

Each scenario starts its own X server and its own copies of the game, prints
what it measured, and ends with status 0 when every check held.
"""

import os
import signal
import struct
import subprocess
import sys
import threading
import time

import harness
from game_files import game_files
from harness import (SCREEN_H, SCREEN_W, VIEW_H, Failure, Picture, Session, check,
                     expected_rank, read_bmp, wait_until)

AUDIO_MESSAGE = "Unable to open audio! Forging ahead with no sound...\n"

# With the clock standing at this time the enemies of the first wave are
# placed so that, with no input at all, they destroy the player's tank in
# about 11 seconds (with the generated art of this tree). Found by trying the
# seconds of 2024-01-01 00:00 one after another; a change to the enemies'
# behaviour or to the vehicles' sizes may call for a new one. The music stays
# out of these runs: the module player draws from the same rand() as the
# enemies, on the audio thread, at moments that vary from run to run, so with
# music the same seed does not give the same battle.
DEFEAT_TIME = "2024-01-01 00:00:21"
DEFEAT_LIMIT = 60

# And at this time the enemies start far from the tank and leave it alone for
# well over half a minute (found the same way, then checked in the real
# window). Every scenario that enters a wave uses it: a defeat in the middle
# of a scripted run would put its keys on the closing screen, where an Escape
# rightly ends the game with status 1. With the music playing the battle
# drifts from run to run, but it still starts from these positions.
CALM_TIME = "2024-01-01 00:01:48"

# How soon a quit must have ended the game. An instrumented game (the
# sanitizer build, whose settings the harness passes on) also checks its
# whole heap for leaks on the way out.
SANITIZED = any(name.startswith("VORTHANE_E2E_GAME_") for name in os.environ)
EXIT_LIMIT = 3.0 if SANITIZED else 1.0

PLAYER_SPEED = 3        # pixels a frame off the road
VIEW_Y_AT_START = 30    # the view follows it: 300 - 540 / 2


def music_files(game_dir):
    files = game_files()
    return [n for n in (files.ownMusic, files.trackerMusic)
            if os.path.exists(os.path.join(game_dir, n))]


def log(message):
    print(message, flush=True)


HEALTH_BLUE = (50, 0, 255)
DAMAGE_RED = (255, 0, 0)


def bar_health(capture):
    """The player's health as the bar on the plate shows it, or None."""
    for y in range(VIEW_H, SCREEN_H):
        if capture.pixel(170, y) in (HEALTH_BLUE, DAMAGE_RED):
            red = 0
            while red < 200 and capture.pixel(170 + red, y) == DAMAGE_RED:
                red += 1
            return (200 - red) // 2
    return None


def wait_battle(game, probe, score=0, timeout=10):
    """Waits until the plate below the battlefield shows the score and a
    health bar exactly as a wave draws them; returns the health shown."""
    panels = {}
    shown = {}

    def plate_matches():
        check(game.running(), "the game ended (status %s) before the battle appeared; "
              "stderr: %s" % (game.process.returncode, game.stderr()))
        capture = game.capture()
        health = bar_health(capture)
        if health is None:
            return False
        if health not in panels:
            panels[health] = probe.panel(score, health)
        shown["health"] = health
        return capture.mismatches(panels[health], VIEW_H, SCREEN_H, limit=0) == 0
    wait_until(plate_matches, timeout, step=0.03,
               what="the steel plate with the health bar and score %d" % score)
    return shown["health"]


def start_battle(game, probe):
    """From launch through the title to the first frames of wave 1."""
    game.wait_window()
    game.wait_picture(probe.title(), what="the title screen")
    game.key("Return")
    return wait_battle(game, probe)


def read_closing(game, probe, timeout=5):
    """Waits for the closing screen and returns its score and rank."""
    found = {}

    def shown():
        check(game.running(), "the game ended (status %s) before the closing screen; stderr: %s"
              % (game.process.returncode, game.stderr()))
        score, rank, mismatched = probe.read_closing(game.capture())
        if score is not None and rank is not None and mismatched == 0:
            found.update(score=score, rank=rank)
            return True
        return False
    wait_until(shown, timeout, step=0.05,
               what='the closing screen ("Your Score:  N", "Your Rank:  ...", '
                    '"Press Any Key To Quit")')
    check(found["rank"] == expected_rank(found["score"]),
          "score %d shows rank %r, expected %r"
          % (found["score"], found["rank"], expected_rank(found["score"])))
    return found["score"], found["rank"]


def expect_exit(game, status, timeout=5, what="the game"):
    started = time.monotonic()
    code = game.wait_exit(timeout)
    took = time.monotonic() - started
    check(code == status, "%s ended with status %s, expected %s; stderr: %s"
          % (what, code, status, game.stderr()))
    return took


def view_position(game, probe):
    x, y, mismatch = probe.locate(game.capture())
    check(mismatch < 0.1, "the screen does not show the battlefield (%.0f%% of the view "
          "matches no place on it)" % (100 * mismatch))
    return x, y


def face_right(game):
    # Four taps of Right, each one heading step of 16: up to right.
    for _ in range(4):
        game.key("Right")
        time.sleep(0.05)


# ---------------------------------------------------------------------------
# Scenarios


def scenario_title(session):
    """The window, its caption and size, the hidden cursor and the title."""
    probe = session.probe
    session.move_pointer(1000, 700)
    game = session.start(faketime=CALM_TIME)
    game.wait_window()
    check(game.caption() == "Vorthane", "window caption %r" % game.caption())
    x, y, w, h = game.geometry()
    check((w, h) == (SCREEN_W, SCREEN_H), "window of %dx%d, expected 800x600" % (w, h))
    game.wait_picture(probe.title(), what='the title picture with "Press Any Key To Begin" '
                                          'centred at y 520')
    log("title: window %dx%d at (%d, %d), caption %r, picture identical to the expected "
        "rendering" % (w, h, x, y, game.caption()))

    # The cursor the server draws: the root window's over the root, the
    # game's (an empty one) over the game's window.
    width, height, pixels = session.cursor_image()
    check(any(p >> 24 for p in pixels), "no visible cursor outside the window to compare with")
    session.move_pointer(x + 400, y + 300)
    time.sleep(0.2)
    width, height, pixels = session.cursor_image()
    check(not any(p >> 24 for p in pixels),
          "a visible %dx%d cursor is shown over the game's window" % (width, height))
    log("title: outside the window the cursor has visible pixels; over it, none (hidden)")
    game.key("Return")
    wait_battle(game, probe)
    game.key("Escape")
    read_closing(game, probe)
    game.key("Return")
    expect_exit(game, 0)


def scenario_foundation(session):
    """Launch, title, a key, the battle, Escape, the closing screen, a key."""
    probe = session.probe
    expected_title = probe.title()
    game = session.start(faketime=CALM_TIME)
    game.wait_window()
    game.wait_picture(expected_title, what="the title screen")
    to_title = time.monotonic() - game.started
    log("foundation: launch to title on screen: %.2f s" % to_title)
    game.key("space")
    wait_battle(game, probe)
    x, y = view_position(game, probe)
    check((x, y) == (0, VIEW_Y_AT_START), "wave 1 starts with the view at (%d, %d), expected "
          "(0, %d)" % (x, y, VIEW_Y_AT_START))
    game.key("Escape")
    score, rank = read_closing(game, probe)
    check(score == 0, "score %d after a battle without a shot" % score)
    log("foundation: closing screen shows score %d, rank %s" % (score, rank))
    game.key("Return")
    expect_exit(game, 0)
    check(game.stderr() == "", "unexpected standard error: %r" % game.stderr())
    check(game.stdout() == "", "unexpected standard output: %r" % game.stdout())


def scenario_title_keys(session):
    """Which keys and close requests leave the title, the closing screen, the
    wave and the pause, and how."""
    probe = session.probe
    expected_title = probe.title()

    # The first poll of the title wait is not examined, so a key press read
    # there would start the battle whatever the key. Under X the window's
    # activation events are queued before the title is even drawn, so that
    # first poll always takes one of them and the first key is in fact a
    # later event: an Escape as the very first key ends the program.
    game = session.start(faketime=CALM_TIME)
    game.wait_window()
    game.wait_picture(expected_title, what="the title screen")
    game.key("Escape")
    expect_exit(game, 1, what="Escape as the first key on the title")
    log("title keys: Escape as the first key pressed on the title ends with status 1 "
        "(the window's activation events are queued before it, so the key is not the "
        "first event read)")

    # Any other key starts the battle, after other events too.
    game = session.start(faketime=CALM_TIME)
    game.wait_window()
    game.wait_picture(expected_title, what="the title screen")
    session.move_pointer(300, 300)
    session.move_pointer(500, 400)
    game.key("a")
    wait_battle(game, probe)
    game.key("Escape")
    read_closing(game, probe)
    # Escape on the closing screen ends without the teardown's normal exit.
    game.key("Escape")
    expect_exit(game, 1, what="Escape on the closing screen")
    log("title keys: 'a' after mouse motion starts the battle; Escape on the closing "
        "screen ends with status 1")

    # Closing the window: at once, status 1, on both waiting screens.
    game = session.start(faketime=CALM_TIME)
    game.wait_window()
    game.wait_picture(expected_title, what="the title screen")
    game.request_close()
    took = expect_exit(game, 1, timeout=EXIT_LIMIT + 2, what="closing the window on the title")
    check(took < EXIT_LIMIT, "closing the window on the title took %.2f s" % took)
    log("title keys: closing the window on the title ends with status 1 in %.2f s" % took)

    # During a wave closing the window is the same as Escape: the closing
    # screens follow.
    game = session.start(faketime=CALM_TIME)
    start_battle(game, probe)
    game.request_close()
    score, rank = read_closing(game, probe, timeout=2.5)
    game.request_close()
    took = expect_exit(game, 1, timeout=EXIT_LIMIT + 2, what="closing the window on the closing screen")
    check(took < EXIT_LIMIT, "closing the window on the closing screen took %.2f s" % took)
    log("title keys: closing the window during the wave shows the closing screen (score %d, "
        "%s); closing it there ends with status 1 in %.2f s" % (score, rank, took))

    # The pause waits for a key like the title does: Escape or a close
    # request there ends the program at once.
    for leave, what in ((lambda g: g.key("Escape"), "Escape"),
                        (lambda g: g.request_close(), "closing the window")):
        game = session.start(faketime=CALM_TIME)
        start_battle(game, probe)
        game.key("Pause")
        time.sleep(0.3)
        leave(game)
        took = expect_exit(game, 1, timeout=EXIT_LIMIT + 2, what="%s during the pause" % what)
        check(took < EXIT_LIMIT, "%s during the pause took %.2f s to end the game" % (what, took))
        log("title keys: %s during the pause ends with status 1 in %.2f s" % (what, took))


def check_screenshot(game, previous=None):
    """out.bmp is an 800 by 600 BMP of the screen as it is now."""
    path = os.path.join(game.folder, "out.bmp")

    def written():
        if not os.path.exists(path):
            return False
        stamp = os.stat(path).st_mtime_ns
        if previous is not None and stamp == previous[0]:
            return False
        try:
            return read_bmp(path)
        except Exception:
            return False   # still being written
    saved = wait_until(written, 3, what="out.bmp to be written")
    check((saved.width, saved.height) == (SCREEN_W, SCREEN_H),
          "out.bmp is %dx%d, expected 800x600" % (saved.width, saved.height))
    now = game.capture()
    differing = saved.mismatches(now, limit=SCREEN_W * SCREEN_H // 20)
    check(differing < SCREEN_W * SCREEN_H // 20,
          "out.bmp differs from the screen in %d pixels" % differing)
    if previous is not None:
        check(saved.rgb != previous[1].rgb, "the second out.bmp shows the same picture")
    return os.stat(path).st_mtime_ns, saved


def recorded_peak(path, start_byte, end_byte):
    """The largest sample magnitude of a stretch of an S16LE recording."""
    with open(path, "rb") as f:
        f.seek(max(0, start_byte) & ~3)
        data = f.read(max(0, end_byte - max(0, start_byte)))
    count = len(data) // 2
    if count == 0:
        return 0, 0
    samples = struct.unpack("<%dh" % count, data[:count * 2])
    return max(abs(v) for v in samples), count


def scenario_wave(session):
    """Arrows, space (heard), s, Pause and Escape during a wave."""
    probe = session.probe
    files = game_files()
    present = [n for n in (files.explosionSound, files.ownMusic, files.trackerMusic)
               if os.path.exists(os.path.join(session.game_dir, n))]
    # Only the shot can make a sound in this copy: no music, no explosions.
    game = session.start(audio="disk", remove=present, faketime=CALM_TIME)
    start_battle(game, probe)
    check(view_position(game, probe) == (0, VIEW_Y_AT_START),
          "wave 1 does not start with the battlefield's left edge in view")

    # The shot is heard: the recording is silent until the press, and sounds
    # within the half second after it. The disk driver writes ahead of real
    # time, so the stretch "after" is what it wrote meanwhile.
    buffer_bytes = 4096 * 4
    time.sleep(0.5)
    pressed_at = os.path.getsize(game.recording)
    game.key("space")
    time.sleep(0.5)
    half_second_later = os.path.getsize(game.recording)
    before, _ = recorded_peak(game.recording, 0, pressed_at - buffer_bytes)
    after, _ = recorded_peak(game.recording, pressed_at - buffer_bytes, half_second_later)
    check(before == 0, "the recording is not silent before the shot (peak %d)" % before)
    check(after > 1000, "no shot heard in the half second after space (peak %d)" % after)
    log("wave: recording silent before space, peak %d within 0.5 s after it" % after)

    game.key("s")
    first = check_screenshot(game)
    log("wave: s wrote out.bmp, 800x600, matching the screen")

    # Drive: right, forward; the view scrolls with the tank.
    face_right(game)
    game.key_down("Up")
    time.sleep(0.6)
    game.key_up("Up")
    time.sleep(0.2)
    x1, y1 = view_position(game, probe)
    check(x1 > 60 and y1 == VIEW_Y_AT_START,
          "after driving right the view is at (%d, %d)" % (x1, y1))
    game.key_down("Down")
    time.sleep(0.3)
    game.key_up("Down")
    time.sleep(0.2)
    x2, y2 = view_position(game, probe)
    check(x2 < x1 and y2 == y1, "after reversing the view went from (%d, %d) to (%d, %d)"
          % (x1, y1, x2, y2))
    for _ in range(4):
        game.key("Left")
        time.sleep(0.05)
    game.key_down("Up")
    time.sleep(0.2)
    game.key_up("Up")
    time.sleep(0.2)
    x3, y3 = view_position(game, probe)
    check(x3 == x2 and y3 < y2, "after turning left and driving up the view went from "
          "(%d, %d) to (%d, %d)" % (x2, y2, x3, y3))
    log("wave: view (0, 30) -> right (%d, %d) -> reverse (%d, %d) -> up (%d, %d)"
        % (x1, y1, x2, y2, x3, y3))

    game.key("s")
    check_screenshot(game, first)
    log("wave: a second s replaced out.bmp with the new picture")

    # Pause with the throttle held: nothing moves until a key, and the held
    # key's request survives the pause.
    face_right(game)
    game.key_down("Up")
    time.sleep(0.2)
    game.key("Pause")
    time.sleep(0.3)
    frozen = game.capture()
    time.sleep(0.7)
    still = game.capture()
    check(frozen.rgb == still.rgb, "the picture changed during the pause (%d pixels)"
          % frozen.mismatches(still))
    paused_x, _, _ = probe.locate(frozen)
    game.key("a")
    time.sleep(0.3)
    game.key_up("Up")
    time.sleep(0.2)
    resumed_x, _ = view_position(game, probe)
    check(resumed_x > paused_x + 20, "after the pause the tank did not drive on (view x %d "
          "then %d)" % (paused_x, resumed_x))
    log("wave: paused picture identical over 0.7 s; after a key the view moved %d -> %d"
        % (paused_x, resumed_x))

    # Escape: straight to the closing screens, no outcome picture.
    pictures = [probe.picture(game_files().lose), probe.picture(game_files().win)]
    escaped = time.monotonic()
    game.key("Escape")
    for _ in range(5):
        seen = game.capture()
        for picture in pictures:
            check(seen.mismatches(picture, limit=1000) > 1000,
                  "a victory or defeat picture is shown after Escape")
        time.sleep(0.05)
    score, rank = read_closing(game, probe, timeout=2.5)
    took = time.monotonic() - escaped
    check(took < 2.5, "the closing screen took %.1f s after Escape" % took)
    log("wave: Escape -> closing screen in %.2f s: score %d, rank %s" % (took, score, rank))
    game.key("Return")
    expect_exit(game, 0)


def scenario_defeat(session):
    """No input against a fixed battle: the tank is destroyed, the defeat
    picture shows for three seconds, then the closing screens."""
    probe = session.probe
    lose = probe.picture(game_files().lose)
    game = session.start(faketime=DEFEAT_TIME, remove=music_files(session.game_dir))
    start_battle(game, probe)
    began = time.monotonic()
    lowest = [100]

    def defeated():
        check(game.running(), "the game ended during the battle; stderr: %s" % game.stderr())
        seen = game.capture()
        health = bar_health(seen)
        if health is not None:
            lowest[0] = min(lowest[0], health)
        return seen.mismatches(lose, limit=0) == 0
    wait_until(defeated, DEFEAT_LIMIT, step=0.1,
               what="the defeat picture (lowest health seen %s)" % lowest)
    shown = time.monotonic()
    log("defeat: the defeat picture appeared %.1f s into the battle" % (shown - began))
    score, rank = read_closing(game, probe, timeout=6)
    held = time.monotonic() - shown
    check(2.7 <= held <= 4.0, "the defeat picture was shown for %.1f s" % held)
    check(score == 0, "score %d without a shot fired" % score)
    log("defeat: picture held %.1f s, then closing screen: score %d, rank %s"
        % (held, score, rank))
    game.key("Return")
    expect_exit(game, 0)

    # The same battle without the defeat picture ends on loadImage's message.
    lose_file = game_files().lose
    game = session.start(faketime=DEFEAT_TIME,
                         remove=[lose_file] + music_files(session.game_dir))
    start_battle(game, probe)
    expect_exit(game, 1, timeout=DEFEAT_LIMIT, what="the defeat without " + lose_file)
    check(is_load_failure(game.stderr(), lose_file, game.folder),
          "standard error: %r" % game.stderr())
    log("defeat: without %s the same defeat ends with its message and status 1" % lose_file)


def is_load_failure(stderr, name, folder):
    """loadImage's message for `name`, then its reason and the working folder."""
    lines = stderr.split("\n")
    return (len(lines) == 3 and lines[2] == "" and
            lines[0] == "Failed to load image: %s  Bailing out." % name and
            lines[1].startswith("Reason: No such file or directory; working folder: ") and
            os.path.realpath(lines[1].split("; working folder: ", 1)[1]) ==
            os.path.realpath(folder))


def image_names():
    """Every picture the game reads after the title, in the order it reads them."""
    files = game_files()
    names = [files.steelPlate]
    for i in range(16):
        names.append(files.frame("playerSet", i))
        if i <= 7:
            names += [files.frame(s, i) for s in ("tankSet", "jeepSet", "jeepGunSet",
                                                  "explosionSet")]
    names += [files.tankBullet, files.jeepBullet, files.muzzleFlash]
    names += [files.grass, files.road, files.largeCrater, files.smallCrater,
              files.barbedWire, files.guardHouse]
    return names


def run_missing_image(session, removed, reported):
    """Removes pictures; expects the title, a key, then loadImage's message."""
    game = session.start(remove=removed)
    if reported != game_files().title:
        game.wait_window()
        game.wait_picture(session.probe.title(), what="the title screen")
        game.key("Return")
    code = game.wait_exit(10)
    check(code == 1 and is_load_failure(game.stderr(), reported, game.folder),
          "without %s: status %s, standard error %r; expected status 1 and the message for %s"
          % (", ".join(removed), code, game.stderr(), reported))
    session.games.remove(game)


def scenario_missing_images(session):
    """Each picture missing in turn; of several, the first one read."""
    names = image_names()
    files = game_files()
    cases = [([name], name) for name in [files.title] + names]
    # Of two missing pictures the one read first is reported: the sets go
    # frame index by frame index, bullets after frames, tiles after both.
    first_read = [
        (files.frame("playerSet", 3), files.frame("tankSet", 2)),
        (files.frame("tankSet", 3), files.frame("playerSet", 3)),
        (files.frame("playerSet", 8), files.frame("explosionSet", 7)),
        (files.tankBullet, files.frame("playerSet", 15)),
        (files.grass, files.muzzleFlash),
        (files.guardHouse, files.road),
        (files.frame("playerSet", 0), files.steelPlate),
    ]
    cases += [([later, first], first) for later, first in first_read]
    # Two workers, each with its own X server, share the cases.
    failures = []
    helper = Session(session.game_dir, session.probe.path)
    workers = [session, helper]

    def work(worker, share):
        try:
            for removed, reported in share:
                run_missing_image(worker, removed, reported)
        except Exception as error:
            failures.append(str(error))
    try:
        threads = [threading.Thread(target=work, args=(w, cases[i::2]))
                   for i, w in enumerate(workers)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
    finally:
        helper.__exit__(None, None, None)
    check(not failures, "; ".join(failures))
    log("missing images: %d cases (%d single pictures, %d pairs): each ended with status 1 "
        "and its message" % (len(cases), len(names) + 1, len(cases) - len(names) - 1))


def play_through(game, probe, fire=True):
    """Title, a key, a little driving and firing, Escape, the closing screen
    and a key: the whole of a short run, which must end with status 0."""
    game.wait_window()
    game.wait_picture(probe.title(), what="the title screen")
    game.key("Return")
    wait_battle(game, probe)
    face_right(game)
    game.key_down("Up")
    if fire:
        game.key_down("space")
    time.sleep(0.5)
    game.key_up("Up")
    if fire:
        game.key_up("space")
    time.sleep(0.2)
    x, y = view_position(game, probe)
    check(x > 0, "the view did not follow the tank")
    game.key("Escape")
    read_closing(game, probe)
    game.key("Return")
    expect_exit(game, 0)


def scenario_missing_data(session):
    """A missing font file is reported and the game goes on without text; a
    missing sound or music file changes nothing visible."""
    files = game_files()
    font_messages = {files.font_file("fontIni"): "Could not load font.ini",
                     files.font_file("fontRaw"): "Could not load font.raw",
                     files.font_file("fontDat"): "Could not open font.dat"}
    for name, message in font_messages.items():
        # A fixed, calm battle without music, so that no early defeat can
        # swallow the keys of the short run.
        game = session.start(remove=[name] + music_files(session.game_dir), faketime=CALM_TIME)
        # The title and closing screens are compared with what the same
        # incomplete font draws (nothing), from the same damaged copy.
        play_through(game, session.probe.in_folder(game.folder))
        lines = game.stderr().splitlines()
        check(lines and all(line == message for line in lines),
              "without %s standard error is %r" % (name, game.stderr()))
        log("missing data: without %s: %r (%d times, one per font), played to the end"
            % (name, message, len(lines)))

    sounds = sorted(os.path.join("snd", n) for n in os.listdir(os.path.join(session.game_dir,
                                                                             "snd")))
    check(sounds, "the game folder has no sounds")
    for removed in [[n] for n in sounds] + [sounds]:
        game = session.start(remove=removed, faketime=CALM_TIME)
        play_through(game, session.probe)
        check(game.stderr() == "" and game.stdout() == "",
              "without %s the game wrote %r / %r" % (removed, game.stdout(), game.stderr()))
        log("missing data: without %s the game played to the end, nothing printed"
            % ", ".join(removed))


def scenario_no_audio(session):
    """An audio driver that does not exist or cannot start (a sound server
    that is not there): one message, the same game in its window."""
    for driver in ("nosuchdriver", "pulseaudio"):
        game = session.start(audio=driver, faketime=CALM_TIME,
                             env={"PULSE_SERVER": "unix:" + os.path.join(session.scratch, "none")})
        # The volume keys do nothing there, and are no key of the title.
        wait_title(game, session.probe)
        for name in ("m", "minus", "plus"):
            game.key(name)
        play_through(game, session.probe)
        check(game.stdout() == AUDIO_MESSAGE, "%s: standard output %r, expected %r once"
              % (driver, game.stdout(), AUDIO_MESSAGE))
        log("no audio (%s): %r printed once on standard output; title, wave and closing as "
            "usual" % (driver, AUDIO_MESSAGE.strip()))


def scaled_down(picture, width, height):
    """`picture` scaled to width x height, each pixel the average of the
    source pixels it covers (a box filter: close to any scaler's result)."""
    rgb = bytearray(width * height * 3)
    for y in range(height):
        top, bottom = y * picture.height // height, (y + 1) * picture.height // height
        for x in range(width):
            left, right = x * picture.width // width, (x + 1) * picture.width // width
            sums = [0, 0, 0]
            for sy in range(top, bottom):
                row = (sy * picture.width) * 3
                for sx in range(left, right):
                    i = row + sx * 3
                    sums[0] += picture.rgb[i]
                    sums[1] += picture.rgb[i + 1]
                    sums[2] += picture.rgb[i + 2]
            count = (bottom - top) * (right - left)
            o = (y * width + x) * 3
            rgb[o:o + 3] = bytes(v // count for v in sums)
    return Picture(width, height, rgb)


def mean_difference(a, b):
    """The mean difference of two same-sized pictures, per channel (0-255)."""
    check((a.width, a.height) == (b.width, b.height), "pictures of different sizes")
    return sum(abs(p - q) for p, q in zip(a.rgb, b.rgb)) / len(a.rgb)


def scenario_small_screen(session):
    """On a 640x480 screen the window is scaled down to fit it whole: the
    title, the panel under the battlefield and the closing prompt are all on
    screen. A scaling the player set is theirs when its window fits the
    screen and can be seen; any other is ignored with one line. --scale that
    does not fit the screen is lowered to the largest that does."""
    small = Session(session.game_dir, session.probe.path, screen=(640, 480))
    try:
        probe = small.probe
        game = small.start(faketime=CALM_TIME)
        game.wait_window()
        geometry = wait_until(lambda: game.geometry() == (0, 0, 640, 480) and game.geometry(),
                              5, what="a 640x480 window at (0, 0)")
        title = probe.title()
        expected = scaled_down(title, 640, 480)
        # Unscaled the window would show the middle 640x480 of the title.
        cropped = Picture(640, 480, b"".join(
            title.rgb[(y * SCREEN_W + 80) * 3:(y * SCREEN_W + 720) * 3] for y in range(60, 540)))
        shown = {}

        def title_shown():
            shown["capture"] = game.capture()
            shown["scaled"] = mean_difference(shown["capture"], expected)
            return shown["scaled"] < 8
        wait_until(title_shown, 10, step=0.2, what="the whole title scaled into the window "
                   "(mean difference %s)" % shown.get("scaled"))
        uncut = mean_difference(shown["capture"], cropped)
        check(uncut > 3 * shown["scaled"],
              "the capture is as close to the cropped title as to the scaled one")
        log("small screen: window %s; the title scaled to fit differs from a box-filtered "
            "copy by %.1f on average (from the title's middle, cut to the screen: %.1f)"
            % (geometry, shown["scaled"], uncut))

        # The panel strip (the bottom 60 of 600 rows) is on screen, with
        # its health bar.
        game.key("Return")

        def panel_shown():
            capture = game.capture()
            return any(capture.pixel(x, y) == (50, 0, 255)
                       for y in range(432, 480) for x in range(130, 300, 2))
        wait_until(panel_shown, 10, step=0.2, what="the health bar in the bottom strip")
        game.key("Escape")

        # The closing prompt at y 550 of 600: white text in the bottom rows.
        def prompt_shown():
            capture = game.capture()
            return sum(1 for y in range(430, 460) for x in range(200, 440)
                       if min(capture.pixel(x, y)) > 100) > 50
        wait_until(prompt_shown, 10, step=0.2, what='"Press Any Key To Quit" near the bottom')
        game.key("Return")
        expect_exit(game, 0)
        log("small screen: the health bar and the closing prompt showed in the bottom rows")

        # The player's scaling stands when its window can be seen whole;
        # sdl12-compat made a 1x1 window of nan, inf and the tiny scalings,
        # and one far off the screen of 1e9 and of 1 here.
        not_a_number = "it is not a number"
        too_small = "the window would be smaller than 100 pixels"
        too_large = "the window would not fit the 640x480 screen"
        cases = [("0.5", (400, 300), None), ("1", (640, 480), too_large),
                 ("nan", (640, 480), not_a_number), ("inf", (640, 480), not_a_number),
                 ("1e9", (640, 480), too_large), ("0.0001", (640, 480), too_small),
                 ("1e-9", (640, 480), too_small)]
        for value, size, fault in cases:
            game = small.start(faketime=CALM_TIME, env={"SDL12COMPAT_WINDOW_SCALING": value})
            game.wait_window()
            geometry = wait_until(lambda: game.geometry()[2:] == size and game.geometry(), 5,
                                  what="a %dx%d window for SDL12COMPAT_WINDOW_SCALING=%s"
                                  % (size + (value,)))
            x, y, w, h = geometry
            check(x >= 0 and y >= 0 and x + w <= 640 and y + h <= 480,
                  "SDL12COMPAT_WINDOW_SCALING=%s: the window %s is not all on the 640x480 screen"
                  % (value, geometry))
            game.request_close()
            expect_exit(game, 1)
            line = "" if fault is None else \
                "SDL12COMPAT_WINDOW_SCALING=%s is ignored: %s\n" % (value, fault)
            check(game.stderr() == line, "SDL12COMPAT_WINDOW_SCALING=%s: standard error %r, "
                  "expected %r" % (value, game.stderr(), line))
            log("small screen: SDL12COMPAT_WINDOW_SCALING=%s gives the window %s%s"
                % (value, geometry, "" if fault is None else ", with the line %r" % line.strip()))
    finally:
        small.__exit__(None, None, None)

    # On the usual 1024x768 screen --scale 2 would centre a 1600x1200
    # window at (-288, -216), the panel out of sight: it opens at 1.
    game = session.start(faketime=CALM_TIME, args=("--scale", "2"))
    game.wait_window()
    geometry = wait_until(lambda: game.geometry()[2:] == (SCREEN_W, SCREEN_H) and
                          game.geometry(), 5, what="an 800x600 window for --scale 2")
    x, y, w, h = geometry
    check(x >= 0 and y >= 0 and x + w <= 1024 and y + h <= 768,
          "--scale 2: the window %s is not all on the 1024x768 screen" % (geometry,))
    game.request_close()
    expect_exit(game, 1)
    line = "--scale 2 does not fit the 1024x768 screen: the window opens at scale 1\n"
    check(game.stderr() == line, "--scale 2: standard error %r, expected %r"
          % (game.stderr(), line))
    log("small screen: --scale 2 on 1024x768 gives the window %s, with the line %r"
        % (geometry, line.strip()))


def make_tune(folder, name, rate, channels, options=()):
    """A two-second tone made with sox (and lame for an MP3) at test time."""
    wav = os.path.join(folder, name + ".wav")
    subprocess.run(["sox", "-n", "-r", str(rate), "-c", str(channels), "-b", "16", wav,
                    "synth", "2", "sine", "440", "vol", "0.7"], check=True,
                   capture_output=True)
    out = os.path.join(folder, name)
    if name.endswith(".mp3"):
        command = ["lame", "--quiet", "--resample", str(rate / 1000)] + list(options) + [wav, out]
    else:
        command = ["sox", wav] + list(options) + [out]
    subprocess.run(command, check=True, capture_output=True)
    return out


DISK_DRIVER_LINES = ("CRITICAL: You are using the SDL disk i/o audio driver!\n",)


def own_lines(game):
    """Standard error without the disk audio driver's own notices."""
    return [line for line in game.stderr().splitlines(True)
            if line not in DISK_DRIVER_LINES and not line.startswith("CRITICAL:  Writing to ")]


def music_heard(game, probe):
    """The loudest sample recorded while the title waits, after the music's
    two-second fade-in: only the music sounds there."""
    game.wait_window()
    game.wait_picture(probe.title(), what="the title screen")
    time.sleep(2.5)
    loudest, _ = recorded_peak(game.recording, 0, os.path.getsize(game.recording))
    return loudest


def scenario_own_music(session):
    """The player's own music: MP3s, which once overran the decoder's buffer
    whenever the mixer converted them, play at their own rate through a
    whole short battle; music the mixer cannot play safely is refused with
    one line and the game's own tune plays instead."""
    probe = session.probe
    tunes = [("44100 Hz stereo, constant bitrate", "a.mp3", 44100, 2, ("-b", "128")),
             ("48000 Hz mono, variable bitrate", "b.mp3", 48000, 1, ("-V", "4")),
             ("8000 Hz mono, variable bitrate", "c.mp3", 8000, 1, ("-V", "4"))]
    for what, name, rate, channels, options in tunes:
        tune = make_tune(session.scratch, name, rate, channels, options)
        game = session.start(audio="disk", faketime=CALM_TIME,
                             files={game_files().ownMusic: tune})
        # The tone at 0.7 of full scale, at the music's volume of 65/128.
        heard = music_heard(game, probe)
        check(heard > 8000, "%s: the music peaks at %d on the title" % (what, heard))
        play_through(game, probe, fire=False)
        check(own_lines(game) == [], "%s: standard error %r" % (what, game.stderr()))
        log("own music: an MP3 at %s was heard on the title (peak %d) and played on through "
            "a battle" % (what, heard))

    wide = make_tune(session.scratch, "wide.flac", 44100, 2, ("-b", "24"))
    game = session.start(audio="disk", faketime=CALM_TIME, files={game_files().ownMusic: wide})
    heard = music_heard(game, probe)
    play_through(game, probe, fire=False)
    line = ("%s is not played: it is a FLAC file that is not 16-bit stereo, which the "
            "mixer cannot play\n" % game_files().ownMusic)
    check(own_lines(game) == [line], "a 24-bit FLAC: standard error %r" % game.stderr())
    check(heard > 1000, "with the 24-bit FLAC refused, no music was heard (peak %d)" % heard)
    log("own music: a 24-bit FLAC, on which the mixer would loop for ever, was refused with "
        "%r; the game's tune played (peak %d)" % (line.strip(), heard))


def measure_frame_rate(session, software_present):
    probe = session.probe
    session.software_present = software_present
    # The game itself chooses the software renderer where no graphics
    # processor can draw (as here); OpenGL is what a player gets by asking.
    env = {} if software_present else {"SDL_RENDER_DRIVER": "opengl"}
    game = session.start(faketime=CALM_TIME, remove=music_files(session.game_dir), env=env)
    start_battle(game, probe)
    face_right(game)
    time.sleep(0.3)
    x0, y0 = view_position(game, probe)
    cpu0 = game.cpu_seconds()
    t0 = game.press_now("Up", True)
    time.sleep(1.8)
    t1 = game.press_now("Up", False)
    cpu1 = game.cpu_seconds()
    time.sleep(0.3)
    x1, y1 = view_position(game, probe)
    check(y1 == y0, "the tank drifted off its heading (view y %d -> %d)" % (y0, y1))
    frames = (x1 - x0) / PLAYER_SPEED
    rate = frames / (t1 - t0)
    cpu = 100 * (cpu1 - cpu0) / (t1 - t0)
    game.key("Escape")
    read_closing(game, probe)
    game.key("Return")
    expect_exit(game, 0)
    session.games.remove(game)
    return rate, cpu, x1 - x0, t1 - t0


def scenario_frame_rate(session):
    """60 frames a second in the real window, measured by how far the view
    scrolls while Up is held; and what that costs the processor."""
    results = {}
    for software, label in ((True, "software frame buffer"),
                            (False, "OpenGL, as the player asks for it")):
        rate, cpu, pixels, seconds = measure_frame_rate(session, software)
        results[software] = rate
        log("frame rate (%s): %d pixels in %.3f s = %.1f frames a second; game CPU %.0f%%"
            % (label, pixels, seconds, rate, cpu))
    # Every other scenario presents through the software frame buffer; OpenGL
    # (Mesa's software rasteriser here, with no GPU) is measured for the
    # record.
    rate = results[True]
    check(57 <= rate <= 63, "%.1f frames a second, expected 57 to 63" % rate)


# ---------------------------------------------------------------------------
# What a player's machine can throw at the game


def wait_title(game, probe):
    game.wait_window()
    game.wait_picture(probe.title(), what="the title screen")


DISPLAY_LOST = "The connection to the display was lost.\n"

# SDL's Wayland driver asks libdecor for window decorations, which says so on
# standard error when no decoration plug-in is installed (none is needed).
LIBDECOR_LINES = ("Couldn't open plugin directory: No such file or directory\n",
                  "No plugins found, falling back on no decorations\n")

# Every screen the game can be on when its display goes away: waiting on the
# title, in a wave, in the pause, holding the defeat picture, on the score.
SCREENS = ("title", "wave", "pause", "outcome", "closing")


def start_on(session, where, **options):
    """A game brought to the screen `where` (one of SCREENS)."""
    probe = session.probe
    if where == "outcome":
        game = session.start(faketime=DEFEAT_TIME, remove=music_files(session.game_dir),
                             **options)
    else:
        game = session.start(faketime=CALM_TIME, **options)
    if where == "title":
        wait_title(game, probe)
        return game
    start_battle(game, probe)
    if where == "pause":
        game.key("Pause")
        time.sleep(0.3)
    elif where == "outcome":
        game.wait_picture(probe.picture(game_files().lose), timeout=DEFEAT_LIMIT,
                          what="the defeat picture")
    elif where == "closing":
        game.key("Escape")
        read_closing(game, probe)
    return game


def check_display_loss(game, where, cut):
    """Cuts the display (`cut`) under a game on screen `where`: it must end
    at once with status 1 and the one line, using next to no CPU."""
    before = game.cpu_seconds()
    cut()
    lost = time.monotonic()
    status, usage = game.wait_exit_usage(5)
    took = time.monotonic() - lost
    check(status == 1, "display lost on the %s: status %s, standard error %r"
          % (where, status, game.stderr()))
    cpu = usage - before
    check(cpu < 0.5, "display lost on the %s: %.2f s of CPU before the end" % (where, cpu))
    lines = [line for line in game.stderr().splitlines(True) if line not in LIBDECOR_LINES]
    check(lines == [DISPLAY_LOST], "display lost on the %s: standard error %r"
          % (where, game.stderr()))
    check(took < EXIT_LIMIT, "display lost on the %s: the game took %.2f s to end" % (where, took))
    return took, cpu


def scenario_display_loss(session):
    """The X server goes away under the game (a logout, a crash): the game
    ends at once with status 1 and one line, and uses next to no CPU."""
    for where in SCREENS:
        own = Session(session.game_dir, session.probe.path)
        try:
            game = start_on(own, where)

            def cut():
                own.server.process.kill()
                own.server.process.wait()
            took, cpu = check_display_loss(game, where, cut)
            log("display loss (%s): ended with status 1 in %.2f s, %.2f s of CPU after the loss"
                % (where, took, cpu))
        finally:
            own.__exit__(None, None, None)


def scenario_wayland_display_loss(session):
    """The same on a Wayland desktop without X: the compositor dies under the
    game. SDL sends a single quit event then, which must not leave the game
    waiting on its closing screen for a key that cannot come."""
    for where in SCREENS:
        own = Session(session.game_dir, session.probe.path)
        try:
            compositor = own.start_compositor()
            game = start_on(own, where, compositor=compositor)

            def cut():
                compositor.process.kill()
                compositor.process.wait()
            took, cpu = check_display_loss(game, where, cut)
            log("wayland display loss (%s): ended with status 1 in %.2f s, %.2f s of CPU after "
                "the loss" % (where, took, cpu))
        finally:
            own.__exit__(None, None, None)


def scenario_signals(session):
    """SIGTERM, SIGINT and SIGHUP end the game promptly on every screen, by
    that signal; a closed standard output does not kill it."""
    probe = session.probe

    def on_title():
        game = session.start(faketime=CALM_TIME)
        wait_title(game, probe)
        return game

    def in_wave():
        game = session.start(faketime=CALM_TIME)
        start_battle(game, probe)
        return game

    def in_pause():
        game = in_wave()
        game.key("Pause")
        time.sleep(0.3)
        return game

    def on_closing():
        game = in_wave()
        game.key("Escape")
        read_closing(game, probe)
        return game

    # The one screen that waits after the closing screen: a first battle
    # enters an empty table.
    def on_hall_of_fame():
        game, _ = scored_battle(session, probe, None)
        game.key("Return")
        wait_until(lambda: yellow_rows(game.capture()) == [0], 5, step=0.05,
                   what="the Hall of Fame screen with the first row marked")
        return game

    cases = [("title", on_title, signal.SIGTERM), ("wave", in_wave, signal.SIGTERM),
             ("wave", in_wave, signal.SIGINT), ("wave", in_wave, signal.SIGHUP),
             ("pause", in_pause, signal.SIGTERM), ("pause", in_pause, signal.SIGINT),
             ("closing", on_closing, signal.SIGTERM), ("closing", on_closing, signal.SIGHUP),
             ("hall of fame", on_hall_of_fame, signal.SIGTERM)]
    for where, reach, number in cases:
        game = reach()
        os.kill(game.pid(), number)
        sent = time.monotonic()
        status = game.wait_exit(3)
        took = time.monotonic() - sent
        check(status == -number, "%s on the %s: status %s, expected death by the signal; "
              "stderr %r" % (signal.Signals(number).name, where, status, game.stderr()))
        log("signals: %s on the %s screen ended the game in %.2f s"
            % (signal.Signals(number).name, where, took))
        check(not game.sanitizer_report(), "sanitizer report: %s" % game.sanitizer_report())
        session.games.remove(game)

    # No audio device and nobody reading the console: the audio message
    # goes nowhere, and the game plays on.
    game = session.start(audio="nosuchdriver", faketime=CALM_TIME, stdout_closed=True)
    play_through(game, probe)
    log("signals: with standard output a closed pipe and no audio the game played to the end")


def scenario_pause_release(session):
    """A key let go during the pause stops its control; one held across the
    pause keeps it (the wave scenario checks that)."""
    probe = session.probe
    game = session.start(faketime=CALM_TIME, remove=music_files(session.game_dir))
    start_battle(game, probe)
    face_right(game)
    game.key_down("Up")
    time.sleep(0.3)
    game.key("Pause")
    time.sleep(0.2)
    game.key_up("Up")
    time.sleep(0.1)
    game.key("a")
    time.sleep(0.3)
    first, _ = view_position(game, probe)
    time.sleep(0.5)
    second, _ = view_position(game, probe)
    check(first == second, "the tank drove on by itself after the pause (view x %d, then %d)"
          % (first, second))
    log("pause release: Up let go during the pause; afterwards the view stays at x %d" % first)
    game.key("Escape")
    read_closing(game, probe)
    game.key("Return")
    expect_exit(game, 0)


def scenario_outcome_keys(session):
    """Keys pressed during the defeat picture are dropped: the score screen
    appears and waits for a key of its own."""
    probe = session.probe
    lose = probe.picture(game_files().lose)
    game = session.start(faketime=DEFEAT_TIME, remove=music_files(session.game_dir))
    start_battle(game, probe)
    game.key_down("space")
    game.wait_picture(lose, timeout=DEFEAT_LIMIT, what="the defeat picture")
    game.key_up("space")
    for name in ("Return", "a", "space", "Up"):
        game.key(name)
        time.sleep(0.1)
    score, rank = read_closing(game, probe, timeout=6)
    time.sleep(1.0)
    check(game.running(), "the score screen ended by itself (status %s) after keys pressed "
          "during the defeat picture" % game.process.returncode)
    read_closing(game, probe, timeout=1)
    game.key("Return")
    expect_exit(game, 0)
    log("outcome keys: keys pressed during the defeat picture were dropped; the score "
        "screen (score %d, %s) waited for its own key" % (score, rank))


# ---------------------------------------------------------------------------
# The comforts around the game: focus, full screen, large displays, volume


def with_session(**options):
    """The X server a scenario needs (a window manager, a screen size)."""
    def mark(scenario):
        scenario.session_options = options
        return scenario
    return mark


def frozen(game, seconds=0.7):
    """True when the window shows the same picture over `seconds`."""
    first = game.capture()
    time.sleep(seconds)
    return game.capture().rgb == first.rgb


def activate(session, window):
    session.wmctrl("-i", "-a", "0x%x" % window)


@with_session(window_manager=True)
def scenario_focus_pause(session):
    """Minimising the window, or another window taking the focus, pauses a
    wave as the Pause key does: nothing moves and nothing hurts the tank
    until a key; Escape then ends the game at once, as in the pause."""
    probe = session.probe

    # A battle whose enemies destroy the idle tank in about 11 seconds: the
    # window minimised for longer than that must find it unharmed.
    game = session.start(faketime=DEFEAT_TIME, remove=music_files(session.game_dir))
    start_battle(game, probe)
    time.sleep(1.0)
    before = game.capture()
    health = bar_health(before)
    session.xdotool("windowminimize", str(game.window))
    away = 14.0
    time.sleep(away)
    check(game.running(), "the game ended while minimised")
    activate(session, game.window)
    def shown():
        try:
            return bar_health(game.capture()) is not None
        except Exception:
            return False   # still coming back: no place on the screen yet
    wait_until(shown, 5, what="the window back on the screen")
    time.sleep(0.3)
    check(frozen(game), "the wave went on after the window came back, before any key")
    back = game.capture()
    check(bar_health(back) == health,
          "the tank's health went from %s to %s while the window was minimised"
          % (health, bar_health(back)))
    log("focus: minimised for %.0f s in a battle that destroys an idle tank in about 11 s: "
        "health %s before and after" % (away, health))
    game.key("a")
    lose = probe.picture(game_files().lose)
    game.wait_picture(lose, timeout=DEFEAT_LIMIT, what="the defeat picture once a key went on")
    log("focus: a key went on, and the same battle then destroyed the idle tank")
    read_closing(game, probe, timeout=6)
    game.key("Return")
    expect_exit(game, 0)

    # Another window takes the focus: paused; back and a key goes on.
    game = session.start(faketime=CALM_TIME, remove=music_files(session.game_dir))
    start_battle(game, probe)
    face_right(game)
    other = session.other_window()
    activate(session, other.id)
    time.sleep(0.5)
    check(frozen(game), "the wave went on with the focus on another window")
    activate(session, game.window)
    time.sleep(0.3)
    check(frozen(game), "the wave went on once the window had the focus back, before any key")
    game.key("a")
    time.sleep(0.2)
    x0, _ = view_position(game, probe)
    game.key_down("Up")
    time.sleep(0.5)
    game.key_up("Up")
    time.sleep(0.2)
    x1, _ = view_position(game, probe)
    check(x1 > x0, "the tank did not drive after a key ended the pause (view x %d, %d)" % (x0, x1))
    log("focus: another window took the focus: the picture held still; a key went on (view x "
        "%d -> %d)" % (x0, x1))

    # It is the design's pause: Escape there ends the game at once.
    activate(session, other.id)
    time.sleep(0.5)
    activate(session, game.window)
    time.sleep(0.3)
    game.key("Escape")
    took = expect_exit(game, 1, timeout=EXIT_LIMIT + 2, what="Escape in the pause the focus made")
    log("focus: Escape in that pause ended the game with status 1 in %.2f s" % took)


def scaled_title(probe, factor):
    """The title as a window `factor` times larger must show it."""
    title = probe.title()
    stride = title.width * 3
    rgb = bytearray()
    for y in range(title.height):
        line = title.rgb[y * stride:(y + 1) * stride]
        wide = bytearray(len(line) * factor)
        for k in range(factor):
            for c in range(3):
                wide[k * 3 + c::3 * factor] = line[c::3]
        rgb += bytes(wide) * factor
    return type(title)(title.width * factor, title.height * factor, rgb)


def letterboxed(session, factor):
    """The screen in full screen: the 800x600 picture it shows `factor`
    times larger in the middle, with how many of its rows are not sharp
    squares; None while the screen does not show it so (bars not black)."""
    w, h = session.server.size
    x0 = (w - SCREEN_W * factor) // 2
    y0 = (h - SCREEN_H * factor) // 2
    shot = session.server.capture_root()
    bars = [(0, 0, x0, h), (x0 + SCREEN_W * factor, 0, w - x0 - SCREEN_W * factor, h),
            (0, 0, w, y0), (0, y0 + SCREEN_H * factor, w, h - y0 - SCREEN_H * factor)]
    if not all(shot.dark(*bar) for bar in bars if bar[2] > 0 and bar[3] > 0):
        return None
    return shot.unscale(x0, y0, factor)


def wait_letterboxed(session, game, factor, matches, what):
    """Waits for full screen showing a picture that `matches` accepts."""
    last = {}

    def shown():
        check(game.running(), "the game ended waiting for %s; stderr: %s" % (what, game.stderr()))
        x, y, w, h = game.geometry()
        if (w, h) != session.server.size:
            return False
        found = letterboxed(session, factor)
        if found is None:
            return False
        last["picture"], last["blurred"] = found
        return matches(found[0])
    try:
        wait_until(shown, 10, step=0.1, what=what)
    except Failure:
        if "picture" in last:
            last["picture"].write_png(os.path.join(session.scratch, "last-unscaled.png"))
        raise
    check(last["blurred"] == 0, "%s: %d rows of the picture are not sharp" % (what, last["blurred"]))
    return last["picture"]


def wait_windowed(game, what):
    def back():
        x, y, w, h = game.geometry()
        return (w, h) == (SCREEN_W, SCREEN_H)
    wait_until(back, 10, what=what)


@with_session(window_manager=True, screen=(1800, 1200))
def scenario_fullscreen(session):
    """F11 and Alt+Enter fill the screen with the picture letterboxed and
    sharp, and bring the 800x600 window back, on the title, in a wave, in
    the pause and on the closing screen; none of them is a key of the game."""
    probe = session.probe
    title = probe.title()
    factor = 2   # 1800x1200 holds 800x600 twice, with bars left and right
    game = session.start(faketime=CALM_TIME, remove=music_files(session.game_dir))
    game.wait_window()
    game.wait_picture(title, what="the title screen")

    game.key("F11")
    wait_letterboxed(session, game, factor, lambda p: p.rgb == title.rgb,
                     "the title in full screen, twice as large, with black bars")
    game.key("F11")
    wait_windowed(game, "the 800x600 window after F11 again")
    game.wait_picture(title, what="the title in the window again")
    log("fullscreen: F11 on the title filled the 1800x1200 screen with the title at 1600x1200 "
        "between black bars, every pixel a sharp 2x2 square; F11 again brought back the "
        "800x600 window; the title stayed")

    game.key("Return")
    wait_battle(game, probe)
    panels = {}

    def shows_panel(picture):
        health = bar_health(picture)
        if health is None:
            return False
        if health not in panels:
            panels[health] = probe.panel(0, health)
        return picture.mismatches(panels[health], VIEW_H, SCREEN_H, limit=0) == 0
    game.key("F11")
    wait_letterboxed(session, game, factor, shows_panel, "the wave in full screen with its panel")
    face_right(game)
    first = wait_letterboxed(session, game, factor, lambda p: True, "the wave in full screen")
    game.key_down("Up")
    time.sleep(0.6)
    game.key_up("Up")
    time.sleep(0.3)
    moved = wait_letterboxed(session, game, factor, lambda p: True, "the wave in full screen")
    check(moved.mismatches(first, 0, VIEW_H, limit=1000) > 1000,
          "the wave did not go on in full screen")

    # The pause: each toggle shows the paused frame whole, nothing stale.
    game.key("Pause")
    time.sleep(0.4)
    paused = wait_letterboxed(session, game, factor, lambda p: True, "the pause in full screen")
    game.key("F11")
    wait_windowed(game, "the window after F11 in the pause")
    game.wait_picture(paused, what="the paused frame in the window, whole")
    game.key("alt+Return")
    wait_letterboxed(session, game, factor, lambda p: p.rgb == paused.rgb,
                     "the paused frame in full screen after Alt+Enter")
    check(frozen(game), "Alt+Enter ended the pause")
    game.key("alt+Return")
    wait_windowed(game, "the window after Alt+Enter in the pause")
    game.wait_picture(paused, what="the paused frame in the window again")
    log("fullscreen: in a wave the picture and its panel filled the screen and the tank drove "
        "on; in the pause F11 and Alt+Enter each showed the same paused frame whole")

    game.key("a")
    game.key("Escape")
    read_closing(game, probe)
    game.key("alt+Return")
    closing = wait_letterboxed(session, game, factor, lambda p: True,
                               "the closing screen in full screen")
    check(game.running(), "Alt+Enter on the closing screen ended the game")
    game.key("F11")
    wait_windowed(game, "the window on the closing screen")
    game.wait_picture(closing, what="the closing screen in the window")
    game.key("Return")
    expect_exit(game, 0)
    log("fullscreen: Alt+Enter and F11 on the closing screen toggled and did not end the game")


@with_session(screen=(1800, 1400))
def scenario_big_screen(session):
    """On a display at least twice 800x600 the window opens at the largest
    whole scale that fits, sharp; --scale chooses it; the player's own
    SDL12COMPAT_WINDOW_SCALING wins over both."""
    probe = session.probe
    title = probe.title()
    cases = [((), {}, 2, "an 1800x1400 display"),
             (("--scale", "1"), {}, 1, "--scale 1"),
             (("--scale=2",), {"SDL12COMPAT_WINDOW_SCALING": "1"}, 1,
              "the player's SDL12COMPAT_WINDOW_SCALING=1 over --scale 2")]
    for args, env, factor, what in cases:
        game = session.start(faketime=CALM_TIME, args=args, env=env,
                             remove=music_files(session.game_dir))
        game.wait_window()
        expected = title if factor == 1 else scaled_title(probe, factor)
        game.wait_picture(expected, what="the title at %d times its size (%s)" % (factor, what))
        x, y, w, h = game.geometry()
        log("big screen: %s: window %dx%d, the title sharp at %d times" % (what, w, h, factor))
        game.request_close()
        expect_exit(game, 1)
        session.games.remove(game)


def recording_peak(game, settle=0.5, listen=0.5):
    """The loudest sample the disk driver writes over `listen` seconds,
    once `settle` seconds have let what it had mixed ahead go by."""
    time.sleep(settle)
    start = os.path.getsize(game.recording)
    time.sleep(listen)
    peak, _ = recorded_peak(game.recording, start, os.path.getsize(game.recording))
    return peak


def scenario_volume(session):
    """M silences the music and the shots in the recording the audio driver
    writes, and M again brings them back; the keys are no key of the game."""
    probe = session.probe
    game = session.start(audio="disk", faketime=CALM_TIME)
    game.wait_window()
    game.wait_picture(probe.title(), what="the title screen")
    playing = recording_peak(game, settle=2.0)   # the music fades in over two seconds
    check(playing > 1000, "no music in the recording at the title (peak %d)" % playing)
    game.key("m")
    muted = recording_peak(game)
    check(muted == 0, "the recording is not silent after M (peak %d)" % muted)
    game.key("m")
    back = recording_peak(game)
    check(back > 1000, "the music did not come back after M again (peak %d)" % back)
    log("volume: music peak %d at the title, 0 after M, %d after M again" % (playing, back))

    for name in ("minus", "KP_Subtract", "plus", "KP_Add"):
        game.key(name)
    game.wait_picture(probe.title(), what="the title, still, after the volume keys")
    game.key("Return")
    wait_battle(game, probe)
    game.key("m")
    game.key_down("space")
    muted = recording_peak(game, listen=0.8)
    game.key_up("space")
    check(muted == 0, "shots and music heard while muted (peak %d)" % muted)
    game.key("m")
    back = recording_peak(game)
    check(back > 1000, "nothing heard after unmuting in the wave (peak %d)" % back)
    log("volume: muted in a wave, firing: peak 0; unmuted: peak %d" % back)
    game.key("Escape")
    read_closing(game, probe)
    game.key("Return")
    expect_exit(game, 0)


# The Hall of Fame screen's rows: the title's lettering above them is left as
# the title shows it, and the battle's own row is drawn in yellow.
HALL_TITLE_BOTTOM = 200
HALL_FIRST_ROW = 254
HALL_ROW_STEP = 29
HALL_ROW_HEIGHT = 24


def yellow_rows(capture):
    """The rows of the table (0 to 9) that hold yellow lettering."""
    found = []
    for row in range(10):
        top = HALL_FIRST_ROW + row * HALL_ROW_STEP
        for y in range(top, top + HALL_ROW_HEIGHT, 2):
            if any(r > 200 and g > 200 and b < 90
                   for r, g, b in (capture.pixel(x, y) for x in range(10, 790, 2))):
                found.append(row)
                break
    return found


def scored_battle(session, probe, scores, args=()):
    """A battle that hits something: turning on the spot with the gun held
    for six seconds in the calm battle, then Escape. Returns the game on its
    closing screen and the score. With the music on, the battle drifts from
    run to run; a second battle is played should the first score nothing."""
    for attempt in range(2):
        game = session.start(faketime=CALM_TIME, scores=scores, args=args)
        start_battle(game, probe)
        game.key_down("Left")
        game.key_down("space")
        time.sleep(6)
        game.key_up("Left")
        game.key_up("space")
        game.key("Escape")
        score, _ = read_closing(game, probe)
        if score > 0:
            return game, score
        game.key("Return")
        expect_exit(game, 0)
    raise Failure("two battles of turning and firing scored nothing")


def scenario_hall_of_fame(session):
    """A battle that enters the table: after the closing screen's key the
    Hall of Fame screen, over the title's art, with the battle's row marked;
    its key ends the game with status 0, and the file holds the battle in
    its place. Closing the window on that screen ends with status 1."""
    probe = session.probe
    title = probe.title()
    older = ("# vorthane scores 1\n"
             "standard\t999999999\t6\t2023-05-01\tFirst Veteran\n"
             "standard\t999999998\t5\t2023-05-02\tSecond Veteran\n"
             "standard\t1\t1\t2023-05-03\tLast Place\n")
    game, score = scored_battle(session, probe, older)
    game.key("Return")

    def hall_shown():
        check(game.running(), "the game ended (status %s) after the closing screen of a "
              "battle that entered the table; stderr: %s"
              % (game.process.returncode, game.stderr()))
        capture = game.capture()
        return (capture.mismatches(title, 0, HALL_TITLE_BOTTOM, limit=0) == 0
                and yellow_rows(capture) == [2])
    wait_until(hall_shown, 5, step=0.05,
               what="the Hall of Fame screen: the title's lettering, the battle's row (the "
                    "third) in yellow")
    capture = game.capture()
    check(capture.mismatches(title, HALL_TITLE_BOTTOM, SCREEN_H, limit=1000) > 1000,
          "below the lettering the screen is still the title picture")
    time.sleep(0.5)
    check(game.running(), "the Hall of Fame screen did not wait for a key")
    game.key("Return")
    expect_exit(game, 0, what="a key on the Hall of Fame screen")

    expected = older.splitlines()[:3] + [
        "standard\t%d\t1\t2024-01-01\t%s" % (score, probe.player_name())] + older.splitlines()[3:]
    with open(game.scores_path) as table:
        kept = table.read().splitlines()
    check(kept == expected, "the scores file holds %r, expected %r" % (kept, expected))
    check(sorted(os.listdir(os.path.dirname(game.scores_path))) == ["scores"],
          "the player's folder holds %s" % os.listdir(os.path.dirname(game.scores_path)))
    check(game.stderr() == "", "unexpected standard error: %r" % game.stderr())
    log("hall of fame: score %d entered third; the screen showed its row marked, the file "
        "kept it there; a key ended with status 0" % score)

    # The screen waits as the closing screen does: closing the window ends
    # the program at once with status 1. A first battle enters an empty table.
    game, score = scored_battle(session, probe, None)
    game.key("Return")
    wait_until(lambda: yellow_rows(game.capture()) == [0], 5, step=0.05,
               what="the Hall of Fame screen with the first row marked")
    game.request_close()
    took = expect_exit(game, 1, timeout=EXIT_LIMIT + 2,
                       what="closing the window on the Hall of Fame screen")
    with open(game.scores_path) as table:
        kept = table.read()
    check("standard\t%d\t" % score in kept, "the first battle was not kept: %r" % kept)
    log("hall of fame: closing the window on it ends with status 1 in %.2f s" % took)


def scenario_hall_of_fame_not_entered(session):
    """A battle that enters no table ends exactly as the design says: the
    closing screen's key ends the game with status 0, no other screen, and
    the file is left as it was; a battle of no score writes nothing at all."""
    probe = session.probe
    game, score = scored_battle(session, probe, harness.UNBEATABLE_SCORES)
    game.key("Return")
    took = expect_exit(game, 0, timeout=EXIT_LIMIT + 2,
                       what="the closing screen's key after a battle beaten by the table")
    with open(game.scores_path) as table:
        check(table.read() == harness.UNBEATABLE_SCORES, "a full table of better battles "
              "was changed by a battle of %d" % score)
    check(game.stderr() == "", "unexpected standard error: %r" % game.stderr())
    log("hall of fame: score %d below ten better battles: the closing key ended with status "
        "0 in %.2f s, the file unchanged" % (score, took))

    game = session.start(faketime=CALM_TIME, scores=None)
    start_battle(game, probe)
    game.key("Escape")
    score, _ = read_closing(game, probe)
    check(score == 0, "score %d after a battle without a shot" % score)
    game.key("Return")
    expect_exit(game, 0, timeout=EXIT_LIMIT + 2, what="the closing key after a battle of 0")
    folder = os.path.dirname(game.scores_path)
    check(os.listdir(folder) == [], "a battle of no score wrote %s" % os.listdir(folder))
    log("hall of fame: a battle of 0 ends at the closing key and writes nothing")


def main():
    game_dir, probe_path, name = sys.argv[1:4]
    scenario = globals().get("scenario_" + name.replace("-", "_"))
    if scenario is None:
        print("no scenario %s" % name)
        return 2
    try:
        with Session(game_dir, probe_path, **getattr(scenario, "session_options", {})) as session:
            scenario(session)
    except Failure as failure:
        print("FAILED: %s" % failure)
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
