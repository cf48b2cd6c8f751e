// Command line and main loop.
#include "platform/app/App.h"

#include <cstdio>

namespace tw {

int RunApp(int, char**) {
  std::puts("torqway");
  return 0;
}

}  // namespace tw
