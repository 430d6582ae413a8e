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

// SDL_mixer 1.2's FLAC decoder plays 16-bit stereo only: on another sample
// size it loops for ever on the mixer's thread with the audio locked (the
// game freezes at its next sound), and mono it plays as silence or loops the
// same way. False only for a FLAC file ("fLaC") whose stream information
// block is missing or gives anything but 16-bit stereo; any other file
// passes. Reads through `fd` with pread, so its offset is kept.
bool flacFileIsPlayable(int fd);
