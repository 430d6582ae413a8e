// The step every read of input goes through: a pad's events as keys (the
// mapping, event by event), the comfort keys answered and never passed on,
// and Alt held back for Alt+Enter. (A pad in a real wave and its pause is
// tested with the battle.)

#include "input/PlayerInput.h"

#include "assets/Audio.h"
#include "platform/Host.h"
#include "support/Events.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using events::padAxis;
using events::padButton;
using events::padHat;

namespace {

// The game's own key events.
SDL_Event key(SDLKey sym, bool pressed, SDLMod mod = KMOD_NONE)
{
    return keyEvent(sym, pressed, mod);
}

// Keys without a name here come out as their number, so the cases expect "+97" for SDLK_a or
// "+303" for the right Shift. A name added here changes the text those cases must expect.
std::string keyName(SDLKey sym)
{
    switch (sym) {
    case SDLK_UP:
        return "Up";
    case SDLK_DOWN:
        return "Down";
    case SDLK_LEFT:
        return "Left";
    case SDLK_RIGHT:
        return "Right";
    case SDLK_SPACE:
        return "Space";
    case SDLK_PAUSE:
        return "Pause";
    case SDLK_ESCAPE:
        return "Escape";
    case SDLK_RETURN:
        return "Return";
    case SDLK_LALT:
        return "LAlt";
    default:
        return std::to_string(static_cast<int>(sym));
    }
}

// "+Up -Left" for a press of Up and a release of Left; other events by type.
std::string describe(const std::vector<SDL_Event>& list)
{
    // An empty list gives an empty string, which is how a case says that an event stands for no
    // key.
    std::string text;
    for (const SDL_Event& event : list) {
        if (!text.empty()) {
            text += ' ';
        }
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            // A key event says press or release twice, in its type and in its state. The check
            // here holds the two together for each key event described, so the rows need not
            // mention it.
            EXPECT_EQ(event.key.state, event.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED);
            text += (event.type == SDL_KEYDOWN ? "+" : "-") + keyName(event.key.keysym.sym);
        } else {
            // The number is SDL 1.2's own: in the expected texts, 1 is SDL_ACTIVEEVENT, 4 is mouse
            // motion and 12 is SDL_QUIT.
            text += "type " + std::to_string(static_cast<int>(event.type));
        }
    }
    return text;
}

// --- The pad mapping, event by event ---------------------------------------

struct PadStep {
    SDL_Event event;
    // Just the changes this step brings, in the order they come out. A control that moves on while
    // its key stays down gives an empty string.
    const char* keys; // what it stands for
};

// The steps run in order on one mapping, so what a step gives depends on what the steps before it
// left held.
struct PadCase {
    const char* name;
    PadMeaning meaning;
    std::vector<PadStep> steps;
};

// GoogleTest finds this function through the type's namespace and prints the case by its name;
// without it, a failure would show the struct's raw bytes.
void PrintTo(const PadCase& c, std::ostream* out)
{
    *out << c.name;
}

// Taken from the mapping itself, so the edge cases move with it: zone - 1 is still at rest and
// zone presses. The fixed values in the rows do not move: 9000 must stay inside the zone and 20000
// must reach it.
constexpr int zone = PadMapping::deadZone;
using namespace padLayout;

// Releases come before presses: a hat swung from right-up to left-down gives "-Up -Right +Down
// +Left". Controls that share an arrow or Space hold it together: the stick presses Left, the
// d-pad then adds nothing, centring the stick releases nothing, and letting go of the d-pad gives
// "-Left". Return is not shared that way: buttons 9 and 5 pressed one after the other give
// "+Return" each.
const PadCase padCases[] = {
    {"RestingStickDoesNothing",
     PadMeaning::battle,
     {{padAxis(leftStickX, 9000), ""},
      {padAxis(leftStickX, -(zone - 1)), ""},
      {padAxis(leftStickY, zone - 1), ""},
      {padAxis(leftStickY, -3000), ""}}},
    {"StickLeftAtTheDeadZonesEdgeAndBack",
     PadMeaning::battle,
     {{padAxis(leftStickX, -zone), "+Left"},
      {padAxis(leftStickX, -32768), ""},
      {padAxis(leftStickX, -(zone - 1)), "-Left"}}},
    {"StickThrownAcrossLetsGoThenTakesHold",
     PadMeaning::battle,
     {{padAxis(leftStickX, -30000), "+Left"},
      {padAxis(leftStickX, 30000), "-Left +Right"},
      {padAxis(leftStickX, 0), "-Right"}}},
    {"StickForwardAndBack",
     PadMeaning::battle,
     {{padAxis(leftStickY, -20000), "+Up"},
      {padAxis(leftStickY, 25000), "-Up +Down"},
      {padAxis(leftStickY, 100), "-Down"}}},
    {"StickDiagonalDrivesAndTurns",
     PadMeaning::battle,
     {{padAxis(leftStickX, 30000), "+Right"},
      {padAxis(leftStickY, -30000), "+Up"},
      {padAxis(leftStickX, 0), "-Right"},
      {padAxis(leftStickY, 0), "-Up"}}},
    {"DpadIsTheArrows",
     PadMeaning::battle,
     {{padButton(dpadUp, true), "+Up"},
      {padButton(dpadLeft, true), "+Left"},
      {padButton(dpadUp, false), "-Up"},
      {padButton(dpadLeft, false), "-Left"},
      {padButton(dpadDown, true), "+Down"},
      {padButton(dpadRight, true), "+Right"},
      {padButton(dpadDown, false), "-Down"},
      {padButton(dpadRight, false), "-Right"}}},
    {"StickAndDpadHoldOneArrowTogether",
     PadMeaning::battle,
     {{padAxis(leftStickX, -30000), "+Left"},
      {padButton(dpadLeft, true), ""},
      {padAxis(leftStickX, 0), ""},
      {padButton(dpadLeft, false), "-Left"}}},
    {"AFires",
     PadMeaning::battle,
     {{padButton(buttonA, true), "+Space"}, {padButton(buttonA, false), "-Space"}}},
    {"RightTriggerFiresPastHalfway",
     PadMeaning::battle,
     {{padAxis(rightTrigger, zone - 1), ""},
      {padAxis(rightTrigger, zone), "+Space"},
      {padAxis(rightTrigger, 32767), ""},
      {padAxis(rightTrigger, 0), "-Space"}}},
    {"AAndTriggerHoldFireTogether",
     PadMeaning::battle,
     {{padButton(buttonA, true), "+Space"},
      {padAxis(rightTrigger, 32767), ""},
      {padButton(buttonA, false), ""},
      {padAxis(rightTrigger, 0), "-Space"}}},
    {"StartIsPauseBackIsEscape",
     PadMeaning::battle,
     {{padButton(buttonStart, true), "+Pause"},
      {padButton(buttonStart, false), "-Pause"},
      {padButton(buttonBack, true), "+Escape"},
      {padButton(buttonBack, false), "-Escape"}}},
    {"OtherButtonsAreAKeyTheWaveIgnores",
     PadMeaning::battle,
     {{padButton(1, true), "+Return"},
      {padButton(1, false), "-Return"},
      {padButton(9, true), "+Return"},
      {padButton(5, true), "+Return"}}},
    {"RightStickAndLeftTriggerDoNothing",
     PadMeaning::battle,
     {{padAxis(2, -32768), ""}, {padAxis(3, 32767), ""}, {padAxis(4, 32767), ""}}},
    {"HatIsTheArrowsToo",
     PadMeaning::battle,
     {{padHat(SDL_HAT_RIGHTUP), "+Up +Right"},
      {padHat(SDL_HAT_LEFTDOWN), "-Up -Right +Down +Left"},
      {padHat(SDL_HAT_CENTERED), "-Down -Left"}}},
    {"OnTheScreensEveryButtonIsAnyKey",
     PadMeaning::screens,
     {{padButton(buttonBack, true), "+Return"},
      {padButton(buttonBack, false), "-Return"},
      {padButton(buttonStart, true), "+Return"},
      {padButton(buttonA, true), "+Return"},
      {padButton(dpadLeft, true), "+Return"}}},
    {"OnTheScreensSticksTriggersAndHatsAreNoKey",
     PadMeaning::screens,
     {{padAxis(leftStickX, -32768), ""},
      {padAxis(rightTrigger, 32767), ""},
      {padHat(SDL_HAT_UP), ""}}},
    {"KeyboardAndOtherEventsAreNotAPads",
     PadMeaning::battle,
     {{key(SDLK_UP, true), ""}, {events::mouseMotion(), ""}}},
};

class PadMappingTest : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadMappingTest, StandsForTheKeys)
{
    const PadCase& c = GetParam();
    // The mapping remembers what is held, so each case gets a new one. Some rows end with buttons
    // still down, and those must not reach the next case.
    PadMapping mapping;
    int step = 0;
    for (const PadStep& s : c.steps) {
        ++step;
        // Room for the keys of one event. translate returns how many it wrote, and the entries
        // after those stay uninitialised, so nothing beyond count may be read.
        SDL_Event keys[PadMapping::mostKeys];
        const int count = mapping.translate(s.event, c.meaning, keys);
        // This has to stop the test rather than just record a failure, because the next line reads
        // from keys up to keys + count.
        ASSERT_LE(count, PadMapping::mostKeys);
        EXPECT_EQ(describe(std::vector<SDL_Event>(keys, keys + count)), s.keys) << "step " << step;
    }
}

// The case's name becomes part of the test's name, so names must be unique within the table and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Pads, PadMappingTest, ::testing::ValuesIn(padCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PadMappingListedAnewTest, LetsGoOfWhatNoPadHoldsAndOnlyThat)
{
    PadMapping mapping;
    // One array serves both calls. Each call writes from the front again, so the press of A is
    // already overwritten by the hat's key, and the two releases then replace that.
    SDL_Event keys[PadMapping::mostReleases];
    ASSERT_EQ(mapping.translate(padButton(buttonA, true), PadMeaning::battle, keys), 1);
    ASSERT_EQ(mapping.translate(padHat(SDL_HAT_LEFT), PadMeaning::battle, keys), 1);
    // No pad is left: both controls are let go of, once.
    ASSERT_EQ(mapping.letGoOfFreed(nullptr, 0, keys), 2);
    // The releases come in the mapping's order and not in the order of pressing: A went down
    // first, yet Left is let go of before Space.
    EXPECT_EQ(describe({keys[0], keys[1]}), "-Left -Space");
    EXPECT_EQ(mapping.letGoOfFreed(nullptr, 0, keys), 0);
    EXPECT_EQ(mapping.translate(padButton(buttonA, false), PadMeaning::battle, keys), 0)
        << "a release after the pads were listed anew released a key nobody held";
    // Letting go must also clear the mapping's memory of the button. If A still counted as held,
    // this press would add nothing and the count would be 0.
    ASSERT_EQ(mapping.translate(padButton(buttonA, true), PadMeaning::battle, keys), 1);
    EXPECT_EQ(describe({keys[0]}), "+Space");
}

// --- The poll: what the screens and the frame step get ---------------------

class PlayerInputTest : public ::testing::Test {
protected:
    // The video starts first because SDL's event queue depends on it. dropPendingInput keeps a
    // waiting quit, as the last test shows, so the queue itself is drained after it. The battle
    // meaning is needed for sticks and hats to give arrows.
    void SetUp() override
    {
        screen = testing_support::startVideo();
        dropPendingInput();
        events::drainQueue();
        setPadMeaning(PadMeaning::battle);
    }

    // The input step's state is shared by the whole program, so the meaning goes back to the
    // screens' one. A pad control still held is not covered here: a test that cares must send its
    // release.
    void TearDown() override
    {
        dropPendingInput();
        events::drainQueue();
        setPadMeaning(PadMeaning::screens);
    }

    // Reads until a poll returns 0. An event that is swallowed does not end the reading, and a pad
    // event that stands for two keys takes two polls.
    static std::vector<SDL_Event> readAll()
    {
        std::vector<SDL_Event> read;
        SDL_Event event{};
        while (pollPlayerEvent(event) != 0) {
            read.push_back(event);
        }
        return read;
    }

    // Looks at the flags of the surface kept by SetUp, so it sees a toggle only while that surface
    // remains the screen.
    bool fullscreen() const { return (screen->flags & SDL_FULLSCREEN) != 0; }

    SDL_Surface* screen = nullptr;
};

struct PollCase {
    const char* name;
    std::vector<SDL_Event> queued;
    const char* read;
    // Only odd or even matters to the check: two toggles expect the same screen as none.
    int fullscreenToggles;
    int volumeStepChange;
    bool muteToggled;
};

void PrintTo(const PollCase& c, std::ostream* out)
{
    *out << c.name;
}

// PlayerInputTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PollTest : public PlayerInputTest, public ::testing::WithParamInterface<PollCase> {};

// Volume changes are sums. In the second row three minus presses and two plus presses give -1, and
// the lone release of SDLK_PLUS counts for nothing. Mute works in pairs: M pressed twice in the
// first row leaves it as it was. Alt and Shift wait for what follows: a comfort key swallows them,
// another key lets them through ahead of itself.
const PollCase pollCases[] = {
    {"ComfortKeysAreNeverPassedOn",
     {key(SDLK_F11, true), key(SDLK_F11, false), key(SDLK_m, true), key(SDLK_m, false),
      key(SDLK_m, true), key(SDLK_m, false), key(SDLK_a, true)},
     "+97",
     1,
     0,
     false},
    {"MinusAndPlusOnBothKeyboards",
     {key(SDLK_MINUS, true), key(SDLK_MINUS, false), key(SDLK_KP_MINUS, true),
      key(SDLK_KP_MINUS, false), key(SDLK_KP_MINUS, true), key(SDLK_EQUALS, true),
      key(SDLK_PLUS, false), key(SDLK_KP_PLUS, true), key(SDLK_b, true)},
     "+98",
     0,
     -1,
     false},
    {"AltEnterTogglesAndNeitherKeyIsPassedOn",
     {key(SDLK_LALT, true), key(SDLK_RETURN, true, KMOD_LALT), key(SDLK_RETURN, false, KMOD_LALT),
      key(SDLK_LALT, false), key(SDLK_c, true)},
     "+99",
     1,
     0,
     false},
    {"KeypadEnterWithAltToo",
     {key(SDLK_RALT, true), key(SDLK_KP_ENTER, true, KMOD_RALT),
      key(SDLK_KP_ENTER, false, KMOD_RALT), key(SDLK_RALT, false)},
     "",
     1,
     0,
     false},
    {"AltAloneIsPassedOnWithItsRelease",
     {key(SDLK_LALT, true), key(SDLK_LALT, false)},
     "+LAlt -LAlt",
     0,
     0,
     false},
    {"AltBeforeAnotherKeyIsPassedOnFirst",
     {key(SDLK_LALT, true), key(SDLK_TAB, true, KMOD_LALT), key(SDLK_TAB, false)},
     "+LAlt +9 -9",
     0,
     0,
     false},
    {"AltTypedWithAComfortKeyVanishesToo",
     {key(SDLK_LALT, true), key(SDLK_m, true, KMOD_LALT), key(SDLK_m, false),
      key(SDLK_LALT, false)},
     "",
     0,
     0,
     true},
    {"ShiftTypedWithPlusVanishes",
     {key(SDLK_KP_MINUS, true), key(SDLK_KP_MINUS, true), key(SDLK_LSHIFT, true),
      key(SDLK_EQUALS, true, KMOD_LSHIFT), key(SDLK_EQUALS, false, KMOD_LSHIFT),
      key(SDLK_LSHIFT, false)},
     "",
     0,
     -1,
     false},
    {"ShiftBeforeALetterIsPassedOnFirst",
     {key(SDLK_RSHIFT, true), key(SDLK_a, true, KMOD_RSHIFT), key(SDLK_RSHIFT, false)},
     "+303 +97 -303",
     0,
     0,
     false},
    {"ShiftThenEnterIsNoFullScreen",
     {key(SDLK_LSHIFT, true), key(SDLK_RETURN, true, KMOD_LSHIFT)},
     "+304 +Return",
     0,
     0,
     false},
    {"EnterWithoutAltIsAKey",
     {key(SDLK_RETURN, true), key(SDLK_RETURN, false)},
     "+Return -Return",
     0,
     0,
     false},
    {"PadEventsComeAsKeysOneAtATime",
     {padAxis(leftStickX, -30000), padAxis(leftStickX, 30000), padAxis(leftStickX, 2000),
      padButton(buttonA, true)},
     "+Left -Left +Right -Right +Space",
     0,
     0,
     false},
    {"PadEventsThatStandForNothingAreSkipped",
     {padAxis(leftStickY, 1000), padAxis(3, 32767), key(SDLK_d, true)},
     "+100",
     0,
     0,
     false},
    {"OtherEventsPassUnchanged",
     {events::mouseMotion(), events::plainEvent(SDL_ACTIVEEVENT), events::plainEvent(SDL_QUIT)},
     "type 4 type 1 type 12",
     0,
     0,
     false},
};

TEST_P(PollTest, PassesOnWhatTheGameUnderstands)
{
    const PollCase& c = GetParam();
    const bool fullscreenBefore = fullscreen();
    const PlayerVolume volumeBefore = playerVolume();
    // The event is copied out of the const case because SDL_PushEvent takes a pointer to a
    // non-const event.
    for (SDL_Event event : c.queued) {
        SDL_PushEvent(&event);
    }
    // The reading has to come before the checks below, since the comfort keys are answered as they
    // are polled and not as they are pushed.
    EXPECT_EQ(describe(readAll()), c.read);
    EXPECT_EQ(fullscreen(), (fullscreenBefore != (c.fullscreenToggles % 2 == 1)));
    const PlayerVolume after = playerVolume();
    // Volume and mute are compared with their state before the case, so the result does not rest
    // on what an earlier case left.
    EXPECT_EQ(after.step - volumeBefore.step, c.volumeStepChange);
    EXPECT_EQ(after.muted != volumeBefore.muted, c.muteToggled);
    // Back to the whole volume for the next case.
    changeVolume(volumeSteps);
    // A row with one toggle leaves the screen switched, so it is switched back before the next
    // test.
    if (fullscreen() != fullscreenBefore) {
        toggleFullscreen();
    }
}

INSTANTIATE_TEST_SUITE_P(Events, PollTest, ::testing::ValuesIn(pollCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerInputTest, DroppingInputForgetsWaitingKeysAndAHeldAltButKeepsAQuit)
{
    for (SDL_Event event : {padHat(SDL_HAT_RIGHTUP), key(SDLK_LALT, true)}) {
        SDL_PushEvent(&event);
    }
    // The hat stands for Up and Right, but a poll gives one key. After this one Right is still
    // waiting, with the Alt press behind it.
    SDL_Event first{};
    ASSERT_EQ(pollPlayerEvent(first), 1);
    EXPECT_EQ(describe({first}), "+Up");
    // The quit goes in between the old input and a new key, so the drop must pick it out from
    // among keys on both sides.
    for (SDL_Event event : {events::plainEvent(SDL_QUIT), key(SDLK_x, true)}) {
        SDL_PushEvent(&event);
    }
    dropPendingInput();
    EXPECT_EQ(describe(readAll()), "type 12");
    // The hat is still held, though its keys were dropped: it is let go, so
    // the mapping is at rest for the next test.
    SDL_Event centred = padHat(SDL_HAT_CENTERED);
    SDL_PushEvent(&centred);
    // Right is released though its press was dropped before anyone read it: the mapping counted
    // both arrows as held once it had taken the hat's event.
    EXPECT_EQ(describe(readAll()), "-Up -Right");
}

} // namespace
