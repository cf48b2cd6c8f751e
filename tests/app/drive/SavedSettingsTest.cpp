// The saved options survive scene changes end to end: a control scheme chosen in a level reached
// through other scenes is in the save after a normal quit and is the scheme of the next launch.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/RunProgram.h"
#include "support/TestSupport.h"

namespace {

struct Path {
  const char* name;
  const char* start;   // the scene the game starts in
  const char* script;  // two scene changes or more, then a scheme picked on the run's HUD
  int scheme;
};

const Path kPaths[] = {
    {"menu, level, menu, level", "S1_MainMenu",
     "0.1 press Btn_LevelSelection\n0.2 press Btn_S2_Highway\n"
     "1.0 press Btn_Pause\n1.1 press Btn_MainMenu\n"
     "1.4 press Btn_LevelSelection\n1.5 press Btn_S2_City\n"
     "2.5 press Btn_ShowControls\n3.2 press Btn_SteeringWheel\n",
     2},
    {"level started directly, replayed twice", "S2_Highway",
     "0.5 press Btn_Pause\n0.6 press Btn_Replay\n"
     "1.0 press Btn_Pause\n1.1 press Btn_Replay\n"
     "2.0 press Btn_ShowControls\n2.7 press Btn_Buttons\n",
     1},
};

}  // namespace

TEST(SavedSettings, SchemeChosenAfterSceneChangesIsSavedAtQuitAndLoadedNextLaunch) {
  for (const Path& p : kPaths) {
    SCOPED_TRACE(p.name);
    tw::test::TempDir dir;
    const std::string data = dir.str() + "/data", input = dir.str() + "/in.txt";
    std::ofstream(input) << p.script;
    // The run ends as a quit does: quit hooks, then every object goes.
    auto played = tw::test::RunTorqway(
        {"sim", "--scene", p.start, "--seconds", "4", "--input", input, "--data-dir", data});
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_NE(played.out.find("\"ControlType\":" + std::to_string(p.scheme)), std::string::npos)
        << "the scheme was not chosen: " << played.out;

    auto list = tw::test::RunTorqway({"prefs", "list", "--data-dir", data});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("ControllerType int " + std::to_string(p.scheme) + "\n"),
              std::string::npos)
        << list.out;

    auto next = tw::test::RunTorqway(
        {"sim", "--scene", "S2_Highway", "--seconds", "0.5", "--data-dir", data});
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_NE(next.out.find("\"ControlType\":" + std::to_string(p.scheme)), std::string::npos)
        << next.out;
  }
}
