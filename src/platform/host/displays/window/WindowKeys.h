#pragma once
// Internal to the window display module (and its tests).
// The window's keyboard events as host keys, and so as the PC's keys.
// Typed characters come from SDL's text input (so Shift and the keyboard
// layout count); keys without a character come from key-downs. A key never
// gives both.
#include <SDL_keyboard.h>

#include <optional>
#include <vector>

#include "platform/host/pc/PcKeys.h"

namespace host {

// A key-down (or one of its repeats) with the modifiers held, as a host key;
// it types nothing (its character comes as text).
std::optional<HostKey> WindowKeyOf(SDL_Keycode sym, uint16_t modifiers);

// The characters of a text-input event (UTF-8) as host keys that typed them.
void WindowTypedKeys(const char* utf8, uint16_t modifiers, std::vector<HostKey>& out);

struct WindowInput {
  enum class Kind : uint8_t { Nothing, Key, ToggleFullscreen };
  Kind kind = Kind::Nothing;
  KeyEvent key{};
};

// A key-down as the PC's key, or the window's own full-screen toggle.
WindowInput TranslateKeyDown(SDL_Keycode sym, uint16_t modifiers);

// A text-input event as the PC's keys; characters code page 437 lacks are
// dropped, and so is everything typed with Alt.
void TranslateText(const char* utf8, uint16_t modifiers, std::vector<KeyEvent>& out);

}  // namespace host
