/*
 * Writes new point, polyline or polygon shapefiles through shapelib, with a .dbf whose one integer
 * field holds each record's FID. Create must succeed before Append does anything; it opens both
 * files through private file hooks and only then fills the members, so a failed Create leaves the
 * writer closed. Append checks the vertices with Misfit, closes and rewinds polygon rings, and
 * writes either the shape or a null record plus its FID row. Flush rewrites the headers, and
 * Close, also run by the destructor, releases the handles and resets the state.
 */
#include "platform/shapefile/shape_writer.h"

#include <shapefil.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/shapefile/private_file_hooks.h"
#include "platform/shapefile/shapelib_errors.h"

namespace altimar::shapefile {
namespace {

// The class keeps its shapelib handles as void*; these cast them back.
SHPHandle S(void* h) {
  return static_cast<SHPHandle>(h);
}
DBFHandle D(void* h) {
  return static_cast<DBFHandle>(h);
}

// Only x and y are compared, so a ring counts as closed even when the heights of its ends differ.
bool Same(const Vertex& a, const Vertex& b) {
  return a.x == b.x && a.y == b.y;
}

// Why the vertices do not make a shape of `type`, or empty when they do.
std::string Misfit(int type, const std::vector<Vertex>& v) {
  if (v.empty()) return "no coordinates";
  if (type == kPoint && v.size() != 1) return "a point takes one coordinate tuple";
  if (type == kPolyLine && v.size() < 2) return "a polyline takes two or more coordinate tuples";
  if (type == kPolygon) {
    std::size_t corners = v.size();
    // A closing vertex is not a corner: A,B,C,A counts 3 corners and passes, while A,B,A counts 2
    // and is refused.
    if (corners > 1 && Same(v.front(), v.back())) --corners;
    if (corners < 3) return "a polygon takes three or more corners";
  }
  return {};
}

}  // namespace

int ShapeTypeFromWord(const std::string& word) {
  std::string w;
  for (char c : word) w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (w == "point") return kPoint;
  if (w == "polyline") return kPolyLine;
  if (w == "polygon") return kPolygon;
  return kNullShape;
}

ShapeWriter::~ShapeWriter() {
  Close();
}

bool ShapeWriter::Create(const std::string& base, int type, std::string& error) {
  // Closing first lets a writer be reused: the files it was writing are finished before new ones
  // are made.
  Close();
  if (type != kPoint && type != kPolyLine && type != kPolygon) {
    error = "a new shapefile is of type point, polyline or polygon";
    return false;
  }
  // Shapelib creates the files as temporaries of our own, which then take
  // their names: nothing already at a name (a link, say) is opened.
  PrivateFileHooks files;
  PrivateFileHooks::Use use(files);
  ShapelibErrors errors;
  // A failure reported by the file hooks is preferred over shapelib's own message.
  const auto why = [&] { return files.error().empty() ? errors.Describe() : ": " + files.error(); };
  SHPHandle shp = SHPCreateLL(base.c_str(), type, files.hooks());
  if (!shp) {
    error = "cannot create '" + base + ".shp'" + why();
    return false;
  }
  DBFHandle dbf = DBFCreateLL((base + ".dbf").c_str(), "UTF-8", files.hooks());
  if (!dbf || DBFAddField(dbf, "FID", FTInteger, 10, 0) < 0) {
    error = "cannot create '" + base + ".dbf'" + why();
    if (dbf) DBFClose(dbf);
    SHPClose(shp);
    return false;
  }
  // Once both files are made, Place gives the temporaries their names; on failure both handles are
  // closed and Place has set `error`.
  if (!files.Place(error)) {
    DBFClose(dbf);
    SHPClose(shp);
    return false;
  }
  shp_ = shp;
  dbf_ = dbf;
  base_ = base;
  type_ = type;
  count_ = 0;
  return true;
}

ShapeWriter::Written ShapeWriter::Append(const std::vector<Vertex>& vertices, int geometryType,
                                         std::string& error) {
  Written w;
  if (!shp_) {
    error = "no shapefile is being written";
    return w;
  }
  // When Misfit gives a reason, w.type stays kNullShape and w.vertices stays empty, so a null
  // record is written below.
  const int type = geometryType == kNullShape ? type_ : geometryType;
  w.why = Misfit(type, vertices);
  if (w.why.empty()) {
    w.type = type;
    w.vertices = vertices;
    // A square given as 4 corners leaves here with 5 vertices, the last a copy of the first.
    if (type == kPolygon && !Same(w.vertices.front(), w.vertices.back()))
      w.vertices.push_back(w.vertices.front());
  }
  w.inFile = w.type != kNullShape && w.type == type_;

  std::vector<double> x, y;
  for (const auto& v : w.vertices) {
    x.push_back(v.x);
    y.push_back(v.y);
  }
  ShapelibErrors errors;
  SHPObject* o =
      w.type == kNullShape
          ? SHPCreateSimpleObject(SHPT_NULL, 0, nullptr, nullptr, nullptr)
          : SHPCreateSimpleObject(w.type, static_cast<int>(x.size()), x.data(), y.data(), nullptr);
  if (!o) {
    error = "cannot make a shape" + errors.Describe();
    return w;
  }
  if (w.type == kPolygon) {
    // The rewound coordinates are copied back so the caller sees the vertices as the file holds
    // them.
    SHPRewindObject(S(shp_), o);  // the outer ring runs clockwise in a shapefile
    for (int i = 0; i < o->nVertices; ++i)
      w.vertices[static_cast<std::size_t>(i)] = Vertex{o->padfX[i], o->padfY[i], 0};
  } else {
    // No heights are passed to shapelib, so the returned vertices carry z 0, as the file does.
    for (auto& v : w.vertices) v.z = 0;
  }
  // A geometry the file's type cannot hold is a null record there.
  SHPObject* record = w.inFile || w.type == kNullShape
                          ? o
                          : SHPCreateSimpleObject(SHPT_NULL, 0, nullptr, nullptr, nullptr);
  // Index -1 appends; a mismatched geometry still takes a record, so FIDs keep counting one per
  // Append.
  const int fid = record ? SHPWriteObject(S(shp_), -1, record) : -1;
  if (record && record != o) SHPDestroyObject(record);
  SHPDestroyObject(o);
  // Field 0 is FID, so dbf row n holds n. On failure w.fid stays -1, but w.type and w.vertices are
  // still filled; errno is used when shapelib reported nothing.
  if (fid < 0 || !DBFWriteIntegerAttribute(D(dbf_), fid, 0, fid)) {
    const std::string why = errors.Describe();
    error = "cannot write to '" + base_ + "'" +
            (why.empty() ? ": " + std::string(std::strerror(errno)) : why);
    return w;
  }
  w.fid = fid;
  ++count_;
  return w;
}

void ShapeWriter::Flush() {
  if (!shp_) return;
  // Without these calls the headers on disk would not yet describe the records written so far.
  SHPWriteHeader(S(shp_));
  DBFUpdateHeader(D(dbf_));
}

void ShapeWriter::Close() {
  if (shp_) SHPClose(S(shp_));
  if (dbf_) DBFClose(D(dbf_));
  // Nulling the handles makes a second Close, such as the destructor's after an explicit one, do
  // nothing.
  shp_ = dbf_ = nullptr;
  base_.clear();
  type_ = kNullShape;
  count_ = 0;
}

}  // namespace altimar::shapefile
