// Material files (".mat") through the content reader: every key, colours as arrays or "#RRGGBB",
// textures by "res:" path, and the content error line (file, JSON path, problem) for each fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/render/Material.h"
#include "support/TestSupport.h"

namespace tw::test {
namespace {

// Each test writes material text below a temporary content root and loads it by name through the
// static Resources store. SetUp makes the folders, points the store at the root and adds a 2 x 1
// picture that materials reach as "res:Textures/paint". Good files are checked field by field, bad
// ones by their complete error line. The store keeps state between loads, so a test that rewrites
// one file under the same name clears the store each time, and TearDown removes the roots. The
// last test runs Content::Validate over the same root instead of loading.
class MaterialFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root.path() / "Resources" / "Textures");
    Resources::SetRoots({root.str()});
    // Two RGBA pixels of four bytes each, so byte 4 is the second pixel's red, 40. The tests read
    // that byte to tell that the real pixels arrived.
    const unsigned char px[] = {10, 20, 30, 255, 40, 50, 60, 255};
    std::string err;
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without the
    // picture.
    ASSERT_TRUE(WritePng(File("Textures/paint.png").string(), 2, 1, px, &err)) << err;
  }
  void TearDown() override { Resources::SetRoots({}); }
  std::filesystem::path File(const std::string& name) { return root.path() / "Resources" / name; }
  // Replaces an existing file. The folder must exist already, as a stream that cannot open drops
  // the text without a report.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(File(name), std::ios::binary) << text;
  }
  TempDir root;
};

TEST_F(MaterialFileTest, ReadsEveryKey) {
  // Keys named "//" are notes and are skipped, both at the top level and inside "floats".
  Write("Sedan_Body.mat", R"({
    "//": "the body paint",
    "color": "#FF000080", "emission": [0.1, 0.2, 0.3], "mainTexture": "res:Textures/paint",
    "mainTextureScale": [2, 3], "mainTextureOffset": [0.5, 0], "blend": "Transparent",
    "lit": false, "floats": { "//": "shiny", "_Metallic": 0.7 }
  })");
  std::string err;
  Material* m = Resources::TryLoad<Material>("Sedan_Body", &err);
  ASSERT_NE(m, nullptr) << err;
  EXPECT_EQ(m->name, "Sedan_Body");  // the file's name unless it names itself
  // The last two digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_EQ(m->color, Color(1, 0, 0, 128 / 255.0f));
  // The "emission" key is stored as the colour "_EmissionColor"; with only three numbers its alpha
  // becomes 1.
  EXPECT_EQ(m->GetColor("_EmissionColor"), Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(m->mainTextureScale, Vec2(2, 3));
  EXPECT_EQ(m->mainTextureOffset, Vec2(0.5f, 0));
  EXPECT_EQ(m->blend, BlendMode::Transparent);
  EXPECT_FALSE(m->lit);
  EXPECT_FLOAT_EQ(m->GetFloat("_Metallic"), 0.7f);
  EXPECT_FALSE(m->HasFloat("_Glossiness"));  // left out: the renderer's default applies
  // Only "_Metallic" counts; the "//" note beside it must not turn into a value.
  EXPECT_EQ(m->floats().size(), 1u);
  ASSERT_NE(m->mainTexture, nullptr);
  EXPECT_EQ(m->mainTexture->width, 2);
  EXPECT_EQ(m->mainTexture->rgba[4], 40);

  // Covers what the first file leaves out: a name of its own replaces the file's name, and missing
  // keys give no texture, Opaque blending and lighting on.
  Write("Plain.mat", R"({"name": "Chrome", "color": [0.5, 0.5, 0.5]})");
  Material* plain = Resources::TryLoad<Material>("Plain", &err);
  ASSERT_NE(plain, nullptr) << err;
  EXPECT_EQ(plain->name, "Chrome");
  EXPECT_EQ(plain->color, Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(plain->mainTexture, nullptr);
  EXPECT_EQ(plain->blend, BlendMode::Opaque);
  EXPECT_TRUE(plain->lit);
}

// The store frees a texture nothing authored refers to; a material and its run-time copies
// keep drawing with their own pixels.
TEST_F(MaterialFileTest, TheTextureOutlivesTheStoresCopy) {
  Write("Paint.mat", R"({"mainTexture": "res:Textures/paint"})");
  std::string err;
  Material* m = Resources::TryLoad<Material>("Paint", &err);
  ASSERT_NE(m, nullptr) << err;
  // A reference that does not keep the texture alive: it tests false once the store has freed it,
  // which is how the unload is observed below.
  Ref<Texture> stored = Resources::Load<Texture>("Textures/paint");
  ASSERT_TRUE(stored);
  // The material holds a separate texture object, so freeing the store's one cannot take the
  // material's pixels away.
  EXPECT_NE(m->mainTexture.get(), stored.get());
  // Cloned before the unload, which frees the material behind m; from then on only the copy may be
  // used.
  std::shared_ptr<Material> copy = m->Clone("PaintCopy");
  Resources::UnloadUnused();  // no World: the texture and the material both go
  EXPECT_FALSE(stored);
  ASSERT_NE(copy->mainTexture, nullptr);
  EXPECT_EQ(copy->mainTexture->rgba[4], 40);
}

TEST_F(MaterialFileTest, FaultsGiveTheFileTheJsonPathAndTheProblem) {
  // Gives "res:Other" something to find, so that case fails on the wrong type and not on a missing
  // resource.
  Write("Other.mat", "{}");
  struct Case {
    const char* text;
    const char* expected;  // after "<file>: "
  };
  // Paths follow JSON Pointer: array positions count from 0, so the second colour number is
  // /color/1, and a slash inside a key is written ~1, so "a/b" becomes a~1b.
  const Case cases[] = {
      {"{",
       "line 1, column 2: syntax error while parsing object key - unexpected end of input; "
       "expected string literal"},
      {"[1]", "expected an object of MaterialFile fields, got an array of 1"},
      {R"({"colour": [1, 1, 1]})", "/colour: MaterialFile has no field \"colour\""},
      {R"({"color": [1, 1]})",
       "/color: expected a colour [r, g, b], [r, g, b, a] (0..1) or \"#RRGGBB(AA)\", got an "
       "array of 2"},
      {R"({"color": [1, "x", 1]})", "/color/1: expected a number, got \"x\""},
      {R"({"color": "#12345G"})",
       "/color: expected a colour [r, g, b], [r, g, b, a] (0..1) or \"#RRGGBB(AA)\", got "
       "\"#12345G\""},
      {R"({"color": [1, 1, 1], "color": [0, 0, 0]})", "duplicate key \"color\""},
      {R"({"floats": {"_Metallic": "high"}})",
       "/floats/_Metallic: expected a number, got \"high\""},
      {R"({"floats": {"_Glossiness": 1.5}})",
       "/floats/_Glossiness: 1.5 is outside the allowed range 0 to 1"},
      {R"({"floats": {"_Shine": 1}})", "/floats/_Shine: MaterialFloats has no field \"_Shine\""},
      {R"({"floats": {"a/b": 1}})", "/floats/a~1b: MaterialFloats has no field \"a/b\""},
      {R"({"blend": "Glow"})",
       "/blend: enum BlendMode has no value \"Glow\" (values: Opaque, Transparent, Additive)"},
      {R"({"lit": 1})", "/lit: expected true or false, got 1"},
      {R"({"mainTexture": "paint.png"})",
       "/mainTexture: expected \"res:<path>\" or null, got \"paint.png\""},
      {R"({"mainTexture": "res:Textures/nope"})",
       "/mainTexture: no resource \"Textures/nope\" in the content"},
      {R"({"mainTexture": "res:Other"})",
       "/mainTexture: resource \"Other\" is a Material, expected a Texture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Write("Bad.mat", c.text);
    std::string err;
    EXPECT_EQ(Resources::TryLoad<Material>("Bad", &err), nullptr);
    // The whole line is compared, so the file is named once, at the front, with nothing after the
    // problem.
    EXPECT_EQ(err, File("Bad.mat").string() + ": " + c.expected);
    Resources::Clear();  // a failed load is retried after a change only on a fresh store
  }
}

// Validation of the whole content reports a bad material the same way.
TEST_F(MaterialFileTest, ValidationNamesABadMaterial) {
  std::filesystem::create_directories(root.path() / "Scenes");
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // validation reads it.
  std::ofstream(root.path() / "scenes.json") << R"({"scenes": []})";
  Write("Good.mat", R"({"color": "#336699"})");
  std::string err;
  // The root passes first, so the failure below can only come from the file added in between.
  EXPECT_TRUE(Content::Validate({root.str()}, &err)) << err;
  Write("Bad.mat", R"({"emission": [1, 1]})");
  EXPECT_FALSE(Content::Validate({root.str()}, &err));
  EXPECT_EQ(err.rfind(File("Bad.mat").string() + ": /emission: expected a colour", 0), 0u) << err;
}

}  // namespace
}  // namespace tw::test
