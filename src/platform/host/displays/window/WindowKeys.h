#pragma once
// Internal to the window display module (and its tests).
// What the window's keyboard events mean to the machine, as a PC keyboard
// would give them. Typed characters come from SDL's text input (so Shift and
// the keyboard layout count); keys without a character come from key-downs.
// A key never gives both.
#include <SDL_keyboard.h>

#include <vector>

#include "platform/host/pc/Keys.h"

namespace host {

struct WindowInput {
  enum class Kind : uint8_t { Nothing, Key, ToggleFullscreen };
  Kind kind = Kind::Nothing;
  KeyEvent key{};
};

// A key-down (or one of its repeats) with the modifiers held.
WindowInput TranslateKeyDown(SDL_Keycode sym, uint16_t modifiers);

// The characters of a text-input event (UTF-8) in the PC's code page 437;
// characters it lacks are dropped, and so is everything typed with Alt.
void TranslateText(const char* utf8, uint16_t modifiers, std::vector<KeyEvent>& out);

}  // namespace host
