// The device side of the input service: a back-end turns its system's events into InputEvents
// once per frame. Only the SDL back-end's .cpp includes SDL.
#pragma once

#include <functional>
#include <memory>

#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"

namespace tw {

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Delivers every event that arrived since the last call, in order.
  virtual void Poll(const std::function<void(const InputEvent&)>& deliver) = 0;
};

// The SDL back-end; nullptr (after logging why) if SDL's event subsystems cannot start.
std::unique_ptr<InputBackend> MakeSdlInputBackend(const InputOptions& options);

}  // namespace tw
