// Data folder: which folder is chosen, whole-file writes that survive a killed writer, and names
// that would leave the folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <set>

#include "platform/prefs/DataFolder.h"
#include "support/TestSupport.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one scope.
class EnvVar {
 public:
  // A null value unsets the variable, which differs from setting it to an empty string. The old
  // value is copied, since the pointer from getenv may become invalid once the environment
  // changes.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // A variable that was unset before is unset again rather than left empty, so later tests see the
  // same environment.
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the callers pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

// Lists folders as entries of their own, so a file in a subfolder gives both "icons" and
// "icons/MoreAppIcon_0.png". Paths are relative to the root, and the set makes comparisons
// independent of the order of the directory walk.
std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    names.insert(fs::relative(e.path(), root).string());
  }
  return names;
}

TEST(DataFolder, ResolvesOverrideThenXdgThenHome) {
  const std::string cwd = fs::current_path().string();
  // A relative override is taken from the current folder, but a relative XDG_DATA_HOME is passed
  // over for HOME, and a relative HOME gives no folder at all. Empty and unset variables count the
  // same. In "/a/b/../c/" the ".." is folded away and the trailing slash stays.
  const struct {
    const char* overrideDir;
    const char* xdg;
    const char* home;
    std::string expected;  // empty: no folder can be chosen
  } cases[] = {
      {"/games/save", "/xdg", "/home/u", "/games/save"},
      {"rel/dir", "/xdg", "/home/u", cwd + "/rel/dir"},
      {"/a/b/../c/", nullptr, nullptr, "/a/c/"},
      {"", "/xdg", "/home/u", "/xdg/torqway"},
      {"", "relative/xdg", "/home/u", "/home/u/.local/share/torqway"},
      {"", "", "/home/u", "/home/u/.local/share/torqway"},
      {"", nullptr, "/home/u", "/home/u/.local/share/torqway"},
      {"", nullptr, nullptr, ""},
      {"", nullptr, "", ""},
      {"", nullptr, "home-relative", ""},
  };
  for (const auto& c : cases) {
    // Both variables are set for every case, so nothing from the environment of the test run leaks
    // into the result.
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EnvVar home("HOME", c.home);
    std::string error;
    fs::path p = DataFolder::Resolve(c.overrideDir, error);
    EXPECT_EQ(p.string(), c.expected) << "override '" << c.overrideDir << "'";
    if (c.expected.empty()) {
      // With no folder to choose, the message must name the option that lets the user pick one.
      EXPECT_NE(error.find("--data-dir"), std::string::npos) << error;
    } else {
      EXPECT_TRUE(error.empty()) << error;
    }
  }
}

TEST(DataFolder, OpenCreatesTheFolderOrSaysWhyNot) {
  test::TempDir tmp;
  DataFolder folder;
  std::string error;
  ASSERT_TRUE(folder.Open(tmp.path() / "deep" / "torqway", error)) << error;
  EXPECT_TRUE(fs::is_directory(tmp.path() / "deep" / "torqway"));
  EXPECT_TRUE(folder.IsOpen());

  ASSERT_TRUE(DataFolder().WriteText("x", "", &error) == false);  // nothing open yet
  EXPECT_NE(error.find("no data folder"), std::string::npos) << error;

  // This plain file stands in the way of the next two calls: a folder can be opened neither at its
  // path nor beneath it.
  ASSERT_TRUE(folder.WriteText("file", "x"));
  DataFolder other;
  error.clear();
  EXPECT_FALSE(other.Open(tmp.path() / "deep" / "torqway" / "file", error));
  EXPECT_FALSE(other.IsOpen());
  EXPECT_NE(error.find("file"), std::string::npos) << error;
  EXPECT_FALSE(other.Open(tmp.path() / "deep" / "torqway" / "file" / "sub", error));
}

TEST(DataFolder, WritesReadsAndDeletesWholeFiles) {
  test::TempDir tmp;
  DataFolder folder;
  std::string error;
  ASSERT_TRUE(folder.Open(tmp.path(), error));

  const std::string json = "{\"Version\": 3, \"AppsList-Android\": []}\n";
  ASSERT_TRUE(folder.WriteText("CustomAdsFile.json", json, &error)) << error;
  EXPECT_TRUE(folder.Exists("CustomAdsFile.json"));
  std::string text;
  ASSERT_TRUE(folder.ReadText("CustomAdsFile.json", text));
  EXPECT_EQ(text, json);
  EXPECT_EQ(folder.PathOf("CustomAdsFile.json"), tmp.path() / "CustomAdsFile.json");

  // As 31 is odd, i * 31 runs through all 256 byte values before it repeats, so zero bytes and
  // line ends are covered in a file of 70000 bytes. The icons folder does not exist yet and has to
  // be created by the write.
  std::vector<std::uint8_t> png(70000);
  for (size_t i = 0; i < png.size(); ++i) png[i] = static_cast<std::uint8_t>(i * 31);
  png[0] = 0;
  ASSERT_TRUE(folder.WriteBytes("icons/MoreAppIcon_0.png", png, &error)) << error;
  std::vector<std::uint8_t> back;
  ASSERT_TRUE(folder.ReadBytes("icons/MoreAppIcon_0.png", back));
  EXPECT_EQ(back, png);

  ASSERT_TRUE(folder.WriteText("CustomAdsFile.json", "short"));  // replaces, not overlays
  ASSERT_TRUE(folder.ReadText("CustomAdsFile.json", text));
  EXPECT_EQ(text, "short");
  ASSERT_TRUE(folder.WriteBytes("empty.bin", {}));
  // The vector still holds 70000 bytes from the read before, so reading an empty file must clear
  // it.
  ASSERT_TRUE(folder.ReadBytes("empty.bin", back));
  EXPECT_TRUE(back.empty());
  // No temporary files are left behind.
  EXPECT_EQ(FilesUnder(tmp.path()), (std::set<std::string>{"CustomAdsFile.json", "empty.bin",
                                                           "icons", "icons/MoreAppIcon_0.png"}));

  EXPECT_TRUE(folder.Delete("CustomAdsFile.json"));
  EXPECT_FALSE(folder.Exists("CustomAdsFile.json"));
  EXPECT_TRUE(folder.Delete("CustomAdsFile.json"));  // already gone counts as done
  // The text still holds "short" here; a failed read must empty it, so that a caller cannot take
  // old content for the file's.
  EXPECT_FALSE(folder.ReadText("CustomAdsFile.json", text, &error));
  EXPECT_TRUE(text.empty());
  EXPECT_NE(error.find("CustomAdsFile.json"), std::string::npos) << error;

  // A folder in the place of a file is left alone: it cannot be deleted, does not count as
  // existing, and a write reports an error instead of replacing it.
  EXPECT_FALSE(folder.Delete("icons", &error));  // a folder is not a file
  EXPECT_FALSE(folder.Exists("icons"));
  EXPECT_FALSE(folder.WriteText("icons", "x", &error));
  EXPECT_NE(error.find("folder"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(tmp.path() / "icons"));
  EXPECT_FALSE(folder.ReadText("icons", text, &error));
}

TEST(DataFolder, RejectsNamesThatLeaveTheFolder) {
  test::TempDir tmp;
  DataFolder folder;
  std::string error;
  // The data folder lies one level below the temporary one, so a name that climbs out with ".."
  // would leave a file where FilesUnder finds it.
  ASSERT_TRUE(folder.Open(tmp.path() / "data", error));
  ASSERT_TRUE(folder.WriteText("inside", "keep"));
  // "../data/inside" is refused even though it leads back to a file in the folder, and "a/.."
  // because it means the folder itself. The last name is built with an explicit length, as the
  // literal would otherwise end at the NUL.
  const std::string rejected[] = {"",     "/etc/passwd", "/tmp/x", "..",
                                  "../x", "a/../../x",   "a/..",   "../data/inside",
                                  "a/",   ".",           "./",     std::string("a\0b", 3)};
  for (const auto& name : rejected) {
    SCOPED_TRACE("name '" + name + "'");
    error.clear();
    // An empty path is how PathOf says no; a caller must check for it before using the result.
    EXPECT_TRUE(folder.PathOf(name, &error).empty());
    EXPECT_NE(error.find("rejected"), std::string::npos) << error;
    EXPECT_FALSE(folder.Exists(name));
    error.clear();
    EXPECT_FALSE(folder.WriteText(name, "escaped", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(folder.WriteBytes(name, std::vector<std::uint8_t>{1, 2}));
    std::string text;
    EXPECT_FALSE(folder.ReadText(name, text));
    EXPECT_FALSE(folder.Delete(name));
  }
  // Neither a stray file nor a changed listing may remain after all the refused writes.
  EXPECT_EQ(FilesUnder(tmp.path()), (std::set<std::string>{"data", "data/inside"}));

  // Only a path component that is exactly ".." climbs, so dots inside a longer name are ordinary
  // characters. "./c" and "sub//d" are tidied up and accepted.
  for (const char* name : {"..d", "a..b", "./c", "sub//d", "..."}) {
    EXPECT_TRUE(folder.WriteText(name, "ok", &error)) << name << ": " << error;
    EXPECT_TRUE(folder.Exists(name)) << name;
  }
  EXPECT_EQ(FilesUnder(tmp.path()).count("data/c"), 1u);
}

TEST(DataFolder, KilledWriterLeavesTheOldFileOrTheNewOneWhole) {
  test::TempDir tmp;
  DataFolder folder;
  std::string error;
  ASSERT_TRUE(folder.Open(tmp.path(), error));
  constexpr size_t kSize = 512 * 1024;
  // The delay before the kill grows by 700 microseconds a round, from 0 to 3500, so the kill falls
  // at different points of a write. The file stays from round to round, so later rounds replace an
  // existing one from the start.
  for (int round = 0; round < 6; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child never returns to the test body: it writes until killed or leaves through _exit.
    // Returning would run the destructors of the test and remove the folder under the parent.
    if (pid == 0) {
      close(fds[0]);
      std::vector<std::uint8_t> data(kSize);
      for (int i = 1;; ++i) {
        // Each write fills the whole file with one byte value, and the next write uses another. A
        // file holding parts of two writes therefore shows more than one value.
        std::fill(data.begin(), data.end(), static_cast<std::uint8_t>(i));
        if (!folder.WriteBytes("blob.bin", data)) _exit(3);
        char c = 1;
        if (write(fds[1], &c, 1) != 1) _exit(4);
      }
    }
    // The parent closes its copy of the write end, so that read reports the end of the stream if
    // the child dies early instead of waiting for ever.
    close(fds[1]);
    char c;
    ASSERT_EQ(read(fds[0], &c, 1), 1);             // one whole write is in place
    usleep(static_cast<useconds_t>(round * 700));  // then kill at varying points of later writes
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    // A child that gave up with _exit(3) or _exit(4) ended by itself, not by the signal, and fails
    // here rather than passing as a killed writer.
    ASSERT_TRUE(WIFSIGNALED(status));

    std::vector<std::uint8_t> back;
    ASSERT_TRUE(folder.ReadBytes("blob.bin", back));
    ASSERT_EQ(back.size(), kSize) << "round " << round;
    EXPECT_EQ(std::count(back.begin(), back.end(), back[0]), static_cast<long>(kSize))
        << "round " << round << ": bytes of two writes mixed";
  }
}

TEST(DataFolder, CurrentIsUnsetUntilChosen) {
  EXPECT_FALSE(DataFolder::Current().IsOpen());
  EXPECT_FALSE(DataFolder::Current().Exists("CustomAdsFile.json"));
  test::TempDir tmp;
  {
    // The inner scope destroys the folder while it is still the current one, with no call to unset
    // it first.
    DataFolder folder;
    std::string error;
    ASSERT_TRUE(folder.Open(tmp.path(), error));
    DataFolder::SetCurrent(&folder);
    EXPECT_TRUE(DataFolder::Current().WriteText("a", "b"));
    EXPECT_TRUE(fs::exists(tmp.path() / "a"));
  }
  EXPECT_FALSE(DataFolder::Current().IsOpen());  // a destroyed folder is never current
}

}  // namespace
}  // namespace tw
