"""The Debian packages made from debian/: their build, what they hold,
lintian, autopkgtest, and an install and removal with apt.

The packages are built once per run of the tests (package-build, the CTest
fixture the others need) into BUILD_DIR/debian, from a copy of the tree made
by packaging/build-debian; the other checks read them there. The checks that
install packages need root, or sudo without a password, and leave a
player's own install of Vorthane alone: they refuse to start while one is
there.
"""

import filecmp
import gzip
import os
import re
import subprocess
import time

from harness import Failure, check
from install_test import (DATADIR, LAUNCHER, PROGRAM, check_desktop_entry, check_manual,
                          check_metainfo, expected_files, files_under, log, run)
from source_test import paragraphs

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PACKAGES = ("vorthane", "vorthane-data")
# What an install of the two packages puts on the machine besides /usr/share/doc.
INSTALLED = ("/usr/" + LAUNCHER, "/usr/lib/games/vorthane", "/usr/" + DATADIR,
             "/usr/share/man/man6/vorthane.6.gz", "/usr/share/applications/vorthane.desktop",
             "/usr/share/icons/hicolor/48x48/apps/vorthane.png",
             "/usr/share/metainfo/org.vorthane.vorthane.metainfo.xml")


def packages_dir(build_dir):
    return os.path.join(build_dir, "debian")


def changelog(field):
    return run(["dpkg-parsechangelog", "-l", os.path.join(TOP, "debian", "changelog"),
                "-S" + field]).stdout.strip()


class Built:
    """The files one package build left in BUILD_DIR/debian."""

    def __init__(self, build_dir):
        self.folder = packages_dir(build_dir)
        self.version = changelog("Version")
        self.arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        self.debs = {
            "vorthane": "vorthane_%s_%s.deb" % (self.version, self.arch),
            "vorthane-data": "vorthane-data_%s_all.deb" % self.version,
            "vorthane-dbgsym": "vorthane-dbgsym_%s_%s.deb" % (self.version, self.arch),
        }
        self.changes = "vorthane_%s_%s.changes" % (self.version, self.arch)
        self.dsc = "vorthane_%s.dsc" % self.version
        for name in list(self.debs.values()) + [self.changes, self.dsc]:
            check(os.path.exists(self.path(name)),
                  "%s was not built (the package.build test builds the packages)"
                  % self.path(name))

    def path(self, name):
        return os.path.join(self.folder, name)

    def deb(self, package):
        return self.path(self.debs[package])

    def field(self, package, name):
        return run(["dpkg-deb", "-f", self.deb(package), name]).stdout.strip()


# ---------------------------------------------------------------------------


def control_stanzas(path):
    """The stanzas of a deb822 file (debian/control) as dicts."""
    with open(path) as f:
        return paragraphs(f.read())


def relations(value):
    """(package, build profile restriction or "") of each entry of a
    dependency field."""
    found = []
    for entry in value.replace("\n", " ").split(","):
        entry = entry.strip()
        if entry:
            profile = re.search(r"<[^>]*>", entry)
            found.append((entry.split()[0], profile.group(0) if profile else ""))
    return found


def setup_lists():
    """The package lists of scripts/setup, by name."""
    with open(os.path.join(TOP, "scripts", "setup")) as f:
        text = f.read()
    lists = {name: body.split()
             for name, body in re.findall(r"^(\w+)=\(\n(.*?)\n\)", text, re.M | re.S)}
    check({"game", "checks", "package", "tests"} <= set(lists),
          "scripts/setup has the lists %s" % sorted(lists))
    return lists


def check_debian_sources(build_dir, scratch):
    """debian/control builds with what scripts/setup installs, and the
    autopkgtest needs nothing the tests' setup leaves out."""
    lists = setup_lists()
    source = control_stanzas(os.path.join(TOP, "debian", "control"))[0]
    plain, nocheck, other = set(), set(), []
    for package, profile in relations(source["Build-Depends"]):
        if package == "debhelper-compat":
            continue
        if profile == "":
            plain.add(package)
        elif profile == "<!nocheck>":
            nocheck.add(package)
        else:
            other.append((package, profile))
    game = set(lists["game"]) - {"build-essential"}
    check(plain == game, "Build-Depends lack %s of the game's setup list and have %s beyond it"
          % (sorted(game - plain), sorted(plain - game)))
    check(nocheck == set(lists["checks"]),
          "Build-Depends <!nocheck> are %s, the setup list of the checks %s"
          % (sorted(nocheck), sorted(lists["checks"])))
    check(not other, "Build-Depends under other profiles: %s" % other)
    check("debhelper" in lists["package"], "the setup list of the package tools lacks debhelper")
    log("sources: Build-Depends are the game's setup list (%d packages) and, <!nocheck>, "
        "the checks' (%s)" % (len(plain), ", ".join(sorted(nocheck))))

    installed = set(sum(lists.values(), []))
    for stanza in control_stanzas(os.path.join(TOP, "debian", "tests", "control")):
        needs = {package for package, _ in relations(stanza["Depends"])} - set(PACKAGES)
        check(needs <= installed, "the autopkgtest %s needs %s, which scripts/setup never "
              "installs" % (stanza["Tests"], sorted(needs - installed)))
        log("sources: the autopkgtest %s needs %s, all in scripts/setup"
            % (stanza["Tests"], ", ".join(sorted(needs))))


# ---------------------------------------------------------------------------


def build_packages(build_dir, out, options, name):
    """packaging/build-debian into OUT under nocheck with dpkg-buildpackage
    OPTIONS, its log in BUILD_DIR/debian-NAME.log; the seconds it took."""
    command = ["sh", os.path.join(TOP, "packaging", "build-debian")]
    if os.geteuid() == 0:
        # A builder needs no root (Rules-Requires-Root: no): root hands the
        # build to an unprivileged user.
        command += ["--user", "nobody"]
    command += [out, "-jauto"] + options
    env = dict(os.environ, DEB_BUILD_OPTIONS="nocheck")
    build_log = os.path.join(build_dir, "debian-%s.log" % name)
    started = time.monotonic()
    with open(build_log, "w") as f:
        status = subprocess.run(command, env=env, stdout=f, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL, timeout=3000).returncode
    if status != 0:
        with open(build_log) as f:
            tail = f.readlines()[-60:]
        raise Failure("packaging/build-debian %s failed (status %d); the end of %s:\n%s"
                      % (" ".join(options), status, build_log, "".join(tail)))
    return time.monotonic() - started


def check_package_build(build_dir, scratch):
    out = packages_dir(build_dir)
    # The tests this build would run have just run in the build folder.
    took = build_packages(build_dir, out, [], "build")
    build_log = os.path.join(build_dir, "debian-build.log")
    Built(build_dir)
    log("build: source package and binary packages in %s in %.0f s%s"
        % (out, took, " (binary packages built by nobody)" if os.geteuid() == 0 else ""))

    # Under nocheck the tests are neither configured, built nor run.
    with open(build_log) as f:
        text = f.read()
    check("-DVORTHANE_TESTS=OFF" in text and "-DVORTHANE_TESTS=ON" not in text,
          "the nocheck build did not configure without the tests")
    ran = [line for line in text.splitlines()
           if re.search(r"\bctest\b|_tests\b.*\.cpp|object tests/", line)]
    check(not ran, "the nocheck build built or ran tests:\n%s" % "\n".join(ran[:10]))
    log("build: under nocheck no test was configured, built or run")

    # Every compiler and linker line carries dpkg-buildflags' flags, and
    # nothing takes them back: the hardening debian/rules asks for (all of it).
    # blhc takes a "Building CXX object" line that a parallel make printed
    # away from its compiler line for a build that hides its commands; those
    # lines are left to the check below, which pairs each with its command.
    result = run(["blhc", "--debian", "--all", "--ignore-line",
                  r"\[\s*\d+%\] Building (C|CXX) object .*", build_log], allow_failure=True)
    check(result.returncode == 0 and not result.stdout.strip(),
          "blhc finds lines without the hardening flags:\n%s%s" % (result.stdout, result.stderr))
    lines = len(re.findall(r"^(?:cd \S+ && )?/usr/bin/c(?:c|\+\+) ", text, re.M))
    check(lines > 20, "the build log shows only %d compiler lines: blhc had nothing to read"
          % lines)
    announced = re.findall(r"Building (?:C|CXX) object (\S+)", text)
    compiled = set(re.findall(r" -MT (\S+) ", text))
    hidden = [name for name in announced if name not in compiled]
    check(announced and not hidden, "the build log shows no compiler line for %s" % hidden)
    log("build: blhc finds dpkg-buildflags' hardening on all %d compiler and linker lines; "
        "each of the %d objects built has its compiler line" % (lines, len(announced)))


# ---------------------------------------------------------------------------


def listing(deb):
    """{path below /: (mode string, owner, size)} of a package's files."""
    entries = {}
    for line in run(["dpkg-deb", "-c", deb]).stdout.splitlines():
        mode, owner, size, _, _, path = line.split(None, 5)
        path = path.split(" -> ")[0]
        entries[os.path.normpath(path.lstrip("."))] = (mode, owner, int(size))
    return entries


def doc_files(package):
    return {"share/doc/%s/%s" % (package, name)
            for name in ("copyright", "changelog.gz", "changelog.Debian.gz")}


def check_package_contents(build_dir, scratch):
    built = Built(build_dir)
    version = built.version
    for package, arch, section in (("vorthane", built.arch, "games"),
                                   ("vorthane-data", "all", "games"),
                                   ("vorthane-dbgsym", built.arch, "debug")):
        for name, value in (("Package", package), ("Version", version),
                            ("Architecture", arch), ("Section", section),
                            ("Priority", "optional")):
            check(built.field(package, name) == value, "%s: %s is %r, expected %r"
                  % (package, name, built.field(package, name), value))
    check(built.field("vorthane-data", "Multi-Arch") == "foreign",
          "vorthane-data is not Multi-Arch: foreign")
    for package in PACKAGES:
        check(built.field(package, "Description") and built.field(package, "Maintainer"),
              "%s has no Description or Maintainer" % package)

    # The game needs its data of the very same version, and the package of
    # each shared library it loads, as this machine's dpkg knows them.
    depends = built.field("vorthane", "Depends")
    names = [alternative.strip().split()[0] for group in depends.split(",")
             for alternative in group.split("|")]
    check("vorthane-data (= %s)" % version in [g.strip() for g in depends.split(",")],
          "vorthane's Depends %r lack vorthane-data (= %s)" % (depends, version))
    libraries = run(["ldd", os.path.join(build_dir, "game", "vorthane")]).stdout
    for soname in ("libSDL-1.2.so", "libSDL_image-1.2.so", "libSDL_mixer-1.2.so",
                   "libstdc++.so", "libc.so"):
        lines = [line for line in libraries.splitlines() if soname in line and "=>" in line]
        check(lines, "the game does not load %s" % soname)
        # The file itself, not the target of its link: with sdl12-compat the
        # package that puts libSDL-1.2.so.0 in place is the shim. Found under
        # /lib or under its /usr-merged twin.
        path = lines[0].split("=>")[1].split()[0]
        owner = ""
        for candidate in (path, "/usr" + path, path.replace("/usr/lib/", "/lib/", 1)):
            owner = run(["dpkg", "-S", candidate], allow_failure=True).stdout
            if owner:
                break
        check(owner, "no package holds %s" % path)
        package = owner.split(":")[0]
        check(package in names, "Depends %r lack %s, which holds %s" % (depends, package, soname))
    check(built.field("vorthane-data", "Depends") == "", "vorthane-data depends on %r"
          % built.field("vorthane-data", "Depends"))
    log("contents: control fields as expected; vorthane Depends: %s" % depends)

    # The files: an install under /usr shared out, the data in
    # vorthane-data, everything else in vorthane, each with its own
    # documentation; root owns them all.
    installed = expected_files(build_dir) - doc_files("vorthane")
    data = {f for f in installed if f.startswith(DATADIR + "/")}
    expected = {"vorthane": (installed - data) | doc_files("vorthane"),
                "vorthane-data": data | doc_files("vorthane-data")}
    for package in PACKAGES:
        expected[package].add("share/lintian/overrides/" + package)
    for package in PACKAGES:
        entries = listing(built.deb(package))
        files = {os.path.relpath(path, "/usr") for path, (mode, _, _) in entries.items()
                 if not mode.startswith("d")}
        check(files == expected[package], "%s: missing %s; unexpected %s"
              % (package, sorted(expected[package] - files), sorted(files - expected[package])))
        for path, (mode, owner, _) in entries.items():
            check(owner == "root/root", "%s: %s is owned by %s" % (package, path, owner))
            wanted = ("-rwxr-xr-x" if path in ("/usr/" + LAUNCHER, "/usr/" + PROGRAM)
                      else "drwxr-xr-x" if mode.startswith("d") else "-rw-r--r--")
            check(mode == wanted, "%s: %s has mode %s, expected %s"
                  % (package, path, mode, wanted))
        log("contents: %s holds the %d files expected, root's, with the usual modes"
            % (package, len(files)))

    root = os.path.join(scratch, "root")
    for package in ("vorthane", "vorthane-data", "vorthane-dbgsym"):
        run(["dpkg-deb", "-x", built.deb(package), root])
    usr = os.path.join(root, "usr")
    game = os.path.join(build_dir, "game")
    for folder in ("gfx", "snd"):
        names = sorted(files_under(os.path.join(usr, DATADIR, folder)))
        _, mismatch, errors = filecmp.cmpfiles(os.path.join(game, folder),
                                               os.path.join(usr, DATADIR, folder), names,
                                               shallow=False)
        check(not mismatch and not errors, "the packaged %s differ from the build's: %s"
              % (folder, mismatch + errors))
    log("contents: vorthane-data's pictures and sounds are the build folder's, byte for byte")

    # vorthane-data's copyright file is the build's (packaging/copyright.in,
    # naming the installed pictures with DejaVu lettering); vorthane's is
    # debian/copyright, the source's. Each package has both changelogs.
    with open(os.path.join(build_dir, "packaging", "copyright"), "rb") as f:
        written = f.read()
    for package, wanted, source in (("vorthane-data", written, "the build's"),
                                    ("vorthane", None, "debian/copyright")):
        if wanted is None:
            with open(os.path.join(TOP, "debian", "copyright"), "rb") as f:
                wanted = f.read()
        with open(os.path.join(usr, "share", "doc", package, "copyright"), "rb") as f:
            check(f.read() == wanted, "%s's copyright is not %s" % (package, source))
    for package in PACKAGES:
        doc = os.path.join(usr, "share", "doc", package)
        for packed, source in (("changelog.gz", "packaging/changelog"),
                               ("changelog.Debian.gz", "debian/changelog")):
            with gzip.open(os.path.join(doc, packed), "rb") as f, \
                    open(os.path.join(TOP, source), "rb") as g:
                check(f.read() == g.read(), "%s's %s is not %s" % (package, packed, source))
    log("contents: vorthane-data's copyright is the build's, vorthane's debian/copyright; "
        "changelog.gz is packaging/changelog and changelog.Debian.gz debian/changelog")

    check_manual(usr, "/usr")
    check_desktop_entry(usr, "/usr")
    check_metainfo(usr)
    log("contents: the manual page and the desktop entry name /usr; the metainfo is valid")

    # The debug symbols belong to the program shipped.
    notes = run(["readelf", "-n", os.path.join(usr, PROGRAM)]).stdout
    build_id = re.search(r"Build ID: ([0-9a-f]+)", notes)
    check(build_id, "the packaged program has no build ID")
    check(built.field("vorthane-dbgsym", "Build-Ids") == build_id.group(1),
          "vorthane-dbgsym holds symbols for %r, the program's build ID is %s"
          % (built.field("vorthane-dbgsym", "Build-Ids"), build_id.group(1)))
    debug = os.path.join(usr, "lib", "debug", ".build-id", build_id.group(1)[:2],
                         build_id.group(1)[2:] + ".debug")
    check(os.path.exists(debug), "vorthane-dbgsym lacks %s" % debug)
    sections = run(["readelf", "-S", os.path.join(usr, PROGRAM)]).stdout
    check(".debug_info" not in sections, "the packaged program still carries its debug info")
    log("contents: the program is stripped; vorthane-dbgsym holds its symbols (build ID %s)"
        % build_id.group(1))

    # lintian's spelling check reads the program's machine code as text too,
    # where a few bytes now and then spell a word it knows as misspelt ("wtH"
    # for "with"), so it is left out there: the words the program says are in
    # its read-only data, and spellintian reads those here. Its duplicate
    # words are two neighbouring texts, not one text's.
    rodata = os.path.join(scratch, "rodata")
    run(["objcopy", "-O", "binary", "--only-section=.rodata", os.path.join(usr, PROGRAM), rodata])
    with open(rodata, "rb") as f:
        texts = [text.decode() for text in re.findall(rb"[\x20-\x7e\t\n]{4,}", f.read())]
    said = os.path.join(scratch, "program-texts")
    with open(said, "w") as f:
        f.write("\n".join(texts) + "\n")
    misspelt = [line for line in run(["spellintian", said]).stdout.splitlines()
                if "(duplicate word)" not in line]
    check(len(texts) > 50, "only %d texts in the program's read-only data" % len(texts))
    check(not misspelt, "the program's texts have spelling errors:\n%s" % "\n".join(misspelt))
    log("contents: spellintian finds no spelling error in the program's %d texts" % len(texts))

    # The hardening the compiler and linker lines carried shows in the
    # program shipped: PIE, stack protector, fortified calls, read-only
    # relocations and immediate binding. Not control-flow protection:
    # Debian 12's C start-up files (crt1.o, crti.o) carry no IBT or SHSTK
    # marking, so no program linked there has it, whatever its own flags.
    result = run(["hardening-check", "--verbose", "--nocfprotection",
                  os.path.join(usr, PROGRAM)], allow_failure=True)
    found = dict(re.findall(r"^ ([^:\n]+): (\w+)", result.stdout, re.M))
    lacking = [feature for feature in ("Position Independent Executable", "Stack protected",
                                       "Fortify Source functions", "Read-only relocations",
                                       "Immediate binding") if found.get(feature) != "yes"]
    check(result.returncode == 0 and not lacking,
          "hardening-check on the packaged program (status %d) lacks %s:\n%s%s"
          % (result.returncode, lacking, result.stdout, result.stderr))
    log("contents: hardening-check on the packaged program:\n%s" % result.stdout.rstrip())


# ---------------------------------------------------------------------------


def check_package_lintian(build_dir, scratch):
    built = Built(build_dir)
    # Every tag lintian knows, down to the pedantic and experimental ones;
    # each one accepted is overridden in debian/ with the reason. (With
    # --show-overrides, lintian's --fail-on counts the overridden tags too,
    # so the lines it prints decide.)
    result = run(["lintian", "--info", "--display-info", "--pedantic",
                  "--display-experimental", "--show-overrides", "--tag-display-limit", "0",
                  built.path(built.changes), built.path(built.dsc)],
                 allow_failure=True, timeout=900)
    tags = [line for line in result.stdout.splitlines() if re.match(r"[A-Z]: ", line)]
    # The override of the program's spelling (debian/vorthane.lintian-overrides)
    # is unused in a build whose machine code happens to spell no word.
    machine_code = "I: vorthane: unused-override spelling-error-in-binary * "
    reported = [line for line in tags
                if not line.startswith(("O: ", "N: ", machine_code))]
    check(result.returncode == 0 and not reported,
          "lintian (status %d) reports:\n%s\n%s" % (result.returncode, "\n".join(reported),
                                                   result.stderr))
    overridden = [line for line in tags if line.startswith("O: ")]
    log("lintian: the source package and the three binary packages have no tag at any level "
        "but these %d overridden with their reasons:\n  %s"
        % (len(overridden), "\n  ".join(overridden)))


# ---------------------------------------------------------------------------


def as_root():
    if os.geteuid() == 0:
        return []
    if run(["sudo", "-n", "true"], allow_failure=True).returncode != 0:
        raise Failure("installing packages needs root, or sudo without a password")
    return ["sudo", "-n"]


def installed_packages():
    result = run(["dpkg-query", "-W", "-f", "${Package} ${Status}\\n"] + list(PACKAGES),
                 allow_failure=True)
    return [line.split()[0] for line in result.stdout.splitlines()
            if line.endswith(" installed")]


def apt_get(*args, cwd=None):
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    # Another apt run on the machine holds the lock for a while; wait for it.
    return run(as_root() + ["env", "DEBIAN_FRONTEND=noninteractive", "apt-get", "-y", "-q",
                            "-o", "DPkg::Lock::Timeout=600"] + list(args),
               env=env, cwd=cwd, timeout=900)


class InstallsPackages:
    """Refuses to start over an install it did not make; removes what it
    installed, whatever happens."""

    def __enter__(self):
        present = installed_packages()
        check(not present, "%s already installed on this machine: these checks install and "
              "remove the packages themselves, so remove it first (apt-get purge %s)"
              % (" and ".join(present), " ".join(present)))
        return self

    def __exit__(self, kind, value, trace):
        present = installed_packages()
        if present:
            apt_get("purge", *present)
        return False


def check_package_autopkgtest(build_dir, scratch):
    built = Built(build_dir)
    results = os.path.join(scratch, "autopkgtest")
    # autopkgtest's own apt runs wait for another apt run as well.
    apt_config = os.path.join(scratch, "apt.conf")
    with open(apt_config, "w") as f:
        f.write('DPkg::Lock::Timeout "600";\n')
    with InstallsPackages():
        started = time.monotonic()
        result = run(as_root() + ["env", "APT_CONFIG=" + apt_config, "autopkgtest",
                                  "--output-dir", results, built.path(built.dsc),
                                  built.deb("vorthane"), built.deb("vorthane-data"),
                                  "---", "null"],
                     allow_failure=True, timeout=1200)
        took = time.monotonic() - started
    summary = ""
    if os.path.exists(os.path.join(results, "summary")):
        with open(os.path.join(results, "summary")) as f:
            summary = f.read()
    check(result.returncode == 0 and re.search(r"^smoke\s+PASS", summary, re.M),
          "autopkgtest (status %d), summary %r:\n%s" % (result.returncode, summary,
                                                        result.stdout[-6000:]))
    with open(os.path.join(results, "smoke-stdout")) as f:
        said = f.read()
    log("autopkgtest: smoke PASS in %.0f s (packages installed and removed again):\n%s"
        % (took, said))


def check_package_apt(build_dir, scratch, probe_path):
    import launcher_test

    built = Built(build_dir)
    with InstallsPackages():
        # As the README has it, from the folder with the packages.
        apt_get("install", "./" + built.debs["vorthane"], "./" + built.debs["vorthane-data"],
                cwd=built.folder)
        check(sorted(installed_packages()) == sorted(PACKAGES),
              "after apt-get install, installed: %s" % installed_packages())
        # The shim, not the classic SDL 1.2 that dpkg-shlibdeps names.
        result = run(["dpkg-query", "-W", "-f", "${Status}", "libsdl1.2-compat-shim"],
                     allow_failure=True)
        check(result.stdout.endswith(" installed"), "libsdl1.2-compat-shim is not installed")
        result = run(["dpkg-query", "-W", "-f", "${Status}", "libsdl1.2debian"],
                     allow_failure=True)
        check(not result.stdout.endswith(" installed"), "apt installed libsdl1.2debian")
        for path in INSTALLED:
            check(os.path.exists(path), "%s is missing after the install" % path)
        check_desktop_entry("/usr", "/usr")
        log("apt: apt-get install ./%s ./%s installed both, with the SDL 1.2 shim"
            % (built.debs["vorthane"], built.debs["vorthane-data"]))

        # The menu entry runs /usr/games/vorthane (checked above); the
        # installed game is started that way from an unrelated folder.
        launcher_test.check_launcher(build_dir, scratch, probe_path, lambda *_: "/usr")

        apt_get("remove", *PACKAGES)
        check(installed_packages() == [], "after apt-get remove, still installed: %s"
              % installed_packages())
        left = [path for path in INSTALLED + ("/usr/share/doc/vorthane",
                                              "/usr/share/doc/vorthane-data")
                if os.path.lexists(path)]
        check(not left, "apt-get remove left %s" % left)
        log("apt: apt-get remove took every file away again")


# ---------------------------------------------------------------------------


def debs_in(folder):
    return sorted(name for name in os.listdir(folder) if name.endswith(".deb"))


def source_package_contents(built, scratch):
    """{path in the source package: its bytes' digest}, from the .orig and
    .debian tarballs of the build."""
    import hashlib
    import tarfile
    found = {}
    for name in os.listdir(built.folder):
        if re.search(r"\.(orig|debian)\.tar\.xz$", name):
            with tarfile.open(built.path(name)) as tar:
                for member in tar.getmembers():
                    if member.isfile():
                        data = tar.extractfile(member).read()
                        found[member.name] = hashlib.sha256(data).hexdigest()
    check(found, "no .orig or .debian tarball in %s" % built.folder)
    return found


def check_package_split(build_dir, scratch):
    """Separate architecture-independent (-A) and architecture-dependent
    (-B) builds, each making its own packages and nothing else, the same as
    the full build's; vorthane-data's pictures, sounds and tunes are made in
    the build, not taken from the source."""
    import hashlib
    built = Built(build_dir)
    full = {package: listing(built.deb(package)) for package in built.debs}

    # None of the installed data is in the source package, under any name:
    # the build must make all of it.
    data_root = os.path.join(scratch, "full")
    run(["dpkg-deb", "-x", built.deb("vorthane-data"), data_root])
    datadir = os.path.join(data_root, "usr", DATADIR)
    made = {}
    for name in files_under(datadir):
        with open(os.path.join(datadir, name), "rb") as f:
            made[name] = hashlib.sha256(f.read()).hexdigest()
    check(made, "vorthane-data holds no data")
    source = source_package_contents(built, scratch)
    shipped = [path for path, digest in source.items() if digest in made.values()]
    check(not shipped, "the source package holds installed data files: %s" % shipped)
    log("split: none of the %d installed data files is among the %d files of the source "
        "package" % (len(made), len(source)))

    for option, expected in (("-A", ["vorthane-data"]), ("-B", ["vorthane", "vorthane-dbgsym"])):
        out = os.path.join(build_dir, "debian" + option.lower())
        took = build_packages(build_dir, out, [option], option.lstrip("-").lower())
        names = debs_in(out)
        wanted = sorted(built.debs[package] for package in expected)
        check(names == wanted, "dpkg-buildpackage %s made %s, expected %s"
              % (option, names, wanted))
        for package in expected:
            deb = os.path.join(out, built.debs[package])
            check(listing(deb) == full[package],
                  "%s from the %s build differs in its files from the full build's"
                  % (package, option))
            check(filecmp.cmp(deb, built.deb(package), shallow=False),
                  "%s from the %s build is not the full build's, byte for byte"
                  % (package, option))
        log("split: dpkg-buildpackage %s made %s alone in %.0f s, each the full build's "
            "byte for byte" % (option, ", ".join(names), took))

    # The data the -A build made from the source again, file for file.
    again = os.path.join(scratch, "indep")
    run(["dpkg-deb", "-x", os.path.join(build_dir, "debian-a", built.debs["vorthane-data"]),
         again])
    for name, digest in made.items():
        with open(os.path.join(again, "usr", DATADIR, name), "rb") as f:
            check(hashlib.sha256(f.read()).hexdigest() == digest,
                  "%s came out different in the -A build" % name)
    log("split: the -A build made all %d data files again from source, byte for byte"
        % len(made))


# ---------------------------------------------------------------------------


def debian_mirror():
    """(URI, suite) of the Debian archive this machine's apt reads, for a
    chroot of the same release."""
    import glob
    codename = ""
    with open("/etc/os-release") as f:
        for line in f:
            if line.startswith("VERSION_CODENAME="):
                codename = line.split("=", 1)[1].strip().strip('"')
    entries = []
    for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
        if not os.path.exists(path):
            continue
        with open(path) as f:
            for line in f:
                words = line.split("#")[0].split()
                if len(words) >= 3 and words[0] == "deb":
                    words = [w for w in words[1:] if not w.startswith("[")]
                    entries.append((words[0], words[1]))
    for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
        for stanza in control_stanzas(path):
            if "deb" in stanza.get("Types", "").split() and stanza.get("Enabled", "yes") != "no":
                for uri in stanza.get("URIs", "").split():
                    for suite in stanza.get("Suites", "").split():
                        entries.append((uri, suite))
    for uri, suite in entries:
        if suite == codename:
            return uri, suite
    raise Failure("no apt source of this machine reads Debian's %r: %s" % (codename, entries))


def check_package_piuparts(build_dir, scratch):
    """piuparts installs both packages into a minimal chroot of this
    machine's Debian release, with their dependencies from its archive,
    removes and purges them, and finds nothing left behind. The chroot's
    base is made once and kept in the build folder."""
    built = Built(build_dir)
    uri, suite = debian_mirror()
    cache = os.path.join(build_dir, "piuparts")
    os.makedirs(cache, exist_ok=True)
    base = os.path.join(cache, "%s-base.tar.gz" % suite)
    reuse = os.path.exists(base)
    # piuparts makes and enters a chroot: it needs root.
    command = as_root() + ["piuparts", "--distribution", suite, "--mirror", uri + " main",
               "--basetgz" if reuse else "--save", base,
               # No earlier version of Vorthane is in the archive to upgrade from.
               "--no-upgrade-test",
               "--log-file", os.path.join(scratch, "piuparts.log"),
               built.deb("vorthane"), built.deb("vorthane-data")]
    started = time.monotonic()
    result = run(command, allow_failure=True, timeout=1800)
    took = time.monotonic() - started
    with open(os.path.join(scratch, "piuparts.log")) as f:
        said = f.read()
    if result.returncode != 0 and not reuse and os.path.exists(base):
        os.remove(base)
    check(result.returncode == 0 and re.search(r"PASS: All tests\.", said),
          "piuparts (status %d):\n%s" % (result.returncode, "\n".join(said.splitlines()[-80:])))
    steps = [line.split("INFO: ", 1)[1] for line in said.splitlines()
             if re.search(r"INFO: (PASS: |Installation of )", line)]
    log("piuparts: install, remove and purge in a %s chroot (%s) left nothing behind, "
        "in %.0f s:\n  %s" % (suite, "base reused" if reuse else "base made and kept in "
                              + base, took, "\n  ".join(steps)))
