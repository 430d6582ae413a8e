#include "platform/FramePacer.h"

#include "platform/Host.h"

FramePacer::FramePacer(Clock::duration framePeriod)
    : period(framePeriod),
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
    if (now < deadline) {
        waitUntil(deadline);
        deadline += period;
    } else if (now - deadline < period) {
        // Slightly late: keep the schedule, the next frame has less to wait.
        deadline += period;
    } else {
        deadline = now + period;
    }
}
