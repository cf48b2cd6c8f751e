// Mesh files and images, and resource files through the store: what loads, and one clear line
// for what does not. Material files have their own tests (MaterialFileTest.cpp).
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "RenderFixture.h"
#include "platform/content/Resources.h"

// Exported by the stb library, though its header keeps the declaration to the implementation.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int len, int* outLen, int quality);
#include "platform/render/MeshBuilder.h"
#include "support/TestSupport.h"

namespace tw::test {
namespace {

// Feeds hand-written and generated input to the mesh, image and resource loaders, then checks the
// returned pointer together with the error string. Mesh text goes straight to ParseMeshText, built
// meshes make a round trip through a temporary file, and images are handed over as bytes in
// memory. The ResourceFileTest cases write files below a temporary root instead and load them by
// name through the static Resources store, so its roots must be set before a load and cleared
// after the test. Write truncates and opens in binary mode, so a file holds exactly the given
// text.
void Write(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

TEST(MeshFile, ReadsPositionsFacesSlotsAndComputesNormals) {
  std::string err;
  auto m = ParseMeshText(
      "mesh 1\nname Tri\n# a comment\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n"
      "c 1 0 0\nc 0 1 0\nc 0 0 1 0.5\nc 1 1 1\nf 0 1 2\nsubmesh\nf 1 3 2\n",
      "tri.mesh", &err);
  ASSERT_NE(m, nullptr) << err;
  EXPECT_EQ(m->name, "Tri");
  EXPECT_EQ(m->submeshCount(), 2);
  EXPECT_EQ(m->submesh(0).indexCount, 3u);
  // Counted in indices, not triangles: the one face before 'submesh' took indices 0 to 2, so the
  // second slot starts at 3.
  EXPECT_EQ(m->submesh(1).firstIndex, 3u);
  // The text has no 'n' lines, so these normals were computed, one per vertex. The check is fatal
  // because normals[0] is read next.
  ASSERT_EQ(m->normals.size(), 4u);
  // Counter-clockwise seen from -z: the face looks towards -z.
  EXPECT_NEAR(m->normals[0].z, -1.0f, 1e-5f);
  // A 'c' line takes three or four numbers; the third one here gives its alpha.
  EXPECT_FLOAT_EQ(m->colors[2].a, 0.5f);
  EXPECT_EQ(m->bounds().size(), Vec3(1, 1, 0));
}

TEST(MeshFile, ErrorsNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* expect;
  };
  const Case cases[] = {
      {"", "m.mesh: empty file (expected 'mesh 1')"},
      {"# only a comment\n", "m.mesh: empty file (expected 'mesh 1')"},
      {"v 0 0 0\n", "m.mesh:1: the first line must be 'mesh 1'"},
      {"mesh 2\n", "m.mesh:1: the first line must be 'mesh 1'"},
      {"mesh 1\nv 0 0\n", "m.mesh:2: 'v' needs three numbers"},
      {"mesh 1\nv 0 0 nan\n", "m.mesh:2: 'v' needs three numbers"},
      {"mesh 1\nv 0 0 0\nf 0 0 7\n", "m.mesh:3: vertex 7 is not defined yet (1 so far)"},
      {"mesh 1\nv 0 0 0\nf 0 0 -1\n", "m.mesh:3: '-1' is not a vertex index"},
      {"mesh 1\nq 1\n", "m.mesh:2: unknown line 'q'"},
      {"mesh 1\nv 0 0 0\nv 1 0 0\nn 0 1 0\n", "m.mesh: 1 normals for 2 positions"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(ParseMeshText(c.text, "m.mesh", &err), nullptr) << c.text;
    EXPECT_EQ(err, c.expect);
  }
}

TEST(MeshFile, SaveAndLoadGiveTheSameMesh) {
  TempDir dir;
  MeshBuilder b;
  b.AddBox(Vec3(0), Vec3(1, 2, 3), Vec3(0, 30, 0), Color(1, 0, 0));
  // Shapes added from here on go to a second slot, which the file has to preserve.
  b.NextSubmesh();
  b.AddCylinder(Vec3(0, 1, 0), 0.5f, 0.2f, Vec3(0, 0, 90));
  auto m = b.Build("Car");
  const std::string path = (dir.path() / "car.mesh").string();
  std::string err;
  ASSERT_TRUE(SaveMeshFile(*m, path, &err)) << err;
  auto back = LoadMeshFile(path, &err);
  ASSERT_NE(back, nullptr) << err;
  EXPECT_EQ(back->name, "Car");
  // Indices must come back exactly, while positions may differ by up to 1e-4 after the trip
  // through the file.
  EXPECT_EQ(back->indices, m->indices);
  EXPECT_EQ(back->submeshCount(), 2);
  // Fatal, since the loop below indexes both arrays with the size of the first.
  ASSERT_EQ(back->positions.size(), m->positions.size());
  for (size_t i = 0; i < m->positions.size(); ++i)
    EXPECT_NEAR(glm::distance(back->positions[i], m->positions[i]), 0, 1e-4f);
  EXPECT_EQ(LoadMeshFile((dir.path() / "missing.mesh").string(), &err), nullptr);
  EXPECT_NE(err.find("missing.mesh: no such file"), std::string::npos) << err;
}

TEST(MeshBuilderTest, BoundsAndSlotsOfAPlacedCar) {
  MeshBuilder b;
  b.AddBox(Vec3(0, 0.5f, 0), Vec3(2, 1, 4));
  b.NextSubmesh();
  // Turned 90 degrees about z, the cylinder's axis lies along x: from its centre at 1 it reaches 1
  // + 0.2 / 2 = 1.1, past the box's side at 2 / 2 = 1.
  b.AddCylinder(Vec3(1, 0.3f, 1.5f), 0.3f, 0.2f, Vec3(0, 0, 90));
  auto m = b.Build();
  std::string err;
  EXPECT_TRUE(m->Validate(&err)) << err;
  EXPECT_EQ(m->submeshCount(), 2);
  EXPECT_NEAR(m->bounds().max().x, 1.1f, 1e-4f);  // the wheel sticks out by half its width
  // The back end comes from the box alone, 4 / 2 behind the origin; the wheel spans only z 1.2 to
  // 1.8.
  EXPECT_NEAR(m->bounds().min().z, -2.0f, 1e-4f);
  EXPECT_EQ(m->colors.size(), m->positions.size());
}

TEST(MeshPrimitives, UnitSizedAndValid) {
  for (PrimitiveShape s : {PrimitiveShape::Box, PrimitiveShape::Plane, PrimitiveShape::Cylinder,
                           PrimitiveShape::Sphere, PrimitiveShape::Quad}) {
    const auto& m = PrimitiveMesh(s);
    ASSERT_NE(m, nullptr);
    std::string err;
    EXPECT_TRUE(m->Validate(&err)) << err;
    EXPECT_GT(m->triangleCount(), 0u);
  }
  EXPECT_EQ(PrimitiveMesh(PrimitiveShape::Box)->bounds().size(), Vec3(1));
  EXPECT_EQ(PrimitiveMesh(PrimitiveShape::Plane)->bounds().size(), Vec3(10, 0, 10));
  // None is a valid argument whose answer is null, so callers have to expect a null mesh.
  EXPECT_EQ(PrimitiveMesh(PrimitiveShape::None), nullptr);
}

TEST(ImageDecode, RejectsGarbageWithAReason) {
  const unsigned char junk[] = {1, 2, 3, 4, 5};
  std::string err;
  EXPECT_EQ(DecodeImage(junk, sizeof junk, "icon", &err), nullptr);
  // Searching backwards from position 0 can only match at the start, so this tests a prefix and
  // leaves the detail after it open.
  EXPECT_EQ(err.rfind("icon: not a readable image", 0), 0u) << err;
  EXPECT_EQ(DecodeImage(nullptr, 0, "icon", &err), nullptr);
}


// Resource files through the store: comments allowed, limits enforced, the file named once.
class ResourceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root.path() / "Resources");
    Resources::SetRoots({root.str()});
  }
  // The store is static, so roots left in place would carry over into the next test. This runs
  // while the directory member still exists.
  void TearDown() override { Resources::SetRoots({}); }
  std::filesystem::path File(const std::string& name) { return root.path() / "Resources" / name; }
  template <typename T>
  std::string LoadError(const std::string& resource) {
    std::string err;
    // A non-fatal check, because the fatal kind returns without a value and would not compile in a
    // function that returns a string.
    EXPECT_EQ(Resources::TryLoad<T>(resource, &err), nullptr) << resource;
    return err;
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping matches count too.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  TempDir root;
};

TEST_F(ResourceFileTest, FaultsNameTheFileOnceWithThePlace) {
  Write(File("Bad.mat"), R"({"color": [1, "x", 1]})");
  Write(File("Bad.mesh"), "mesh 1\nv 0 0\n");
  Write(File("Bad.png"), "not a picture");
  // Three files share the name "Bad"; the requested type decides which one is read, as the paths
  // in the messages show.
  const std::string mat = LoadError<Material>("Bad");
  EXPECT_EQ(mat, File("Bad.mat").string() + ": /color/1: expected a number, got \"x\"");
  const std::string mesh = LoadError<Mesh>("Bad");
  EXPECT_EQ(mesh, File("Bad.mesh").string() + ": line 2: 'v' needs three numbers");
  const std::string png = LoadError<Texture>("Bad");
  EXPECT_EQ(Count(png, "Bad.png"), 1u) << png;
  EXPECT_NE(png.find("not a readable image"), std::string::npos) << png;
}

TEST_F(ResourceFileTest, OversizedFilesAreRefusedBeforeTheyAreRead) {
  // One byte over each file limit.
  const struct {
    const char* name;
    size_t limit;
  } files[] = {{"Huge.mat", kMaxMaterialFileBytes}, {"Huge.mesh", kMaxMeshFileBytes},
               {"Huge.png", kMaxImageFileBytes}};
  for (const auto& f : files) {
    Write(File(f.name), "");
    // Growing an empty file sets its size without building the content in memory. The added bytes
    // are zeros, so a message about the limit shows that size was judged ahead of content.
    std::filesystem::resize_file(File(f.name), f.limit + 1);
  }
  const std::string expected = "larger than the limit";
  EXPECT_NE(LoadError<Material>("Huge").find(expected), std::string::npos);
  EXPECT_NE(LoadError<Mesh>("Huge").find(expected), std::string::npos);
  EXPECT_NE(LoadError<Texture>("Huge").find(expected), std::string::npos);
}

TEST(MeshFile, VertexAndTriangleCountsHaveALimit) {
  std::string text = "mesh 1\n";
  // Runs one past the limit because of the "<=".
  for (size_t i = 0; i <= kMaxMeshVertices; ++i) text += "v 0 0 0\n";
  std::string err;
  EXPECT_EQ(ParseMeshText(text, "big.mesh", &err), nullptr);
  EXPECT_EQ(err, fmt::format("big.mesh:{}: more than {} vertices (the limit of a mesh)",
                             kMaxMeshVertices + 2, kMaxMeshVertices));
  text = "mesh 1\nv 0 0 0\n";
  // All faces reuse vertex 0, so the vertex limit stays out of play and only the triangle count
  // can fail.
  for (size_t i = 0; i <= kMaxMeshTriangles; ++i) text += "f 0 0 0\n";
  EXPECT_EQ(ParseMeshText(text, "big.mesh", &err), nullptr);
  EXPECT_NE(err.find("more than 2000000 triangles"), std::string::npos) << err;
}

TEST(ImageDecode, HugePicturesAreRefusedFromTheirHeader) {
  TempDir dir;
  const unsigned char px[4] = {1, 2, 3, 255};
  const auto path = dir.path() / "tiny.png";
  std::string err;
  // A real 1 x 1 PNG is the starting point, so that only the size fields patched below are out of
  // order.
  ASSERT_TRUE(WritePng(path.string(), 1, 1, px, &err)) << err;
  std::ifstream in(path, std::ios::binary);
  std::string png((std::istreambuf_iterator<char>(in)), {});
  // The IHDR chunk's width and height (big-endian, bytes 16 to 23).
  const struct {
    unsigned width, height;
  } sizes[] = {{20000, 100}, {8192, 4096}};
  // Each size breaks one limit only: 20000 x 100 is just 2,000,000 pixels but too long on a side,
  // while 8192 x 4096 has allowed sides but 33,554,432 pixels.
  for (const auto& size : sizes) {
    for (int i = 0; i < 4; ++i) {
      // Highest byte first: the shifts run 24, 16, 8, 0, so 20000 (0x4E20) becomes 00 00 4E 20.
      png[16 + i] = static_cast<char>(size.width >> (24 - 8 * i));
      png[20 + i] = static_cast<char>(size.height >> (24 - 8 * i));
    }
    EXPECT_EQ(DecodeImage(reinterpret_cast<const unsigned char*>(png.data()), png.size(), "icon",
                          &err),
              nullptr);
    EXPECT_EQ(err, fmt::format("icon: image of {} x {} pixels is larger than the limit (16777216 "
                               "pixels, 16384 on a side)",
                               size.width, size.height));
  }
}

// A small PNG must not make the decoder allocate what its lengths claim: a chunk longer than the
// file (found by fuzzing: a 602-byte file made it reserve 2 GiB) and pixel data that inflates far
// past its picture are refused before decoding.
TEST(ImageDecode, LengthsInAPngAreCheckedBeforeTheDecoderTrustsThem) {
  std::ifstream in(SourceDir() + "/tests/fuzz/png/chunk-length-past-the-end.png", std::ios::binary);
  const std::string found((std::istreambuf_iterator<char>(in)), {});
  // A stream on a missing file just reads nothing, and the test would then decode an empty buffer
  // instead of the sample.
  ASSERT_FALSE(found.empty());
  std::string err;
  EXPECT_EQ(DecodeImage(reinterpret_cast<const unsigned char*>(found.data()), found.size(), "icon",
                        &err),
            nullptr);
  EXPECT_EQ(err, "icon: not a readable image (a PNG chunk runs past the end of the file)");

  // A 1 x 1 picture whose pixel data inflates to 8 MiB.
  std::string zeros(8u << 20, '\0');
  int packedSize = 0;
  // The picture itself needs only 5 bytes once inflated, one filter byte and four for its RGBA
  // pixel, against the 8,388,608 packed here.
  unsigned char* packed = stbi_zlib_compress(reinterpret_cast<unsigned char*>(zeros.data()),
                                             static_cast<int>(zeros.size()), &packedSize, 8);
  ASSERT_NE(packed, nullptr);
  // Builds length, type, body and CRC. The length is big-endian and counts the body alone.
  auto chunk = [](const std::string& type, const std::string& body) {
    std::string c;
    for (int i = 3; i >= 0; --i) c += static_cast<char>((body.size() >> (8 * i)) & 0xff);
    return c + type + body + std::string(4, '\0');  // the decoder does not read the CRC
  };
  std::string png = "\x89PNG\r\n\x1a\n";
  // The explicit 13 is needed because the body contains zero bytes, at which a plain literal would
  // end. It says 1 x 1, 8 bits per channel, colour type 6 (RGBA).
  png += chunk("IHDR", std::string("\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0", 13));
  png += chunk("IDAT", std::string(reinterpret_cast<char*>(packed), static_cast<size_t>(packedSize)));
  png += chunk("IEND", "");
  // The packed bytes were copied into png above, so the library's buffer can go before decoding.
  std::free(packed);
  EXPECT_EQ(DecodeImage(reinterpret_cast<const unsigned char*>(png.data()), png.size(), "bomb", &err),
            nullptr);
  EXPECT_EQ(err, "bomb: not a readable image (its pixel data is damaged or larger than the picture)");
  // Formats the game does not read are not handed to the decoder.
  const std::string gif = "GIF89a\x01\0\x01\0\0\0\0;";
  EXPECT_EQ(DecodeImage(reinterpret_cast<const unsigned char*>(gif.data()), gif.size(), "g", &err),
            nullptr);
  EXPECT_EQ(err, "g: not a readable image (only PNG, JPEG, BMP and TGA are read)");
}

}  // namespace
}  // namespace tw::test
