// Material properties, copies, and loading materials and images from files.
#include "platform/render/Material.h"

#include <fmt/format.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <filesystem>

#include "platform/core/Files.h"
#include "platform/core/OneLine.h"
#include "platform/core/TypeRegistry.h"

namespace tw {

// Names are matched exactly in a linear search, and an existing entry is overwritten, so a name
// occurs at most once. The revision rises even when the value stays the same.
void Material::SetFloat(std::string_view p, float v) {
  ++revision_;
  for (auto& [k, val] : floats_)
    if (k == p) {
      val = v;
      return;
    }
  floats_.emplace_back(std::string(p), v);
}

// A stored value may equal `fallback`, so only HasFloat can tell whether the property was set.
float Material::GetFloat(std::string_view p, float fallback) const {
  for (auto& [k, val] : floats_)
    if (k == p) return val;
  return fallback;
}

bool Material::HasFloat(std::string_view p) const {
  for (auto& kv : floats_)
    if (kv.first == p) return true;
  return false;
}

// The two built-in names write to the public members and never enter colors_, which leaves a
// single copy of each. The revision is raised first so that every early return is covered.
void Material::SetColor(std::string_view p, const Color& c) {
  ++revision_;
  if (p == "_Color") {
    color = c;
    return;
  }
  if (p == "_EmissionColor") {
    emission = c;
    return;
  }
  for (auto& [k, val] : colors_)
    if (k == p) {
      val = c;
      return;
    }
  colors_.emplace_back(std::string(p), c);
}

// An unknown name gives black, the same result as a colour that was stored as black.
Color Material::GetColor(std::string_view p) const {
  if (p == "_Color") return color;
  if (p == "_EmissionColor") return emission;
  for (auto& [k, val] : colors_)
    if (k == p) return val;
  return Color::Black();
}

// Copies field by field, so a new member must be added here too. The texture is shared rather than
// duplicated: giving the copy another texture leaves this material alone, but editing the pixels
// shows in both. The copy's revision starts again at 1, so revisions of two materials cannot be
// compared.
std::shared_ptr<Material> Material::Clone(std::string newName) const {
  auto m = std::make_shared<Material>(newName.empty() ? name : std::move(newName));
  m->color = color;
  m->mainTexture = mainTexture;
  m->mainTextureScale = mainTextureScale;
  m->mainTextureOffset = mainTextureOffset;
  m->emission = emission;
  m->blend = blend;
  m->lit = lit;
  m->floats_ = floats_;
  m->colors_ = colors_;
  return m;
}

// One material, created on the first call and shared by everyone. The reference protects the
// pointer, not the material behind it, so a change made through it shows wherever the default is
// used; Clone it before editing.
const std::shared_ptr<Material>& DefaultMaterial() {
  static const std::shared_ptr<Material> m = [] {
    auto d = std::make_shared<Material>("Default");
    d->color = Color(0.8f, 0.8f, 0.8f, 1);
    return d;
  }();
  return m;
}

// ---- files

TW_RECORD(MaterialFloats) {
  // The range leaves out kUnset (-1), so a value inside it can never be mistaken for a float left
  // out.
  t.Field("_Metallic", &MaterialFloats::metallic).Range(0, 1);
  t.Field("_Glossiness", &MaterialFloats::glossiness).Range(0, 1);
}

// A field added to MaterialFile needs an entry here and a matching copy in MakeMaterial.
TW_RECORD(MaterialFile) {
  t.Field("name", &MaterialFile::name);
  t.Field("color", &MaterialFile::color);
  t.Field("mainTexture", &MaterialFile::mainTexture);
  t.Field("mainTextureScale", &MaterialFile::mainTextureScale);
  t.Field("mainTextureOffset", &MaterialFile::mainTextureOffset);
  t.Field("emission", &MaterialFile::emission);
  t.Field("blend", &MaterialFile::blend);
  t.Field("lit", &MaterialFile::lit);
  t.Field("floats", &MaterialFile::floats);
}

std::unique_ptr<Material> MakeMaterial(const MaterialFile& f, const std::string& fileName) {
  auto m = std::make_unique<Material>(f.name.empty() ? fileName : f.name);
  m->color = f.color;
  if (const Texture* t = f.mainTexture.get()) {
    // The store may free its texture once nothing authored refers to it; the material and its
    // run-time copies keep drawing with their own.
    auto own = std::make_shared<Texture>();
    // The pixels are copied too, so each material made from the same texture file holds its own
    // width * height * 4 bytes.
    own->width = t->width;
    own->height = t->height;
    own->rgba = t->rgba;
    own->name = t->name;
    m->mainTexture = std::move(own);
  }
  m->mainTextureScale = f.mainTextureScale;
  m->mainTextureOffset = f.mainTextureOffset;
  m->emission = f.emission;
  m->blend = f.blend;
  m->lit = f.lit;
  // Comparing floats exactly works here because kUnset is only ever assigned, never computed. A
  // given 0 is stored and HasFloat reports it; a float left out stays absent and GetFloat returns
  // its caller's fallback.
  if (f.floats.metallic != MaterialFloats::kUnset) m->SetFloat("_Metallic", f.floats.metallic);
  if (f.floats.glossiness != MaterialFloats::kUnset)
    m->SetFloat("_Glossiness", f.floats.glossiness);
  // The members above were written directly, which does not raise the revision by itself.
  m->MarkChanged();
  return m;
}

// ---- images

namespace {

// Paths come from content: a control character in one must not break the line.
std::string Prefixed(const std::string& path, const std::string& problem) {
  return OneLine(fmt::format("{}: {}", path, problem));
}

// Reads a big-endian number, the byte order of PNG: 00 00 01 00 gives 256. The casts come before
// the shifts because a byte of 128 or more, promoted to int, would run into the sign bit when
// shifted by 24. The caller must make sure that four bytes are there.
std::uint32_t Be32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The image formats the game reads; stb_image knows more (GIF, PSD, HDR...) that no content uses
// and that are not let through.
bool IsOtherFormat(const unsigned char* b, size_t n) {
  // The length is tested first, so memcmp never reads past the end of a short file.
  auto starts = [&](const char* sig, size_t len) {
    return n >= len && std::memcmp(b, sig, len) == 0;
  };
  return starts("GIF8", 4) || starts("8BPS", 4) || starts("#?", 2) ||
         starts("\x53\x80\xF6\x34", 4) || (n >= 2 && b[0] == 'P' && b[1] >= '1' && b[1] <= '7');
}

// A PNG is checked before stb_image sees it, which trusts the lengths it reads: every chunk
// must lie within the file, and the pixel data must inflate to no more than its picture needs
// (a small file must not make the decoder allocate gigabytes). "" when it passes.
std::string CheckPng(const unsigned char* b, size_t n) {
  // 33 bytes are the 8-byte signature plus the whole IHDR chunk: 4 length, 4 type, 13 data and 4
  // checksum. Passing this test puts the reads up to b[28] below within the buffer.
  if (n < 33 || Be32(b + 8) != 13 || std::memcmp(b + 12, "IHDR", 4) != 0)
    return "not a readable image (no PNG header)";
  // Held in 64 bits so that the product of two 32-bit sides cannot overflow.
  const std::uint64_t w = Be32(b + 16), h = Be32(b + 20);
  const unsigned depth = b[24], colour = b[25], interlace = b[28];
  // Samples per pixel for each PNG colour type. Type 3 stores one palette index per pixel, hence
  // 1; 0 marks a type that PNG does not define.
  const unsigned channels = colour == 0   ? 1
                            : colour == 2 ? 3
                            : colour == 3 ? 1
                            : colour == 4 ? 2
                            : colour == 6 ? 4
                                          : 0;
  if (channels == 0 || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16))
    return "not a readable image (unknown PNG pixel format)";
  if (w == 0 || h == 0 || w > static_cast<std::uint64_t>(kMaxImageSide) ||
      h > static_cast<std::uint64_t>(kMaxImageSide) ||
      static_cast<long long>(w * h) > kMaxImagePixels)
    return fmt::format("image of {} x {} pixels is larger than the limit ({} pixels, {} on a side)",
                       w, h, kMaxImagePixels, kMaxImageSide);
  std::string idat;
  size_t pos = 8;
  for (;;) {
    // A chunk takes 12 bytes besides its data: length, type and checksum. This test also keeps the
    // subtraction below from wrapping round, and comparing `len` with what remains avoids a sum
    // that could overflow. `pos` grows by at least 12 each time, so the loop ends at IEND or at
    // the end of the file.
    if (pos + 12 > n) return "not a readable image (the PNG ends inside a chunk)";
    const std::uint64_t len = Be32(b + pos);
    if (len > n - pos - 12)
      return "not a readable image (a PNG chunk runs past the end of the file)";
    // PNG may split one zlib stream over several IDAT chunks, so they are joined in file order
    // before inflating.
    if (std::memcmp(b + pos + 4, "IDAT", 4) == 0)
      idat.append(reinterpret_cast<const char*>(b + pos + 8), static_cast<size_t>(len));
    if (std::memcmp(b + pos + 4, "IEND", 4) == 0) break;
    pos += 12 + static_cast<size_t>(len);
  }
  // The filtered rows of the picture (each row has a filter byte), pass by pass when interlaced.
  auto rows = [&](std::uint64_t pw, std::uint64_t ph) {
    // Bits are rounded up to whole bytes, plus the filter byte. A row of 10 RGB pixels at 8 bits
    // takes 1 + 30 = 31 bytes; 10 grey pixels at 1 bit take 1 + 2 = 3. An empty pass has no rows
    // and so no filter bytes either.
    return pw == 0 || ph == 0 ? 0 : ph * (1 + (pw * channels * depth + 7) / 8);
  };
  std::uint64_t expected = rows(w, h);
  if (interlace == 1) {
    // The seven interlace passes as first column, first row, column step and row step.
    static const int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    expected = 0;
    // Counts the columns and rows each pass touches, rounding up. A picture 3 pixels wide has (3 +
    // 8 - 1 - 4) / 8 = 0 columns in the second pass, which starts at column 4, so that pass adds
    // nothing.
    for (const auto& p : kPass)
      expected += rows((w + p[2] - 1 - p[0]) / p[2], (h + p[3] - 1 - p[1]) / p[3]);
  }
  // The spare byte reveals a stream that is one byte too long, as `got` then exceeds `expected`. A
  // longer one does not fit the fixed buffer, and the decoder returns a negative value.
  std::string out(static_cast<size_t>(expected + 1), '\0');
  const int got = stbi_zlib_decode_buffer(out.data(), static_cast<int>(out.size()), idat.data(),
                                          static_cast<int>(idat.size()));
  if (got < 0 || static_cast<std::uint64_t>(got) > expected)
    return "not a readable image (its pixel data is damaged or larger than the picture)";
  return "";
}

// The common path of DecodeImage and ReadTextureFile. The checks run from cheap to costly, and
// full decoding comes last. Returns null on failure, with a reason in `problem` that names no
// file; the callers add that.
std::unique_ptr<Texture> Decode(const unsigned char* bytes, size_t size, const std::string& name,
                                std::string* problem) {
  if (!bytes || size == 0) {
    if (problem) *problem = "no image data";
    return nullptr;
  }
  // Besides bounding the work, this limit keeps `size` within an int for the casts below.
  if (size > kMaxImageFileBytes) {
    if (problem)
      *problem = fmt::format("image of {} bytes is larger than the limit of {} bytes", size,
                             kMaxImageFileBytes);
    return nullptr;
  }
  if (IsOtherFormat(bytes, size)) {
    if (problem) *problem = "not a readable image (only PNG, JPEG, BMP and TGA are read)";
    return nullptr;
  }
  if (size >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0) {
    std::string why = CheckPng(bytes, size);
    if (!why.empty()) {
      if (problem) *problem = why;
      return nullptr;
    }
  }
  int w = 0, h = 0, n = 0;
  // The size is known from the header: refuse huge pictures before decoding a single pixel.
  if (!stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &n)) {
    if (problem)
      *problem = fmt::format("not a readable image ({})", OneLine(stbi_failure_reason()));
    return nullptr;
  }
  // PNG sizes were already checked in CheckPng; for the other formats this is the first size
  // check. The product is formed as long long so that it cannot overflow an int. A picture of 4096
  // x 4096 is exactly at the pixel limit and passes.
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide ||
      static_cast<long long>(w) * h > kMaxImagePixels) {
    if (problem)
      *problem =
          fmt::format("image of {} x {} pixels is larger than the limit ({} pixels, {} on a side)",
                      w, h, kMaxImagePixels, kMaxImageSide);
    return nullptr;
  }
  // The last argument asks for four channels whatever the file holds, so the copy below can count
  // on 4 bytes a pixel. `n` still reports the file's own count and is not used.
  unsigned char* px = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &n, 4);
  if (!px) {
    if (problem)
      *problem = fmt::format("not a readable image ({})", OneLine(stbi_failure_reason()));
    return nullptr;
  }
  auto t = std::make_unique<Texture>();
  t->width = w;
  t->height = h;
  t->name = name;
  // The pixels belong to stb_image, so they are copied into the texture before being freed.
  t->rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
  t->revision = 1;
  stbi_image_free(px);
  return t;
}

}  // namespace

// `name` becomes the texture's name and also the prefix of the error. `error` may be null and is
// left alone on success.
std::unique_ptr<Texture> DecodeImage(const unsigned char* bytes, size_t size,
                                     const std::string& name, std::string* error) {
  std::string problem;
  auto t = Decode(bytes, size, name, &problem);
  if (!t && error) *error = Prefixed(name, problem);
  return t;
}

// The texture is named after the file without folder or extension: "art/rock.png" gives "rock".
std::unique_ptr<Texture> ReadTextureFile(const std::string& path, std::string* problem) {
  std::string bytes, why;
  if (!ReadRegularFile(path, kMaxImageFileBytes, bytes, why)) {
    if (problem) *problem = why;
    return nullptr;
  }
  return Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                std::filesystem::path(path).stem().string(), problem);
}

std::unique_ptr<Texture> LoadTextureFile(const std::string& path, std::string* error) {
  std::string problem;
  auto t = ReadTextureFile(path, &problem);
  if (!t && error) *error = Prefixed(path, problem);
  return t;
}

// `rgba` must hold width * height * 4 bytes with no gap between rows. The whole PNG is built in
// memory first, so a failure to encode never touches the disk.
bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba,
              std::string* error) {
  if (width <= 0 || height <= 0 || !rgba) {
    if (error) *error = fmt::format("{}: no image to write", path);
    return false;
  }
  std::string png;
  // The encoder takes a plain function pointer, so the lambda captures nothing and receives the
  // string through `context`. It appends, so output arriving in several pieces is kept whole.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba, width * 4)) {
    if (error) *error = fmt::format("{}: the image could not be encoded", path);
    return false;
  }
  std::string problem;
  if (!WriteFileWhole(path, png, problem)) {
    if (error) *error = fmt::format("{}: {}", path, problem);
    return false;
  }
  return true;
}

}  // namespace tw
