"""The installed game: its files, its launcher and its Debian packages.

    install_test.py CHECK BUILD_DIR [PROBE]

CHECK is one of
    files                install into a scratch DESTDIR and check what lands where
    folder-errors        the launcher refuses a player's folder it cannot use
    launcher             the installed launcher, run under Xvfb from elsewhere
    play                 `make play`'s runner: a quit is no error, a failed start is
    debian-sources       debian/control builds with what scripts/setup installs
    debian-copyright     debian/copyright describes the source, as licensecheck reads it
    debian-tidy          debian/ as wrap-and-sort has it, overrides with reasons,
                         the watch file, upstream metadata and Salsa CI
                         (source_test.py)
    package-build        build the Debian packages into BUILD_DIR/debian
    package-contents     their control fields, files and documentation
    package-lintian      lintian on the source and binary packages
    package-split        separate -A and -B builds, the data made from source
    package-piuparts     install, remove and purge in a fresh Debian chroot
    package-autopkgtest  debian/tests run by autopkgtest on this machine
    package-apt          install them with apt, play from elsewhere, remove them
                         (package_test.py)

Everything runs the real tools on real files in a scratch folder, which is
removed when the check passes and kept for a look when it fails.
"""

import filecmp
import gzip
import os
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from game_files import game_files  # noqa: E402
from harness import Failure, check  # noqa: E402

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
DATADIR = "share/games/vorthane"
PROGRAM = "lib/games/vorthane/vorthane"
LAUNCHER = "games/vorthane"


def log(message):
    print(message, flush=True)


def run(args, env=None, cwd=None, allow_failure=False, timeout=300):
    result = subprocess.run(args, env=env, cwd=cwd, capture_output=True, text=True,
                            timeout=timeout, stdin=subprocess.DEVNULL)
    if result.returncode != 0 and not allow_failure:
        raise Failure("%s failed (status %d):\n%s%s" % (" ".join(args), result.returncode,
                                                       result.stdout, result.stderr))
    return result


def install(build_dir, root, prefix="/usr"):
    """cmake --install into the staging folder root; returns root + prefix."""
    env = dict(os.environ, DESTDIR=root)
    run(["cmake", "--install", build_dir, "--prefix", prefix], env=env)
    return root + prefix


def files_under(top):
    """Every file and link below top, as paths relative to it."""
    found = set()
    for folder, dirs, files in os.walk(top):
        for name in files + [d for d in dirs if os.path.islink(os.path.join(folder, d))]:
            found.add(os.path.relpath(os.path.join(folder, name), top))
    return found


def expected_files(build_dir):
    """What an install must hold, relative to the prefix: the fixed files and
    every generated picture and sound of the build's game folder."""
    game = os.path.join(build_dir, "game")
    expected = {
        LAUNCHER,
        PROGRAM,
        "share/man/man6/vorthane.6.gz",
        "share/applications/vorthane.desktop",
        "share/metainfo/org.vorthane.vorthane.metainfo.xml",
        "share/doc/vorthane/copyright",
        "share/doc/vorthane/changelog.gz",
    }
    expected |= {"share/icons/hicolor/%dx%d/apps/vorthane.png" % (s, s) for s in ICON_SIZES}
    pictures = files_under(os.path.join(game, "gfx"))
    check(len(pictures) > 50, "the build's game folder holds only %d pictures" % len(pictures))
    expected |= {os.path.join(DATADIR, "gfx", p) for p in pictures}
    expected |= {os.path.join(DATADIR, s) for s in game_files().generated_sounds()}
    return expected


def read_png(path):
    """(width, height, rows of RGBA tuples) of an 8-bit RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "%s is not a PNG" % path)
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour = header[:4]
    check((depth, colour) == (8, 6), "%s: %d-bit colour type %d, expected 8-bit RGBA"
          % (path, depth, colour))
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc
                                      else corner)) & 255
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        previous = line
    return width, height, rows


def luminance(pixel):
    r, g, b = pixel[:3]
    return 0.299 * r + 0.587 * g + 0.114 * b


def check_icons(prefix):
    for size in ICON_SIZES:
        path = os.path.join(prefix, "share/icons/hicolor/%dx%d/apps/vorthane.png" % (size, size))
        width, height, rows = read_png(path)
        check((width, height) == (size, size), "%s is %dx%d" % (path, width, height))
        unit = size / 16
        corner = rows[0][0]
        badge = rows[int(8 * unit)][int(1.5 * unit)]
        hull = rows[int(6.75 * unit)][int(5.75 * unit)]
        barrel = rows[int(2 * unit)][int(8 * unit)]
        above_track = rows[int(2 * unit)][int(4 * unit)]
        check(corner[3] == 0, "%d px icon: the corner outside the badge is not transparent"
              % size)
        check(badge[3] == 255 and hull[3] == 255, "%d px icon: the badge is not opaque" % size)
        # The tank must stand out from the badge even at 16 pixels: a strong
        # step in brightness between them, and the barrel a line of its own
        # above the hull, not merged into the badge beside it.
        check(luminance(hull) - luminance(badge) > 80,
              "%d px icon: hull %s hardly differs from the badge %s" % (size, hull, badge))
        check(luminance(barrel) - luminance(above_track) > 60,
              "%d px icon: the barrel %s does not stand out from the badge %s beside it"
              % (size, barrel, above_track))
    log("files: %d icons of the right sizes, the tank standing out from its badge"
        % len(ICON_SIZES))


def check_manual(prefix, installed_prefix):
    page = os.path.join(prefix, "share/man/man6/vorthane.6.gz")
    with gzip.open(page, "rt") as f:
        source = f.read()
    check(".TH VORTHANE 6" in source, "the manual page is not in section 6")
    check("@" not in source, "the manual page has a placeholder left: %s"
          % [line for line in source.splitlines() if "@" in line])
    check(installed_prefix + "/" + DATADIR + "/gfx" in source,
          "the manual page does not name the installed pictures under %s" % installed_prefix)
    env = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")
    result = run(["man", "--warnings", "-E", "UTF-8", "-l", page], env=env)
    check(result.stderr.strip() == "", "man reports problems in the page:\n%s" % result.stderr)
    text = result.stdout
    for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "KEYS", "ENVIRONMENT", "FILES",
                    "EXIT STATUS"):
        check("\n" + heading in text, "the rendered manual page has no %s section" % heading)
    for words in ("SDL12COMPAT_WINDOW_SCALING", "SDL12COMPAT_SCALE_METHOD",
                  "SDL12COMPAT_SYNC_TO_VBLANK", "XDG_DATA_HOME", ".local/share/vorthane",
                  "myMusic", "out.bmp", "Escape", "Pause"):
        check(words in text, "the rendered manual page does not mention %s" % words)


def check_desktop_entry(prefix, installed_prefix):
    entry = os.path.join(prefix, "share/applications/vorthane.desktop")
    result = run(["desktop-file-validate", entry], allow_failure=True)
    check(result.returncode == 0 and result.stdout.strip() == "",
          "desktop-file-validate: %s%s" % (result.stdout, result.stderr))
    with open(entry) as f:
        fields = dict(line.strip().split("=", 1) for line in f if "=" in line)
    check(fields.get("Exec") == installed_prefix + "/" + LAUNCHER,
          "the desktop entry starts %r" % fields.get("Exec"))
    check(fields.get("Icon") == "vorthane", "the desktop entry's icon is %r" % fields.get("Icon"))
    check(fields.get("Categories") == "Game;ArcadeGame;",
          "the desktop entry's categories are %r" % fields.get("Categories"))


def changelog_releases():
    """(version, YYYY-MM-DD) of each entry of packaging/changelog, newest first."""
    import email.utils
    with open(os.path.join(TOP, "packaging", "changelog")) as f:
        text = f.read()
    versions = re.findall(r"^vorthane \(([^)]+)\)", text, re.M)
    dates = [email.utils.parsedate_to_datetime(date).strftime("%Y-%m-%d")
             for date in re.findall(r"^ -- .*?>  (.+)$", text, re.M)]
    check(versions and len(versions) == len(dates),
          "packaging/changelog: %d entries, %d trailer lines" % (len(versions), len(dates)))
    return list(zip(versions, dates))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", "%s is not a PNG" % path)
    return struct.unpack(">II", head[16:24])


def check_metainfo(prefix):
    """Valid at appstreamcli's strictest, with what a software centre shows:
    a release per changelog entry, the README's pictures as screenshots,
    the content rating, brand colours and the developer."""
    import xml.etree.ElementTree as ElementTree
    metainfo = os.path.join(prefix, "share/metainfo/org.vorthane.vorthane.metainfo.xml")
    # Pedantic findings leave the status at 0: any line of findings fails.
    result = run(["appstreamcli", "validate", "--no-net", "--pedantic", "--explain", metainfo],
                 allow_failure=True)
    findings = [line for line in result.stdout.splitlines() if re.match(r"[A-Z]: ", line)]
    check(result.returncode == 0 and not findings,
          "appstreamcli validate --pedantic: %s%s" % (result.stdout, result.stderr))
    with open(metainfo) as f:
        text = f.read()
    check("@" not in text, "the metainfo has a placeholder left")
    root = ElementTree.fromstring(text)

    def texts(path):
        return [element.text.strip() for element in root.findall(path)]

    check(texts("launchable[@type='desktop-id']") == ["vorthane.desktop"],
          "the metainfo launches %s" % texts("launchable"))
    check(texts("developer_name") == ["The Vorthane developers"],
          "the metainfo's developer is %s" % texts("developer_name"))
    check(texts("recommends/control") == ["keyboard"] and texts("supports/control") == ["gamepad"],
          "the metainfo's controls: %s, %s" % (texts("recommends/control"),
                                               texts("supports/control")))
    check(root.find("content_rating[@type='oars-1.1']") is not None,
          "the metainfo has no OARS 1.1 content rating")
    colours = {element.get("scheme_preference"): element.text.strip()
               for element in root.findall("branding/color[@type='primary']")}
    check(set(colours) == {"light", "dark"} and
          all(re.fullmatch(r"#[0-9a-f]{6}", c) for c in colours.values()),
          "the metainfo's brand colours: %s" % colours)

    releases = [(element.get("version"), element.get("date"))
                for element in root.findall("releases/release")]
    check(releases == changelog_releases(), "the metainfo's releases %s are not "
          "packaging/changelog's entries %s" % (releases, changelog_releases()))

    # Every picture of the desktop game the README shows, each with a caption
    # and its true size; the phone pictures are of the browser's page, which a
    # software centre installing this package does not give.
    with open(os.path.join(TOP, "README.md")) as f:
        shown = [name for name in re.findall(r"\]\(docs/screenshots/([^)]+)\)", f.read())
                 if not name.startswith("phone-")]
    shots = root.findall("screenshots/screenshot")
    named = [os.path.basename(shot.find("image").text.strip()) for shot in shots]
    check(named == list(dict.fromkeys(shown)),
          "the metainfo's screenshots %s are not the README's pictures %s" % (named, shown))
    check(shots[0].get("type") == "default", "the first screenshot is not the default")
    for shot, name in zip(shots, named):
        caption = shot.find("caption")
        check(caption is not None and caption.text.strip(), "%s has no caption" % name)
        image = shot.find("image")
        size = png_size(os.path.join(TOP, "docs", "screenshots", name))
        check((int(image.get("width")), int(image.get("height"))) == size,
              "%s: the metainfo gives %sx%s, the picture is %dx%d"
              % (name, image.get("width"), image.get("height"), *size))


def check_files(build_dir, scratch):
    expected = expected_files(build_dir)
    # The same files under any prefix; the paths written into the manual page
    # and the desktop entry follow the prefix given at install time.
    for prefix in ("/usr", "/usr/local", "/opt/vorthane"):
        root = os.path.join(scratch, "root" + prefix.replace("/", "-"))
        installed = install(build_dir, root, prefix)
        found = files_under(installed)
        check(found == expected, "install under %s: missing %s; unexpected %s"
              % (prefix, sorted(expected - found), sorted(found - expected)))
        check(files_under(root) == {os.path.relpath(os.path.join(installed, f), root)
                                    for f in found},
              "install under %s put files outside the prefix" % prefix)
        for executable in (LAUNCHER, PROGRAM):
            mode = os.stat(os.path.join(installed, executable)).st_mode
            check(mode & 0o755 == 0o755 and not mode & 0o022,
                  "%s has mode %o" % (executable, stat.S_IMODE(mode)))
        check_manual(installed, prefix)
        check_desktop_entry(installed, prefix)
        log("files: under %s, the %d expected files and nothing else; manual page and "
            "desktop entry name %s" % (prefix, len(expected), prefix))

    installed = os.path.join(scratch, "root-usr", "usr")
    game = os.path.join(build_dir, "game")
    for data in ("gfx", "snd"):
        names = files_under(os.path.join(installed, DATADIR, data))
        _, mismatch, errors = filecmp.cmpfiles(os.path.join(game, data),
                                               os.path.join(installed, DATADIR, data),
                                               sorted(names), shallow=False)
        check(not mismatch and not errors, "installed %s files differ from the build's: %s"
              % (data, mismatch + errors))
    check(filecmp.cmp(os.path.join(game, "vorthane"), os.path.join(installed, PROGRAM),
                      shallow=False), "the installed program is not the one built")
    check_metainfo(installed)
    check_icons(installed)
    with open(os.path.join(installed, "share/doc/vorthane/copyright")) as f:
        first = f.readline().strip()
    check(first == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
          "the copyright file is not in the machine-readable format: %r" % first)
    with gzip.open(os.path.join(installed, "share/doc/vorthane/changelog.gz"), "rt") as f:
        check(f.readline().startswith("vorthane ("), "the changelog does not start with an entry")
    log("files: data identical to the build's, metainfo valid, copyright and changelog present")


# ---------------------------------------------------------------------------


def launcher_env(**settings):
    env = {k: v for k, v in os.environ.items()
           if k not in ("XDG_DATA_HOME", "HOME", "DISPLAY")}
    # If a check below ever let the game start, it must not find a display
    # and stay waiting for a key: the dummy driver with no input ends in the
    # time limit, and the status and output show it.
    env["SDL_VIDEODRIVER"] = "dummy"
    env["SDL_AUDIODRIVER"] = "dummy"
    for name, value in settings.items():
        if value is not None:
            env[name] = value
    return env


def run_as_other_user():
    """The command prefix that runs as an unprivileged user, for root, who can
    write in any folder whatever its mode."""
    if os.geteuid() != 0:
        return []
    return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]


def check_folder_errors(build_dir, scratch):
    os.chmod(scratch, 0o755)   # the unprivileged user reads the install here
    installed = install(build_dir, os.path.join(scratch, "root"))
    launcher = os.path.join(installed, LAUNCHER)
    a_file = os.path.join(scratch, "a-file")
    with open(a_file, "w") as f:
        f.write("not a folder\n")
    # A parent the player cannot write in, and a folder of their own made
    # read-only.
    locked_parent = os.path.join(scratch, "locked-parent")
    os.makedirs(locked_parent)
    locked = os.path.join(scratch, "locked")
    os.makedirs(os.path.join(locked, "vorthane"))
    for folder in (locked_parent, os.path.join(locked, "vorthane")):
        os.chmod(folder, 0o555)
    cases = [
        # (what, settings, command prefix, expected message)
        ("XDG_DATA_HOME below a file", {"XDG_DATA_HOME": a_file, "HOME": scratch}, [],
         "vorthane: cannot create the folder %s/vorthane" % a_file),
        ("HOME below a file, XDG_DATA_HOME unset", {"HOME": a_file}, [],
         "vorthane: cannot create the folder %s/.local/share/vorthane" % a_file),
        ("a relative XDG_DATA_HOME is ignored for HOME", {"XDG_DATA_HOME": "rel",
                                                          "HOME": a_file}, [],
         "vorthane: cannot create the folder %s/.local/share/vorthane" % a_file),
        ("neither XDG_DATA_HOME nor HOME", {}, [],
         "vorthane: neither XDG_DATA_HOME nor HOME is set: no folder to play in"),
        ("a parent folder the player cannot write", {"XDG_DATA_HOME": locked_parent},
         run_as_other_user(), "vorthane: cannot create the folder %s/vorthane" % locked_parent),
        ("a folder the player cannot write", {"XDG_DATA_HOME": locked},
         run_as_other_user(), "vorthane: cannot write in the folder %s/vorthane" % locked),
    ]
    for what, settings, prefix, message in cases:
        result = run(prefix + [launcher], env=launcher_env(**settings), cwd=scratch,
                     allow_failure=True, timeout=20)
        check(result.returncode == 1, "%s: status %d, expected 1; stderr %r"
              % (what, result.returncode, result.stderr))
        check(result.stderr == message + "\n" and result.stdout == "",
              "%s: expected the one message %r, got stdout %r, stderr %r"
              % (what, message, result.stdout, result.stderr))
        log("folder errors: %s: status 1, %r" % (what, message))
    check(os.listdir(os.path.join(locked, "vorthane")) == [] and os.listdir(locked_parent) == [],
          "the launcher left files in a folder it could not write")
    check_read_only_folder(launcher, scratch)


def check_read_only_folder(launcher, scratch):
    """A folder the player cannot write that holds every link plays (the
    launcher says once that screenshots and the hall of fame will fail); one that lacks a link it
    cannot make is refused. The game is started with a video driver that
    does not exist, so that its own message and status show it ran."""
    for missing in (None, "gfx", game_files().shotSound):
        xdg = os.path.join(scratch, "read-only-%s" % (missing or "complete").replace("/", "-"))
        folder = os.path.join(xdg, "vorthane")
        os.makedirs(xdg)
        os.chmod(xdg, 0o777)   # the unprivileged user makes the folder
        env = launcher_env(XDG_DATA_HOME=xdg)
        env["SDL_VIDEODRIVER"] = "nosuchdriver"
        # A first start, in a folder it can write, makes the links.
        run(run_as_other_user() + [launcher], env=env, cwd=scratch, allow_failure=True,
            timeout=20)
        check(os.path.islink(os.path.join(folder, "gfx")),
              "the first start made no links in %s" % folder)
        if missing is not None:
            os.remove(os.path.join(folder, missing))
        for below in (os.path.join(folder, "snd"), folder):
            os.chmod(below, 0o555)
        result = run(run_as_other_user() + [launcher], env=env, cwd=scratch, allow_failure=True,
                     timeout=20)
        if missing is None:
            note = ("vorthane: cannot write in the folder %s: screenshots will not be saved and "
                    "the hall of fame will not be kept\n" % folder)
            check(result.returncode == 1 and result.stderr == note and
                  result.stdout.startswith("Unable to init SDL: "),
                  "a read-only folder with its links: status %d, stdout %r, stderr %r; expected "
                  "the launcher's note and the game's own start failure"
                  % (result.returncode, result.stdout, result.stderr))
            log("folder errors: a read-only folder with every link: %r, then the game ran "
                "(%r)" % (note.strip(), result.stdout.strip()))
        else:
            message = "vorthane: cannot write in the folder %s\n" % folder
            check(result.returncode == 1 and result.stderr == message and result.stdout == "",
                  "a read-only folder without %s: status %d, stdout %r, stderr %r; expected %r"
                  % (missing, result.returncode, result.stdout, result.stderr, message))
            log("folder errors: a read-only folder without %s: status 1, %r"
                % (missing, message.strip()))
        for below in (folder, os.path.join(folder, "snd")):
            os.chmod(below, 0o755)   # so the scratch folder can be removed


# ---------------------------------------------------------------------------


def main():
    name, build_dir = sys.argv[1], os.path.abspath(sys.argv[2])
    checks = {"files": check_files, "folder-errors": check_folder_errors}
    if name in ("launcher", "play"):
        import launcher_test
        checks["launcher"] = lambda b, s: launcher_test.check_launcher(
            b, s, os.path.abspath(sys.argv[3]), install)
        checks["play"] = lambda b, s: launcher_test.check_play(
            b, s, os.path.abspath(sys.argv[3]), os.path.join(HERE, "..", "..", "scripts", "play"))
    if name in ("debian-copyright", "debian-tidy"):
        import source_test
        checks["debian-copyright"] = source_test.check_debian_copyright
        checks["debian-tidy"] = source_test.check_debian_tidy
    if name == "debian-sources" or name.startswith("package-"):
        import package_test
        checks.update({
            "debian-sources": package_test.check_debian_sources,
            "package-build": package_test.check_package_build,
            "package-contents": package_test.check_package_contents,
            "package-lintian": package_test.check_package_lintian,
            "package-split": package_test.check_package_split,
            "package-piuparts": package_test.check_package_piuparts,
            "package-autopkgtest": package_test.check_package_autopkgtest,
            "package-apt": lambda b, s: package_test.check_package_apt(
                b, s, os.path.abspath(sys.argv[3])),
        })
    if name not in checks:
        print("no check %s" % name)
        return 2
    scratch = tempfile.mkdtemp(prefix="vorthane-install-")
    try:
        checks[name](build_dir, scratch)
    except Failure as failure:
        print("FAILED: %s" % failure)
        print("the scratch folder is kept for a look: %s" % scratch)
        return 1
    shutil.rmtree(scratch, ignore_errors=True)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
