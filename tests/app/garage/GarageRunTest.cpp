// Headless garage sessions of the torqway executable on the shipped content, each checked with the
// save tool after the process has gone: a car, an upgrade, a paint and a wheel set bought and
// every setting changed survive a normal quit and a restart; a process killed right after a
// purchase has paid and got the item or neither; a menu scene's summary and trace carry the
// garage's values; a drag turns the showroom; a bad drag line is a one-line error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "support/RunProgram.h"
#include "support/TestSupport.h"

namespace {

using tw::test::RunTorqway;

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

nlohmann::json Catalogue(const std::string& resource) {
  std::ifstream in(tw::test::SourceDir() + "/content/Resources/" + resource + ".json");
  return nlohmann::json::parse(in, nullptr, true, true);
}

// The last line of a headless run's output: its summary.
nlohmann::json Summary(const std::string& out) {
  const auto end = out.find_last_not_of('\n');
  const auto start = out.rfind('\n', end);
  return nlohmann::json::parse(out.substr(start == std::string::npos ? 0 : start + 1));
}

bool Listed(const std::string& list, const std::string& line) {
  return ("\n" + list).find("\n" + line + "\n") != std::string::npos;
}

// A fresh install (its first-run reset done) with `cash` in the bank.
void FreshSaveWithCash(const std::string& data, int cash) {
  auto first = RunTorqway({"sim", "--scene", "S1_MainMenu", "--seconds", "0.1", "--data-dir", data});
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(RunTorqway({"prefs", "set", "MoneyInBank", std::to_string(cash), "--data-dir", data}).status, 0);
}

// The garage's second car is the one for sale in these sessions; its platform round trip takes
// about 4.6 s of game time.
constexpr const char* kToSecondCar =
    "0.1 press Btn_VehicleSelection\n"
    "0.3 press Btn_NextVehicle\n";

TEST(GarageRun, PurchasesAndSettingsSurviveAQuitAndARestart) {
  tw::test::TempDir dir;
  const std::string data = dir.str() + "/data", input = dir.str() + "/session.txt";
  FreshSaveWithCash(data, 200000);
  std::ofstream(input) << kToSecondCar
                       << "5.2 press Btn_BuyVehicle\n5.4 press Btn_BuyYes\n"
                          "5.6 press Btn_UpgradeSpeed\n5.8 press Btn_BuyYes\n"
                          "6.0 press Btn_Paints\n6.2 press Btn_Paint2\n6.4 press Btn_BuyYes\n"
                          "6.6 press Btn_Wheels\n6.8 press Btn_Wheel3\n7.0 press Btn_BuyYes\n"
                          "7.4 press Btn_MainMenu\n7.6 press Btn_Settings\n"
                          "7.8 press Btn_Buttons\n8.0 press Btn_Ultra\n"
                          "8.2 press Tgl_Sfx\n8.4 press Tgl_Music\n8.6 press Btn_MainMenu\n";
  auto session = RunTorqway({"sim", "--scene", "S1_MainMenu", "--seconds", "9", "--input", input,
                             "--data-dir", data});
  ASSERT_EQ(session.status, 0) << session.err;

  const nlohmann::json car = Catalogue("SO_PlayerVehicles")["fields"]["ClsCars"][1];
  const std::string name = "Meridian";
  ASSERT_EQ(car["PlayerCar"], "res:Cars/" + name);
  const nlohmann::json paint = Catalogue("Catalogue/Meridian_Colors")["fields"]["ClsColors"][1];
  const nlohmann::json set = Catalogue("Catalogue/Meridian_Wheels")["fields"]["ClsWheels"][2];
  const int speed = car["MinSpeed"].get<int>();
  const int upgrade = (speed * speed / 25 * 60 / 500) * 500;
  const int bank = 200000 - car["Price"].get<int>() - upgrade - paint["Price"].get<int>() -
                   set["Price"].get<int>();

  const auto after = Summary(session.out);
  EXPECT_EQ(after["moneyInBank"], bank) << session.out;
  EXPECT_EQ(after["CurSpeed"], speed + 5);
  EXPECT_EQ(after["ControlType"], 1);

  auto list = RunTorqway({"prefs", "list", "--data-dir", data});
  ASSERT_EQ(list.status, 0) << list.err;
  for (const std::string& line :
       {"MoneyInBank int " + std::to_string(bank), name + " int 1", "car1Speed int " + std::to_string(speed + 5),
        name + paint["Name"].get<std::string>() + " int 1", name + set["Name"].get<std::string>() + " int 1",
        std::string("SelectedCarIndex int 1"), std::string("ControllerType int 1"),
        std::string("QualityLevel int 3"), std::string("SfxVolume float 0"),
        std::string("MusicVolume float 0")})
    EXPECT_TRUE(Listed(list.out, line)) << line << " is not in the save:\n" << list.out;

  // The next launch finds all of it.
  auto next = RunTorqway({"sim", "--scene", "S1_MainMenu", "--seconds", "0.2", "--data-dir", data});
  ASSERT_EQ(next.status, 0) << next.err;
  const auto again = Summary(next.out);
  EXPECT_EQ(again["carIndex"], 1);
  EXPECT_EQ(again["CurVehicleId"], 1);
  EXPECT_EQ(again["Unlocked"], true);
  EXPECT_EQ(again["CurSpeed"], speed + 5);
  EXPECT_EQ(again["moneyInBank"], bank);
  EXPECT_EQ(again["ControlType"], 1);
}

// Runs a session and kills it (SIGKILL: no quit hooks, no save) as soon as its log shows the
// marker the script presses after the purchase (a button no scene has, reported in the log): the
// purchase has then been done, and nothing has saved since. Returns false when the marker never
// showed.
constexpr const char* kMarker = "press Btn_AfterThePurchase: no active button";
bool KillAfterPurchase(const std::string& data, const std::string& input) {
  const std::string exe = tw::test::BinaryDir() + "/torqway";
  const std::string log = data + "/torqway.log";
  const pid_t pid = fork();
  if (pid == 0) {
    const int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execl(exe.c_str(), exe.c_str(), "sim", "--scene", "S1_MainMenu", "--seconds", "100000", "--input",
          input.c_str(), "--data-dir", data.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  bool seen = false;
  for (int i = 0; i < 3000 && !seen; ++i) {
    seen = Slurp(log).find(kMarker) != std::string::npos;
    if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return seen && WIFSIGNALED(status);
}

TEST(GarageRun, AProcessKilledRightAfterAPurchaseHasPaidAndGotTheCar) {
  tw::test::TempDir dir;
  const std::string data = dir.str() + "/data", input = dir.str() + "/buy.txt";
  FreshSaveWithCash(data, 50000);
  std::ofstream(input) << kToSecondCar << "5.2 press Btn_BuyVehicle\n5.4 press Btn_BuyYes\n"
                       << "5.42 press Btn_AfterThePurchase\n";
  ASSERT_TRUE(KillAfterPurchase(data, input));
  auto list = RunTorqway({"prefs", "list", "--data-dir", data});
  ASSERT_EQ(list.status, 0) << list.err;
  const int price = Catalogue("SO_PlayerVehicles")["fields"]["ClsCars"][1]["Price"].get<int>();
  EXPECT_TRUE(Listed(list.out, "MoneyInBank int " + std::to_string(50000 - price))) << list.out;
  EXPECT_TRUE(Listed(list.out, "Meridian int 1")) << "the car bought is in the save\n" << list.out;
  // Nothing was saved at a quit: the selected car is still the one of the fresh install.
  EXPECT_TRUE(Listed(list.out, "SelectedCarIndex int 0")) << list.out;
  // The next launch owns the car it paid for.
  const std::string look = dir.str() + "/look.txt";
  std::ofstream(look) << kToSecondCar;
  auto next = RunTorqway({"sim", "--scene", "S1_MainMenu", "--seconds", "5.2", "--input", look,
                          "--data-dir", data});
  ASSERT_EQ(next.status, 0) << next.err;
  const auto s = Summary(next.out);
  EXPECT_EQ(s["carIndex"], 1);
  EXPECT_EQ(s["Unlocked"], true);
  EXPECT_EQ(s["moneyInBank"], 50000 - price);
}

TEST(GarageRun, AMenuScenesSummaryAndTraceCarryTheGarage) {
  tw::test::TempDir dir;
  const std::string data = dir.str() + "/data", input = dir.str() + "/in.txt",
                    trace = dir.str() + "/trace.csv";
  std::ofstream(input) << "0.1 press Btn_VehicleSelection\n0.3 press Btn_NextVehicle\n";
  auto r = RunTorqway({"sim", "--scene", "S1_MainMenu", "--seconds", "2", "--input", input, "--trace",
                       trace, "--data-dir", data});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto s = Summary(r.out);
  for (const char* key : {"carIndex", "CurVehicleId", "moneyInBank", "CurSpeed", "CurHandling",
                          "CurBraking", "Unlocked", "CurColorId", "CurWheelsId", "ItemType",
                          "transactionCost", "platformHeight", "goDown", "ComeUp", "scene",
                          "loadingPercentage"})
    EXPECT_TRUE(s.contains(key)) << key << " in " << r.out;
  EXPECT_EQ(s["scene"], "S1_MainMenu");
  EXPECT_EQ(s["ItemType"], "None");
  EXPECT_EQ(s["carIndex"], 1) << "swapped 1.5 s after next";
  EXPECT_EQ(s["ComeUp"], true) << "still rising at 2 s";
  EXPECT_TRUE(s["loadingPercentage"].is_null());
  const std::string csv = Slurp(trace);
  const std::string header = csv.substr(0, csv.find('\n'));
  for (const char* col : {"carIndex", "CurVehicleId", "moneyInBank", "CurSpeed", "Unlocked", "ItemType",
                          "platformHeight", "goDown", "ComeUp", "scene", "loadingPercentage"})
    EXPECT_NE(("," + header + ",").find(std::string(",") + col + ","), std::string::npos) << col;
  size_t rows = 0;
  for (char c : csv) rows += c == '\n';
  EXPECT_EQ(rows, 1u + 100u) << "a row per physics step";
  // A row while sinking shows goDown set and the platform below its resting height.
  const size_t col = [&] {
    size_t n = 0, at = ("," + header + ",").find(",goDown,");
    for (size_t i = 0; i < at; ++i) n += header[i] == ',';
    return n;
  }();
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  int sinking = 0;
  while (std::getline(lines, line)) {
    size_t n = 0, start = 0;
    for (size_t i = 0; i < line.size() && n < col; ++i)
      if (line[i] == ',') ++n, start = i + 1;
    if (line.compare(start, 1, "1") == 0) ++sinking;
  }
  EXPECT_GE(sinking, 70);
  EXPECT_LE(sinking, 76);
}

TEST(GarageRun, ALevelButtonLoadsItsLevelThroughTheLoadingScreen) {
  tw::test::TempDir dir;
  const std::string data = dir.str() + "/data", input = dir.str() + "/in.txt";
  std::ofstream(input) << "0.1 press Btn_LevelSelection\n0.2 press Btn_S2_Snow\n";
  auto r = RunTorqway({"sim", "--scene", "S1_MainMenu", "--seconds", "1", "--input", input,
                       "--data-dir", data});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto s = Summary(r.out);
  EXPECT_EQ(s["scene"], "S2_Snow");
  EXPECT_EQ(s["loadingPercentage"], 100);
  EXPECT_FALSE(s.contains("carIndex")) << "not a menu scene any more";
}

TEST(GarageRun, ADragTurnsTheShowroomCamera) {
  tw::test::TempDir dir;
  auto yaw = [&](const std::string& script) {
    const std::string input = dir.str() + "/drag.txt";
    std::ofstream(input) << script;
    auto r = RunTorqway({"sim", "--scene", "S1_MainMenu", "--seconds", "1.5", "--input", input,
                         "--data-dir", dir.str() + "/data"});
    EXPECT_EQ(r.status, 0) << r.err;
    return Summary(r.out)["orbitYaw"].get<double>();
  };
  const double still = yaw("0.1 press Btn_Reset\n");
  // Across the middle of the screen, clear of the garage's buttons: 200 pixels right in 0.5 s.
  const double dragged = yaw("0.5 drag 540 300 740 300 0.5\n");
  // 0.5° a pixel ("Mouse X" 0.1 a pixel × 250 × 0.02); meanwhile the camera does not turn by
  // itself (0.16° a frame for the 26 frames of the drag).
  EXPECT_NEAR(dragged - still, 200 * 0.5 - 26 * 0.16, 0.5);
}

TEST(GarageRun, BadDragLinesAreOneLineErrorsBeforeTheRun) {
  tw::test::TempDir dir;
  const std::string input = dir.str() + "/bad.txt";
  std::ofstream(input) << "0.5 drag 1 2 3 4\n";
  auto r = RunTorqway({"sim", "--scene", "S1_MainMenu", "--input", input, "--data-dir", dir.str()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 1: drag takes x1 y1 x2 y2 seconds, got 4 values"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  std::ofstream(input) << "0.5 drag 1 2 3 4 0\n";
  r = RunTorqway({"sim", "--scene", "S1_MainMenu", "--input", input, "--data-dir", dir.str()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 1: drag seconds 0 must be above 0 and at most 60"), std::string::npos) << r.err;
}

}  // namespace
