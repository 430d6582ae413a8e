#!/usr/bin/env bash
# Instructions per frame, game beside floor, counted by callgrind.
#   callgrind.sh FRAME_BENCH OUTPUT_FOLDER [frame_bench options]
# Only the frames are counted (the benchmark switches collection on around
# each one); the mixer stays silent so its thread adds nothing.
set -euo pipefail

bench=$1
out=$2
shift 2
mkdir -p "$out"
rm -f "$out"/callgrind.out*

valgrind --tool=callgrind --collect-atstart=no --dump-instr=no \
  --callgrind-out-file="$out/callgrind.out" "$bench" --callgrind "$@" >/dev/null 2>"$out/valgrind.log" || {
  cat "$out/valgrind.log" >&2
  exit 1
}

# Every dump carries its trigger ("game 10 frames 120") and its total of
# instructions executed; pair each game record with the floor of its size.
awk '
  FNR == 1 { kind = ""; size = 0; frames = 0 }
  /^desc: Trigger: Client Request: / {
    kind = $5; size = $6; frames = $8
  }
  /^(summary|totals):/ && kind != "" && !seen[FILENAME]++ {
    per[kind, size] = $2 / frames
    if (!(size in known)) { order[++n] = size; known[size] = 1 }
  }
  END {
    for (i = 2; i <= n; ++i) {
      for (j = i; j > 1 && order[j - 1] + 0 > order[j] + 0; --j) {
        t = order[j]; order[j] = order[j - 1]; order[j - 1] = t
      }
    }
    printf "Instructions per frame (callgrind, dummy drivers, no sound); ratio = game / floor\n\n"
    printf "%7s | %12s | %12s | %6s\n", "enemies", "game", "floor", "ratio"
    for (i = 1; i <= n; ++i) {
      s = order[i]
      printf "%7d | %10.2f M | %10.2f M | %6.2f\n", s, per["game", s] / 1e6, per["floor", s] / 1e6,
             per["game", s] / per["floor", s]
    }
  }
' "$out"/callgrind.out.*
