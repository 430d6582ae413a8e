#include "shell/FramePacer.h"

#include <thread>

FramePacer::FramePacer(Clock::duration framePeriod)
    : period(framePeriod), deadline(Clock::now() + framePeriod)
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
        std::this_thread::sleep_until(deadline);
        deadline += period;
    } else if (now - deadline < period) {
        // Slightly late: keep the schedule, the next frame has less to wait.
        deadline += period;
    } else {
        deadline = now + period;
    }
}
