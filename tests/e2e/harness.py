"""Drives the real game in a real X window, from outside the program.

Each Session starts its own Xvfb (a free display found with -displayfd), runs
the game in a throw-away copy of the game folder, sees the screen through X
(the same pixels `import -window root` would give), types with xdotool (XTEST)
and closes the window the way a window manager asks to (WM_DELETE_WINDOW).
Every process started here is ended by its own id, never by name.

Pictures are plain (width, height, RGB bytes) records; the probe program
renders what the game's screens must show as PPM files in the same form.
"""

import ctypes
import glob
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import zlib

from Xlib import X, XK, display as xdisplay, protocol
from Xlib.ext import xtest
from Xlib.error import XError

WINDOW_NAME = "Vorthane"
SCREEN_W, SCREEN_H = 800, 600
VIEW_H = 540
LIBFAKETIME = (glob.glob("/usr/lib/*/faketime/libfaketime.so.1") +
               ["/usr/lib/faketime/libfaketime.so.1"])[0]

# Eleven ranks in bands of 50,000 points, each band's upper bound inclusive.
RANKS = ["Second Lieutenant", "First Lieutenant", "Captain", "Major",
         "Lieutenant Colonel", "Colonel", "Brigadier General", "Major General",
         "Lieutenant General", "General", "General of the Army"]


def expected_rank(score):
    band = 0 if score <= 0 else (score - 1) // 50000
    return RANKS[min(band, len(RANKS) - 1)]


def _die_with_parent():
    # A test killed on its time limit must not leave its X server or game
    # running: they get SIGKILL when the thread that started them ends.
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(predicate, timeout, step=0.02, what="a condition"):
    """Polls until predicate() gives something true; returns it, or fails."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(step)


class Picture:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, bytes(rgb)

    @staticmethod
    def read_ppm(path):
        with open(path, "rb") as f:
            data = f.read()
        fields = data.split(maxsplit=4)
        check(fields[0] == b"P6" and fields[3] == b"255", "%s is not a P6 picture" % path)
        width, height = int(fields[1]), int(fields[2])
        # The pixels are the file's last bytes; split() would also have eaten
        # any leading pixel bytes that happen to be whitespace (a dark 9, 10).
        return Picture(width, height, data[-width * height * 3:])

    def write_ppm(self, path):
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height))
            f.write(self.rgb)

    def write_png(self, path):
        raw = bytearray()
        stride = self.width * 3
        for y in range(self.height):
            raw.append(0)
            raw += self.rgb[y * stride:(y + 1) * stride]

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
            f.write(chunk(b"IEND", b""))

    def crop(self, x0, y0, width, height):
        stride = self.width * 3
        rgb = bytearray()
        for y in range(y0, y0 + height):
            rgb += self.rgb[y * stride + x0 * 3:y * stride + (x0 + width) * 3]
        return Picture(width, height, rgb)

    def unscale(self, x0, y0, factor, width=SCREEN_W, height=SCREEN_H):
        """The picture shown `factor` times larger with its top-left corner
        at (x0, y0), one pixel per square, and how many of its rows are not
        shown as whole squares of one colour (0 when scaled sharp)."""
        stride = self.width * 3
        span = width * factor * 3
        rgb = bytearray(width * height * 3)
        blurred = 0
        for y in range(height):
            top = (y0 + y * factor) * stride + x0 * 3
            first = self.rgb[top:top + span]
            line = bytearray(width * 3)
            for c in range(3):
                line[c::3] = first[c::3 * factor]
            rgb[y * width * 3:(y + 1) * width * 3] = line
            squares = bytearray(span)
            for k in range(factor):
                for c in range(3):
                    squares[k * 3 + c::3 * factor] = line[c::3]
            for dy in range(factor):
                row = top + dy * stride
                if self.rgb[row:row + span] != squares:
                    blurred += 1
                    break
        return Picture(width, height, rgb), blurred

    def dark(self, x0, y0, width, height):
        """True when every pixel of the area is black."""
        stride = self.width * 3
        for y in range(y0, y0 + height):
            if any(self.rgb[y * stride + x0 * 3:y * stride + (x0 + width) * 3]):
                return False
        return True

    def rows(self, top, bottom):
        stride = self.width * 3
        return self.rgb[top * stride:bottom * stride]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def mismatches(self, other, top=0, bottom=None, limit=None):
        """Number of pixels that differ in rows top..bottom-1; counting stops
        once it passes `limit`, which keeps "is it (not) this picture?" fast."""
        check((self.width, self.height) == (other.width, other.height),
              "pictures of different sizes: %dx%d and %dx%d"
              % (self.width, self.height, other.width, other.height))
        bottom = self.height if bottom is None else bottom
        stride = self.width * 3
        block = 48
        count = 0
        for y in range(top, bottom):
            a = self.rgb[y * stride:(y + 1) * stride]
            b = other.rgb[y * stride:(y + 1) * stride]
            if a == b:
                continue
            for start in range(0, stride, block):
                if a[start:start + block] == b[start:start + block]:
                    continue
                for i in range(start, min(start + block, stride), 3):
                    if a[i:i + 3] != b[i:i + 3]:
                        count += 1
            if limit is not None and count > limit:
                return count
        return count


def read_bmp(path):
    """An uncompressed 24- or 32-bit BMP, as SDL writes them."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:2] == b"BM", "%s is not a BMP file" % path)
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, bpp, compression = struct.unpack_from("<iiHHI", data, 18)
    check(bpp in (24, 32) and compression in (0, 3),
          "%s: unexpected BMP format (%d bits, compression %d)" % (path, bpp, compression))
    bottom_up = height > 0
    height = abs(height)
    step = bpp // 8
    stride = (width * step + 3) & ~3
    rgb = bytearray(width * height * 3)
    for row in range(height):
        y = height - 1 - row if bottom_up else row
        line = data[offset + row * stride:offset + row * stride + width * step]
        out = y * width * 3
        rgb[out + 0:out + width * 3:3] = line[2::step]
        rgb[out + 1:out + width * 3:3] = line[1::step]
        rgb[out + 2:out + width * 3:3] = line[0::step]
    return Picture(width, height, rgb)


class Probe:
    """The helper program that renders the screens the game must show."""

    def __init__(self, path, game_dir, scratch):
        self.path, self.game_dir, self.scratch = path, game_dir, scratch

    def in_folder(self, folder):
        """The same probe reading the data of another (perhaps damaged) copy."""
        return Probe(self.path, folder, self.scratch)

    def _scratch_file(self, kind):
        handle, path = tempfile.mkstemp(prefix=kind + "-", suffix=".ppm", dir=self.scratch)
        os.close(handle)
        return path

    def _run(self, *args):
        result = subprocess.run([self.path, self.game_dir] + [str(a) for a in args],
                                capture_output=True, text=True, timeout=60)
        check(result.returncode == 0, "probe %s failed: %s" % (args[0], result.stderr))
        return result.stdout

    def _render(self, *args):
        out = self._scratch_file("expected")
        self._run(*(list(args) + [out]))
        return Picture.read_ppm(out)

    def title(self):
        return self._render("title")

    def player_name(self):
        """The name the game keeps this account's battles under."""
        return self._run("player-name").rstrip("\n")

    def picture(self, name):
        return self._render("picture", name)

    def panel(self, score, health):
        return self._render("panel", score, health)

    def _with_capture(self, command, capture):
        path = self._scratch_file("capture")
        capture.write_ppm(path)
        return self._run(command, path).split()

    def read_closing(self, capture):
        """(score or None, rank or None, mismatched pixels) of a closing screen."""
        fields = self._with_capture("closing", capture)
        # "score N rank TITLE WORDS mismatched M"
        score = None if fields[1] == "none" else int(fields[1])
        rank = " ".join(fields[3:-2])
        return score, (None if rank == "none" else rank), int(fields[-1])

    def locate(self, capture):
        """(x, y, mismatch fraction) of the battlefield part shown."""
        x, y, fraction = self._with_capture("locate", capture)
        return int(x), int(y), float(fraction)


def grab(root, x, y, w, h):
    """The rectangle of the screen at x, y as a Picture."""
    data = root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
    rgb = bytearray(w * h * 3)
    # Depth 24 in 32-bit pixels, least significant byte first: B, G, R, pad.
    rgb[0::3] = data[2::4]
    rgb[1::3] = data[1::4]
    rgb[2::3] = data[0::4]
    return Picture(w, h, rgb)

class XServer:
    def __init__(self, size=(1024, 768)):
        self.size = size
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % size,
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=_die_with_parent)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                byte = pipe.read(1)
                if not byte:
                    break
                number += byte
        check(number.strip().isdigit(), "Xvfb did not start")
        self.name = ":" + number.decode().strip()
        self.x = xdisplay.Display(self.name)
        self.root = self.x.screen().root
        self.window_manager = None

    def start_window_manager(self):
        """Openbox on this display: what minimises, activates and fills the
        screen when asked (EWMH), as a player's desktop does."""
        env = dict(os.environ, DISPLAY=self.name)
        self.window_manager = subprocess.Popen(
            ["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, preexec_fn=_die_with_parent)
        check_atom = self.x.intern_atom("_NET_SUPPORTING_WM_CHECK")

        def running():
            check(self.window_manager.poll() is None, "openbox ended at start")
            prop = self.root.get_full_property(check_atom, X.AnyPropertyType)
            return prop is not None and len(prop.value) > 0
        wait_until(running, 10, step=0.05, what="the window manager")

    def capture_root(self):
        """The whole screen as the X server shows it."""
        w, h = self.size
        return grab(self.root, 0, 0, w, h)

    def stop(self):
        if self.window_manager is not None and self.window_manager.poll() is None:
            self.window_manager.terminate()
            try:
                self.window_manager.wait(5)
            except subprocess.TimeoutExpired:
                self.window_manager.kill()
                self.window_manager.wait()
        try:
            self.x.close()
        except Exception:
            pass
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Compositor:
    """A Wayland compositor (weston) showing its one output, 800 by 600, as a
    window on the session's X server: the game connects to it as to any
    Wayland desktop, with no X of its own, while the harness sees the output
    and types into it through X. Its kiosk shell shows the game's surface
    over the whole output, at its top left corner."""

    SOCKET = "wayland-vorthane"

    def __init__(self, session):
        self.session = session
        # The compositor's socket lives in a runtime folder of its own.
        self.runtime = tempfile.mkdtemp(prefix="vorthane-wayland-")
        os.chmod(self.runtime, 0o700)
        environment = dict(os.environ, DISPLAY=session.server.name, XDG_RUNTIME_DIR=self.runtime)
        self.log_path = os.path.join(session.scratch, "weston.log")
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(
                ["weston", "--backend=x11-backend.so", "--use-pixman", "--width=%d" % SCREEN_W,
                 "--height=%d" % SCREEN_H, "--shell=kiosk-shell.so", "--idle-time=0",
                 "--socket=" + self.SOCKET],
                env=environment, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                preexec_fn=_die_with_parent)

        def ready():
            check(self.process.poll() is None, "weston ended (status %s): %s"
                  % (self.process.returncode, self.log()))
            if not os.path.exists(os.path.join(self.runtime, self.SOCKET)):
                return None
            # Found by its class: xdotool's search does not see it.
            for child in session.server.root.query_tree().children:
                if (child.get_wm_class() or ("", ""))[1] == "Weston Compositor":
                    return child.id
            return None
        self.window = int(wait_until(ready, 20, what="weston's output window"))
        # Keys typed through X reach the compositor, which hands them to the
        # surface it shows.
        session.xdotool("windowfocus", str(self.window))

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    def environment(self):
        return {"WAYLAND_DISPLAY": self.SOCKET, "XDG_RUNTIME_DIR": self.runtime}

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)


# A hall of fame full of battles beyond any score a game reaches.
UNBEATABLE_SCORES = "# vorthane scores 1\n" + "".join(
    "%s\t999999999\t6\t2024-01-01\tVeteran %d\n" % (difficulty, place)
    for difficulty in ("standard", "recruit") for place in range(1, 11))


class Game:
    """One run of the game in its own copy of the game folder: in an X
    window of the session's server, or on a Wayland `compositor`. `files`
    maps names in the game folder to files copied there before the start."""

    def __init__(self, session, remove=(), audio="dummy", faketime=None, env=None,
                 name="game", stdout_closed=False, args=(), files=None, compositor=None,
                 scores=UNBEATABLE_SCORES):
        self.session = session
        self.compositor = compositor
        self.folder = os.path.join(session.scratch, name)
        self._copy_game(remove)
        # The player's folder of this run alone, never the real home's. Its
        # hall of fame is `scores` (None: none yet); by default ten battles no
        # game can beat, so a scenario sees the design's ending unless it
        # asks for the table.
        self.data_home = os.path.join(session.scratch, name + "-data")
        self.scores_path = os.path.join(self.data_home, "vorthane", "scores")
        os.makedirs(os.path.dirname(self.scores_path))
        if scores is not None:
            with open(self.scores_path, "w") as table:
                table.write(scores)
        for target, source in (files or {}).items():
            shutil.copyfile(source, os.path.join(self.folder, target))
        self.stdout_path = os.path.join(self.folder, "stdout.txt")
        self.stderr_path = os.path.join(self.folder, "stderr.txt")
        environment = dict(os.environ)
        environment["DISPLAY"] = session.server.name
        if compositor is not None:
            del environment["DISPLAY"]
            environment.update(compositor.environment())
        environment["SDL_AUDIODRIVER"] = audio
        environment.pop("SDL_VIDEODRIVER", None)
        environment["XDG_DATA_HOME"] = self.data_home
        if audio == "disk":
            self.recording = os.path.join(self.folder, "sound.raw")
            environment["SDL_DISKAUDIOFILE"] = self.recording
        if session.software_present:
            # Under X the window's frame buffer is otherwise presented through
            # OpenGL, here Mesa's software rasteriser, at several times the
            # CPU cost of the whole game; the renderer setting alone does not
            # change that, the frame buffer one does.
            environment["SDL_RENDER_DRIVER"] = "software"
            environment["SDL_FRAMEBUFFER_ACCELERATION"] = "0"
        if faketime is not None:
            # A standing clock makes srand(time(NULL)) give the same battle
            # every run; the monotonic clocks (frame pacing, SDL ticks) run on.
            environment["LD_PRELOAD"] = LIBFAKETIME
            environment["FAKETIME"] = faketime
            environment["FAKETIME_DONT_FAKE_MONOTONIC"] = "1"
        # Settings meant for the game alone (a sanitizer build's options,
        # which the helper programs run without).
        prefix = "VORTHANE_E2E_GAME_"
        for name, value in os.environ.items():
            if name.startswith(prefix):
                environment[name[len(prefix):]] = value
        if compositor is not None and "ASAN_OPTIONS" in environment:
            # On Wayland SDL presents through EGL, here Mesa's software
            # rasteriser, which compiles its shaders with LLVM: the slow
            # unwinder on each of those allocations keeps the title from
            # showing for minutes. The scenarios on a compositor end the game
            # by the display's loss, with no leak check at exit, which is all
            # the slow unwinder is for.
            environment["ASAN_OPTIONS"] = environment["ASAN_OPTIONS"].replace(
                "fast_unwind_on_malloc=0", "fast_unwind_on_malloc=1")
        environment.update(env or {})
        self.started = time.monotonic()
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            if stdout_closed:
                # A pipe nobody reads from any more: writing to it raises SIGPIPE.
                read_end, write_end = os.pipe()
                os.close(read_end)
                out = os.fdopen(write_end, "wb")
            self.process = subprocess.Popen(["./vorthane"] + list(args), cwd=self.folder,
                                            env=environment,
                                            stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                            preexec_fn=_die_with_parent)
            if stdout_closed:
                out.close()
        self.window = None

    def _copy_game(self, remove):
        source = self.session.game_dir
        os.makedirs(self.folder)
        os.symlink(os.path.join(source, "vorthane"), os.path.join(self.folder, "vorthane"))
        for data in ("gfx", "snd"):
            if os.path.isdir(os.path.join(source, data)):
                shutil.copytree(os.path.join(source, data), os.path.join(self.folder, data))
        for name in remove:
            path = os.path.join(self.folder, name)
            check(os.path.exists(path), "the game folder has no %s to remove" % name)
            os.remove(path)

    # -- the process ---------------------------------------------------------

    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=10):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not end within %.1f s" % timeout)

    def wait_exit_usage(self, timeout=10):
        """Waits for the end; returns the status (negative: the signal) and
        the CPU seconds the game used in all."""
        end = time.monotonic() + timeout
        while True:
            pid, status, usage = os.wait4(self.process.pid, os.WNOHANG)
            if pid != 0:
                self.process.returncode = (-os.WTERMSIG(status) if os.WIFSIGNALED(status)
                                           else os.WEXITSTATUS(status))
                return self.process.returncode, usage.ru_utime + usage.ru_stime
            if time.monotonic() > end:
                raise Failure("the game did not end within %.1f s" % timeout)
            time.sleep(0.01)

    def stdout(self):
        with open(self.stdout_path, "rb") as f:
            return f.read().decode(errors="replace")

    def sanitizer_report(self):
        text = self.stderr()
        for marker in ("Sanitizer", "runtime error:"):
            if marker in text:
                return text
        return ""

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.process.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        # utime and stime are the 14th and 15th fields of the whole line.
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    # -- the window ----------------------------------------------------------

    def wait_window(self, timeout=15):
        if self.compositor is not None:
            # What the harness sees of the game is the compositor's output.
            check(self.running(), "the game ended (status %s) on the compositor; stderr: %s"
                  % (self.process.returncode, self.stderr()))
            self.window = self.compositor.window
            return self.window

        def found():
            check(self.running(), "the game ended (status %s) before its window appeared; "
                  "stderr: %s" % (self.process.returncode, self.stderr()))
            result = self.session.xdotool("search", "--name", "^%s$" % WINDOW_NAME,
                                          allow_failure=True)
            ids = result.split()
            return ids[0] if ids else None
        self.window = int(wait_until(found, timeout, what="the game's window"))
        return self.window

    def x_window(self):
        return self.session.server.x.create_resource_object("window", self.window)

    def geometry(self):
        window = self.x_window()
        g = window.get_geometry()
        at = self.session.server.root.translate_coords(window, 0, 0)
        return at.x, at.y, g.width, g.height

    def caption(self):
        return self.x_window().get_wm_name()

    def capture(self):
        """The window's pixels as the X server shows them."""
        try:
            x, y, w, h = self.geometry()
        except XError:
            time.sleep(0.2)
            raise Failure("the game's window is gone (the game %s); standard error: %r"
                          % ("is still running" if self.running() else
                             "ended with status %s" % self.process.returncode, self.stderr()))
        return grab(self.session.server.root, x, y, w, h)

    def wait_picture(self, expected, timeout=10, tolerance=0, top=0, bottom=None,
                     what="the expected picture"):
        """Waits until the window shows `expected` (in rows top..bottom-1)."""
        last = [None]

        def shows():
            check(self.running(), "the game ended (status %s) while waiting for %s; stderr: %s"
                  % (self.process.returncode, what, self.stderr()))
            last[0] = self.capture()
            return last[0].mismatches(expected, top, bottom, limit=tolerance) <= tolerance
        try:
            wait_until(shows, timeout, step=0.03, what=what)
        except Failure:
            if last[0] is not None:
                path = os.path.join(self.session.scratch, "last-capture.png")
                last[0].write_png(path)
                raise Failure("%s did not appear within %.1f s (%d pixels differ; last capture "
                              "kept in %s)" % (what, timeout, last[0].mismatches(expected, top,
                                                                                   bottom), path))
            raise
        return last[0]

    # -- input ---------------------------------------------------------------

    def key(self, *names):
        self.session.xdotool("key", *names)

    def key_down(self, name):
        self.session.xdotool("keydown", name)

    def key_up(self, name):
        self.session.xdotool("keyup", name)

    def press_now(self, name, down):
        """A key press or release through XTEST from this process: no helper
        program to start, so the moment it reaches the server is known to
        well under a millisecond (for timing)."""
        x = self.session.server.x
        code = x.keysym_to_keycode(XK.string_to_keysym(name))
        xtest.fake_input(x, X.KeyPress if down else X.KeyRelease, code)
        x.sync()
        return time.monotonic()

    def request_close(self):
        """What a window manager sends when the player closes the window."""
        x = self.session.server.x
        window = self.x_window()
        protocols = x.intern_atom("WM_PROTOCOLS")
        delete = x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=0)
        x.flush()


class Session:
    """An X server of its own, a scratch folder and the probe, for one test."""

    def __init__(self, game_dir, probe_path, software_present=True, screen=(1024, 768),
                 window_manager=False):
        self.game_dir = os.path.abspath(game_dir)
        self.scratch = tempfile.mkdtemp(prefix="vorthane-e2e-")
        self.software_present = software_present
        self.server = XServer(screen)
        if window_manager:
            self.server.start_window_manager()
        self.compositors = []
        self.probe = Probe(probe_path, self.game_dir, self.scratch)
        self.games = []
        self.started = 0

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        for game in self.games:
            game.kill()
        for compositor in self.compositors:
            compositor.stop()
        if kind is None:
            # An instrumented game reports on standard error and may still
            # have passed every check of its scenario.
            for game in self.games:
                report = game.sanitizer_report()
                if report:
                    self.server.stop()
                    raise Failure("%s: sanitizer report on standard error:\n%s"
                                  % (game.folder, report))
        self.server.stop()
        if kind is None:
            shutil.rmtree(self.scratch, ignore_errors=True)
        else:
            print("the scratch folder is kept for a look: %s" % self.scratch)
        return False

    def start_compositor(self):
        compositor = Compositor(self)
        self.compositors.append(compositor)
        return compositor

    def start(self, **options):
        self.started += 1
        game = Game(self, name="game%d" % self.started, **options)
        self.games.append(game)
        return game

    def xdotool(self, *args, allow_failure=False):
        env = dict(os.environ, DISPLAY=self.server.name)
        result = subprocess.run(["xdotool"] + list(args), env=env, capture_output=True,
                                text=True, timeout=10)
        if result.returncode != 0 and not allow_failure:
            raise Failure("xdotool %s failed: %s" % (" ".join(args), result.stderr))
        return result.stdout

    def wmctrl(self, *args):
        env = dict(os.environ, DISPLAY=self.server.name)
        result = subprocess.run(["wmctrl"] + list(args), env=env, capture_output=True,
                                text=True, timeout=10)
        if result.returncode != 0:
            raise Failure("wmctrl %s failed: %s" % (" ".join(args), result.stderr))

    def other_window(self, name="Another program"):
        """A plain window of another program, mapped and left to the window
        manager, to take the focus away from the game."""
        x = self.server.x
        screen = x.screen()
        window = self.server.root.create_window(
            50, 50, 300, 200, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
            background_pixel=screen.white_pixel, event_mask=X.ExposureMask)
        window.set_wm_name(name)
        window.map()
        x.sync()
        return window

    def move_pointer(self, x, y):
        self.xdotool("mousemove", str(x), str(y))

    def cursor_image(self):
        """ARGB pixels of the cursor the X server shows at the pointer."""
        x = self.server.x
        x.xfixes_query_version()
        reply = x.xfixes_get_cursor_image(None)
        return reply.width, reply.height, list(reply.cursor_image)
