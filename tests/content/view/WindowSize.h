// A window shape the view tests photograph the shipped scenes at.
#pragma once

namespace content_test {

struct WindowSize {
  int w, h;
};

}  // namespace content_test
