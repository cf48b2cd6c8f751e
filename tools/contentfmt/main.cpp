// tw_contentfmt [--check] PATH...: writes content JSON files (".json", ".mat"; folders are walked)
// in the canonical layout. With --check it changes nothing and names each file that differs.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ContentFormat.h"

namespace fs = std::filesystem;

namespace {

// Gathers the files named on the command line, formats each one in memory and then rewrites it or,
// when checking, reports it. The extension test applies only to files found by walking a folder; a
// file named directly is taken whatever its extension. The exit code is 0 when all is well, 1 when
// a file had a fault and 2 when the arguments are unusable.
bool IsContentFile(const fs::path& p) {
  return p.extension() == ".json" || p.extension() == ".mat";
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--check") {
      // Files are handled after this loop, so the flag covers paths given before it too.
      check = true;
      continue;
    }
    std::error_code ec;
    if (fs::is_directory(a, ec)) {
      for (const auto& e : fs::recursive_directory_iterator(a, ec))
        if (e.is_regular_file() && IsContentFile(e.path())) files.push_back(e.path());
    } else if (fs::is_regular_file(a, ec)) {
      files.emplace_back(a);
    } else {
      std::fprintf(stderr, "tw_contentfmt: %s: no such file or folder\n", a.c_str());
      return 2;
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: tw_contentfmt [--check] PATH...\n");
    return 2;
  }
  // Folder walks come in no fixed order; sorting keeps the output repeatable.
  std::sort(files.begin(), files.end());
  int faults = 0;
  for (const fs::path& f : files) {
    // Binary mode keeps line endings as stored, so the comparison below sees the real bytes.
    std::ifstream in(f, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const std::string canonical = tw::contentfmt::Format(text.str(), &error);
    // A successful result ends with a newline, so empty can only mean a fault.
    if (canonical.empty()) {
      std::printf("%s: %s\n", f.string().c_str(), error.c_str());
      ++faults;
      continue;
    }
    if (canonical == text.str()) continue;
    if (check) {
      std::printf("%s: not in the canonical layout; fix it with: %s %s\n", f.string().c_str(),
                  argv[0], f.string().c_str());
      ++faults;
      continue;
    }
    std::ofstream(f, std::ios::binary | std::ios::trunc) << canonical;
    std::printf("formatted %s\n", f.string().c_str());
  }
  return faults ? 1 : 0;
}
