// Flat-shaded mesh building and the text writer of the mesh format.
#include "MeshData.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

namespace tw::meshgen {
namespace {

// Outward normal of a triangle wound counter-clockwise as seen from outside, in the engine's
// left-handed world: the negated cross product.
V3 FrontNormal(V3 a, V3 b, V3 c) { return -glm::cross(b - a, c - a); }

// Newell's normal of a ring, pointing to the side its vertices wind clockwise around in the
// plain cross-product sense (callers only use its direction up to sign).
V3 RingNormal(const std::vector<V3>& ring) {
  V3 n(0);
  for (size_t i = 0; i < ring.size(); ++i) {
    const V3& p = ring[i];
    const V3& q = ring[(i + 1) % ring.size()];
    n.x += (p.y - q.y) * (p.z + q.z);
    n.y += (p.z - q.z) * (p.x + q.x);
    n.z += (p.x - q.x) * (p.y + q.y);
  }
  return n;
}

// Rounds for vertex sharing and for stable text (the output must not depend on float noise).
long Key(float v) { return std::lround(static_cast<double>(v) * 100000.0); }

}  // namespace

MeshData::MeshData(std::string name, int slots)
    : name_(std::move(name)), slots_(static_cast<size_t>(slots)) {}

void MeshData::Tri(int slot, V3 a, V3 b, V3 c, V3 outward) {
  V3 n = FrontNormal(a, b, c);
  float len = glm::length(n);
  if (len < 1e-9f) return;
  if (glm::dot(n, outward) < 0) {
    std::swap(b, c);
    n = -n;
  }
  slots_.at(static_cast<size_t>(slot)).push_back({{a, b, c}, n / len});
}

void MeshData::Quad(int slot, V3 a, V3 b, V3 c, V3 d, V3 outward) {
  V3 n = RingNormal({a, b, c, d});
  float len = glm::length(n);
  if (len < 1e-9f) return;
  n /= len;
  if (glm::dot(n, outward) < 0) n = -n;
  // Both halves take the quad's own normal so a slightly bent quad still shades as one face.
  auto add = [&](V3 p, V3 q, V3 r) {
    if (glm::length(glm::cross(q - p, r - p)) < 1e-9f) return;
    if (glm::dot(FrontNormal(p, q, r), n) < 0) std::swap(q, r);
    slots_.at(static_cast<size_t>(slot)).push_back({{p, q, r}, n});
  };
  add(a, b, c);
  add(a, c, d);
}

void MeshData::QuadAwayFrom(int slot, V3 a, V3 b, V3 c, V3 d, V3 inside) {
  Quad(slot, a, b, c, d, (a + b + c + d) * 0.25f - inside);
}

void MeshData::Box(int slot, V3 center, V3 size) {
  V3 h = size * 0.5f;
  std::array<V3, 8> k{};
  for (int i = 0; i < 8; ++i) {
    // Bottom ring 0-3, top ring 4-7, each going round the same way.
    static const int ring[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const int* r = ring[i % 4];
    k[static_cast<size_t>(i)] = center + V3(r[0] * h.x, (i < 4 ? -1.0f : 1.0f) * h.y, r[1] * h.z);
  }
  Hex(slot, k);
}

void MeshData::Hex(int slot, const std::array<V3, 8>& k) {
  V3 c(0);
  for (const V3& p : k) c += p;
  c /= 8.0f;
  QuadAwayFrom(slot, k[0], k[1], k[2], k[3], c);
  QuadAwayFrom(slot, k[4], k[5], k[6], k[7], c);
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    QuadAwayFrom(slot, k[static_cast<size_t>(i)], k[static_cast<size_t>(j)],
                 k[static_cast<size_t>(j + 4)], k[static_cast<size_t>(i + 4)], c);
  }
}

void MeshData::Polygon(int slot, const std::vector<V3>& ring, V3 outward) {
  if (ring.size() < 3) return;
  // Ear clipping in the plane of the polygon's dominant axis.
  V3 n = RingNormal(ring);
  V3 a = glm::abs(n);
  int drop = (a.x >= a.y && a.x >= a.z) ? 0 : (a.y >= a.z ? 1 : 2);
  auto flat = [&](const V3& p) {
    if (drop == 0) return glm::vec2(p.y, p.z);
    if (drop == 1) return glm::vec2(p.z, p.x);
    return glm::vec2(p.x, p.y);
  };
  std::vector<glm::vec2> q;
  for (const V3& p : ring) q.push_back(flat(p));
  float area = 0;
  for (size_t i = 0; i < q.size(); ++i) {
    const glm::vec2& p = q[i];
    const glm::vec2& r = q[(i + 1) % q.size()];
    area += p.x * r.y - r.x * p.y;
  }
  const float sign = area >= 0 ? 1.0f : -1.0f;
  auto cross2 = [](glm::vec2 o, glm::vec2 p, glm::vec2 r) {
    return (p.x - o.x) * (r.y - o.y) - (p.y - o.y) * (r.x - o.x);
  };
  std::vector<int> idx;
  for (int i = 0; i < static_cast<int>(ring.size()); ++i) idx.push_back(i);
  int guard = 0;
  while (idx.size() > 3 && guard++ < 10000) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
      glm::vec2 pa = q[static_cast<size_t>(ia)], pb = q[static_cast<size_t>(ib)],
                pc = q[static_cast<size_t>(ic)];
      if (sign * cross2(pa, pb, pc) <= 1e-12f) continue;  // reflex or flat corner
      bool inside = false;
      for (int j : idx) {
        if (j == ia || j == ib || j == ic) continue;
        glm::vec2 p = q[static_cast<size_t>(j)];
        if (sign * cross2(pa, pb, p) >= 0 && sign * cross2(pb, pc, p) >= 0 &&
            sign * cross2(pc, pa, p) >= 0) {
          inside = true;
          break;
        }
      }
      if (inside) continue;
      Tri(slot, ring[static_cast<size_t>(ia)], ring[static_cast<size_t>(ib)],
          ring[static_cast<size_t>(ic)], outward);
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not a simple polygon; keep what was made
  }
  if (idx.size() == 3)
    Tri(slot, ring[static_cast<size_t>(idx[0])], ring[static_cast<size_t>(idx[1])],
        ring[static_cast<size_t>(idx[2])], outward);
}

void MeshData::Translate(V3 offset) {
  for (auto& s : slots_)
    for (Face& f : s)
      for (V3& p : f.p) p += offset;
}

size_t MeshData::triangleCount() const {
  size_t n = 0;
  for (const auto& s : slots_) n += s.size();
  return n;
}

void MeshData::Bounds(V3& lo, V3& hi) const {
  lo = V3(1e30f);
  hi = V3(-1e30f);
  for (const auto& s : slots_)
    for (const Face& f : s)
      for (const V3& p : f.p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
}

std::string MeshData::Text() const {
  using VKey = std::tuple<long, long, long, long, long, long>;
  std::map<VKey, int> index;
  std::vector<std::pair<V3, V3>> verts;
  std::vector<std::vector<std::array<int, 3>>> faces(slots_.size());
  for (size_t s = 0; s < slots_.size(); ++s)
    for (const Face& f : slots_[s]) {
      std::array<int, 3> tri{};
      for (int i = 0; i < 3; ++i) {
        const V3& p = f.p[i];
        VKey k{Key(p.x), Key(p.y), Key(p.z), Key(f.n.x), Key(f.n.y), Key(f.n.z)};
        auto [it, added] = index.emplace(k, static_cast<int>(verts.size()));
        if (added) verts.push_back({p, f.n});
        tri[static_cast<size_t>(i)] = it->second;
      }
      faces[s].push_back(tri);
    }
  std::string out = "mesh 1\n# Generated by tw_meshgen; do not edit.\nname " + name_ + "\n";
  char line[160];
  auto num = [](float v) {
    // Five decimals, no negative zero, so the text is the same on every run.
    double r = std::round(static_cast<double>(v) * 100000.0) / 100000.0;
    if (r == 0) r = 0;
    return r;
  };
  for (const auto& [p, n] : verts) {
    std::snprintf(line, sizeof line, "v %.5f %.5f %.5f\n", num(p.x), num(p.y), num(p.z));
    out += line;
  }
  for (const auto& [p, n] : verts) {
    std::snprintf(line, sizeof line, "n %.5f %.5f %.5f\n", num(n.x), num(n.y), num(n.z));
    out += line;
  }
  for (size_t s = 0; s < faces.size(); ++s) {
    if (s > 0) out += "submesh\n";
    for (const auto& t : faces[s]) {
      std::snprintf(line, sizeof line, "f %d %d %d\n", t[0], t[1], t[2]);
      out += line;
    }
  }
  return out;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (ec) {
    *error = path + ": cannot create its folder: " + ec.message();
    return false;
  }
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      *error = tmp + ": cannot be written";
      return false;
    }
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    *error = path + ": cannot be written: " + ec.message();
    return false;
  }
  return true;
}

}  // namespace tw::meshgen
