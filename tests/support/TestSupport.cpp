// Temporary folders for tests; each test gets its own so runs never share saved data.
#include "support/TestSupport.h"

#include <atomic>
#include <random>
#include <unistd.h>

namespace tw::test {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    path_ = base / ("torqway-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) +
                    "-" + std::to_string(rd() % 100000));
    if (std::filesystem::create_directories(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string SourceDir() { return TW_SOURCE_DIR; }
std::string BinaryDir() { return TW_BINARY_DIR; }

}  // namespace tw::test
