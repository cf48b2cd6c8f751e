// Helpers shared by the tests: fresh temporary folders and a World made current for one test.
#pragma once

#include <filesystem>
#include <string>

namespace tw::test {

// A new empty folder under the system temp folder, removed when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

std::string SourceDir();
std::string BinaryDir();

}  // namespace tw::test
