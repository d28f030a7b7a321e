/*
 * Writes KML fragments for the shapes of a ShapeSet, plus the document head and tail around them.
 * AppendShapeGeometry chooses by shape family: area records go through GroupRings, which splits
 * rings into outers and holes by the sign of their area, and each group becomes one Polygon.
 * Points and lines are written part by part. AppendKmlDocumentStart opens the document with one
 * Style, which AppendKmlDocumentEnd closes.
 */
#include "platform/shapefile/kml_writer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/shapefile/coordinate_text.h"
#include "platform/shapefile/shape_distance.h"
#include "platform/shapefile/text_encoding.h"

namespace altimar::shapefile {
namespace {

// Twice the signed area; negative for a clockwise ring.
double SignedArea(const ShapeSet& set, const PartRange& p) {
  // For the clockwise unit square (0,0),(0,1),(1,1),(1,0),(0,0) the terms are -1, -1 and 0, giving
  // -2. Edges touching the first vertex add nothing relative to it, so the sum is the same whether
  // or not the ring repeats its first vertex.
  double sum = 0;
  const Vertex& o = set.vertex(p.begin);  // relative to the first vertex, for precision
  for (std::uint32_t i = p.begin + 1; i + 1 < p.end; ++i) {
    const Vertex& a = set.vertex(i);
    const Vertex& b = set.vertex(i + 1);
    sum += (a.x - o.x) * (b.y - o.y) - (b.x - o.x) * (a.y - o.y);
  }
  return sum;
}

void AppendCoordinates(std::string& out, const ShapeSet& set, const PartRange& p, bool closeRing) {
  out += "<coordinates>";
  AppendTuples(out, set, p.begin, p.end);
  const Vertex& first = set.vertex(p.begin);
  const Vertex& last = set.vertex(p.end - 1);
  // An open ring gets its first vertex again, as a LinearRing must be closed; points and lines
  // pass false.
  if (closeRing && (first.x != last.x || first.y != last.y)) {
    out += ' ';
    AppendTuple(out, first);
  }
  out += "</coordinates>";
}

void AppendPolygon(std::string& out, const ShapeSet& set, const ShapeRecord& r,
                   const std::vector<std::uint32_t>& rings) {
  out += "<Polygon>";
  for (std::size_t k = 0; k < rings.size(); ++k) {
    // The first ring of a group is its outer boundary, and the rest are holes.
    out += k == 0 ? "<outerBoundaryIs><LinearRing>" : "<innerBoundaryIs><LinearRing>";
    AppendCoordinates(out, set, set.part(r.firstPart + rings[k]), true);
    out += k == 0 ? "</LinearRing></outerBoundaryIs>" : "</LinearRing></innerBoundaryIs>";
  }
  out += "</Polygon>";
}

}  // namespace

std::vector<std::vector<std::uint32_t>> GroupRings(const ShapeSet& set, int fid) {
  const ShapeRecord& r = set.record(fid);
  std::vector<double> area(r.partCount);
  bool anyOuter = false;
  for (std::uint32_t k = 0; k < r.partCount; ++k) {
    area[k] = SignedArea(set, set.part(r.firstPart + k));
    anyOuter = anyOuter || area[k] < 0;
  }
  std::vector<std::vector<std::uint32_t>> polygons;
  // SIZE_MAX marks a ring not yet placed in a polygon.
  std::vector<std::size_t> polygonOfRing(r.partCount, SIZE_MAX);
  for (std::uint32_t k = 0; k < r.partCount; ++k) {
    // With no clockwise ring at all, every ring becomes a polygon of its own, so a record whose
    // rings all wind the other way is still drawn.
    if (anyOuter && area[k] >= 0) continue;
    polygonOfRing[k] = polygons.size();
    polygons.push_back({k});
  }
  for (std::uint32_t k = 0; k < r.partCount; ++k) {
    if (polygonOfRing[k] != SIZE_MAX) continue;
    // A hole belongs to the smallest outer ring around its first vertex.
    const Vertex& v = set.vertex(set.part(r.firstPart + k).begin);
    std::size_t best = SIZE_MAX;
    for (std::size_t p = 0; p < polygons.size(); ++p) {
      const std::uint32_t outer = polygons[p][0];
      if (!InsideRing(set, set.part(r.firstPart + outer), v.x, v.y)) continue;
      // Of the outers holding the hole's first vertex, the one with the smallest absolute area
      // wins, so a hole in an island that lies within a larger ring's hole goes to the island.
      if (best == SIZE_MAX || std::abs(area[outer]) < std::abs(area[polygons[best][0]])) best = p;
    }
    if (best == SIZE_MAX) {  // a hole in nothing: draw it as an area of its own
      polygons.push_back({k});
    } else {
      polygons[best].push_back(k);
    }
  }
  return polygons;
}

void AppendShapeGeometry(std::string& out, const ShapeSet& set, int fid) {
  const ShapeRecord& r = set.record(fid);
  // A null shape writes nothing, leaving the Placemark without geometry.
  if (r.partCount == 0) return;
  const ShapeFamily family = FamilyOf(r.type);
  if (family == ShapeFamily::kArea) {
    const auto polygons = GroupRings(set, fid);
    if (polygons.size() > 1) out += "<MultiGeometry>";
    for (const auto& rings : polygons) AppendPolygon(out, set, r, rings);
    if (polygons.size() > 1) out += "</MultiGeometry>";
    return;
  }
  // Several parts share one MultiGeometry, while a single part is written bare.
  if (r.partCount > 1) out += "<MultiGeometry>";
  for (std::uint32_t k = 0; k < r.partCount; ++k) {
    const PartRange& p = set.part(r.firstPart + k);
    if (family == ShapeFamily::kPoint) {
      out += "<Point>";
      AppendCoordinates(out, set, p, false);
      out += "</Point>";
    } else {
      out += "<LineString>";
      AppendCoordinates(out, set, p, false);
      out += "</LineString>";
    }
  }
  if (r.partCount > 1) out += "</MultiGeometry>";
}

void AppendKmlDocumentStart(std::string& out, const std::string& name, const char* styleId,
                            const KmlStyle& style) {
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml "
      "xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n<name>";
  std::string clean;
  // The name is made well-formed UTF-8 before it is escaped.
  AppendCleanUtf8(clean, name);
  AppendXmlEscaped(out, clean);
  out += "</name>\n<Style id=\"";
  out += styleId;
  out += "\"><IconStyle><color>" + style.iconColor + "</color>";
  if (!style.iconHref.empty()) {
    char scale[32];
    // %g prints 1.0 as "1" and 1.5 as "1.5".
    std::snprintf(scale, sizeof scale, "%g", style.iconScale);
    out += "<scale>" + std::string(scale) + "</scale><Icon><href>";
    AppendXmlEscaped(out, style.iconHref);
    out += "</href></Icon>";
  }
  out += "</IconStyle><LineStyle><color>" + style.lineColor + "</color><width>" +
         std::to_string(style.lineWidth) + "</width></LineStyle><PolyStyle><color>" +
         style.fillColor + "</color></PolyStyle></Style>\n";
}

void AppendKmlDocumentEnd(std::string& out) {
  out += "</Document>\n</kml>\n";
}

}  // namespace altimar::shapefile
