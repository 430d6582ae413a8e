#include "input/KeyWait.h"

#include "assets/Audio.h"
#include "assets/GameFiles.h"
#include "support/ChildProcess.h"
#include "support/DataFiles.h"
#include "support/Events.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using child_process::exactly;
using events::keyEvent;
using events::plainEvent;

struct WaitCase {
    const char* name;
    SDL_Event record;              // what the caller's record holds on entry
    std::vector<SDL_Event> queued; // pushed before the wait, in order
    int status;                    // expected exit status of the child
    const char* report;            // expected report (empty when the wait exits)
};

void PrintTo(const WaitCase& wait, std::ostream* out)
{
    *out << wait.name;
}

// Runs one wait in the child and reports what the record holds on return and
// what the wait left in the queue.
void runWait(const WaitCase& wait)
{
    child_process::limitRunTime();
    testing_support::startVideo();
    events::drainQueue();
    for (SDL_Event event : wait.queued) {
        SDL_PushEvent(&event);
    }
    SDL_Event record = wait.record;
    waitForKey(record);
    child_process::finishChild("returned holding " + events::describe(record) + ", queue " +
                               events::takeQueue());
}

const SDL_Event noEvent = plainEvent(SDL_NOEVENT);

SDL_Event withAlt(SDL_Event event)
{
    event.key.keysym.mod = KMOD_LALT;
    return event;
}

SDL_Event padButton(Uint8 button)
{
    SDL_Event event = plainEvent(SDL_JOYBUTTONDOWN);
    event.jbutton.button = button;
    event.jbutton.state = SDL_PRESSED;
    return event;
}

const WaitCase waitCases[] = {
    {"KeyAlreadyHeldReturnsAtOnce",
     keyEvent(SDL_KEYDOWN, SDLK_a),
     {keyEvent(SDL_KEYDOWN, SDLK_ESCAPE)},
     0,
     "returned holding type 2 key 97, queue [2:27]"},
    // The title's first poll may leave Escape in the record: it starts the game.
    {"EscapeAlreadyHeldReturnsAtOnce",
     keyEvent(SDL_KEYDOWN, SDLK_ESCAPE),
     {plainEvent(SDL_QUIT)},
     0,
     "returned holding type 2 key 27, queue [12]"},
    {"EscapeReadByTheWaitEndsTheProgram", noEvent, {keyEvent(SDL_KEYDOWN, SDLK_ESCAPE)}, 1, ""},
    {"QuitReadByTheWaitEndsTheProgram", noEvent, {plainEvent(SDL_QUIT)}, 1, ""},
    {"QuitAfterOtherEventsEndsTheProgram",
     noEvent,
     {events::mouseMotion(), keyEvent(SDL_KEYUP, SDLK_q), plainEvent(SDL_QUIT),
      keyEvent(SDL_KEYDOWN, SDLK_a)},
     1,
     ""},
    {"OtherKeyReturnsAndLeavesTheRest",
     noEvent,
     {keyEvent(SDL_KEYDOWN, SDLK_b), keyEvent(SDL_KEYDOWN, SDLK_ESCAPE)},
     0,
     "returned holding type 2 key 98, queue [2:27]"},
    // Only a press counts: releasing Escape neither ends the program nor the wait.
    {"ReleasesAndMotionAreSkipped",
     noEvent,
     {keyEvent(SDL_KEYUP, SDLK_ESCAPE), events::mouseMotion(), keyEvent(SDL_KEYUP, SDLK_c),
      keyEvent(SDL_KEYDOWN, SDLK_d)},
     0,
     "returned holding type 2 key 100, queue []"},
    {"ReleaseHeldOnEntryIsNotAPress",
     keyEvent(SDL_KEYUP, SDLK_a),
     {keyEvent(SDL_KEYDOWN, SDLK_e)},
     0,
     "returned holding type 2 key 101, queue []"},
    // The first poll's event is not examined by the wait: a quit left there
    // is lost and the next press still ends the wait.
    {"QuitHeldOnEntryIsNotReadAgain",
     plainEvent(SDL_QUIT),
     {keyEvent(SDL_KEYDOWN, SDLK_f)},
     0,
     "returned holding type 2 key 102, queue []"},
    {"MusicWakeUpIsNeitherKeyNorExit",
     noEvent,
     {plainEvent(musicFinishedEvent), plainEvent(musicFinishedEvent),
      keyEvent(SDL_KEYDOWN, SDLK_g)},
     0,
     "returned holding type 2 key 103, queue []"},
    {"MusicWakeUpThenEscapeStillEnds",
     noEvent,
     {plainEvent(musicFinishedEvent), keyEvent(SDL_KEYDOWN, SDLK_ESCAPE)},
     1,
     ""},
    // The keys around the game are no key of the screens: F11 on the title
    // gives full screen, not the battle.
    {"FullScreenAndVolumeKeysAreNoKeyPress",
     noEvent,
     {keyEvent(SDL_KEYDOWN, SDLK_F11), keyEvent(SDL_KEYUP, SDLK_F11),
      keyEvent(SDL_KEYDOWN, SDLK_LALT), withAlt(keyEvent(SDL_KEYDOWN, SDLK_RETURN)),
      withAlt(keyEvent(SDL_KEYUP, SDLK_RETURN)), keyEvent(SDL_KEYUP, SDLK_LALT),
      keyEvent(SDL_KEYDOWN, SDLK_m), keyEvent(SDL_KEYDOWN, SDLK_MINUS),
      keyEvent(SDL_KEYDOWN, SDLK_KP_PLUS), keyEvent(SDL_KEYDOWN, SDLK_h)},
     0,
     "returned holding type 2 key 104, queue []"},
    // On the screens every pad button is any key, Back too (no Escape).
    {"PadButtonIsAnyKey",
     noEvent,
     {padButton(4), keyEvent(SDL_KEYDOWN, SDLK_i)},
     0,
     "returned holding type 2 key 13, queue [2:105]"},
};

class KeyWait : public testing::TestWithParam<WaitCase> {
protected:
    void SetUp() override { child_process::useFreshProcesses(); }
};

TEST_P(KeyWait, EndsAsTheKeysDecide)
{
    const WaitCase& wait = GetParam();
    EXPECT_EXIT(runWait(wait), testing::ExitedWithCode(wait.status), exactly(wait.report));
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyWait, testing::ValuesIn(waitCases),
                         [](const testing::TestParamInfo<WaitCase>& info) {
                             return std::string(info.param.name);
                         });

// The music ends while the game waits for a key (the closing screens fade it
// out): the mixer's hook only leaves a note and a wake-up call, and the wait
// must act on them. With `endsDuringWait` the key comes only after the music
// has ended inside the wait; otherwise the music has ended before it.
void runWaitWhileMusicEnds(bool endsDuringWait)
{
    child_process::limitRunTime();
    const testing_support::ScratchDir& dir = child_process::childScratch();
    dir.write(gameFiles::ownMusic, data_files::wav(50));
    const testing_support::WorkingDir inScratch(dir.path());
    // The dummy driver stands in for a sound card, which test machines rarely have.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing_support::startVideo();
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    // As in the game: the mixer's thread stops before the program's statics go.
    std::atexit(SDL_Quit);
    events::drainQueue();
    if (openAudio() == 0 || music == nullptr) {
        child_process::finishChild("no music to play in the child");
    }
    Mix_PlayMusic(music, 0);
    std::thread player;
    if (endsDuringWait) {
        player = std::thread([] {
            // The key comes once the music fades in again (only a restart
            // fades it in), or after five seconds without.
            const Uint32 start = SDL_GetTicks();
            while (Mix_FadingMusic() != MIX_FADING_IN && SDL_GetTicks() - start < 5000) {
                SDL_Delay(5);
            }
            SDL_Event key = keyEvent(SDL_KEYDOWN, SDLK_a);
            SDL_PushEvent(&key);
        });
    } else {
        const Uint32 start = SDL_GetTicks();
        while (Mix_PlayingMusic() != 0 && SDL_GetTicks() - start < 5000) {
            SDL_Delay(5);
        }
        SDL_Event key = keyEvent(SDL_KEYDOWN, SDLK_a);
        SDL_PushEvent(&key);
    }
    SDL_Event record{};
    waitForKey(record);
    if (player.joinable()) {
        player.join();
    }
    child_process::finishChild("music " + std::to_string(Mix_PlayingMusic()) +
                               (Mix_FadingMusic() == MIX_FADING_IN ? " fading in" : "") +
                               ", holding " + events::describe(record) + ", queue " +
                               events::takeQueue());
}

TEST(KeyWaitMusic, RestartsMusicThatEndedBeforeTheWait)
{
    child_process::useFreshProcesses();
    EXPECT_EXIT(runWaitWhileMusicEnds(false), testing::ExitedWithCode(0),
                exactly("music 1 fading in, holding type 2 key 97, queue []"));
}

TEST(KeyWaitMusic, RestartsMusicThatEndsDuringTheWait)
{
    child_process::useFreshProcesses();
    EXPECT_EXIT(runWaitWhileMusicEnds(true), testing::ExitedWithCode(0),
                exactly("music 1 fading in, holding type 2 key 97, queue []"));
}

} // namespace
