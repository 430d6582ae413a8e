#pragma once

#include "XmModule.h"

// "Oranges", the battle music: an original march in D minor at 136 BPM for
// twelve channels, built note by note from the score in Song.cpp.
//
// Form, four bars per order entry (about 7 s each, 14 entries, 99 s):
//   intro | A A | A A (with arpeggios) | B B | bridge C C | A A B B A (full)
// and the last entry jumps back to the intro, so the piece loops for ever.
XmModule makeSong();

constexpr int songChannels = 12;
constexpr int songSpeed = 6; // ticks per row
constexpr int songBpm = 136; // 4 rows to the beat: a march tempo
constexpr int songPatternRows = 64;
