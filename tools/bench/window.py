"""The real game in a real X window (its own Xvfb), measured from outside.

For each presentation path (the game's own choice, and OpenGL as a player
would ask for it with SDL_RENDER_DRIVER=opengl): launch to the title's first
flip beside an empty SDL 1.2 program opening the same window, the processor
time of the title, a stretch of play, the pause and the score screen (music
on the dummy audio driver), the frame intervals while playing, heap
allocations per frame on the main thread, peak resident memory, and how soon
a key is answered. The flip clock (FlipClock.cpp, preloaded) notes every flip.

    window.py GAME_DIR FLIP_CLOCK.so EMPTY_WINDOW [--launches N]
"""

import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import harness  # noqa: E402
from harness import Session  # noqa: E402

CALM_TIME = "2024-01-01 00:01:48"
# A fixed battle in which the waiting tank is destroyed within a few seconds.
DEFEAT_TIME = "2024-01-01 00:00:21"
PATHS = (("game's choice", {}), ("OpenGL", {"SDL_RENDER_DRIVER": "opengl"}))


def read_flips(path):
    flips = []
    with open(path) as f:
        for line in f:
            ns, allocations = line.split()
            flips.append((int(ns) / 1e9, int(allocations)))
    return flips


def peak_rss_mib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def cpu_seconds(game):
    """Processor time of all the game's threads, to the nanosecond (the
    scheduler's own account; /proc/PID/stat counts in 10 ms ticks)."""
    total = 0
    folder = "/proc/%d/task" % game.pid()
    for task in os.listdir(folder):
        try:
            with open(os.path.join(folder, task, "schedstat")) as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total / 1e9


def cpu_percent(game, seconds):
    c0, t0 = cpu_seconds(game), time.monotonic()
    time.sleep(seconds)
    c1, t1 = cpu_seconds(game), time.monotonic()
    return 100.0 * (c1 - c0) / (t1 - t0)


def first_flip_after(flips, moment):
    return next((t for t, _ in flips if t > moment), None)


def start(session, program_dir, log, env, name):
    options = dict(env)
    options["LD_PRELOAD"] = session.flip_clock + " " + harness.LIBFAKETIME
    options["VORTHANE_FLIP_LOG"] = log
    return session.start(audio="dummy", faketime=CALM_TIME, env=options, name=name) \
        if program_dir is None else None


def launch_times(session, env, launches):
    """Seconds from starting the process to its first flip: game, empty."""
    results = {"game": [], "empty": []}
    for i in range(launches):
        for kind in ("game", "empty"):
            log = os.path.join(session.scratch, "launch-%s-%d.log" % (kind, i))
            options = dict(env, VORTHANE_FLIP_LOG=log,
                           LD_PRELOAD=session.flip_clock + " " + harness.LIBFAKETIME)
            if kind == "empty":
                saved = session.game_dir
                session.game_dir = session.empty_dir
            game = session.start(audio="dummy", faketime=CALM_TIME, env=options)
            if kind == "empty":
                session.game_dir = saved
            game.wait_window()
            time.sleep(1.0)
            game.key("Return")
            if kind == "game":
                time.sleep(0.5)
                game.key("Escape")
                time.sleep(1.5)
                game.key("Return")
            game.wait_exit(15)
            flips = read_flips(log)
            results[kind].append(flips[0][0] - game.started)
    return results


def histogram(intervals_ms):
    edges = [0, 14, 16, 17.5, 20, 25, 33.4, 1e9]
    names = ["<14", "14-16", "16-17.5", "17.5-20", "20-25", "25-33", ">33"]
    counts = [0] * len(names)
    for v in intervals_ms:
        for i in range(len(names)):
            if edges[i] <= v < edges[i + 1]:
                counts[i] += 1
                break
    return "  ".join("%s ms: %d" % (n, c) for n, c in zip(names, counts))


def play_run(session, env):
    log = os.path.join(session.scratch, "play.log")
    options = dict(env, VORTHANE_FLIP_LOG=log,
                   LD_PRELOAD=session.flip_clock + " " + harness.LIBFAKETIME)
    game = session.start(audio="dummy", faketime=CALM_TIME, env=options)
    game.wait_window()
    time.sleep(2.5)
    figures = {"title cpu": cpu_percent(game, 6)}
    key_at = game.press_now("Return", True)
    game.press_now("Return", False)
    time.sleep(1.0)
    play_from = time.monotonic()
    c0 = cpu_seconds(game)
    # Back and forth near the start of the calm battle, where no enemy
    # reaches the tank: the view scrolls, the wave runs, nobody dies.
    for key in ("Up", "Down", "Up", "Down"):
        game.press_now(key, True)
        time.sleep(1.0)
        game.press_now(key, False)
        time.sleep(1.5)
    play_to = time.monotonic()
    figures["play cpu"] = 100.0 * (cpu_seconds(game) - c0) / (play_to - play_from)
    figures["peak rss"] = peak_rss_mib(game.pid())
    game.press_now("Pause", True)
    game.press_now("Pause", False)
    time.sleep(1.0)
    figures["pause cpu"] = cpu_percent(game, 6)
    resume_at = game.press_now("Return", True)
    game.press_now("Return", False)
    time.sleep(0.5)
    game.press_now("Escape", True)
    game.press_now("Escape", False)
    time.sleep(2.0)
    figures["score cpu"] = cpu_percent(game, 6)
    figures["peak rss"] = max(figures["peak rss"], peak_rss_mib(game.pid()))
    game.key("Return")
    status = game.wait_exit(15)
    if not os.path.exists(log):
        raise harness.Failure("no flip log; the game ended with status %s, standard error: %s"
                              % (status, game.stderr()))
    flips = read_flips(log)
    figures["key to first wave frame"] = first_flip_after(flips, key_at) - key_at
    figures["pause key answered"] = first_flip_after(flips, resume_at) - resume_at
    playing = [(t, a) for t, a in flips if play_from <= t <= play_to]
    intervals = [1000 * (b[0] - a[0]) for a, b in zip(playing, playing[1:])]
    figures["intervals"] = intervals
    figures["allocations per frame"] = statistics.mean(a for _, a in playing[1:])
    return figures


def outcome_run(session, env):
    """Processor time while the defeat picture is held (the music fades out
    and back in meanwhile)."""
    from scenarios import bar_health
    game = session.start(audio="dummy", faketime=DEFEAT_TIME, env=dict(env))
    game.wait_window()
    time.sleep(1.5)
    game.key("Return")
    time.sleep(1.0)
    harness.wait_until(lambda: bar_health(game.capture()) is None, 60, step=0.05,
                       what="the defeat picture")
    time.sleep(0.9)
    figure = cpu_percent(game, 1.8)
    time.sleep(1.5)
    game.key("Return")
    game.wait_exit(15)
    return figure


def main():
    game_dir, flip_clock, empty_window = sys.argv[1:4]
    launches = int(sys.argv[sys.argv.index("--launches") + 1]) if "--launches" in sys.argv else 5
    # Scratch folders of its own, apart from any the real-window tests clear.
    tempfile.tempdir = tempfile.mkdtemp(prefix="vorthane-window-bench-")
    load = os.getloadavg()
    print("load average at start: %.2f %.2f %.2f (2 cores)" % load)
    if "--outcome-only" in sys.argv:
        with Session(game_dir, "/nonexistent-probe", software_present=False) as session:
            for _ in range(3):
                print("defeat picture held: %.2f%% of a core (load %.1f)"
                      % (outcome_run(session, {}), os.getloadavg()[0]))
        return
    paths = [p for p in PATHS if "--opengl-only" not in sys.argv or p[1]]
    for label, env in paths:
        with Session(game_dir, "/nonexistent-probe", software_present=False) as session:
            session.flip_clock = os.path.abspath(flip_clock)
            session.empty_dir = os.path.join(session.scratch, "empty")
            os.makedirs(session.empty_dir)
            os.symlink(os.path.abspath(empty_window), os.path.join(session.empty_dir, "vorthane"))
            f = play_run(session, env)
            f["outcome cpu"] = outcome_run(session, env)
            launch = launch_times(session, env, launches)
        iv = sorted(f["intervals"])
        print("\n== %s %s" % (label, env or "(no settings)"))
        print("launch to first flip, median of %d: game %.0f ms, empty program %.0f ms"
              % (launches, 1000 * statistics.median(launch["game"]),
                 1000 * statistics.median(launch["empty"])))
        print("title key to first frame of wave 1: %.0f ms; key ending the pause answered "
              "after %.0f ms" % (1000 * f["key to first wave frame"],
                                 1000 * f["pause key answered"]))
        print("CPU (%% of a core): title %.2f, play %.1f, pause %.2f, score %.2f, "
              "defeat picture %.2f" % (f["title cpu"], f["play cpu"], f["pause cpu"],
                                       f["score cpu"], f["outcome cpu"]))
        print("peak resident memory %.1f MiB; heap allocations per frame (main thread) %.2f"
              % (f["peak rss"], f["allocations per frame"]))
        print("frame intervals: %d frames, p50 %.2f ms, p99 %.2f ms, max %.2f ms"
              % (len(iv), iv[len(iv) // 2], iv[int(0.99 * (len(iv) - 1))], iv[-1]))
        print("  " + histogram(iv))
    print("\nload average at end: %.2f %.2f %.2f" % os.getloadavg())


if __name__ == "__main__":
    main()
