"""The Debian source package as a reviewer reads it, before anything is
built: debian/copyright against the files of the source and what licensecheck
finds in them, and debian/ as Debian's tools would write it.
"""

import filecmp
import os
import re
import shutil
import subprocess

from harness import check
from install_test import TOP, log, run

# Files in which licensecheck reads licences that are not the file's own.
NOT_THEIR_OWN = {
    # The licence texts of every stanza.
    "debian/copyright": "holds the licence texts themselves",
    # npm's record of what the browser tests install names those packages'
    # licences; the packages are not in the source.
    "tests/web/package-lock.json": "names the licences of the npm packages it pins",
}


def source_files(top):
    """The files of the source, as packaging/build-debian copies them."""
    result = subprocess.run(["git", "-C", top, "ls-files", "-z", "--cached", "--others",
                             "--exclude-standard"], capture_output=True)
    if result.returncode == 0:
        names = [name for name in result.stdout.decode().split("\0") if name]
        return sorted(name for name in names if os.path.isfile(os.path.join(top, name)))
    found = []
    for folder, dirs, files in os.walk(top):
        dirs[:] = [d for d in dirs if d != ".git" and not d.startswith("build")]
        found += [os.path.relpath(os.path.join(folder, f), top) for f in files]
    return sorted(found)


def paragraphs(text):
    """The paragraphs of a deb822 file as dicts, continuation lines kept one
    per line."""
    found, current, name = [], {}, None
    for line in text.splitlines():
        if line.startswith("#"):
            continue
        if not line.strip():
            if current:
                found.append(current)
            current, name = {}, None
        elif line[0] in " \t":
            current[name] += "\n" + line.strip()
        else:
            name, value = line.split(":", 1)
            current[name] = value.strip()
    if current:
        found.append(current)
    return found


def pattern_regex(pattern):
    """A Files pattern of the copyright format: * and ? match any characters,
    slashes included, from the top of the source."""
    return re.compile(re.escape(pattern).replace(r"\*", ".*").replace(r"\?", "."))


def licence_names(expression):
    return {name.strip() for name in re.split(r"\band\b|\bor\b|,", expression) if name.strip()}


def copyright_problems(top, files, text, not_their_own=()):
    """What a reviewer would hold against the copyright file TEXT for the
    source at TOP holding FILES, with licensecheck's reading of each file
    but those in NOT_THEIR_OWN."""
    problems = []
    found = paragraphs(text)
    if not found or not found[0].get("Format", "").startswith(
            "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"):
        return ["the first paragraph has no Format of the copyright format 1.0"]
    stanzas = [p for p in found[1:] if "Files" in p]
    texts = {p["License"].split("\n")[0] for p in found[1:] if "Files" not in p and "License" in p}
    if not stanzas or stanzas[0]["Files"] != "*":
        problems.append("the first Files stanza is %r, not the general one (*)"
                        % (stanzas[0]["Files"] if stanzas else None))
    for stanza in stanzas:
        for field in ("Copyright", "License"):
            if not stanza.get(field):
                problems.append("the stanza for %s has no %s" % (stanza["Files"], field))
        for name in licence_names(stanza.get("License", "").split("\n")[0]):
            if name not in texts and "\n" not in stanza.get("License", ""):
                problems.append("the licence %s of %s has no text" % (name, stanza["Files"]))

    # Each file's stanza is the last one whose pattern matches it.
    governing = {}
    for stanza in stanzas:
        patterns = stanza["Files"].split()
        for pattern in patterns:
            regex = pattern_regex(pattern)
            hits = [name for name in files if regex.fullmatch(name)]
            if not hits:
                problems.append("the pattern %s matches no file of the source" % pattern)
            for name in hits:
                governing[name] = stanza
    for name in files:
        if name not in governing:
            problems.append("%s is in no Files stanza" % name)

    # What licensecheck reads in every file, binary ones too.
    result = run(["licensecheck", "--check", ".*", "--machine", "--copyright",
                  "--shortname-scheme", "debian,spdx", "--"] + files, cwd=top, timeout=600)
    for line in result.stdout.splitlines():
        name, licence, holders = (line.split("\t") + ["", ""])[:3]
        if licence == "UNKNOWN" or name in not_their_own or name not in governing:
            continue
        stanza = governing[name]
        given = licence_names(stanza["License"].split("\n")[0])
        read = licence_names(licence.replace("and/or", "and"))
        if not read <= given:
            problems.append("licensecheck reads %s in %s, which debian/copyright gives as %s"
                            % (licence, name, stanza["License"].split("\n")[0]))
        stated = " ".join(stanza["Copyright"].split())
        for holder in holders.split(" / "):
            holder = " ".join(holder.split())
            if holder and holder != "*No copyright*" and holder not in stated:
                problems.append("licensecheck reads the copyright %r in %s, which its stanza "
                                "(%s) does not name" % (holder, name, stanza["Files"]))
    for name in not_their_own:
        if name not in files:
            problems.append("%s, whose licences licensecheck need not match, is not in the "
                            "source" % name)
    return problems


# Small sources with one fault each, so the check is seen to catch it.
EXPAT = ("Permission is hereby granted, free of charge, to any person obtaining a copy of "
         "this software and associated documentation files (the \"Software\"), to deal in "
         "the Software without restriction, including without limitation the rights to use, "
         "copy, modify, merge, publish, distribute, sublicense, and/or sell copies of the "
         "Software, and to permit persons to whom the Software is furnished to do so, "
         "subject to the following conditions:\n\nThe above copyright notice and this "
         "permission notice shall be included in all copies or substantial portions of the "
         "Software.\n\nTHE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, "
         "EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF "
         "MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT.\n")
HEADER = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n\n"
GENERAL = "Files: *\nCopyright: 2026 Us\nLicense: Expat\n\n"
EXPAT_TEXT = "License: Expat\n Permission is hereby granted.\n"
FIXTURES = (
    # (what is wrong, files and their text, the copyright file, a word of the complaint)
    ("nothing", {"a.c": "int a;\n", "LICENSE": "Copyright 2026 Us\n\n" + EXPAT},
     HEADER + GENERAL + EXPAT_TEXT, None),
    ("a GPL file under the general stanza",
     {"a.c": "// SPDX-License-Identifier: GPL-2.0-or-later\nint a;\n"},
     HEADER + GENERAL + EXPAT_TEXT, "licensecheck reads GPL"),
    ("someone else's copyright under the general stanza",
     {"LICENSE": "Copyright 2019 Someone Else\n\n" + EXPAT},
     HEADER + GENERAL + EXPAT_TEXT, "Someone Else"),
    ("an installed path in the source's copyright",
     {"a.c": "int a;\n"},
     HEADER + GENERAL + "Files: usr/share/games/x/*\nCopyright: 2026 Us\nLicense: Expat\n\n"
     + EXPAT_TEXT, "matches no file"),
    ("a special stanza before the general one",
     {"a/b.c": "int b;\n"},
     HEADER + "Files: a/*\nCopyright: 2026 Us\nLicense: Expat\n\n" + GENERAL + EXPAT_TEXT,
     "not the general one"),
    ("a licence without its text",
     {"a.c": "int a;\n"}, HEADER + GENERAL, "has no text"),
    ("no general stanza, a file left out",
     {"a/b.c": "int b;\n", "c.c": "int c;\n"},
     HEADER + "Files: a/*\nCopyright: 2026 Us\nLicense: Expat\n\n" + EXPAT_TEXT,
     "c.c is in no Files stanza"),
)


def check_debian_copyright(build_dir, scratch):
    for fault, files, text, complaint in FIXTURES:
        top = os.path.join(scratch, re.sub(r"\W+", "-", fault))
        for name, body in files.items():
            os.makedirs(os.path.dirname(os.path.join(top, name)), exist_ok=True)
            with open(os.path.join(top, name), "w") as f:
                f.write(body)
        problems = copyright_problems(top, sorted(files), text)
        if complaint is None:
            check(not problems, "a sound copyright file draws %s" % problems)
        else:
            check(any(complaint in problem for problem in problems),
                  "with %s the check says %s, not %r" % (fault, problems, complaint))
    _, files, text, _ = FIXTURES[0]
    top = os.path.join(scratch, "nothing")
    check(any("gone.json" in problem for problem in
              copyright_problems(top, sorted(files), text, ("gone.json",))),
          "the check lets a licence exception name a file the source lacks")
    log("copyright: the check finds each of %d faults in small sources"
        % len(FIXTURES))

    files = source_files(TOP)
    with open(os.path.join(TOP, "debian", "copyright")) as f:
        problems = copyright_problems(TOP, files, f.read(), NOT_THEIR_OWN)
    check(not problems, "debian/copyright:\n  " + "\n  ".join(problems))
    log("copyright: debian/copyright covers the %d files of the source, general stanza "
        "first, every pattern matching, and licensecheck agrees on each" % len(files))


def override_problems(text):
    """The overrides of a lintian overrides file that no comment explains."""
    problems, explained = [], False
    for line in text.splitlines():
        if line.startswith("#"):
            explained = True
        elif line.strip():
            if not explained:
                problems.append(line)
        else:
            explained = False
    return problems


def wrap_and_sort_changes(debian, copy):
    """The files of the folder DEBIAN that wrap-and-sort -ast rewrites, run on
    a copy of it at COPY."""
    shutil.copytree(debian, copy, symlinks=True)
    run(["wrap-and-sort", "--wrap-always", "--short-indent", "--trailing-comma",
         "--debian-directory", copy])
    changed = []

    def walk(comparison, prefix):
        changed.extend(prefix + name for name in
                       comparison.diff_files + comparison.left_only + comparison.right_only)
        for name, sub in comparison.subdirs.items():
            walk(sub, prefix + name + "/")

    walk(filecmp.dircmp(debian, copy), "debian/")
    return changed


def check_debian_tidy(build_dir, scratch):
    debian = os.path.join(TOP, "debian")
    # A copy with two build dependencies out of order is seen to be rewritten.
    spoiled = os.path.join(scratch, "spoiled")
    shutil.copytree(debian, spoiled)
    with open(os.path.join(spoiled, "control")) as f:
        control = f.read()
    first = re.search(r"^Build-Depends:\n (.*),\n (.*),$", control, re.M)
    check(first, "debian/control has no wrapped Build-Depends")
    with open(os.path.join(spoiled, "control"), "w") as f:
        f.write(control.replace(first.group(0), "Build-Depends:\n %s,\n %s,"
                                % (first.group(2), first.group(1)), 1))
    check(wrap_and_sort_changes(spoiled, os.path.join(scratch, "spoiled-sorted")) ==
          ["debian/control"], "wrap-and-sort leaves unsorted Build-Depends alone")

    changed = wrap_and_sort_changes(debian, os.path.join(scratch, "debian"))
    check(not changed, "wrap-and-sort -ast rewrites %s" % changed)
    log("tidy: wrap-and-sort -ast leaves debian/ as it is")

    overrides = [os.path.join(folder, name) for folder, _, names in os.walk(debian)
                 for name in names if name.endswith("lintian-overrides")]
    check(overrides, "debian/ has no lintian overrides files")
    for path in overrides:
        with open(path) as f:
            problems = override_problems(f.read())
        check(not problems, "%s: overrides without a comment saying why: %s"
              % (os.path.relpath(path, TOP), problems))
    check(override_problems("# why\nsome-tag\n\nother-tag\n") == ["other-tag"],
          "the override check misses an override without its reason")
    log("tidy: each override in %d files has its reason" % len(overrides))

    # No release site to watch yet: a watch file that says so and asks uscan
    # for nothing.
    with open(os.path.join(debian, "watch")) as f:
        lines = [line for line in f.read().splitlines() if line.strip()]
    comments = [line for line in lines if line.startswith("#")]
    rest = [line for line in lines if not line.startswith("#")]
    check(comments and rest == ["version=4"],
          "debian/watch: expected comments and version=4 alone, found %s" % rest)
    with open(os.path.join(debian, "upstream", "metadata")) as f:
        metadata = f.read()
    fields = re.findall(r"^([A-Z][\w-]*):", metadata, re.M)
    check(metadata.lstrip().startswith("#") and "---" in metadata and fields,
          "debian/upstream/metadata has no comment or no fields: %r" % metadata)

    # The Salsa CI team's standard pipeline, both halves of it.
    with open(os.path.join(debian, "salsa-ci.yml")) as f:
        salsa = f.read()
    included = re.findall(r"^\s*-\s*(\S+)", salsa.split("include:", 1)[-1], re.M)
    wanted = ["salsa-ci-team/pipeline/raw/master/salsa-ci.yml",
              "salsa-ci-team/pipeline/raw/master/pipeline-jobs.yml"]
    check(len(included) == 2 and all(url.startswith("https://") and url.endswith(end)
                                     for url, end in zip(included, wanted)),
          "debian/salsa-ci.yml includes %s" % included)
    log("tidy: debian/watch says why it watches nothing, debian/upstream/metadata gives %s, "
        "debian/salsa-ci.yml includes the standard pipeline" % ", ".join(fields))
