// What the page (web/site/page.js) needs of SDL 1.2 to hand the game its
// keys and its focus: the key codes of the keys a browser names by position
// (KeyboardEvent.code), the Alt modifier bits and the input focus flag. They
// come from the very SDL 1.2 headers the game is compiled against, so the
// page never carries a copy that could drift from them.

#include "WebSdl.h"

#include <emscripten.h>

namespace {

struct PageKey {
    const char* code;
    SDLKey sym;
};

constexpr PageKey pageKeys[] = {
    {"Backspace", SDLK_BACKSPACE},
    {"Tab", SDLK_TAB},
    {"Enter", SDLK_RETURN},
    {"Pause", SDLK_PAUSE},
    {"Escape", SDLK_ESCAPE},
    {"Space", SDLK_SPACE},
    {"Delete", SDLK_DELETE},
    {"Numpad0", SDLK_KP0},
    {"Numpad1", SDLK_KP1},
    {"Numpad2", SDLK_KP2},
    {"Numpad3", SDLK_KP3},
    {"Numpad4", SDLK_KP4},
    {"Numpad5", SDLK_KP5},
    {"Numpad6", SDLK_KP6},
    {"Numpad7", SDLK_KP7},
    {"Numpad8", SDLK_KP8},
    {"Numpad9", SDLK_KP9},
    {"NumpadDecimal", SDLK_KP_PERIOD},
    {"NumpadDivide", SDLK_KP_DIVIDE},
    {"NumpadMultiply", SDLK_KP_MULTIPLY},
    {"NumpadSubtract", SDLK_KP_MINUS},
    {"NumpadAdd", SDLK_KP_PLUS},
    {"NumpadEnter", SDLK_KP_ENTER},
    {"NumpadEqual", SDLK_KP_EQUALS},
    {"ArrowUp", SDLK_UP},
    {"ArrowDown", SDLK_DOWN},
    {"ArrowRight", SDLK_RIGHT},
    {"ArrowLeft", SDLK_LEFT},
    {"Insert", SDLK_INSERT},
    {"Home", SDLK_HOME},
    {"End", SDLK_END},
    {"PageUp", SDLK_PAGEUP},
    {"PageDown", SDLK_PAGEDOWN},
    {"F1", SDLK_F1},
    {"F2", SDLK_F2},
    {"F3", SDLK_F3},
    {"F4", SDLK_F4},
    {"F5", SDLK_F5},
    {"F6", SDLK_F6},
    {"F7", SDLK_F7},
    {"F8", SDLK_F8},
    {"F9", SDLK_F9},
    {"F10", SDLK_F10},
    {"F11", SDLK_F11},
    {"F12", SDLK_F12},
    {"F13", SDLK_F13},
    {"F14", SDLK_F14},
    {"F15", SDLK_F15},
    {"NumLock", SDLK_NUMLOCK},
    {"CapsLock", SDLK_CAPSLOCK},
    {"ScrollLock", SDLK_SCROLLOCK},
    {"ShiftRight", SDLK_RSHIFT},
    {"ShiftLeft", SDLK_LSHIFT},
    {"ControlRight", SDLK_RCTRL},
    {"ControlLeft", SDLK_LCTRL},
    {"AltRight", SDLK_RALT},
    {"AltLeft", SDLK_LALT},
    {"MetaRight", SDLK_RMETA},
    {"MetaLeft", SDLK_LMETA},
    {"PrintScreen", SDLK_PRINT},
    {"ContextMenu", SDLK_MENU},
};

} // namespace

// JavaScript inside: clang-format would take it for C++.
// clang-format off
EM_JS(void, vorthanePageKey, (const char* code, int sym), {
    Module['sdl'] = Module['sdl'] || {keys : {}};
    Module['sdl'].keys[UTF8ToString(code)] = sym;
});

EM_JS(void, vorthanePageFlags, (int leftAlt, int rightAlt, int inputFocus, int pause), {
    Module['sdl'] = Module['sdl'] || {keys : {}};
    Module['sdl'].leftAlt = leftAlt;
    Module['sdl'].rightAlt = rightAlt;
    Module['sdl'].inputFocus = inputFocus;
    Module['sdl'].pause = pause;
});
// clang-format on

void publishPageConstants()
{
    for (const PageKey& key : pageKeys) {
        vorthanePageKey(key.code, key.sym);
    }
    vorthanePageFlags(KMOD_LALT, KMOD_RALT, SDL_APPINPUTFOCUS, SDLK_PAUSE);
}
