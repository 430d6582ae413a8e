// A pad SDL knows, made inside SDL 2 (its virtual joystick, in the library
// sdl12-compat loads), read through sdl12-compat's game controller layout
// and the game's input step: each control of the pad gives the keys it
// stands for, and a pad plugged in while the game runs is found by the next
// wait for a key.

#include "input/PlayerInput.h"

#include "input/KeyWait.h"
#include "support/TestSupport.h"
#include "support/VirtualPad.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Read when SDL starts, as the desktop host sets it before then.
const bool controllerLayout = setenv("SDL12COMPAT_USE_GAME_CONTROLLERS", "1", 1) == 0;

std::string describeKey(const SDL_Event& event)
{
    const char* names[] = {"Up", "Down", "Right", "Left"};
    const int sym = event.key.keysym.sym;
    std::string name = std::to_string(sym);
    if (sym >= SDLK_UP && sym <= SDLK_LEFT) {
        name = names[sym - SDLK_UP];
    } else if (sym == SDLK_SPACE) {
        name = "Space";
    } else if (sym == SDLK_PAUSE) {
        name = "Pause";
    } else if (sym == SDLK_ESCAPE) {
        name = "Escape";
    } else if (sym == SDLK_RETURN) {
        name = "Return";
    }
    return (event.type == SDL_KEYDOWN ? "+" : "-") + name;
}

// What the game's input step gives within a short while: SDL 2 takes the
// pad's state when the events are pumped.
std::string readKeys()
{
    std::string keys;
    Uint32 quietSince = SDL_GetTicks();
    const Uint32 start = quietSince;
    while (SDL_GetTicks() - quietSince < 60 && SDL_GetTicks() - start < 2000) {
        SDL_Event event{};
        if (pollPlayerEvent(event) == 0) {
            SDL_Delay(5);
            continue;
        }
        quietSince = SDL_GetTicks();
        if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) {
            continue;
        }
        keys += (keys.empty() ? "" : " ") + describeKey(event);
    }
    return keys;
}

struct Control {
    bool axis;
    const char* name; // SDL 2's name of the button or axis
    int value;        // pressed (1) or not for a button; the axis's value
};

struct PadCase {
    const char* name;
    PadMeaning meaning;
    std::vector<std::pair<Control, const char*>> steps; // a change and its keys
};

void PrintTo(const PadCase& c, std::ostream* out)
{
    *out << c.name;
}

constexpr Control button(const char* name, bool pressed)
{
    return Control{false, name, pressed ? 1 : 0};
}

constexpr Control axis(const char* name, int value)
{
    return Control{true, name, value};
}

const PadCase padCases[] = {
    {"LeftStickTurnsAndDrivesPastItsDeadZone",
     PadMeaning::battle,
     {{axis("leftx", -6000), ""},
      {axis("leftx", -30000), "+Left"},
      {axis("leftx", 30000), "-Left +Right"},
      {axis("leftx", 0), "-Right"},
      {axis("lefty", -30000), "+Up"},
      {axis("lefty", 30000), "-Up +Down"},
      {axis("lefty", 0), "-Down"}}},
    {"DpadIsTheArrows",
     PadMeaning::battle,
     {{button("dpup", true), "+Up"},
      {button("dpup", false), "-Up"},
      {button("dpdown", true), "+Down"},
      {button("dpdown", false), "-Down"},
      {button("dpleft", true), "+Left"},
      {button("dpleft", false), "-Left"},
      {button("dpright", true), "+Right"},
      {button("dpright", false), "-Right"}}},
    {"AAndTheRightTriggerFire",
     PadMeaning::battle,
     {{button("a", true), "+Space"},
      {button("a", false), "-Space"},
      {axis("righttrigger", 32767), "+Space"},
      {axis("righttrigger", -32768), "-Space"}}},
    {"StartIsPauseBackIsEscape",
     PadMeaning::battle,
     {{button("start", true), "+Pause"},
      {button("start", false), "-Pause"},
      {button("back", true), "+Escape"},
      {button("back", false), "-Escape"}}},
    {"OtherControlsInAWave",
     PadMeaning::battle,
     {{button("b", true), "+Return"},
      {button("b", false), "-Return"},
      {axis("rightx", 32767), ""},
      {axis("rightx", 0), ""},
      {axis("lefttrigger", 32767), ""},
      {axis("lefttrigger", -32768), ""}}},
    {"OnTheScreensEveryButtonIsAnyKey",
     PadMeaning::screens,
     {{button("back", true), "+Return"},
      {button("back", false), "-Return"},
      {button("y", true), "+Return"},
      {button("y", false), "-Return"},
      {axis("leftx", -30000), ""},
      {axis("leftx", 0), ""}}},
};

class PadTest : public ::testing::TestWithParam<PadCase> {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(controllerLayout);
        testing_support::startVideo();
        // SDL 1.2 lists its pads only as its joystick part starts: this
        // pad comes after, as one plugged in during the game would.
        findPads();
        ASSERT_EQ(SDL_NumJoysticks(), 0) << "a pad of the machine's own is plugged in";
        ASSERT_EQ(virtualPadAttach(), 0) << virtualPadError();
        ASSERT_EQ(SDL_NumJoysticks(), 0);
        // The next wait for a key finds it.
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        waitForKey(key);
        ASSERT_EQ(SDL_NumJoysticks(), 1) << "the wait for a key did not find the new pad";
        readKeys();
    }

    static void TearDownTestSuite() { virtualPadDetach(); }
};

TEST_P(PadTest, EachControlIsItsKeys)
{
    const PadCase& c = GetParam();
    setPadMeaning(c.meaning);
    int step = 0;
    for (const auto& [control, keys] : c.steps) {
        ++step;
        ASSERT_EQ(control.axis ? virtualPadAxis(control.name, control.value)
                               : virtualPadButton(control.name, control.value),
                  0)
            << control.name;
        EXPECT_EQ(readKeys(), keys)
            << "step " << step << ": " << control.name << " " << control.value;
    }
    setPadMeaning(PadMeaning::screens);
}

INSTANTIATE_TEST_SUITE_P(VirtualPad, PadTest, ::testing::ValuesIn(padCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
