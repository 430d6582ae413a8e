#pragma once

#include "battle/BattleRules.h"
#include "battlefield/Layout.h"
#include "battlefield/Viewport.h"
#include "text/Font.h"
#include "vehicles/Enemy.h"
#include "vehicles/Vehicle.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>

// Written by the entry, read by the battle: the number of enemy slots in the
// current wave (at most 30 whenever a Battle operation runs; 31 only tells the
// entry's wave loop that the player quit), the whole seconds of library time
// when the wave started, and the steel plate's height.
extern int enemyCount;
extern unsigned int waveStartSeconds;
extern int plateHeight;

// The whole battle, from the first wave to the last: the battlefield and its
// view, the player's tank, thirty enemy slots, the keys held, the score and
// the status panel. Built once after the title screen, torn down once at the
// end; teardown is the program's single clean-up point.
//
// One class over several files, one job each: Battle.cpp (construction,
// waves, queries, teardown), BattleFrame.cpp (the step, the road rule and
// the passes), BattleKeys.cpp (the keys, read from input/KeyTable.h, the
// screenshot and the pause), BattlePanel.cpp (the status panel) and
// BattlePriming.cpp (the blits made ahead of the first frame).
class Battle {
public:
    static constexpr int enemySlots = 30;
    static constexpr int battlefieldWidth = battlefieldLayout::width;
    static constexpr int battlefieldHeight = battlefieldLayout::height;
    // What the up and down keys set the throttle to while held.
    static constexpr int forwardThrottle = 3;
    static constexpr int reverseThrottle = -2;

    // The sprite sets must be loaded: the vehicles take their frames from them.
    Battle(SDL_Surface* screen, const SDL_Rect& viewArea);

    // Sets up a wave of enemyCount enemies: repaints the battlefield, spawns
    // the player at the middle of the screen, places the enemies at random
    // (x drawn before y; drawn again while nearer the spawn than the rules'
    // clearance) and prepares the panel from the plate on the screen.
    void startWave();

    // One frame. Returns 0 when the player quit (Escape or closing the
    // window), before anything moved; 1 otherwise. Sets `over` when the wave
    // has ended in any way. Its one event is read through pollPlayerEvent
    // (input/PlayerInput.h): a pad's buttons come as their keys, and the
    // full screen and volume keys are answered there and never reach it.
    std::int32_t step();

    std::int32_t enemiesLeft() const;
    std::int32_t playerHealth() const { return player->getHealth(); }
    bool isOver() const { return over; }
    std::int32_t getScore() const { return score; }

    // Releases the fonts, surfaces and vehicles of the battle and the shared
    // sprite sets, sounds and music. Nothing of the battle may be used after.
    void teardown();

    // The passes of a frame, in the order step runs them.
    void erase();
    void update();
    void resolveHits();
    void draw();

    void preparePanel();
    void drawPanel();

    // The damage the player's tank takes for a hit of `damage` under the
    // rules: all of it on the game's own.
    std::int32_t playerLoss(std::int32_t damage);

    Viewport view;
    std::unique_ptr<Vehicle> player;
    std::array<std::unique_ptr<Enemy>, enemySlots> enemies;
    std::unique_ptr<Font> font;
    bool over = false;
    std::int32_t throttle = 0;
    std::int32_t turn = 0;
    bool fire = false;
    std::int32_t score = 0;
    // The game's own unless the player chose Recruit; set before a wave starts.
    BattleRules rules = rulesOf(Difficulty::standard);
    // Frames of the current wave so far: the rules' grace counts them.
    std::int32_t waveFrame = 0;
    // Hundredths of damage the rules let off that the next hit adds to.
    std::int32_t lossCarry = 0;
    SDL_Surface* screen;
    SDL_Surface* battlefield = nullptr;
    SDL_Surface* panelBackground = nullptr;
    SDL_Event event{};
    SDL_Rect viewArea;

private:
    void primeBlits();
    // false when the key ends the battle (KeyAction::quit).
    bool pressKey(SDLKey key);
    void releaseKey(SDLKey key);
    void applyRoadRule();
    void saveScreenshot();
    // A wave left alone by a player who switched to another window or
    // minimised this one waits in the pause, as if Pause had been pressed.
    static bool lostKeyboard(const SDL_ActiveEvent& change);
    void pause();
    std::uint32_t pointsForHit(const Enemy& enemy) const;
    // Whether a placement's corner lies nearer the spawn than the rules allow.
    bool tooNearSpawn(int x, int y, const SDL_Rect& spawn) const;
    SDL_Rect panelArea() const;
    SDL_Rect healthBar() const;
};
