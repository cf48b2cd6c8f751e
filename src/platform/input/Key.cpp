// The key name table.
#include "platform/input/Key.h"

#include <array>
#include <cctype>

namespace tw {
namespace {

// Translates between keys and their names through one table indexed by the key's numeric value.
// KeyName indexes it directly, while KeyFromName searches it and then tries a few other spellings.
// The order must therefore match the Key enum, and a key added there needs its name at the same
// position.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "None",
    "Up",
    "Down",
    "Left",
    "Right",
    "Space",
    "Return",
    "Escape",
    "Tab",
    "Backspace",
    "Delete",
    "Insert",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "Pause",
    "LeftShift",
    "RightShift",
    "LeftControl",
    "RightControl",
    "LeftAlt",
    "RightAlt",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "Minus",
    "Equals",
    "Comma",
    "Period",
    "Slash",
    "Backslash",
    "Semicolon",
    "Quote",
    "LeftBracket",
    "RightBracket",
    "BackQuote",
    "Keypad0",
    "Keypad1",
    "Keypad2",
    "Keypad3",
    "Keypad4",
    "Keypad5",
    "Keypad6",
    "Keypad7",
    "Keypad8",
    "Keypad9",
    "KeypadEnter",
    "KeypadPlus",
    "KeypadMinus",
    "KeypadMultiply",
    "KeypadDivide",
    "KeypadPeriod",
};

// The casts matter: std::tolower is undefined for negative values, which a plain char can hold for
// bytes outside ASCII.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
  // Starts at 1 so that "None" is not accepted as a key and gives nullopt.
  for (int i = 1; i < kKeyCount; ++i)
    if (EqualsIgnoreCase(kNames[i], name)) return static_cast<Key>(i);
  // Common spellings of the same keys.
  if (EqualsIgnoreCase(name, "Enter")) return Key::Return;
  if (EqualsIgnoreCase(name, "Esc")) return Key::Escape;
  if (EqualsIgnoreCase(name, "UpArrow")) return Key::Up;
  if (EqualsIgnoreCase(name, "DownArrow")) return Key::Down;
  if (EqualsIgnoreCase(name, "LeftArrow")) return Key::Left;
  if (EqualsIgnoreCase(name, "RightArrow")) return Key::Right;
  // "Alpha7" gives Alpha0 + 7, which relies on the ten digit keys being consecutive in the enum.
  if (name.size() == 6 && EqualsIgnoreCase(name.substr(0, 5), "Alpha") && name[5] >= '0' &&
      name[5] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Alpha0) + (name[5] - '0'));
  return std::nullopt;
}

// A value outside the table, such as a bad cast, gives "None" instead of reading past the array.
std::string_view KeyName(Key key) {
  int i = static_cast<int>(key);
  if (i < 0 || i >= kKeyCount) return kNames[0];
  return kNames[i];
}

}  // namespace tw
