#include "platform/FlacCheck.h"

// The page decodes the music with the browser's own audio decoder, not
// SDL_mixer's.
std::string flacDamage(int)
{
    return {};
}
