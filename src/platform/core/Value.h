// The argument of a method called by name (messages, timed calls, authored event lists).
#pragma once

#include <string>
#include <variant>

namespace tw {

class GameObject;

using Value = std::variant<std::monostate, bool, int, float, std::string, GameObject*>;

}  // namespace tw
