#pragma once

#include "shell/HallOfFame.h"

#include <SDL.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

class Font;

// `name` as the Hall of Fame screen draws it in a column `width` pixels
// wide, in a font whose width of a text `measure` gives: whole when it
// fits, else cut and ended with "..." that fit with it; "" when not even
// the dots fit.
std::string fittedName(const std::string& name, int width,
                       const std::function<int(const char*)>& measure);

// A finished battle as the hall of fame keeps it, named and dated now: the
// player's name from the host, cut to fit ("Player" when there is none), and
// the local date of `now`.
HallEntry battleEntry(Difficulty difficulty, std::int32_t score, int wave, std::time_t now);

// Keeps the battle in the player's hall of fame when it enters: the host's
// text is read afresh and rewritten in one locked step, so a table another
// game changed meanwhile is kept too. Damaged lines are left out with one
// line on standard error. Returns the battle's place (0 for the best) and
// fills `table` with the table as kept, or -1 when the battle entered no
// table or the table could not be kept (the host has said why).
int keepBattle(const HallEntry& entry, HallOfFame& table);

// The table as the host keeps it now (damaged lines left out with one line
// on standard error).
HallOfFame keptHallOfFame();

// The Hall of Fame screen over the title's picture: the ten rows of the
// battle's difficulty with its own row marked, and "Press Any Key To Quit";
// then the closing screen's key wait (Escape or closing the window ends the
// program with status 1).
void showHallOfFame(SDL_Surface* screen, const Font& titleFont, const HallOfFame& table,
                    Difficulty difficulty, int place);

// `vorthane --scores`: both tables as text on standard output; returns 0.
int printScores();
