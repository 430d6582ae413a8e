#pragma once

// SDL_mixer 1.2's WAV music loader frees its stream twice, or loops for
// ever, on a RIFF/WAVE file it cannot take (a damaged chunk id, a chunk that
// claims more bytes than the file holds, a format it does not play). So a
// WAV file is checked here before it reaches the mixer.

// False only for a RIFF/WAVE file the mixer's WAV music loader cannot take
// whole: every chunk id four printable characters, every size within the
// RIFF form and the form within the file, a "fmt " chunk of PCM with 8 or 16
// bits before a "data" chunk. Any other kind of file passes: it is the
// mixer's to recognise. Reads through `fd` with pread, so its offset is kept.
bool musicFileIsSound(int fd);
