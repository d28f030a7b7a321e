/*
 * Names and classifies shape type codes, and stores a set of shapes in flat arrays. Records point
 * at a run of parts, and parts at a half-open range of vertices in xy_, with z_ parallel when
 * heights are kept. A record is built by BeginRecord, its vertices, EndPart per part and
 * EndRecord, in that order; Append does all four from ready parts. A record left with no parts
 * becomes a null record, and damaged_ counts records turned null by AbandonRecord or by failed
 * transforms. Extents are recomputed from the vertices whenever a record is finished or its
 * vertices move.
 */
#include "platform/shapefile/shape_set.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace altimar::shapefile {

std::string ShapeTypeName(int type) {
  switch (type) {
    case kNullShape:
      return "Null";
    case kPoint:
      return "Point";
    case kPolyLine:
      return "PolyLine";
    case kPolygon:
      return "Polygon";
    case kMultiPoint:
      return "MultiPoint";
    case kPointZ:
      return "PointZ";
    case kPolyLineZ:
      return "PolyLineZ";
    case kPolygonZ:
      return "PolygonZ";
    case kMultiPointZ:
      return "MultiPointZ";
    case kPointM:
      return "PointM";
    case kPolyLineM:
      return "PolyLineM";
    case kPolygonM:
      return "PolygonM";
    case kMultiPointM:
      return "MultiPointM";
    case kMultiPatch:
      return "MultiPatch";
    default:
      return {};
  }
}

bool IsKnownShapeType(int type) {
  return !ShapeTypeName(type).empty();
}

ShapeFamily FamilyOf(int type) {
  switch (type) {
    case kPoint:
    case kPointZ:
    case kPointM:
    case kMultiPoint:
    case kMultiPointZ:
    case kMultiPointM:
      return ShapeFamily::kPoint;
    case kPolyLine:
    case kPolyLineZ:
    case kPolyLineM:
      return ShapeFamily::kLine;
    case kPolygon:
    case kPolygonZ:
    case kPolygonM:
    case kMultiPatch:  // read as the polygons of its rings and triangles
      return ShapeFamily::kArea;
    default:
      return ShapeFamily::kNull;
  }
}

int ShapeSet::Append(int type, const std::vector<std::vector<Vertex>>& parts) {
  BeginRecord(type);
  for (const auto& p : parts) {
    for (const auto& v : p) AddVertex(v);
    EndPart();
  }
  EndRecord();
  // The new record's index: in a set of 3 records it returns 3, even when EndRecord made the
  // record null.
  return size() - 1;
}

int ShapeSet::AppendNull(bool damaged) {
  records_.push_back(ShapeRecord{});
  if (damaged) ++damaged_;
  return size() - 1;
}

void ShapeSet::BeginRecord(int type) {
  ShapeRecord r;
  r.type = type;
  r.firstPart = static_cast<std::uint32_t>(parts_.size());
  records_.push_back(r);
  // partMark_ is the first vertex of the part under way; EndPart closes the range that starts
  // there.
  partMark_ = static_cast<std::uint32_t>(xy_.size());
}

void ShapeSet::KeepHeights(double z) {
  // Heights start being kept at the latest vertex: every earlier vertex gets 0 and this one gets
  // z, so z_ lines up with xy_ from here on.
  z_.reserve(xy_.capacity());
  z_.assign(xy_.size() - 1, 0.0);
  z_.push_back(z);
}

void ShapeSet::EndPart() {
  const auto end = static_cast<std::uint32_t>(xy_.size());
  // An empty part is dropped rather than stored, so every stored part has at least one vertex,
  // which RecomputeExtent relies on.
  if (end > partMark_) parts_.push_back(PartRange{partMark_, end});
  partMark_ = end;
}

void ShapeSet::EndRecord() {
  ShapeRecord& r = records_.back();
  r.partCount = static_cast<std::uint32_t>(parts_.size()) - r.firstPart;
  if (r.partCount == 0) {
    r = ShapeRecord{};
    return;
  }
  RecomputeExtent(r);
}

int ShapeSet::TransformVertices(const std::function<Transform()>& makeTransform, unsigned threads) {
  // Below this many vertices a thread costs more than it saves.
  constexpr std::size_t kPerThread = 50'000;
  constexpr std::size_t kBatch = 4096;
  const std::size_t count = xy_.size();
  // Example: 120,000 vertices with 8 threads allowed give 120000 / 50000 = 2 threads; under 50,000
  // vertices there is 1.
  threads = static_cast<unsigned>(std::clamp<std::size_t>(count / kPerThread, 1, threads));
  // bad marks each vertex the transform refused; anyBad has one flag per thread, so no two threads
  // write the same flag.
  std::vector<char> bad(count, 0);
  std::vector<char> anyBad(threads, 0);
  // Vertices [begin, end) through one transform, in batches.
  const auto move = [&](Transform transform, std::size_t begin, std::size_t end, char& flag) {
    std::vector<double> x(kBatch), y(kBatch);
    std::vector<int> ok(kBatch);
    for (std::size_t at = begin; at < end; at += kBatch) {
      const std::size_t n = std::min(kBatch, end - at);
      for (std::size_t i = 0; i < n; ++i) {
        x[i] = xy_[at + i].x;
        y[i] = xy_[at + i].y;
        ok[i] = 1;
      }
      const bool moved = transform(n, x.data(), y.data(), ok.data());
      for (std::size_t i = 0; i < n; ++i) {
        // A refused vertex keeps its old coordinates; NullRecordsWith later nulls its whole
        // record.
        if (!moved || !ok[i] || !std::isfinite(x[i]) || !std::isfinite(y[i])) {
          bad[at + i] = 1;
          flag = 1;
          continue;
        }
        xy_[at + i] = {x[i], y[i]};
      }
    }
  };
  std::vector<Transform> transforms;
  // Each thread gets its own transform from makeTransform, all made on this thread before any work
  // starts.
  for (unsigned t = 0; t < threads; ++t) transforms.push_back(makeTransform());
  std::vector<std::thread> workers;
  // Thread t moves [count*t/threads, count*(t+1)/threads): 10 vertices in 3 threads give the
  // ranges 0-3, 3-6 and 6-10.
  const auto from = [&](unsigned t) { return count * t / threads; };
  for (unsigned t = 1; t < threads; ++t) {
    try {
      workers.emplace_back(move, std::move(transforms[t]), from(t), from(t + 1),
                           std::ref(anyBad[t]));
    } catch (const std::system_error&) {
      // No thread to be had: this part is moved on this thread.
      move(std::move(transforms[t]), from(t), from(t + 1), anyBad[t]);
    }
  }
  move(std::move(transforms[0]), 0, from(1), anyBad[0]);
  for (auto& w : workers) w.join();
  const bool lost = std::find(anyBad.begin(), anyBad.end(), 1) != anyBad.end();
  return NullRecordsWith(lost ? bad : std::vector<char>{});
}

int ShapeSet::NullRecordsWith(const std::vector<char>& badVertex) {
  int lost = 0;
  for (ShapeRecord& r : records_) {
    if (r.partCount == 0) continue;
    bool bad = false;
    for (std::uint32_t k = r.firstPart; !bad && !badVertex.empty() && k < r.firstPart + r.partCount;
         ++k)
      for (std::uint32_t i = parts_[k].begin; !bad && i < parts_[k].end; ++i)
        bad = badVertex[i] != 0;
    if (bad) {
      r = ShapeRecord{};
      ++damaged_;
      ++lost;
      continue;
    }
    RecomputeExtent(r);
  }
  return lost;
}

void ShapeSet::HideGeometry() {
  for (ShapeRecord& r : records_) r = ShapeRecord{};
  parts_.clear();
  xy_.clear();
  z_.clear();
}

void ShapeSet::RecomputeExtent(ShapeRecord& r) {
  // The extent comes from the vertices: a record's stored box is not trusted.
  const std::uint32_t first = parts_[r.firstPart].begin;
  const std::uint32_t last = parts_[r.firstPart + r.partCount - 1].end;
  Extent e{xy_[first].x, xy_[first].y, xy_[first].x, xy_[first].y};
  for (std::uint32_t i = first + 1; i < last; ++i) {
    e.xmin = std::min(e.xmin, xy_[i].x);
    e.xmax = std::max(e.xmax, xy_[i].x);
    e.ymin = std::min(e.ymin, xy_[i].y);
    e.ymax = std::max(e.ymax, xy_[i].y);
  }
  r.extent = e;
}

void ShapeSet::AbandonRecord() {
  const ShapeRecord r = records_.back();
  // Truncating parts and vertices to where the last record began removes everything it had added,
  // including parts already ended.
  parts_.resize(r.firstPart);
  xy_.resize(parts_.empty() ? 0 : parts_.back().end);
  if (!z_.empty()) z_.resize(xy_.size());
  // The record itself stays as a null one and is counted as damaged.
  records_.back() = ShapeRecord{};
  ++damaged_;
}

void ShapeSet::Reserve(std::size_t records, std::size_t vertices) {
  records_.reserve(records);
  xy_.reserve(vertices);
}

void ShapeSet::Clear() {
  *this = ShapeSet{};
}

}  // namespace altimar::shapefile
