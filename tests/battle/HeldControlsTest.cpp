// A control the player has let go is never left held: a pad's control let go
// during the pause, or held through it and let go after, and a key let go
// behind a flood of other key events. The pad is SDL 2's virtual joystick and
// the keys are made inside SDL 2, so both come through sdl12-compat as a real
// pad's and a real keyboard's do, into a real wave on the battle fixture.

#include "battle/BattleFixture.h"
#include "input/PlayerInput.h"
#include "support/Sdl2Keyboard.h"
#include "support/VirtualPad.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace battle_testing;

namespace {

// Read when SDL starts, as the desktop host sets it before then.
const bool controllerLayout = setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 1) == 0;

struct Requests {
    int throttle;
    int turn;
    bool fire;
};

bool operator==(const Requests& a, const Requests& b)
{
    return a.throttle == b.throttle && a.turn == b.turn && a.fire == b.fire;
}

std::ostream& operator<<(std::ostream& out, const Requests& r)
{
    return out << "{throttle " << r.throttle << ", turn " << r.turn << ", fire " << r.fire << "}";
}

// A pad's control: SDL 2's name for it, its value taken and let go.
struct PadControl {
    bool axis;
    const char* name;
    int held;
    int rest;
};

constexpr PadControl aButton{false, "a", 1, 0};
constexpr PadControl dpadRight{false, "dpright", 1, 0};
constexpr PadControl stickLeft{true, "leftx", -30000, 0};
constexpr PadControl stickUp{true, "lefty", -30000, 0};
constexpr PadControl rightTrigger{true, "righttrigger", 32767, -32768};

int setControl(const PadControl& control, bool held)
{
    const int value = held ? control.held : control.rest;
    return control.axis ? virtualPadAxis(control.name, value)
                        : virtualPadButton(control.name, value);
}

class HeldControlsTest : public BattleTest {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(controllerLayout);
        testing_support::startVideo();
        findPads();
        ASSERT_EQ(SDL_NumJoysticks(), 0) << "a pad of the machine's own is plugged in";
        ASSERT_EQ(virtualPadAttach(), 0) << virtualPadError();
        findPads();
        ASSERT_EQ(SDL_NumJoysticks(), 1);
    }

    static void TearDownTestSuite() { virtualPadDetach(); }

    void SetUp() override
    {
        BattleTest::SetUp();
        setPadMeaning(PadMeaning::battle);
    }

    void TearDown() override
    {
        setPadMeaning(PadMeaning::screens);
        BattleTest::TearDown();
    }

    Requests requests() const { return {battle->throttle, battle->turn, battle->fire}; }

    // Frames (each a step and a short pause, so SDL 2 takes the pad's state
    // as it pumps) until `done` or `most` frames have run.
    void stepUntil(const std::function<bool()>& done, int most)
    {
        for (int frame = 0; frame < most && !done(); ++frame) {
            ASSERT_EQ(battle->step(), 1);
            SDL_Delay(2);
        }
    }

    void hold(const PadControl& control)
    {
        ASSERT_EQ(setControl(control, true), 0) << control.name;
        const Requests before = requests();
        stepUntil([&] { return !(requests() == before); }, 100);
        ASSERT_FALSE(requests() == before) << control.name << " did nothing";
        // Whatever else the pad reported is read before the pause.
        stepUntil([] { return false; }, 5);
    }

    // Start pressed and let go, read by the next step as its one event.
    static void queueStart()
    {
        ASSERT_EQ(virtualPadButton("start", 1), 0);
        SDL_PumpEvents();
        ASSERT_EQ(virtualPadButton("start", 0), 0);
        SDL_PumpEvents();
    }

    // B, a button that is no key of a wave, ends a pause as any key does.
    static void pressAndLetGoB()
    {
        virtualPadButton("b", 1);
        SDL_PumpEvents();
        virtualPadButton("b", 0);
        SDL_PumpEvents();
    }
};

// When the control is let go: already queued as the pause begins, while the
// pause waits (after it has listed the pads anew), or only after the pause.
enum class LetGo { beforeThePauseReadsIt, duringThePause, afterThePause };

struct PadPauseCase {
    const char* name;
    PadControl control;
    LetGo letGo;
};

void PrintTo(const PadPauseCase& c, std::ostream* out)
{
    *out << c.name;
}

class PadPauseTest : public HeldControlsTest, public ::testing::WithParamInterface<PadPauseCase> {};

TEST_P(PadPauseTest, AControlLetGoIsOffAfterThePause)
{
    const PadPauseCase& c = GetParam();
    const Requests atRest = requests();
    hold(c.control);
    const Requests holding = requests();
    queueStart();
    std::thread player;
    if (c.letGo == LetGo::beforeThePauseReadsIt) {
        ASSERT_EQ(setControl(c.control, false), 0);
        SDL_PumpEvents();
        pressAndLetGoB();
    } else {
        // The step below waits in the pause until B; what the player does
        // meanwhile comes from another thread, as from a real hand.
        const bool letGoNow = c.letGo == LetGo::duringThePause;
        player = std::thread([control = c.control, letGoNow] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            if (letGoNow) {
                setControl(control, false);
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
            }
            virtualPadButton("b", 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            virtualPadButton("b", 0);
        });
    }
    ASSERT_EQ(battle->step(), 1);
    if (player.joinable()) {
        player.join();
    }
    if (c.letGo == LetGo::afterThePause) {
        EXPECT_EQ(requests(), holding) << "a control held through the pause was let go by it";
        ASSERT_EQ(setControl(c.control, false), 0);
    }
    stepUntil([&] { return requests() == atRest; }, 30);
    EXPECT_EQ(requests(), atRest) << c.name << " stayed on after it was let go";
    // Nor does it come back by itself.
    stepUntil([] { return false; }, 10);
    EXPECT_EQ(requests(), atRest);
}

INSTANTIATE_TEST_SUITE_P(
    VirtualPad, PadPauseTest,
    ::testing::Values(PadPauseCase{"aQueued", aButton, LetGo::beforeThePauseReadsIt},
                      PadPauseCase{"aDuring", aButton, LetGo::duringThePause},
                      PadPauseCase{"aAfter", aButton, LetGo::afterThePause},
                      PadPauseCase{"triggerDuring", rightTrigger, LetGo::duringThePause},
                      PadPauseCase{"dpadRightDuring", dpadRight, LetGo::duringThePause},
                      PadPauseCase{"dpadRightAfter", dpadRight, LetGo::afterThePause},
                      PadPauseCase{"stickLeftQueued", stickLeft, LetGo::beforeThePauseReadsIt},
                      PadPauseCase{"stickUpDuring", stickUp, LetGo::duringThePause},
                      PadPauseCase{"stickUpAfter", stickUp, LetGo::afterThePause}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Keys behind a flood ---------------------------------------------------

using Key = std::pair<const char*, bool>; // SDL 2's name, pressed

std::vector<Key> taps(const char* name, int count)
{
    std::vector<Key> keys;
    for (int i = 0; i < count; ++i) {
        keys.emplace_back(name, true);
        keys.emplace_back(name, false);
    }
    return keys;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct FloodCase {
    const char* name;
    std::vector<Key> burst; // all queued at once, after Right is held
    int frames;             // the frames after which `after` must hold
    Requests after;
};

void PrintTo(const FloodCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeyFloodTest : public HeldControlsTest, public ::testing::WithParamInterface<FloodCase> {
protected:
    void TearDown() override
    {
        for (const char* name : {"Up", "Left", "Right", "Space"}) {
            sdl2Key(name, 0);
        }
        HeldControlsTest::TearDown();
    }
};

TEST_P(KeyFloodTest, ARightLetGoStopsTheTurn)
{
    const FloodCase& c = GetParam();
    ASSERT_EQ(sdl2Key("Right", 1), 0) << sdl2KeyboardError();
    stepUntil([&] { return battle->turn == 1; }, 10);
    ASSERT_EQ(battle->turn, 1);
    for (const auto& [name, pressed] : c.burst) {
        ASSERT_EQ(sdl2Key(name, pressed), 0) << sdl2KeyboardError();
    }
    for (int frame = 0; frame < c.frames; ++frame) {
        ASSERT_EQ(battle->step(), 1);
    }
    EXPECT_EQ(requests(), c.after);
}

const FloodCase floodCases[] = {
    // Presses of keys a wave ignores hold up no release behind them.
    {"behindTwoHundredIgnoredKeys",
     taps("A", 200) + std::vector<Key>{{"Right", false}},
     3,
     {0, 0, false}},
    // Space counts, so each of its taps still takes a frame, and the release
    // SDL 1.2's full queue dropped comes once they are read.
    {"behindTwoHundredSpaceTaps",
     taps("Space", 200) + std::vector<Key>{{"Right", false}},
     140,
     {0, 0, false}},
    // Left pressed before Right is let go: the release may not jump the
    // press, or the tank would turn left where it must stop.
    {"releaseAfterAPressKeepsItsPlace",
     {{"Up", true}, {"Left", true}, {"Right", false}},
     6,
     {Battle::forwardThrottle, 0, false}},
};

// Every key event the poll gives over `polls` polls, as "+275 -275".
std::string pollKeys(int polls)
{
    std::string keys;
    for (int i = 0; i < polls; ++i) {
        SDL_Event event{};
        if (pollPlayerEvent(event) == 1 && (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)) {
            keys += (keys.empty() ? "" : " ") + std::string(event.type == SDL_KEYDOWN ? "+" : "-") +
                    std::to_string(event.key.keysym.sym);
        }
    }
    return keys;
}

TEST_F(KeyFloodTest, AReleaseComesOnceWhereverItWas)
{
    const struct {
        std::vector<Key> burst;
        const char* keys; // what the poll gives for it, in its order
    } cases[] = {
        {{{"Right", false}}, "-275"},
        // Handed on ahead of the keys that change nothing; the queued one
        // is then the same release, and is not given again.
        {taps("A", 2) + std::vector<Key>{{"Right", false}, {"A", true}},
         "-275 +97 -97 +97 -97 +97"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(sdl2Key("Right", 1), 0) << sdl2KeyboardError();
        ASSERT_EQ(pollKeys(5), "+275");
        for (const auto& [name, pressed] : c.burst) {
            ASSERT_EQ(sdl2Key(name, pressed), 0);
        }
        EXPECT_EQ(pollKeys(12), c.keys);
        sdl2Key("A", 0);
        pollKeys(3);
    }
}

INSTANTIATE_TEST_SUITE_P(Keyboard, KeyFloodTest, ::testing::ValuesIn(floodCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
