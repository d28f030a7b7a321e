#include "platform/shapefile/shp_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "platform/runtime/free_memory.h"

namespace altimar::shapefile {
namespace {

constexpr std::size_t kHeaderSize = 100;
constexpr std::int32_t kFileCode = 9994;

std::uint32_t Le32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
std::uint32_t Be32(const unsigned char* p) {
  return std::uint32_t{p[3]} | std::uint32_t{p[2]} << 8 | std::uint32_t{p[1]} << 16 |
         std::uint32_t{p[0]} << 24;
}
std::int32_t LeInt(const unsigned char* p) {
  return static_cast<std::int32_t>(Le32(p));
}
std::int32_t BeInt(const unsigned char* p) {
  return static_cast<std::int32_t>(Be32(p));
}
double LeDouble(const unsigned char* p) {
  const std::uint64_t bits = std::uint64_t{Le32(p)} | std::uint64_t{Le32(p + 4)} << 32;
  return std::bit_cast<double>(bits);
}

bool HasZ(int type) {
  return type == kPointZ || type == kPolyLineZ || type == kPolygonZ || type == kMultiPointZ ||
         type == kMultiPatch;
}

// Twice the signed area of a ring (negative when it runs clockwise).
double RingArea(const std::vector<Vertex>& ring) {
  double a = 0;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i)
    a += ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
  return a;
}

// A multipatch as GDAL reads it: its triangle strips and fans become
// triangles and its rings polygons (outer rings clockwise, inner ones
// anticlockwise, as in a polygon shapefile), so it is an area like any
// other. `starts` are its parts' first points, their types follow them.
bool ParsePatches(const unsigned char* p, const std::vector<std::int64_t>& starts,
                  std::int64_t nPoints, std::uint64_t pointsAt, std::uint64_t zAt, ShapeSet& out) {
  enum { kStrip = 0, kFan = 1, kOuter = 2, kInner = 3, kFirst = 4, kRing = 5 };
  const std::uint64_t typesAt = 44 + 4 * static_cast<std::uint64_t>(starts.size());
  const auto vertexAt = [&](std::int64_t i) {
    const auto u = static_cast<std::uint64_t>(i);
    const unsigned char* q = p + pointsAt + 16 * u;
    Vertex v{LeDouble(q), LeDouble(q + 8), LeDouble(p + zAt + 8 * u)};
    if (!std::isfinite(v.z)) v.z = 0;
    return v;
  };
  // A ring closed and turned clockwise (outer) or anticlockwise (inner).
  const auto addRing = [&](std::vector<Vertex> ring, bool outer) {
    if (ring.size() < 3) return;
    if (ring.front().x != ring.back().x || ring.front().y != ring.back().y)
      ring.push_back(ring.front());
    if ((RingArea(ring) > 0) == outer) std::reverse(ring.begin(), ring.end());
    for (const Vertex& v : ring) out.AddVertex(v);
    out.EndPart();
  };
  out.BeginRecord(kMultiPatch);
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::int64_t first = starts[k];
    const std::int64_t end = k + 1 < starts.size() ? starts[k + 1] : nPoints;
    std::vector<Vertex> part;
    for (std::int64_t i = first; i < end; ++i) {
      const Vertex v = vertexAt(i);
      if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
        out.AbandonRecord();
        return true;
      }
      part.push_back(v);
    }
    const auto partType = LeInt(p + typesAt + 4 * k);
    if (partType == kStrip || partType == kFan) {
      for (std::size_t i = 2; i < part.size(); ++i)
        addRing({partType == kStrip ? part[i - 2] : part[0], part[i - 1], part[i]}, true);
    } else {
      addRing(std::move(part), partType != kInner && partType != kRing);
    }
  }
  out.EndRecord();
  return true;
}

// Reads one record's content (from its shape type on) into `out`. Returns
// false when the content is malformed; the caller then keeps a null record.
bool ParseRecord(const unsigned char* p, std::uint64_t len, int fileType, ShapeSet& out) {
  if (len < 4) return false;
  const int type = LeInt(p);
  if (type == kNullShape) {
    out.AppendNull();
    return true;
  }
  if (type != fileType) return false;
  const bool z = HasZ(type);
  const ShapeFamily family = FamilyOf(type);

  if (type == kPoint || type == kPointZ || type == kPointM) {
    if (len < 20 + (z ? 8u : 0u)) return false;
    const Vertex v{LeDouble(p + 4), LeDouble(p + 12), z ? LeDouble(p + 20) : 0.0};
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
    out.BeginRecord(type);
    out.AddVertex(Vertex{v.x, v.y, std::isfinite(v.z) ? v.z : 0.0});
    out.EndPart();
    out.EndRecord();
    return true;
  }

  std::int64_t nParts = 1, nPoints = 0;
  std::uint64_t partsAt = 0, pointsAt = 0;
  if (family == ShapeFamily::kPoint) {  // multipoint: box, count, points
    if (len < 40) return false;
    nPoints = LeInt(p + 36);
    pointsAt = 40;
  } else {  // box, part count, point count, part starts [, part types], points
    if (len < 44) return false;
    nParts = LeInt(p + 36);
    nPoints = LeInt(p + 40);
    partsAt = 44;
    pointsAt = 44 + 4 * static_cast<std::uint64_t>(std::max<std::int64_t>(nParts, 0)) *
                        (type == kMultiPatch ? 2 : 1);
  }
  if (nParts < 0 || nPoints < 0) return false;
  const auto np = static_cast<std::uint64_t>(nPoints);
  std::uint64_t need = pointsAt + 16 * np;
  const std::uint64_t zAt = need + 16;  // after the z range
  if (z) need = zAt + 8 * np;
  if (need > len) return false;
  if (nPoints == 0) {
    out.AppendNull();
    return true;
  }
  if (family != ShapeFamily::kPoint && nParts == 0) return false;

  // Part starts: the first is 0, the others in order and within the points.
  std::vector<std::int64_t> starts;
  if (family == ShapeFamily::kPoint) {
    starts.resize(static_cast<std::size_t>(nPoints));
    for (std::int64_t i = 0; i < nPoints; ++i) starts[static_cast<std::size_t>(i)] = i;
  } else {
    starts.resize(static_cast<std::size_t>(nParts));
    for (std::int64_t k = 0; k < nParts; ++k) {
      const std::int64_t at = LeInt(p + partsAt + 4 * static_cast<std::uint64_t>(k));
      const std::int64_t previous = k == 0 ? 0 : starts[static_cast<std::size_t>(k - 1)];
      if ((k == 0 && at != 0) || at < previous || at > nPoints) return false;
      starts[static_cast<std::size_t>(k)] = at;
    }
  }
  if (type == kMultiPatch) return ParsePatches(p, starts, nPoints, pointsAt, zAt, out);
  out.BeginRecord(type);
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::int64_t end = k + 1 < starts.size() ? starts[k + 1] : nPoints;
    for (std::int64_t i = starts[k]; i < end; ++i) {
      const auto u = static_cast<std::uint64_t>(i);
      const unsigned char* q = p + pointsAt + 16 * u;
      Vertex v{LeDouble(q), LeDouble(q + 8), z ? LeDouble(p + zAt + 8 * u) : 0.0};
      if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
        out.AbandonRecord();
        return true;
      }
      if (!std::isfinite(v.z)) v.z = 0;
      out.AddVertex(v);
    }
    out.EndPart();
  }
  out.EndRecord();
  return true;
}

}  // namespace

std::string ShapefileBase(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    std::string ext = path.substr(dot + 1);
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "shp" || ext == "shx" || ext == "dbf") return path.substr(0, dot);
  }
  return path;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string SiblingFile(const std::string& base, const char* lowerExt) {
  std::string lower = base + "." + lowerExt;
  if (FileExists(lower)) return lower;
  std::string upper = base + ".";
  for (const char* c = lowerExt; *c; ++c)
    upper += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  return FileExists(upper) ? upper : lower;
}

namespace {

// What a read found, told in one note.
struct ReadReport {
  std::int64_t expected = -1;   // the records the .shx lists, when there is one
  std::string cutShort;         // ".shp" or ".shx": the file that ends too soon
  std::uint64_t cutAt = 0;      // its length
  std::uint64_t damagedAt = 0;  // where walking the .shp met a record that is none
  std::string Note(const ShapeSet& set) const {
    const std::int64_t read = set.size() - set.damagedCount();
    std::string note;
    if (!cutShort.empty() || damagedAt > 0) {
      note = "read " + std::to_string(read);
      if (expected >= 0) note += " of " + std::to_string(expected);
      note += " records (the " + (cutShort.empty() ? std::string(".shp") : cutShort) + " is " +
              (cutShort.empty() ? "damaged" : "cut short") + " at byte " +
              std::to_string(cutShort.empty() ? damagedAt : cutAt) + ")";
    }
    if (set.damagedCount() > 0) {
      if (!note.empty()) note += "; ";
      note += std::to_string(set.damagedCount()) + " damaged records left out";
    }
    return note;
  }
};

// The smallest record: its 8-byte header and a shape type.
constexpr std::uint64_t kMinRecord = 12;

}  // namespace

bool ParseShapefile(ByteSource& shp, ByteSource* shx, ShapeSet& out, std::string& error,
                    std::string& note) {
  out.Clear();
  note.clear();
  const unsigned char* s = shp.At(0, kHeaderSize);
  if (!s) {
    error = "the .shp is shorter than its 100-byte header";
    return false;
  }
  if (BeInt(s) != kFileCode) {
    error = "the .shp does not start with the shapefile code 9994";
    return false;
  }
  const int fileType = LeInt(s + 32);
  if (!IsKnownShapeType(fileType)) {
    error = "the .shp has the unknown shape type " + std::to_string(fileType);
    return false;
  }
  out.setFileType(fileType);
  // The header gives the file's length in 16-bit words: bytes past it are
  // not records, and a shorter file was cut.
  const std::uint64_t declared = 2 * std::uint64_t{Be32(s + 24)};
  const bool shpCut = declared > shp.size();
  const std::uint64_t end = declared >= kHeaderSize ? std::min(declared, shp.size()) : shp.size();
  // The shapes take about the bytes of their records (a vertex is 16 bytes
  // on disk and in memory), their parts and index a little more: refused
  // here when the memory is not there, rather than part way through.
  const std::uint64_t need = (end - kHeaderSize) / 4 * 5;
  const std::uint64_t available = runtime::AvailableMemory();
  if (available > 0 && need > available) {
    error = "opening it needs about " + std::to_string(need >> 20) + " MB of memory; " +
            std::to_string(available >> 20) + " MB are free";
    return false;
  }
  ReadReport report;
  // Room for as many vertices as the records can hold, taken once: a
  // growing array would hold its old and new copies at once. What the
  // vertices do not fill is never touched, so it costs no memory.
  out.Reserve(0, static_cast<std::size_t>((end - kHeaderSize) / 16));

  const unsigned char* x = shx ? shx->At(0, kHeaderSize) : nullptr;
  const bool useIndex = x != nullptr && BeInt(x) == kFileCode;
  if (useIndex) {
    const std::uint64_t shxDeclared = 2 * std::uint64_t{Be32(x + 24)};
    const std::uint64_t held = (shx->size() - kHeaderSize) / 8;
    std::uint64_t listed = held;
    if (shxDeclared >= kHeaderSize && (shxDeclared - kHeaderSize) / 8 < listed)
      listed = (shxDeclared - kHeaderSize) / 8;  // bytes past the index's length are not entries
    report.expected = static_cast<std::int64_t>(
        shxDeclared >= kHeaderSize ? (shxDeclared - kHeaderSize) / 8 : held);
    if (shxDeclared > shx->size()) {
      report.cutShort = ".shx";
      report.cutAt = shx->size();
    }
    // No more records than the .shp can hold by its size.
    const std::uint64_t room = end > kHeaderSize ? (end - kHeaderSize) / kMinRecord : 0;
    // (One more to find where a .shp cut short ends.)
    const std::uint64_t entries = std::min(listed, room + 1);
    out.Reserve(static_cast<std::size_t>(std::min<std::uint64_t>(entries, room)), 0);
    for (std::uint64_t i = 0; i < entries; ++i) {
      const unsigned char* e = shx->At(kHeaderSize + 8 * i, 8);
      if (!e) break;
      const std::uint64_t offset = 2 * std::uint64_t{Be32(e)};
      const std::uint64_t length = 2 * std::uint64_t{Be32(e + 4)};
      if (shpCut && offset + 8 + length > shp.size() && offset >= kHeaderSize) {
        // This record and those after it lie past where the .shp was cut.
        report.cutShort = ".shp";
        report.cutAt = shp.size();
        break;
      }
      const unsigned char* r =
          offset < kHeaderSize || offset + 8 + length > end ? nullptr : shp.At(offset + 8, length);
      if (!r || !ParseRecord(r, length, fileType, out)) out.AppendNull(true);
    }
  } else {
    std::uint64_t offset = kHeaderSize;
    while (offset + 8 <= end) {
      const unsigned char* h = shp.At(offset, 8);
      const std::uint64_t length = h ? 2 * std::uint64_t{Be32(h + 4)} : 0;
      if (offset + 8 + length > end) {
        if (shpCut) {
          report.cutShort = ".shp";
          report.cutAt = shp.size();
        } else {
          report.damagedAt = offset;
        }
        break;
      }
      // A record too short for a shape type is none: what follows cannot be
      // trusted to start a record.
      const unsigned char* r = length >= 4 ? shp.At(offset + 8, length) : nullptr;
      if (!r) {
        report.damagedAt = offset;
        break;
      }
      if (!ParseRecord(r, length, fileType, out)) out.AppendNull(true);
      offset += 8 + length;
    }
    if (report.cutShort.empty() && report.damagedAt == 0 && offset != end) {
      report.cutShort = ".shp";
      report.cutAt = shp.size();
    }
  }
  if (shpCut && report.cutShort.empty()) {
    report.cutShort = ".shp";
    report.cutAt = shp.size();
  }
  note = report.Note(out);
  return true;
}

bool ParseShapefile(std::string_view shp, std::string_view shx, ShapeSet& out, std::string& error,
                    std::string& note) {
  MemoryBytes shpBytes(shp), shxBytes(shx);
  return ParseShapefile(shpBytes, shx.empty() ? nullptr : &shxBytes, out, error, note);
}

bool LoadShapefile(const std::string& base, ShapeSet& out, std::string& error, std::string& note) {
  const std::string shpPath = SiblingFile(base, "shp");
  FileBytes shp, shx;
  if (!shp.Open(shpPath, error)) return false;
  const std::string shxPath = SiblingFile(base, "shx");
  std::string ignored;
  if (FileExists(shxPath)) shx.Open(shxPath, ignored);  // unreadable: walk the .shp
  try {
    if (!ParseShapefile(shp, shx.isOpen() ? &shx : nullptr, out, error, note)) {
      error = "'" + shpPath + "': " + error;
      return false;
    }
  } catch (const std::bad_alloc&) {
    out.Clear();
    error = "'" + shpPath + "': there is not enough memory to read it";
    return false;
  }
  return true;
}

}  // namespace altimar::shapefile
