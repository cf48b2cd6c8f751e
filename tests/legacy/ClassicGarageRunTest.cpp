// Headless sessions of the torqway executable in the classic garage, checked with the save tool
// after the process has gone: the coin key, a drag that ends on a button and presses nothing, a
// tap by pixel, purchases by collider name and the way to a legacy level; a legacy level's crash
// paying into the classic coins; the score display's garage button back to the classic garage;
// the way from the canvas garage's settings page to the classic garage and back.
// The pixels of the taps come from the shipped layout on the headless run's 1280 x 720 screen.
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "LegacyTestSupport.h"
#include "support/RunProgram.h"
#include "support/TestSupport.h"

namespace legacy_test {
namespace {

using tw::test::RunTorqway;

// The last line of a headless run's output: its summary.
nlohmann::json Summary(const std::string& out) {
  const auto end = out.find_last_not_of('\n');
  const auto start = out.rfind('\n', end);
  return nlohmann::json::parse(out.substr(start == std::string::npos ? 0 : start + 1));
}

bool Listed(const std::string& list, const std::string& line) {
  return ("\n" + list).find("\n" + line + "\n") != std::string::npos;
}

std::string Pixel(tw::Vec2 p) {
  return std::to_string(static_cast<int>(std::lround(p.x))) + " " + std::to_string(static_cast<int>(std::lround(p.y)));
}

class ClassicGarageRun : public ClassicGarageTest {
 protected:
  // Where the main menu shows these buttons on a fresh install.
  void LayOut() {
    Start();
    play = ScreenOf("Play");
    quit = ScreenOf("Quit");
    content_test::StopShippedScene(world);
  }
  tw::test::TempDir dir;
  tw::Vec2 play, quit;
};

TEST_F(ClassicGarageRun, CoinsKeyDragTapAndPressesBuyEverythingAndReachALegacyLevel) {
  LayOut();
  const std::string data = dir.str() + "/data", input = dir.str() + "/session.txt";
  // A drag that ends on "Quit" (300 and 200 pixels from where it began) must not quit; the tap
  // on "Play" is by pixel, the rest by collider name; the platform's car change takes ~4.6 s.
  std::ofstream(input) << "0.1 key LeftControl down\n0.1 key LeftShift down\n0.2 key R down\n"
                          "0.24 key R up\n0.3 key LeftControl up\n0.3 key LeftShift up\n"
                       << "0.5 drag " << Pixel(quit + tw::Vec2(-300, -200)) << " " << Pixel(quit) << " 0.5\n"
                       << "1.3 tap " << Pixel(play) << "\n"
                       << "1.6 press next\n6.6 press buycar\n6.9 press YES\n"
                          "7.2 press paint\n7.5 press colorRed\n7.8 press YES\n"
                          "8.1 press wheels\n8.4 press button_WS_4\n8.7 press YES\n"
                          "9.0 press upgradeSpeed\n9.3 press YES\n"
                          "9.6 press play\n9.9 press highway\n";
  auto r = RunTorqway({"sim", "--scene", "ClassicGarage", "--seconds", "14", "--input", input, "--data-dir", data});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto s = Summary(r.out);
  EXPECT_GT(s["time"].get<double>(), 13.9) << "the drag onto Quit did not quit\n" << r.out;
  EXPECT_EQ(s["scene"], "highway") << "the level button and the spinner led to the legacy level";

  auto list = RunTorqway({"prefs", "list", "--data-dir", data});
  ASSERT_EQ(list.status, 0) << list.err;
  // Car 1 costs its catalogue price; paint and wheels 2000 each; speed 30 upgrades for 2000.
  const int price = [] {
    std::ifstream in(tw::test::SourceDir() + "/content/Resources/SO_PlayerVehicles.json");
    return nlohmann::json::parse(in, nullptr, true, true)["fields"]["ClsCars"][1]["Price"].get<int>();
  }();
  const int coins = 10000000 - price - 2000 - 2000 - 2000;
  for (const std::string& line :
       {"TotalCoins int " + std::to_string(coins), std::string("iscar1Purchased int 1"),
        std::string("selectedCarIndex int 1"), std::string("MeridianColors/Meridian_Red int 1"),
        std::string("Car1Color string Meridian_Red"), std::string("Meridian_WS_4 int 1"),
        std::string("car1Wheels string Meridian_WS_4"), std::string("car1Speed int 35"),
        std::string("car1UpgradedSpeed int 1"), std::string("InitialCarsSetupComplete int 1"),
        std::string("MoneyInBank int 0")})
    EXPECT_TRUE(Listed(list.out, line)) << line << " is not in the save:\n" << list.out;
}

TEST_F(ClassicGarageRun, ALegacyLevelsCrashPaysIntoTheClassicCoinsAndItsGarageButtonLeadsBack) {
  const std::string data = dir.str() + "/data", input = dir.str() + "/run.txt";
  ASSERT_EQ(RunTorqway({"sim", "--scene", "ClassicGarage", "--seconds", "0.1", "--data-dir", data}).status, 0);
  ASSERT_EQ(RunTorqway({"prefs", "set", "TotalCoins", "500", "--data-dir", data}).status, 0);
  // Full throttle into the traffic (seed 2 crashes within 7 s); the score display's sequence
  // brings its buttons back about 3 s after the crash.
  std::ofstream(input) << "0.5 accel on\n";
  auto crash = RunTorqway({"sim", "--scene", "highway", "--seed", "2", "--seconds", "12", "--input", input,
                           "--data-dir", data});
  ASSERT_EQ(crash.status, 0) << crash.err;
  const auto s = Summary(crash.out);
  const int cash = s["totalCash"].get<int>();
  ASSERT_GT(cash, 0) << "the run ended with something earned\n" << crash.out;
  auto list = RunTorqway({"prefs", "list", "--data-dir", data});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_TRUE(Listed(list.out, "TotalCoins int " + std::to_string(500 + cash))) << list.out;
  EXPECT_TRUE(Listed(list.out, "MoneyInBank int 0")) << "the canvas bank is not paid\n" << list.out;
  EXPECT_TRUE(Listed(list.out, "highwayHighScore int " + std::to_string(static_cast<int>(s["finalScore"].get<double>()))))
      << list.out;

  // Again, and the garage button of the score display goes back to the classic garage.
  std::ofstream(input) << "0.5 accel on\n11.0 press garage\n";
  auto back = RunTorqway({"sim", "--scene", "highway", "--seed", "2", "--seconds", "12", "--input", input,
                          "--data-dir", data});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(Summary(back.out)["scene"], "ClassicGarage") << back.out;
  list = RunTorqway({"prefs", "list", "--data-dir", data});
  EXPECT_TRUE(Listed(list.out, "TotalCoins int " + std::to_string(500 + 2 * cash))) << list.out;
}

TEST_F(ClassicGarageRun, TheCanvasGaragesSettingsPageLeadsToTheClassicGarageAndItsNewGarageButtonBack) {
  const std::string data = dir.str() + "/data", input = dir.str() + "/way.txt";
  std::ofstream(input) << "0.1 press Btn_Settings\n0.4 press Btn_ClassicGarage\n";
  auto there = RunTorqway({"sim", "--scene", "S1_MainMenu", "--seconds", "6", "--input", input, "--data-dir", data});
  ASSERT_EQ(there.status, 0) << there.err;
  EXPECT_EQ(Summary(there.out)["scene"], "ClassicGarage") << there.out;
  std::ofstream(input) << "0.1 press Btn_Settings\n0.4 press Btn_ClassicGarage\n6 press garage\n";
  auto back = RunTorqway({"sim", "--scene", "S1_MainMenu", "--seconds", "12", "--input", input, "--data-dir", data});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(Summary(back.out)["scene"], "S1_MainMenu") << back.out;
  EXPECT_EQ(back.err.find("no active button"), std::string::npos) << back.err;
}

}  // namespace
}  // namespace legacy_test
