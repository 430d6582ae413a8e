#pragma once

#include "assets/ScreenGeometry.h"
#include "shell/HallOfFame.h"

#include <SDL.h>

#include <functional>
#include <memory>

class Battle;
class Font;
class FramePacer;
struct CommandLine;

extern int screenWidth;
extern int screenHeight;
extern int screenDepth;

// The battlefield is shown above this strip (assets/ScreenGeometry.h).
using screenGeometry::panelStrip;

// The closing screen's last line and where it is drawn; the Hall of Fame
// screen that may follow it ends the game with the same words in the same
// place.
inline constexpr const char* quitPrompt = "Press Any Key To Quit";
inline constexpr int quitPromptY = 550;

// Starts video (and audio when it can), opens the window (scaled to the
// desktop, or in full screen, as the options ask) and starts the music. Ends
// the program with status 1 when the video cannot start or its mode cannot be
// set.
// Without options: the window the design opens, as the tools use it.
SDL_Surface* startUp(const CommandLine& options);
SDL_Surface* startUp();

// Shows the title picture with its prompt and waits for a key. A first event
// that is a key press starts the battle whatever the key; a later Escape or a
// quit event ends the program with status 1. Returns the title font, white at
// half opacity, which the closing screens use too.
std::unique_ptr<Font> showTitle(SDL_Surface* screen);

// Runs the waves of 10, 15, 20, 25 and 30 enemies until the last is cleared,
// the player's tank is destroyed or the player quits. Returns true after a
// quit. `beforeStep`, when given, runs before every frame's step: the tests
// and the soak script their input through it.
bool runWaves(SDL_Surface* screen, SDL_Surface* plate, Battle& battle, FramePacer& pacer,
              const std::function<void(Battle&)>& beforeStep = {});

// The wave the battle ended in (1 to 5), or HallEntry::victoryWave once the
// fifth is cleared, as the hall of fame keeps it; read after runWaves.
int waveReached(const Battle& battle, bool quitRequested);

// The victory or defeat picture for three seconds (not after a quit), then
// the score, the rank (and "Recruit" under them for the gentler battle) and a
// key wait.
void showClosing(SDL_Surface* screen, const Font& titleFont, Battle& battle, bool quitRequested,
                 Difficulty difficulty = Difficulty::standard);

// The whole run from start-up to the closing key (and the Hall of Fame
// screen after it, for a battle that entered the table); returns the exit
// status.
int runGame(const CommandLine& options);
