// A pad in a real wave and its pause, its events pushed as SDL 1.2 would
// queue them: the stick drives, A fires, Start pauses, Back ends the battle,
// and the comfort keys leave the wave alone.

#include "assets/Audio.h"
#include "battle/BattleFixture.h"
#include "input/KeyEvent.h"
#include "input/PlayerInput.h"
#include "support/Events.h"

#include <gtest/gtest.h>

using namespace battle_testing;
using events::padAxis;
using events::padButton;
using namespace padLayout;

namespace {

// Feeds joystick and key events into SDL's queue, runs frames with step(), and checks the
// throttle, turn and fire requests that come out. Each test starts with a wave of one parked enemy
// and the pad set to its battle meaning.
class PadInWaveTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        setPadMeaning(PadMeaning::battle);
        startWave(1);
        parkFirstEnemy();
    }

    void TearDown() override
    {
        // The pad's meaning outlives the fixture, so it is put back here for whatever test runs
        // next.
        setPadMeaning(PadMeaning::screens);
        BattleTest::TearDown();
    }

    static void push(const SDL_Event& event)
    {
        // SDL_PushEvent takes a non-const pointer, so a copy lets callers pass temporaries.
        SDL_Event copy = event;
        SDL_PushEvent(&copy);
    }
};

TEST_F(PadInWaveTest, StickDrivesAndAFiresAsTheirKeysDo)
{
    // SDL's vertical axis is negative upwards, so -32768 is the stick pushed fully forward.
    push(padAxis(leftStickY, -32768));
    ASSERT_EQ(battle->step(), 1);
    EXPECT_EQ(battle->throttle, Battle::forwardThrottle);
    push(padAxis(leftStickX, 32767));
    battle->step();
    EXPECT_EQ(battle->turn, 1);
    push(padButton(buttonA, true));
    battle->step();
    EXPECT_TRUE(battle->fire);
    push(padAxis(leftStickY, 0));
    push(padAxis(leftStickX, 0));
    push(padButton(buttonA, false));
    // Three releases are queued, so three frames leave one for each.
    stepFrames(3);
    EXPECT_EQ(battle->throttle, 0);
    EXPECT_EQ(battle->turn, 0);
    EXPECT_FALSE(battle->fire);
}

TEST_F(PadInWaveTest, StartPausesAndAResumesFiring)
{
    // The pause waits inside step() on this same thread, so the press that ends it must be queued
    // beforehand.
    push(padButton(buttonStart, true));
    push(padButton(buttonStart, false));
    push(padButton(buttonA, true));
    ASSERT_EQ(battle->step(), 1);
    EXPECT_TRUE(battle->fire)
        << "A, the space of the pad, did not start firing as it ended the pause";
    SDL_Event left;
    EXPECT_FALSE(nextEvent(left));
}

TEST_F(PadInWaveTest, BackEndsTheBattleAsEscape)
{
    push(padButton(buttonBack, true));
    EXPECT_EQ(battle->step(), 0);
    EXPECT_TRUE(battle->isOver());
}

TEST_F(PadInWaveTest, ComfortKeysLeaveTheWaveAlone)
{
    push(keyEvent(SDLK_UP, true));
    battle->step();
    const float y = battle->player->y;
    for (SDLKey comfort : {SDLK_m, SDLK_MINUS, SDLK_KP_PLUS}) {
        push(keyEvent(comfort, true));
        push(keyEvent(comfort, false));
    }
    push(keyEvent(SDLK_m, true));
    ASSERT_EQ(battle->step(), 1);
    EXPECT_EQ(battle->throttle, Battle::forwardThrottle);
    // One frame forward lowers y by 3, even with seven comfort key events queued ahead of it.
    EXPECT_FLOAT_EQ(battle->player->y, y - 3.0f) << "the frame did not run";
    changeVolume(volumeSteps);
}

} // namespace
