// The showcase scene drawn offscreen by the real executable: sky at the top, road at the bottom,
// the canvas caption readable, the 3D title drawn; a black or empty picture fails.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "support/RunProgram.h"
#include "support/TestSupport.h"

namespace {

struct Picture {
  int w = 0, h = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> px{nullptr, stbi_image_free};
  const unsigned char* At(int x, int y) const { return px.get() + (static_cast<size_t>(y) * w + x) * 4; }
  // Mean colour of a rectangle, 0..255 per channel.
  void Mean(int x0, int y0, int x1, int y1, double out[3]) const {
    double s[3] = {0, 0, 0};
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++n)
        for (int c = 0; c < 3; ++c) s[c] += At(x, y)[c];
    for (int c = 0; c < 3; ++c) out[c] = s[c] / n;
  }
  // How many pixels of the rectangle differ from its mean by more than `by` in brightness.
  int Busy(int x0, int y0, int x1, int y1, int by) const {
    double m[3];
    Mean(x0, y0, x1, y1, m);
    double mb = (m[0] + m[1] + m[2]) / 3;
    int busy = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const unsigned char* p = At(x, y);
        if (std::abs((p[0] + p[1] + p[2]) / 3.0 - mb) > by) ++busy;
      }
    return busy;
  }
};

// One offscreen run serves every test; a failed run fails each of them (never skips them).
struct Shot {
  Picture pic;
  std::string error;
};

const Shot& TakeShot() {
  static Shot shot = [] {
    Shot s;
    static tw::test::TempDir dir;
    std::string file = dir.str() + "/showcase.png";
    // No display: the executable must choose its offscreen path by itself.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    auto r = tw::test::RunTorqway({"--scene", "Showcase", "--frames", "20", "--screenshot", file,
                                   "--data-dir", dir.str()});
    if (r.status != 0) {
      s.error = "torqway exited with " + std::to_string(r.status) + ": " + r.err;
      return s;
    }
    int n = 0;
    s.pic.px.reset(stbi_load(file.c_str(), &s.pic.w, &s.pic.h, &n, 4));
    if (!s.pic.px) s.error = "the screenshot is not a readable PNG";
    return s;
  }();
  return shot;
}

class ShowcasePicture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(TakeShot().error.empty()) << TakeShot().error; }
  const Picture& pic_ = TakeShot().pic;
};

TEST_F(ShowcasePicture, IsTheWindowSizeAndNotBlank) {
  ASSERT_EQ(pic_.w, 1280);
  ASSERT_EQ(pic_.h, 720);
  double m[3];
  pic_.Mean(0, 0, pic_.w, pic_.h, m);
  EXPECT_GT(m[0] + m[1] + m[2], 150) << "the picture is black";
  EXPECT_GT(pic_.Busy(0, 0, pic_.w, pic_.h, 20), pic_.w * pic_.h / 10) << "the picture is flat";
}

TEST_F(ShowcasePicture, SkyAtTheTopRoadAtTheBottom) {
  double sky[3], road[3];
  pic_.Mean(700, 10, 1200, 60, sky);
  EXPECT_GT(sky[2], sky[0] + 40) << "sky should be blue";
  EXPECT_GT(sky[2], 150);
  pic_.Mean(420, 660, 600, 710, road);
  EXPECT_LT(road[0], 90) << "road should be dark";
  EXPECT_NEAR(road[0], road[2], 20) << "road should be grey";
}

TEST_F(ShowcasePicture, CanvasCaptionAndTitleAreDrawn) {
  // The caption's text area holds light glyph pixels on a dark panel.
  EXPECT_GT(pic_.Busy(40, 36, 560, 76, 60), 800);
  // The button is its own blue.
  double button[3];
  pic_.Mean(990, 600, 1020, 620, button);
  EXPECT_GT(button[2], button[0] + 80);
  // The 3D title stands out against the sky.
  EXPECT_GT(pic_.Busy(450, 130, 830, 210, 40), 1500);
}

}  // namespace

namespace {

// Timed input reaches a windowed (here offscreen) run too: the events apply at their frame
// times, and a broken file stops the run before it starts.
TEST(PlayInput, EventsApplyInAWindowAndABadFileStopsTheRun) {
  tw::test::TempDir dir;
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  const std::string input = dir.str() + "/in.txt";
  std::ofstream(input) << "0.1 press NoSuchButton\n";
  auto r = tw::test::RunTorqway(
      {"--scene", "Showcase", "--frames", "10", "--input", input, "--data-dir", dir.str()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("press NoSuchButton: no active button of that name"), std::string::npos)
      << r.err;
  std::ofstream(input) << "0.1 press\n";
  r = tw::test::RunTorqway(
      {"--scene", "Showcase", "--frames", "10", "--input", input, "--data-dir", dir.str()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 1:"), std::string::npos) << r.err;
}

}  // namespace
