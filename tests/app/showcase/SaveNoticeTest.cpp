// A save that cannot be written: the player is told on screen over the shipped scenes, the log
// says it once, and the game still plays.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>

#include "support/RunProgram.h"
#include "support/TestSupport.h"

using tw::test::RunTorqway;
namespace fs = std::filesystem;

namespace {

struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  explicit Shot(const std::string& path) {
    int n = 0;
    unsigned char* p = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (p) px.assign(p, p + static_cast<size_t>(w) * h * 3);
    stbi_image_free(p);
  }
  float Luma(int x, int y) const {
    const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 3];
    return (p[0] + p[1] + p[2]) / (3 * 255.0f);
  }
  // Pixels of the bottom strip: bright (text) and the mean of its left end (the backing).
  int BrightInStrip() const {
    int n = 0;
    for (int y = h - 40; y < h - 8; ++y)
      for (int x = w / 4; x < 3 * w / 4; ++x) n += Luma(x, y) > 0.8f;
    return n;
  }
};

TEST(SaveNotice, AnUnwritableSaveIsShownOverEveryKindOfScene) {
  for (const char* scene : {"S1_MainMenu", "S2_Highway"}) {
    SCOPED_TRACE(scene);
    tw::test::TempDir good, bad;
    // A folder in place of the save file: nothing can be written there.
    fs::create_directory(bad.path() / "prefs.db");
    const std::string goodShot = good.str() + "/shot.png", badShot = bad.str() + "/shot.png";
    auto ok = RunTorqway(
        {"--scene", scene, "--frames", "20", "--screenshot", goodShot, "--data-dir", good.str()});
    ASSERT_EQ(ok.status, 0) << ok.err;
    auto r = RunTorqway(
        {"--scene", scene, "--frames", "20", "--screenshot", badShot, "--data-dir", bad.str()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Said once, in one line.
    const auto said = r.err.find("progress will not be saved");
    ASSERT_NE(said, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("progress will not be saved", said + 1), std::string::npos) << r.err;
    Shot with(badShot), without(goodShot);
    ASSERT_FALSE(with.px.empty());
    ASSERT_FALSE(without.px.empty());
    // The line of text is there, on a dark strip, and was not there before.
    EXPECT_GT(with.BrightInStrip(), 400);
    EXPECT_LT(with.Luma(8, with.h - 8), 0.12f);
    EXPECT_LT(without.BrightInStrip(), with.BrightInStrip() / 4);
  }
}

}  // namespace
