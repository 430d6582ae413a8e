#include "platform/Host.h"

#include "platform/desktop/Presentation.h"
#include "platform/desktop/Safeguards.h"

#include <cstdlib>
#include <thread>

void prepareHost()
{
    // Honoured by sdl12-compat; the player's own setting wins.
    setenv("SDL12COMPAT_SYNC_TO_VBLANK", "1", 0);
    choosePresentation(probeDisplay());
    installSignalHandlers();
}

void hostStarted()
{
    boundExitTime();
    refuseInvisibleDisplay();
}

void hostWindowOpened()
{
    catchDisplayLoss();
}

void endProgram(int status)
{
    std::exit(status);
}

void waitUntil(std::chrono::steady_clock::time_point deadline)
{
    std::this_thread::sleep_until(deadline);
}

void announceResult(std::int32_t, const char*) {}
