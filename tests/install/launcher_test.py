"""The installed `vorthane` command in a real X window.

Installs into a staging folder, then starts the installed launcher from a
working directory that has nothing to do with the game, with a scratch
XDG_DATA_HOME (and, once, only a scratch HOME), and drives it with the same
harness as the end-to-end scenarios.
"""

import os
import shutil
import subprocess
import time

import harness
from harness import Session, check
from scenarios import CALM_TIME, check_screenshot, expect_exit, read_closing, start_battle

from game_files import game_files
from install_test import DATADIR, LAUNCHER, log


class InstalledGame(harness.Game):
    """A run of the installed launcher: the game's folder is the player's
    folder the launcher chooses, not a copy made by the harness."""

    def __init__(self, session, command, cwd, folder, env, name):
        self.session = session
        # Always an X window here.
        self.compositor = None
        self.folder = folder
        self.stdout_path = os.path.join(session.scratch, name + "-stdout.txt")
        self.stderr_path = os.path.join(session.scratch, name + "-stderr.txt")
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("XDG_DATA_HOME", "HOME", "SDL_VIDEODRIVER")}
        environment.update(DISPLAY=session.server.name, SDL_AUDIODRIVER="dummy",
                           SDL_RENDER_DRIVER="software", SDL_FRAMEBUFFER_ACCELERATION="0",
                           LD_PRELOAD=harness.LIBFAKETIME, FAKETIME=CALM_TIME,
                           FAKETIME_DONT_FAKE_MONOTONIC="1")
        environment.update(env)
        self.started = time.monotonic()
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen(command, cwd=cwd, env=environment,
                                            stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                            preexec_fn=harness._die_with_parent)
        self.window = None
        session.games.append(self)


def link_target(path):
    check(os.path.islink(path), "%s is not a link" % path)
    return os.path.realpath(path)


def check_links(folder, data, kept=()):
    """gfx links to the installed pictures; snd is a real folder whose sounds
    link one by one to the installed ones, except those the player owns."""
    check(link_target(os.path.join(folder, "gfx")) == os.path.join(data, "gfx"),
          "gfx does not link to the installed pictures")
    snd = os.path.join(folder, "snd")
    check(os.path.isdir(snd) and not os.path.islink(snd), "snd is not a real folder")
    for sound in game_files().generated_sounds():
        if sound not in kept:
            check(link_target(os.path.join(folder, sound)) == os.path.join(data, sound),
                  "%s does not link to the installed sound" % sound)


def check_launcher(build_dir, scratch, probe_path, install):
    installed = install(build_dir, os.path.join(scratch, "root"))
    launcher = os.path.join(installed, LAUNCHER)
    data = os.path.realpath(os.path.join(installed, DATADIR))
    elsewhere = os.path.join(scratch, "elsewhere")
    xdg = os.path.join(scratch, "xdg")
    folder = os.path.join(xdg, "vorthane")
    os.makedirs(elsewhere)

    with Session(data, probe_path) as session:
        probe = session.probe

        # First start: the folder is made, the title shows the installed art,
        # s during a wave writes out.bmp there, and a played battle ends 0.
        game = InstalledGame(session, [launcher], elsewhere, folder, {"XDG_DATA_HOME": xdg},
                             "first")
        start_battle(game, probe)
        check_links(folder, data)
        game.key("s")
        check_screenshot(game)
        check(not os.path.exists(os.path.join(elsewhere, "out.bmp")),
              "out.bmp was written in the working directory")
        game.key("Escape")
        read_closing(game, probe)
        game.key("Return")
        expect_exit(game, 0)
        log("launcher: from %s the title showed, s wrote %s/out.bmp, status 0 passed through"
            % (elsewhere, folder))

        # The player's own music, a sound of theirs in place of ours, a
        # deleted link and two that lead nowhere.
        files = game_files()
        music = os.path.join(folder, files.ownMusic)
        shutil.copyfile(os.path.join(data, files.shotSound), music)
        with open(music, "ab") as f:
            f.write(b"the player's own bytes")
        with open(music, "rb") as f:
            music_bytes = f.read()
        own_xm = os.path.join(scratch, "players-tune.xm")
        tracker = os.path.join(folder, files.trackerMusic)
        shutil.copyfile(os.path.join(data, files.trackerMusic), own_xm)
        os.remove(tracker)
        os.symlink(own_xm, tracker)
        os.remove(os.path.join(folder, files.explosionSound))
        shot = os.path.join(folder, files.shotSound)
        os.remove(shot)
        os.symlink("/nonexistent/shot.wav", shot)
        os.remove(os.path.join(folder, "gfx"))
        os.symlink("/nonexistent/gfx", os.path.join(folder, "gfx"))

        # Second start: everything repaired before the title shows, the
        # player's files untouched; closing the window gives status 1.
        game = InstalledGame(session, [launcher], elsewhere, folder, {"XDG_DATA_HOME": xdg},
                             "second")
        game.wait_window()
        game.wait_picture(probe.title(), what="the title screen on the second start")
        check_links(folder, data, kept=(files.trackerMusic,))
        check(os.readlink(tracker) == own_xm,
              "the player's own link %s was replaced" % files.trackerMusic)
        check(not os.path.islink(music), "the player's %s became a link" % files.ownMusic)
        with open(music, "rb") as f:
            check(f.read() == music_bytes, "the player's %s was changed" % files.ownMusic)
        check(os.path.exists(os.path.join(folder, "out.bmp")),
              "the screenshot of the first start is gone")
        game.request_close()
        expect_exit(game, 1, what="the game closed on its title")
        log("launcher: second start repaired gfx, %s and %s, kept %s and the player's %s; "
            "status 1 of a close passed through"
            % (files.shotSound, files.explosionSound, files.ownMusic, files.trackerMusic))

        # Options reach the game: answers without a window, and their statuses.
        env = dict(os.environ, XDG_DATA_HOME=xdg)
        for args, status, out, err in ((["--version"], 0, "vorthane ", ""),
                                       (["--help"], 0, "Usage: vorthane ", ""),
                                       (["--windowed"], 2, "", "vorthane: unknown option")):
            result = subprocess.run([launcher] + args, cwd=elsewhere, env=env,
                                    capture_output=True, text=True, timeout=30)
            check(result.returncode == status and result.stdout.startswith(out) and
                  result.stderr.startswith(err) and result.stderr.count("\n") == (1 if err else 0),
                  "vorthane %s: status %d, output %r, errors %r"
                  % (" ".join(args), result.returncode, result.stdout, result.stderr))
        log("launcher: --version and --help answered with status 0, an unknown option with "
            "one line and status 2")

        # With XDG_DATA_HOME unset the folder is ~/.local/share/vorthane.
        home = os.path.join(scratch, "home")
        os.makedirs(home)
        default = os.path.join(home, ".local", "share", "vorthane")
        game = InstalledGame(session, [launcher], elsewhere, default, {"HOME": home}, "third")
        start_battle(game, probe)
        check_links(default, data)
        game.key("Escape")
        read_closing(game, probe)
        game.request_close()
        expect_exit(game, 1, what="the game closed on its closing screen")
        log("launcher: with only HOME set the game ran from %s" % default)
        check(os.listdir(elsewhere) == [], "the launcher left files in the working directory: %s"
              % os.listdir(elsewhere))


def check_play(build_dir, scratch, probe_path, play_script):
    """`make play`'s runner: a quit is a normal end, a failed start is not."""
    game_dir = os.path.join(build_dir, "game")
    complete = os.path.join(scratch, "complete")
    broken = os.path.join(scratch, "broken")
    for folder in (complete, broken):
        os.makedirs(folder)
        os.symlink(os.path.join(game_dir, "vorthane"), os.path.join(folder, "vorthane"))
        os.symlink(os.path.join(game_dir, "snd"), os.path.join(folder, "snd"))
    os.symlink(os.path.join(game_dir, "gfx"), os.path.join(complete, "gfx"))
    os.makedirs(os.path.join(broken, "gfx"))   # no pictures at all

    with Session(game_dir, probe_path) as session:
        game = InstalledGame(session, ["sh", play_script, complete], scratch, complete, {},
                             "quit")
        game.wait_window()
        game.wait_picture(session.probe.title(), what="the title screen")
        game.request_close()
        expect_exit(game, 0, what="the play runner after a close on the title")
        check(game.stdout().endswith("Vorthane was quit (status 1).\n"),
              "the play runner did not say the game was quit: %r" % game.stdout())
        log("play: closing the window on the title is a normal end (status 0)")

        game = InstalledGame(session, ["sh", play_script, broken], scratch, broken, {},
                             "broken")
        expect_exit(game, 1, what="the play runner with no pictures")
        check("Failed to load image: %s" % game_files().title in game.stdout(),
              "the game's message is not passed on: %r" % game.stdout())
        log("play: a missing picture still fails (status 1) with the game's message")
