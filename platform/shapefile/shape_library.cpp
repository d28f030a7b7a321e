/*
 * Implements ShapeLibrary's calls over one shapefile held in memory as a ShapeSet with a lazily
 * rebuilt SpatialIndex, one dBASE table and one ShapeWriter. Files are compared by the canonical
 * path of their base (PathKey), which is how a call learns that the open file and the file being
 * written are the same. When they are, appended records are mirrored into the open ShapeSet, the
 * index is marked stale, and reads and exports flush the writer first. Failures go through Fail,
 * which stores the message for LastError and returns false; a successful open may still leave a
 * note there.
 */
#include "platform/shapefile/shape_library.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/shapefile/coordinate_system.h"
#include "platform/shapefile/kml_export.h"
#include "platform/shapefile/shape_distance.h"
#include "platform/shapefile/shp_reader.h"
#include "platform/shapefile/spherical_dist.h"

namespace altimar::shapefile {
namespace {

// The same file however it is named: the canonical path of its base.
std::string PathKey(const std::string& base) {
  // weakly_canonical resolves the existing part of the path and keeps the rest, so a base whose
  // files are not yet created still gets a key; on error the base as given is the key.
  std::error_code ec;
  const auto p = std::filesystem::weakly_canonical(std::filesystem::path(base), ec);
  return ec ? base : p.string();
}

// Example: {3, 7} gives "3,7,", each FID followed by a comma; an empty list gives an empty text.
std::string FidListText(const std::vector<int>& fids) {
  std::string out;
  for (int fid : fids) {
    out += std::to_string(fid);
    out += ',';
  }
  return out;
}

}  // namespace

bool ShapeLibrary::Fail(std::string message) {
  lastError_ = std::move(message);
  return false;
}

// The index is rebuilt only when asked for after a change marked it stale, so a run of appends
// costs one build at the next search.
const SpatialIndex& ShapeLibrary::Index() {
  if (indexStale_) {
    index_.Build(shapes_);
    indexStale_ = false;
  }
  return index_;
}

bool ShapeLibrary::SW_OpenShpFile(const std::string& shpPath) {
  // All state of the previous file is dropped before loading, so a failed open leaves no shapefile
  // open; TakeOpenFile and PutBackOpenFile are how a caller keeps the previous one.
  placement_ = {};
  shpOpen_ = false;
  shpKey_.clear();
  shapes_.Clear();
  index_.Clear();
  indexStale_ = false;
  const std::string base = ShapefileBase(shpPath);
  const std::string key = PathKey(base);
  // Opening the file being written flushes it so the load sees every record appended so far and
  // writing can go on; any other file ends the writing.
  if (writer_.isOpen()) {
    if (key == writerKey_) {
      writer_.Flush();
    } else {
      writer_.Close();
      writerKey_.clear();
    }
  }
  std::string error, note;
  if (!LoadShapefile(base, shapes_, error, note)) {
    shapes_.Clear();
    return Fail(error);
  }
  placement_ = PlaceOnEarth(base, shapes_);
  if (placement_.kind != Placement::Kind::kUnplaced && !placement_.message.empty())
    note += (note.empty() ? "" : "; ") + placement_.message;
  shpOpen_ = true;
  shpKey_ = key;
  indexStale_ = true;
  // Builds the index now, so the first search after an open does not pay for it.
  Index();
  // A non-empty LastError after a true return is a note prefixed with the path as given, as in
  // "'a/b.shp': <note>".
  lastError_ = note.empty() ? std::string() : "'" + shpPath + "': " + note;
  return true;
}

void ShapeLibrary::SW_CloseShpFile() {
  placement_ = {};
  shpOpen_ = false;
  shpKey_.clear();
  shapes_.Clear();
  index_.Clear();
  indexStale_ = false;
  writer_.Close();
  writerKey_.clear();
}

ShapeLibrary::OpenFile ShapeLibrary::TakeOpenFile() {
  // When the open file is also the one being written, writing is finished first, so the taken
  // state matches what is on disk.
  if (writer_.isOpen() && writerKey_ == shpKey_) FinishShapeFile();
  OpenFile file{shpOpen_,           std::move(placement_), std::move(shpKey_),
                std::move(shapes_), std::move(index_),     indexStale_};
  SW_CloseShpFile();
  return file;
}

void ShapeLibrary::PutBackOpenFile(OpenFile file) {
  SW_CloseShpFile();
  shpOpen_ = file.open;
  placement_ = std::move(file.placement);
  shpKey_ = std::move(file.key);
  shapes_ = std::move(file.shapes);
  index_ = std::move(file.index);
  indexStale_ = file.indexStale;
}

bool ShapeLibrary::SW_OpenDBFFile(const std::string& dbfPath) {
  std::string error;
  if (!table_.Open(dbfPath, error)) return Fail(error);
  lastError_ = table_.note();
  return true;
}

void ShapeLibrary::SW_CloseDBFFile() {
  table_.Close();
}

bool ShapeLibrary::SW_GetMetaInfoFromShpDBF(std::string& shapeTypeName, int& recordCount,
                                            int withDbf, std::string& fieldDescription) {
  shapeTypeName.clear();
  recordCount = 0;
  fieldDescription.clear();
  // The field description is filled even when no shapefile is open, though the call then returns
  // false.
  if (withDbf == 1 && table_.isOpen()) fieldDescription = table_.FieldDescription();
  if (!shpOpen_) return Fail("no shapefile is open");
  shapeTypeName = ShapeTypeName(shapes_.fileType());
  recordCount = shapes_.size();
  return true;
}

int ShapeLibrary::SW_ReadFeature(int fid, int /*byFid*/, std::string& coords, std::string& attrs,
                                 std::string& bbox) {
  coords.clear();
  attrs.clear();
  bbox.clear();
  if (!shpOpen_) {
    Fail("no shapefile is open");
    return -1;
  }
  if (fid < 0 || fid >= shapes_.size()) {
    Fail("FID " + std::to_string(fid) + " is out of range: the shapefile has " +
         std::to_string(shapes_.size()) + " records");
    return -1;
  }
  coords = CoordinateText(shapes_, fid);
  if (!shapes_.isNull(fid)) bbox = ExtentText(shapes_.record(fid).extent);
  attrs = table_.AttributeText(fid);
  return fid;
}

int ShapeLibrary::SW_FindNearest(double lon, double lat, std::string& coords, std::string& attrs) {
  coords.clear();
  attrs.clear();
  if (!shpOpen_) {
    Fail("no shapefile is open");
    return -1;
  }
  if (!std::isfinite(lon) || !std::isfinite(lat)) {
    Fail("the point to search from is not a number");
    return -1;
  }
  // Index() rather than index_, so an index made stale by appends is rebuilt before searching.
  const SpatialIndex::Nearest n = Index().FindNearest(shapes_, QueryPoint(lon, lat));
  if (n.fid < 0) {
    Fail("the shapefile has no geometry");
    return -1;
  }
  coords = CoordinateText(shapes_, n.fid);
  attrs = table_.AttributeText(n.fid);
  return n.fid;
}

int ShapeLibrary::FinishSearch(const std::vector<int>& fids, std::string& fidList,
                               const std::string& kmlPath, const std::vector<Vertex>& outline) {
  if (fids.empty()) {
    Fail("no feature found");
    return -1;
  }
  if (!kmlPath.empty()) {
    std::string error;
    // The KML is written before the FID list is filled, so a write failure returns -1 with fidList
    // left empty.
    if (!WriteSelectionKml(kmlPath, shapes_, fids, outline, selectionStyle_, error)) {
      Fail(error);
      return -1;
    }
  }
  fidList = FidListText(fids);
  return static_cast<int>(fids.size());
}

int ShapeLibrary::SW_MultiSearchShpFile(double x1, double y1, double x2, double y2,
                                        std::string& fidList, const std::string& kmlPath) {
  fidList.clear();
  if (!shpOpen_) {
    Fail("no shapefile is open");
    return -1;
  }
  // NaN corners meet nothing: every comparison with them is false.
  const Extent box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  return FinishSearch(Index().FindInExtent(box), fidList, kmlPath, {});
}

int ShapeLibrary::SW_MultiSearchFeatureByCircle(double clon, double clat, double elon, double elat,
                                                std::string& fidList,
                                                const std::string& outlineText,
                                                const std::string& kmlPath) {
  fidList.clear();
  if (!shpOpen_) {
    Fail("no shapefile is open");
    return -1;
  }
  const double radius = SphericalDist(clon, clat, elon, elat);
  if (!std::isfinite(clon) || !std::isfinite(clat) || !std::isfinite(radius)) {
    Fail("the circle's centre or edge is not a number");
    return -1;
  }
  // A relative margin of 1e-12 lets a shape exactly on the edge count.
  const double limit = MetresToDegrees(radius) * (1 + 1e-12);
  // The limit is passed squared and compared with the distance of shape_distance.h in degrees.
  const std::vector<int> fids = Index().FindWithin(shapes_, QueryPoint(clon, clat), limit * limit);
  std::vector<Vertex> outline;
  std::string ignored;
  // A malformed outline only drops the drawn circle from the KML; the search result does not
  // depend on it.
  if (!outlineText.empty() && !ParseCoordinateTuples(outlineText, outline, ignored))
    outline.clear();
  return FinishSearch(fids, fidList, kmlPath, outline);
}

std::string ShapeLibrary::CutFidList(std::string_view list, std::size_t maxChars, int* listed) {
  // Each FID is digits (and maybe "-") followed by one separator.
  const auto isSeparator = [](char c) { return !(c == '-' || (c >= '0' && c <= '9')); };
  std::size_t end = 0;
  int count = 0;
  // Example: list "12,345,6," with maxChars 6 scans "12,345". Only the comma at index 2 follows a
  // digit, so end is 3, the result is "12," and listed is 1.
  for (std::size_t i = 0; i < list.size() && i < maxChars; ++i) {
    // Only a separator right after a digit or '-' ends an FID, so doubled separators count once.
    if (isSeparator(list[i]) && i > 0 && !isSeparator(list[i - 1])) {
      end = i + 1;
      ++count;
    }
  }
  if (listed) *listed = count;
  return std::string(list.substr(0, end));
}

bool ShapeLibrary::SW_CreateShapeFile(const std::string& shpPath, const std::string& typeWord) {
  SW_CloseShpFile();
  const int type = ShapeTypeFromWord(typeWord);
  if (type == kNullShape)
    return Fail("unknown shape type '" + typeWord + "': use point, polyline or polygon");
  const std::string base = ShapefileBase(shpPath);
  std::string error;
  if (!writer_.Create(base, type, error)) return Fail(error);
  writerKey_ = PathKey(base);
  lastError_.clear();
  return true;
}

bool ShapeLibrary::SW_AddFeatureInShapeFile(const std::string& coordText,
                                            const std::string& typeWord) {
  if (!writer_.isOpen()) return Fail("no shapefile is being written: create one first");
  std::vector<Vertex> vertices;
  std::string badTuple;
  // A bad tuple empties the vertex list, so the writer appends a null record and shapes and table
  // rows stay paired; the reason is reported after the append.
  if (!ParseCoordinateTuples(coordText, vertices, badTuple)) vertices.clear();
  std::string error;
  const int type = typeWord.empty() ? kNullShape : ShapeTypeFromWord(typeWord);
  if (!typeWord.empty() && type == kNullShape)
    return Fail("unknown shape type '" + typeWord + "': use point, polyline or polygon");
  const ShapeWriter::Written w = writer_.Append(vertices, type, error);
  if (w.fid < 0) return Fail(error);

  if (shpOpen_ && shpKey_ == writerKey_) {  // the open file shows what is written
    if (w.type == kNullShape)
      shapes_.AppendNull();
    else
      shapes_.Append(w.type, {w.vertices});
    indexStale_ = true;
    // When the open table is this file's .dbf, the writer is flushed and the table reopened from
    // its path, so AttributeText sees the appended row.
    if (table_.isOpen() && PathKey(ShapefileBase(table_.path())) == writerKey_) {
      writer_.Flush();
      const std::string path = table_.path();
      table_.Open(path, error);
    }
  }
  // The record has already been written when these failures are reported, so a false result here
  // still added one FID.
  if (!badTuple.empty())
    return Fail("record " + std::to_string(w.fid) + " is a null shape: " + badTuple);
  if (w.type == kNullShape)
    return Fail("record " + std::to_string(w.fid) + " is a null shape: " + w.why);
  lastError_.clear();
  return true;
}

void ShapeLibrary::FinishShapeFile() {
  if (!writer_.isOpen()) return;
  writer_.Close();
  // The open file stays as it is in memory; it is no longer being written.
  writerKey_.clear();
}

std::string ShapeLibrary::FeatureTypeName(int fid) const {
  if (!shpOpen_ || fid < 0 || fid >= shapes_.size()) return {};
  const int type = shapes_.record(fid).type;
  return ShapeTypeName(type == kNullShape ? shapes_.fileType() : type);
}

int ShapeLibrary::SW_ExportShp2Kml(const std::string& shpPathWithoutExtension,
                                   const std::string& kmlPath,
                                   const std::function<void(int done, int total)>& progress) {
  std::string error;
  if (kmlPath.empty()) {
    Fail("no KML path given");
    return -1;
  }
  // The file being written is complete on disk only after a flush.
  if (writer_.isOpen() && PathKey(ShapefileBase(shpPathWithoutExtension)) == writerKey_)
    writer_.Flush();
  const std::string base = ShapefileBase(shpPathWithoutExtension);
  // The open shapefile is exported from what is in memory: reading it again
  // would double the time and the memory of an open.
  const bool isOpen = shpOpen_ && PathKey(base) == shpKey_ && shpKey_ != writerKey_;
  // An open but unplaced file has only null shapes, so the export fails with the message saying
  // why.
  if (isOpen && placement_.kind == Placement::Kind::kUnplaced) {
    Fail(placement_.message);
    return -1;
  }
  const int n = isOpen ? ExportShapesToKml(shapes_, base, kmlPath, progress, error)
                       : ExportShapefileToKml(base, kmlPath, progress, error);
  if (n < 0) Fail(error);
  return n;
}

}  // namespace altimar::shapefile
