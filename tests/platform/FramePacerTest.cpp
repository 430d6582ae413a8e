#include "platform/FramePacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

// A busy machine only ever adds time: sleeping never ends early. So each
// measurement is the shortest of a few runs, and the upper bounds only have
// to separate a pacer that keeps its schedule from one that drifts or
// catches up. The frame rate itself is measured by the benchmarks.
constexpr auto period = milliseconds(5);
constexpr auto slack = milliseconds(70);
constexpr int runs = 5;

template <typename Run> Clock::duration shortestOf(Run run)
{
    Clock::duration shortest = Clock::duration::max();
    for (int i = 0; i < runs; ++i) {
        shortest = std::min(shortest, run());
    }
    return shortest;
}

double inMilliseconds(Clock::duration elapsed)
{
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

TEST(FramePacer, ThirtyFramesTakeThirtyPeriodsWithOrWithoutWork)
{
    // With 3 ms of work in each 5 ms frame, a pacer that sleeps a whole
    // period after the work (or restarts its schedule each frame) takes
    // 240 ms: the work is part of the period, not added to it.
    struct Case {
        const char* name;
        milliseconds work;
    };
    for (const Case c :
         {Case{"idle frames", milliseconds(0)}, Case{"3 ms of work", milliseconds(3)}}) {
        const Clock::duration elapsed = shortestOf([&c] {
            FramePacer pacer(period);
            const Clock::time_point start = Clock::now();
            for (int frame = 0; frame < 30; ++frame) {
                if (c.work > milliseconds(0)) {
                    std::this_thread::sleep_for(c.work);
                }
                pacer.wait();
            }
            return Clock::now() - start;
        });
        EXPECT_GE(elapsed, 30 * period - milliseconds(1))
            << c.name << ": " << inMilliseconds(elapsed) << " ms";
        EXPECT_LE(elapsed, 30 * period + slack)
            << c.name << ": " << inMilliseconds(elapsed) << " ms";
    }
}

TEST(FramePacer, LateFrameBringsNoCatchUpBurst)
{
    const Clock::duration elapsed = shortestOf([] {
        FramePacer pacer(period);
        pacer.wait();
        std::this_thread::sleep_for(milliseconds(60)); // twelve periods late
        pacer.wait();                                  // the late frame itself
        const Clock::time_point afterLate = Clock::now();
        for (int frame = 0; frame < 6; ++frame) {
            pacer.wait();
        }
        return Clock::now() - afterLate;
    });
    // Catching up would let these six frames through almost at once.
    EXPECT_GE(elapsed, 6 * period - milliseconds(2)) << inMilliseconds(elapsed) << " ms";
    EXPECT_LE(elapsed, 7 * period + slack) << inMilliseconds(elapsed) << " ms";
}

TEST(FramePacer, RestartBeginsAFreshPeriod)
{
    // After a long pause (a wave set-up, the pause key) the first frame
    // waits a whole period again rather than passing at once.
    const Clock::duration elapsed = shortestOf([] {
        FramePacer pacer(period);
        std::this_thread::sleep_for(milliseconds(40));
        pacer.restart();
        const Clock::time_point start = Clock::now();
        pacer.wait();
        pacer.wait();
        return Clock::now() - start;
    });
    EXPECT_GE(elapsed, 2 * period - milliseconds(1)) << inMilliseconds(elapsed) << " ms";
    EXPECT_LE(elapsed, 2 * period + slack) << inMilliseconds(elapsed) << " ms";
}

// What a pacer handed its host: the deadline, and when it was handed over.
struct HostWait {
    Clock::time_point deadline;
    Clock::time_point handedAt;
};
std::vector<HostWait> handed;

void recordWait(Clock::time_point deadline)
{
    handed.push_back({deadline, Clock::now()});
    std::this_thread::sleep_until(deadline);
}

TEST(FramePacer, LateFramesAreHandedToTheHostToo)
{
    // The browser shows a picture only while the game waits: a late frame
    // skipped there is a frame never seen.
    constexpr auto framePeriod = milliseconds(30);
    struct Case {
        const char* name;
        Clock::duration work;
        bool deadlinePassed;
    };
    const Case cases[] = {
        {"on time", milliseconds(0), false},
        {"half a period late", framePeriod * 3 / 2, true},
        {"many periods late", framePeriod * 12, true},
    };
    for (const Case& c : cases) {
        handed.clear();
        FramePacer pacer(framePeriod, recordWait);
        std::this_thread::sleep_for(c.work);
        pacer.wait();
        ASSERT_EQ(handed.size(), 1u) << c.name;
        EXPECT_EQ(handed[0].deadline < handed[0].handedAt, c.deadlinePassed) << c.name;
    }
}

} // namespace
