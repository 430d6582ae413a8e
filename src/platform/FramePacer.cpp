#include "platform/FramePacer.h"

#include "platform/Host.h"

FramePacer::FramePacer(Clock::duration framePeriod, Wait wait)
    : period(framePeriod),
      hostWait(wait),
      deadline(Clock::now() + framePeriod)
{
}

void FramePacer::restart()
{
    deadline = Clock::now() + period;
}

void FramePacer::wait()
{
    const Clock::time_point now = Clock::now();
    const Clock::time_point due = deadline;
    if (now - deadline < period) {
        // Early, or slightly late: keep the schedule, so a late frame leaves
        // the next one less to wait.
        deadline += period;
    } else {
        deadline = now + period;
    }
    // Handed over even when it has passed: the browser shows the picture
    // and lets the page handle its events only while the game waits, so a
    // machine too slow for the schedule would otherwise run step after step
    // with nothing seen and no key read. There a late frame costs one
    // display refresh and the game plays slower, as it does on the desktop.
    if (hostWait != nullptr) {
        hostWait(due);
    } else {
        // Called by name, not through a pointer: the browser's build can
        // hand control to the page only along direct calls.
        waitUntil(due);
    }
}
