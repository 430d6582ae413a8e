"""The game's data files as its own header names them.

The build lists them at configure time in generated-files/game-files.txt
(tools/GameFileList.cpp) and CTest names that list in VORTHANE_GAME_FILES,
so a file renamed in the header is renamed in these scripts too. What the
scripts check about the files (which the game reads first, what it says when
one is missing) stays written out in the scripts themselves.
"""

import os

_loaded = {}


class GameFiles:
    def __init__(self, path):
        self.names = {}
        self.frames = {}
        self.generated = []
        with open(path) as listing:
            for line in listing:
                parts = line.split()
                if not parts:
                    continue
                if parts[0] == "generated" and len(parts) == 2:
                    self.generated.append(parts[1])
                elif parts[0] == "frame" and len(parts) == 4:
                    self.frames.setdefault(parts[1], []).append(parts[3])
                elif len(parts) == 2:
                    self.names[parts[0]] = parts[1]
                else:
                    raise ValueError("%s: cannot read %r" % (path, line))

    def __getattr__(self, name):
        try:
            return self.names[name]
        except KeyError:
            raise AttributeError("no data file named %s" % name) from None

    def frame(self, frame_set, index):
        """Frame `index` of a set named as the header names it ("playerSet")."""
        return self.frames[frame_set][index]

    def frame_count(self, frame_set):
        return len(self.frames[frame_set])

    def font_file(self, name):
        """One of the font's files by its constant ("fontIni"), from the game folder."""
        return self.names["fontDirectory"] + "/" + self.names[name]

    def generated_sounds(self):
        return [path for path in self.generated if path.startswith("snd/")]


def game_files(path=None):
    """The list named by VORTHANE_GAME_FILES, or by `path`; read once."""
    path = path or os.environ.get("VORTHANE_GAME_FILES")
    if not path:
        raise RuntimeError("VORTHANE_GAME_FILES does not name the build's list of data files")
    if path not in _loaded:
        _loaded[path] = GameFiles(path)
    return _loaded[path]
