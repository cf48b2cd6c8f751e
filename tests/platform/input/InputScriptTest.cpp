// Input scripts: parsing (good lines and one-line errors) and playback into frames.
#include <fstream>

#include "InputTestSupport.h"
#include "platform/input/InputScript.h"
#include "support/TestSupport.h"

using namespace tw;
using tw::test::InputFixture;
using T = InputEvent::Type;

// Twelve lines of text give thirteen entries: the comment and the blank line give none, a tap
// gives two (down, up) and a click three (move, down, up). The indexes below follow from that.
TEST(InputScriptParse, CommandsBecomeEvents) {
  const char* text =
      "# a comment line\n"
      "1 key down Up   # trailing comment\n"
      "\n"
      "2 key tap space\n"
      "3 pointer click left 10 20.5\n"
      "4 touch begin 7 1 2\n"
      "4 touch cancel 7\n"
      "5 tilt 0.5 0 -1\n"
      "6 controller axis righttrigger 0.75 2\n"
      "6 controller button dpadleft down\n"
      "0.5s focus lost\n"
      "1.5s quit\n";
  InputScript s;
  std::string err;
  ASSERT_TRUE(InputScript::Parse(text, "demo.input", s, err)) << err;
  const auto& e = s.entries();
  ASSERT_EQ(e.size(), 13u);
  EXPECT_EQ(e[0].event.type, T::KeyDown);
  EXPECT_EQ(e[0].event.key, tw::Key::Up);
  EXPECT_EQ(e[0].frame, 1);
  // Line numbers start at 1 and count comment and blank lines too, so they match what an editor
  // shows.
  EXPECT_EQ(e[0].line, 2);
  EXPECT_EQ(e[1].event.type, T::KeyDown);
  EXPECT_EQ(e[2].event.type, T::KeyUp);
  // Written "space" in the script: key names match whatever their case.
  EXPECT_EQ(e[2].event.key, tw::Key::Space);
  EXPECT_EQ(e[3].event.type, T::PointerMove);
  EXPECT_EQ(e[4].event.type, T::PointerDown);
  EXPECT_EQ(e[5].event.type, T::PointerUp);
  EXPECT_EQ(e[5].event.position, Vec2(10, 20.5f));
  EXPECT_EQ(e[6].event.type, T::TouchBegin);
  EXPECT_EQ(e[6].event.id, 7);
  EXPECT_EQ(e[7].event.type, T::TouchCancel);
  EXPECT_EQ(e[8].event.acceleration, Vec3(0.5f, 0, -1));
  EXPECT_EQ(e[9].event.axis, ControllerAxis::TriggerRight);
  EXPECT_EQ(e[9].event.id, 2);
  EXPECT_FLOAT_EQ(e[9].event.value, 0.75f);
  EXPECT_EQ(e[10].event.controllerButton, ControllerButton::DpadLeft);
  // The pad number at the end of a controller line may be left out and then reads as 0; the axis
  // line above gave 2.
  EXPECT_EQ(e[10].event.id, 0);
  // The "s" suffix makes the entry wait for a time instead of a frame, and one script may hold
  // both kinds.
  EXPECT_TRUE(e[11].bySeconds);
  EXPECT_DOUBLE_EQ(e[11].seconds, 0.5);
  EXPECT_EQ(e[12].event.type, T::Quit);
  EXPECT_EQ(e[12].line, 12);
}

TEST(InputScriptParse, ErrorsNameTheFileLineAndProblem) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each message has the form name:line: problem. Frames and times may not go backwards, though
  // equal ones are fine, as the two touch lines on frame 4 above show. "inf" has its own row
  // because common number parsers accept it as a valid value.
  const Case cases[] = {
      {"1 key down Upp\n", "s.in:1: unknown key 'Upp'"},
      {"\n\n3 key press Up\n", "s.in:3: unknown key action 'press'"},
      {"1 key down\n", "s.in:1: missing key name"},
      {"0 quit\n", "s.in:1: frame 0 is before the first frame (1)"},
      {"5 quit\n4 quit\n", "s.in:2: frame 4 goes back from frame 5"},
      {"2s quit\n1s quit\n", "s.in:2: time 1s goes back from 2s"},
      {"-1s quit\n", "s.in:1: time '-1s' is not a number of seconds"},
      {"soon quit\n", "s.in:1: time 'soon' is neither a frame number nor seconds (\"2.5s\")"},
      {"1 pointer move 10\n", "s.in:1: missing y"},
      {"1 pointer move 10 abc\n", "s.in:1: y 'abc' is not a number"},
      {"1 pointer move 10 inf\n", "s.in:1: y 'inf' is not a number"},
      {"1 pointer down 4 1 1\n", "s.in:1: unknown pointer button '4'"},
      {"1 touch begin -2 1 1\n", "s.in:1: finger -2 is below 0"},
      {"1 touch begin 1.5 1 1\n", "s.in:1: finger '1.5' is not a whole number"},
      {"1 quit now\n", "s.in:1: unexpected 'now'"},
      {"1 jump\n", "s.in:1: unknown command 'jump'"},
      {"1 controller axis wheel 1\n", "s.in:1: unknown controller axis 'wheel'"},
      {"1 controller button a pressed\n", "s.in:1: unknown button state 'pressed'"},
      {"1 focus maybe\n", "s.in:1: unknown focus state 'maybe'"},
  };
  for (const Case& c : cases) {
    // A fresh script and error text for each row, so nothing left from the row before can make a
    // check pass.
    InputScript s;
    std::string err;
    EXPECT_FALSE(InputScript::Parse(c.text, "s.in", s, err)) << c.text;
    EXPECT_EQ(err, c.error) << c.text;
  }
}

TEST(InputScriptParse, LoadReportsAMissingFile) {
  tw::test::TempDir dir;
  InputScript s;
  std::string err;
  std::string path = dir.str() + "/none.input";
  EXPECT_FALSE(InputScript::Load(path, s, err));
  EXPECT_EQ(err, path + ":0: cannot read the input script: no such file");
  // This path opens without error but has no end, so it has to be refused before its content is
  // read.
  EXPECT_FALSE(InputScript::Load("/dev/zero", s, err));  // never read without end
  EXPECT_EQ(err, "/dev/zero:0: cannot read the input script: it is a device, not a file");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Load opens it.
  std::ofstream(dir.str() + "/ok.input") << "2 key down Z";  // no final newline
  ASSERT_TRUE(InputScript::Load(dir.str() + "/ok.input", s, err)) << err;
  EXPECT_EQ(s.entries().size(), 1u);
}

// Adds nothing to the fixture; it gives these tests their own suite name along with its world,
// input and Frames.
class ScriptPlayback : public InputFixture {};

TEST_F(ScriptPlayback, EntriesArriveInTheirFrameOrAtTheirTime) {
  InputScript s;
  std::string err;
  // With frames of 0.02 s, the three lines fall due in frames 3, 5 and 10.
  ASSERT_TRUE(InputScript::Parse("3 key tap Space\n0.1s key down Left\n10 quit\n", "t", s, err))
      << err;
  input.PlayScript(s);
  Frames(2);
  EXPECT_FALSE(input.GetKey(tw::Key::Space));
  world.StepFrame();  // frame 3
  EXPECT_TRUE(input.GetKeyDown(tw::Key::Space));
  // A tap's press and release arrive in separate frames, so the game can see both GetKeyDown and
  // GetKeyUp.
  world.StepFrame();  // frame 4: the tap's release
  EXPECT_TRUE(input.GetKeyUp(tw::Key::Space));
  EXPECT_FALSE(input.GetKey(tw::Key::Left));
  world.StepFrame();  // frame 5 reaches 0.1 s of real time
  EXPECT_TRUE(input.GetKeyDown(tw::Key::Left));
  EXPECT_FALSE(input.scriptFinished());
  // Five more frames make ten, where the quit line is due. The script counts as finished only once
  // that last entry has played.
  Frames(5);
  EXPECT_TRUE(world.quitRequested());
  EXPECT_TRUE(input.scriptFinished());
}

// A drag is the primary pointer pressed at its start, moved there in equal steps (one each 0.02 s)
// and released at its end.
TEST(InputScriptDrag, BecomesAPressMovesAndARelease) {
  InputScript s;
  std::string err;
  // 0.1 s in steps of 0.02 s makes five moves, each by (200 / 5, -100 / 5) = (40, -20).
  ASSERT_TRUE(InputScript::Parse("1s drag 100 200 300 100 0.1\n", "d", s, err)) << err;
  const auto& e = s.entries();
  ASSERT_EQ(e.size(), 8u);  // move + down, five moves, up a step later
  EXPECT_EQ(e[0].event.type, T::PointerMove);
  EXPECT_EQ(e[0].event.position, Vec2(100, 200));
  EXPECT_EQ(e[1].event.type, T::PointerDown);
  EXPECT_EQ(e[1].event.button, 0);
  for (int k = 1; k <= 5; ++k) {
    // Entries 0 and 1 are the move to the start and the press, so move k sits at index k + 1.
    const auto& m = e[static_cast<size_t>(k + 1)];
    EXPECT_EQ(m.event.type, T::PointerMove);
    EXPECT_NEAR(m.event.position.x, 100 + 40 * k, 1e-4f);
    EXPECT_NEAR(m.event.position.y, 200 - 20 * k, 1e-4f);
    EXPECT_NEAR(m.seconds, 1.0 + 0.02 * k, 1e-9);
    EXPECT_TRUE(m.bySeconds);
    EXPECT_EQ(m.line, 1);
  }
  EXPECT_EQ(e[7].event.type, T::PointerUp);
  EXPECT_EQ(e[7].event.position, Vec2(300, 100));
  // The release comes one step after the last move: 1.0 + 0.1 + 0.02.
  EXPECT_NEAR(e[7].seconds, 1.12, 1e-9);
  // By frame: one move per frame.
  ASSERT_TRUE(InputScript::Parse("4 drag 0 0 10 0 0.04\n", "d", s, err)) << err;
  // 0.04 s makes two moves. The start and press are in frame 4, the moves in frames 5 and 6 and
  // the release in frame 7.
  ASSERT_EQ(s.entries().size(), 5u);
  EXPECT_EQ(s.entries()[2].frame, 5);
  EXPECT_EQ(s.entries()[4].frame, 7);
}

TEST(InputScriptDrag, BadDragsAreOneLineErrors) {
  struct Case {
    const char* text;
    const char* error;
  };
  // The number of values, each value's form and its range are all checked. The length must be
  // above 0 and no more than 60 seconds, which also limits a single drag to 3000 moves.
  const Case cases[] = {
      {"1 drag 1 2 3 4\n", "d:1: drag takes x1 y1 x2 y2 seconds, got 4 values"},
      {"1 drag 1 2 3 4 5 6\n", "d:1: drag takes x1 y1 x2 y2 seconds, got 6 values"},
      {"1 drag a 2 3 4 1\n", "d:1: drag x1 'a' is not a number"},
      {"1 drag 1 2 3 nan 1\n", "d:1: drag y2 'nan' is not a number"},
      {"1 drag -5 2 3 4 1\n", "d:1: drag x1 -5 is off any screen (0 to 100000 pixels)"},
      {"1 drag 1 2 3 4 0\n", "d:1: drag seconds 0 must be above 0 and at most 60"},
      {"1 drag 1 2 3 4 61\n", "d:1: drag seconds 61 must be above 0 and at most 60"},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string err;
    EXPECT_FALSE(InputScript::Parse(c.text, "d", s, err)) << c.text;
    EXPECT_EQ(err, c.error) << c.text;
  }
  // However long the script, its drags stay within a bound.
  std::string many;
  for (int i = 0; i < 34; ++i) many += "1 drag 0 0 100 100 60\n";
  InputScript s;
  std::string err;
  EXPECT_FALSE(InputScript::Parse(many, "d", s, err));
  EXPECT_EQ(err, "d:34: the drags add up to more than 100000 moves");
}

// A line after a drag in the file that falls due while the drag is still moving is played at its
// own time, not after the drag's last move.
TEST_F(ScriptPlayback, ADragsLaterMovesDoNotHoldBackTheLinesAfterIt) {
  InputScript s;
  std::string err;
  // The drag presses at 0.02 s, makes ten moves up to 0.22 s and releases at 0.24 s. The key line
  // stands after it in the file but is due at 0.1 s, in the middle of the moves.
  ASSERT_TRUE(
      InputScript::Parse("0.02s drag 10 10 210 10 0.2\n0.1s key down Left\n", "t", s, err))
      << err;
  input.PlayScript(s);
  Frames(2);  // 0.04 s: pressed and moving
  EXPECT_TRUE(input.GetMouseButton(0));
  Frames(3);  // 0.1 s
  EXPECT_TRUE(input.GetKey(tw::Key::Left));
  // The button is still down, so the key really was played during the drag and not after it.
  EXPECT_TRUE(input.GetMouseButton(0));
  Frames(7);  // 0.24 s: released at the end
  EXPECT_FALSE(input.GetMouseButton(0));
  EXPECT_EQ(input.mousePosition(), Vec2(210, 10));
}
