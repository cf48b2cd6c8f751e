// The libFuzzer entry of one fuzz executable: runs the target named by TW_FUZZ_TARGET_NAME.
#include <cstdio>
#include <cstdlib>

#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const tw::fuzz::Target* target = [] {
    const tw::fuzz::Target* t = tw::fuzz::FindTarget(TW_FUZZ_TARGET_NAME);
    if (!t) {
      std::fprintf(stderr, "fuzz: no target named %s is linked in\n", TW_FUZZ_TARGET_NAME);
      std::abort();
    }
    return t;
  }();
  target->run(data, size);
  return 0;
}
