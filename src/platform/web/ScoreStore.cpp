// The hall of fame in the browser: the same text as the desktop's file, kept
// in the page's local storage (apart from the desktop's table). The page
// shows it on its end page (web/site/scores.js), where the name is edited.

#include "platform/Host.h"

#include <emscripten.h>

#include <string>
#include <vector>

// JavaScript inside: clang-format would take it for C++.
// clang-format off
// Storage can be refused (a private window, a full quota): the game then
// plays on with nothing kept.
// Copies at most size - 1 bytes of the stored text and its end into buffer.
EM_JS(void, vorthaneReadStored, (const char* key, char* buffer, int size), {
    var text = '';
    try {
        text = window.localStorage.getItem(UTF8ToString(key)) || '';
    } catch (e) {
        console.error('Could not read the scores: ' + e.message);
    }
    stringToUTF8(text.substring(0, size - 1), buffer, size);
});

EM_JS(int, vorthaneStore, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        console.error('Could not keep the scores: ' + e.message);
        return 0;
    }
});

EM_JS(void, vorthaneHallOfFame, (const char* rows, int place, int recruit), {
    Module['hallOfFame'] = {rows : UTF8ToString(rows), place : place, recruit : !!recruit};
});
// clang-format on

namespace {

// The keys the page reads too (web/site/scores.js).
constexpr const char* scoresKey = "vorthane.scores";
constexpr const char* nameKey = "vorthane.name";

std::string readStored(const char* key, std::size_t limit)
{
    // Room for limit + 1 bytes, so a longer text shows itself as longer.
    std::vector<char> buffer(limit + 2);
    vorthaneReadStored(key, buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

} // namespace

std::string readScores(std::size_t limit)
{
    return readStored(scoresKey, limit);
}

// The page runs one game at a time, and storage is written in one call: no
// other game can come between the read and the write.
bool updateScores(std::size_t limit, const std::function<std::string(const std::string&)>& change)
{
    const std::string text = change(readStored(scoresKey, limit));
    return text.empty() || vorthaneStore(scoresKey, text.c_str()) != 0;
}

PlayerNames playerNames()
{
    PlayerNames names;
    names.login = readStored(nameKey, 64);
    return names;
}

bool hallOfFameOnScreen()
{
    return false;
}

void announceHallOfFame(const std::string& rows, int place, bool recruit)
{
    vorthaneHallOfFame(rows.c_str(), place, recruit ? 1 : 0);
}
