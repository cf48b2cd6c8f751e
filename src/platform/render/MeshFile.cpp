// Reading and writing the plain-text mesh format (described in MeshFormat.md).
#include <fmt/format.h>

#include <charconv>
#include <fstream>

#include "platform/core/Files.h"
#include "platform/core/OneLine.h"
#include "platform/render/Mesh.h"

namespace tw {

namespace {

// Turns mesh text into a Mesh and back, with one keyword per line. Parse does the reading: it
// strips comments, splits each line into words, appends to the arrays, then validates and
// completes the mesh. ParseMeshText and ReadMeshFile wrap it for text in memory and on disk, and
// LoadMeshFile adds the path to ReadMeshFile's message. SaveMeshFile validates first, then writes
// a temporary file that replaces the target by rename.
bool ParseFloat(std::string_view s, float& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole word must be consumed, so 1.5x fails; from_chars also accepts inf and nan, which
  // isfinite turns away.
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// For an unsigned type from_chars takes no minus sign and reports values that do not fit, so -1
// and 4294967296 both fail.
bool ParseIndex(std::string_view s, uint32_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// The returned views point into the caller's text, which must outlive them. A carriage return
// counts as a blank, so files with Windows line ends parse the same.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    // Trailing blanks leave i and j both at the end, and no empty word is added.
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

}  // namespace

namespace {

struct MeshProblem {
  int line = 0;  // 0: the file as a whole
  std::string what;
};

std::unique_ptr<Mesh> Parse(std::string_view text, MeshProblem& problem) {
  auto mesh = std::make_unique<Mesh>();
  int lineNo = 0;
  bool sawHeader = false;
  auto fail = [&](std::string what) -> std::unique_ptr<Mesh> {
    // lineNo is captured by reference, so the problem carries the line being read when fail is
    // called.
    problem = {lineNo, OneLine(what)};
    return nullptr;
  };
  auto room = [](size_t have, size_t limit) { return have < limit; };
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNo;
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto words = Split(line);
    if (words.empty()) continue;
    std::string_view key = words[0];
    // Blank and comment lines may come before the header, since they are skipped above.
    if (!sawHeader) {
      if (key != "mesh" || words.size() != 2 || words[1] != "1")
        return fail("the first line must be 'mesh 1'");
      sawHeader = true;
      continue;
    }
    auto floats = [&](size_t count, float* out) -> bool {
      // The count must match exactly, so extra numbers are refused just like missing ones.
      if (words.size() != count + 1) return false;
      for (size_t i = 0; i < count; ++i)
        if (!ParseFloat(words[i + 1], out[i])) return false;
      return true;
    };
    auto tooMany = [&](const char* what) {
      return fail(fmt::format("more than {} {} (the limit of a mesh)", kMaxMeshVertices, what));
    };
    float f[4];
    if (key == "name") {
      if (words.size() < 2) return fail("'name' needs a value");
      // Cut from the line, not rebuilt from the words, so blanks inside the name survive; only the
      // ends are trimmed.
      std::string_view name = line.substr(line.find("name") + 4);
      size_t first = name.find_first_not_of(" \t");
      size_t last = name.find_last_not_of(" \t\r");
      mesh->name =
          first == std::string_view::npos ? "" : std::string(name.substr(first, last + 1 - first));
    } else if (key == "v") {
      if (!floats(3, f)) return fail("'v' needs three numbers");
      if (!room(mesh->positions.size(), kMaxMeshVertices)) return tooMany("vertices");
      mesh->positions.emplace_back(f[0], f[1], f[2]);
    } else if (key == "n") {
      if (!floats(3, f)) return fail("'n' needs three numbers");
      if (!room(mesh->normals.size(), kMaxMeshVertices)) return tooMany("normals");
      mesh->normals.emplace_back(f[0], f[1], f[2]);
    } else if (key == "t") {
      if (!floats(2, f)) return fail("'t' needs two numbers");
      if (!room(mesh->uvs.size(), kMaxMeshVertices)) return tooMany("texture coordinates");
      mesh->uvs.emplace_back(f[0], f[1]);
    } else if (key == "c") {
      if (words.size() == 4) {
        if (!floats(3, f)) return fail("'c' needs three or four numbers");
        f[3] = 1;
      } else if (!floats(4, f)) {
        return fail("'c' needs three or four numbers");
      }
      if (!room(mesh->colors.size(), kMaxMeshVertices)) return tooMany("colours");
      mesh->colors.push_back({f[0], f[1], f[2], f[3]});
    } else if (key == "submesh") {
      if (words.size() != 1) return fail("'submesh' takes no values");
      if (!room(mesh->submeshes.size(), kMaxMeshSubmeshes))
        return fail(fmt::format("more than {} submeshes (the limit of a mesh)", kMaxMeshSubmeshes));
      // Faces read before the first 'submesh' line become a slot of their own: after two such
      // triangles the list is {0, 6} and then the new {6, 0}.
      if (mesh->submeshes.empty() && !mesh->indices.empty())
        mesh->submeshes.push_back({0, static_cast<uint32_t>(mesh->indices.size())});
      mesh->submeshes.push_back({static_cast<uint32_t>(mesh->indices.size()), 0});
    } else if (key == "f") {
      if (words.size() != 4) return fail("'f' needs three vertex indices");
      if (!room(mesh->indices.size(), kMaxMeshTriangles * 3))
        return fail(fmt::format("more than {} triangles (the limit of a mesh)", kMaxMeshTriangles));
      for (int i = 1; i <= 3; ++i) {
        uint32_t idx;
        if (!ParseIndex(words[i], idx))
          return fail(fmt::format("'{}' is not a vertex index", words[i]));
        // Only vertices read so far count, so 'v' lines must precede the faces that use them;
        // SaveMeshFile writes them in that order.
        if (idx >= mesh->positions.size())
          return fail(
              fmt::format("vertex {} is not defined yet ({} so far)", idx, mesh->positions.size()));
        mesh->indices.push_back(idx);
      }
      // The open submesh grows with each face: with firstIndex 6 and 9 indices in total its count
      // becomes 3. Without 'submesh' lines the list stays empty, which means one run of
      // everything.
      if (!mesh->submeshes.empty())
        mesh->submeshes.back().indexCount =
            static_cast<uint32_t>(mesh->indices.size()) - mesh->submeshes.back().firstIndex;
    } else {
      return fail(fmt::format("unknown line '{}'", key));
    }
  }
  // From here on a failure concerns the whole file, so it is reported without a line number.
  lineNo = 0;
  if (!sawHeader) return fail("empty file (expected 'mesh 1')");
  std::string why;
  if (!mesh->Validate(&why)) return fail(why);
  // Normals are made only when the file gives none; a wrong number of them has already failed in
  // Validate.
  if (mesh->normals.empty() && !mesh->indices.empty()) mesh->RecalculateNormals();
  // Reading filled the arrays directly, so the bounds are still unset until this call.
  mesh->MarkChanged();
  return mesh;
}

}  // namespace

std::unique_ptr<Mesh> ParseMeshText(const std::string& text, const std::string& source,
                                    std::string* error) {
  MeshProblem p;
  auto mesh = Parse(text, p);
  if (!mesh && error)
    *error = p.line > 0 ? fmt::format("{}:{}: {}", source, p.line, p.what)
                        : fmt::format("{}: {}", source, p.what);
  return mesh;
}

std::unique_ptr<Mesh> ReadMeshFile(const std::string& path, std::string* problem) {
  std::string text, why;
  if (!ReadRegularFile(path, kMaxMeshFileBytes, text, why)) {
    if (problem) *problem = why;
    return nullptr;
  }
  MeshProblem p;
  auto mesh = Parse(text, p);
  if (!mesh && problem) *problem = p.line > 0 ? fmt::format("line {}: {}", p.line, p.what) : p.what;
  return mesh;
}

std::unique_ptr<Mesh> LoadMeshFile(const std::string& path, std::string* error) {
  std::string problem;
  auto mesh = ReadMeshFile(path, &problem);
  if (!mesh && error) *error = fmt::format("{}: {}", path, problem);
  return mesh;
}

bool SaveMeshFile(const Mesh& m, const std::string& path, std::string* error) {
  std::string why;
  // Checked before anything is written, so an invalid mesh leaves the old file alone and the index
  // reads below stay in range.
  if (!m.Validate(&why)) {
    if (error) *error = fmt::format("{}: not saved: {}", path, why);
    return false;
  }
  std::string tmp = path + ".tmp";
  {
    // The inner block closes the stream before the rename. Writing beside the target means a
    // failed write does not touch the existing file.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) {
      if (error) *error = fmt::format("{}: cannot write", path);
      return false;
    }
    f << "mesh 1\n";
    if (!m.name.empty()) f << "name " << m.name << "\n";
    // fmt's {} prints the shortest text that reads back as the same float, so values survive a
    // round trip.
    for (const Vec3& p : m.positions) f << fmt::format("v {} {} {}\n", p.x, p.y, p.z);
    for (const Vec3& n : m.normals) f << fmt::format("n {} {} {}\n", n.x, n.y, n.z);
    for (const Vec2& t : m.uvs) f << fmt::format("t {} {}\n", t.x, t.y);
    for (const Color& c : m.colors) f << fmt::format("c {} {} {} {}\n", c.r, c.g, c.b, c.a);
    for (int s = 0; s < m.submeshCount(); ++s) {
      // Runs are written in list order, so reading packs them back to back: {6, 3}, {0, 6} returns
      // as {0, 3}, {3, 6}.
      Submesh sm = m.submesh(s);
      if (!m.submeshes.empty()) f << "submesh\n";
      for (uint32_t i = sm.firstIndex; i + 2 < sm.firstIndex + sm.indexCount; i += 3)
        f << fmt::format("f {} {} {}\n", m.indices[i], m.indices[i + 1], m.indices[i + 2]);
    }
    // Flushing pushes buffered data out now, so a write error shows up before the target is
    // replaced.
    if (!f.flush()) {
      if (error) *error = fmt::format("{}: write failed", path);
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    if (error) *error = fmt::format("{}: cannot replace the file", path);
    return false;
  }
  return true;
}

}  // namespace tw
