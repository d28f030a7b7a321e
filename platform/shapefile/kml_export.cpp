/*
 * Writes KML documents for a whole shapefile or a chosen set of features through an
 * AtomicFileWriter. ExportShapefileToKml loads the shapes, places them in WGS84 and hands off to
 * ExportShapesToKml, which pairs each FID with the same-numbered row of the .dbf. Placemark text
 * collects in a string buffer, is flushed in chunks of about a megabyte, and the file is committed
 * at the end. WriteSelectionKml follows the same write-then-commit path without attributes.
 */
#include "platform/shapefile/kml_export.h"

#include <cctype>

#include "platform/runtime/atomic_file.h"
#include "platform/shapefile/coordinate_system.h"
#include "platform/shapefile/coordinate_text.h"
#include "platform/shapefile/dbf_table.h"
#include "platform/shapefile/kml_writer.h"
#include "platform/shapefile/shp_reader.h"
#include "platform/shapefile/text_encoding.h"

namespace altimar::shapefile {
namespace {

std::string Lower(const std::string& s) {
  std::string out;
  for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The field that names the Placemarks, or -1.
int NameField(const std::vector<DbfField>& fields) {
  // An exact "name" beats a prefix match, so with fields NAME_EN and Name the second is chosen.
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (Lower(fields[i].name) == "name") return static_cast<int>(i);
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (Lower(fields[i].name).rfind("name", 0) == 0) return static_cast<int>(i);
  return -1;
}

std::string FileName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes the text once it has grown past a chunk, then clears it.
void WriteIfLarge(runtime::AtomicFileWriter& file, std::string& text) {
  // Flushing at 1 MiB bounds memory on large files without a write per Placemark.
  if (text.size() < (1u << 20)) return;
  file.Write(text);
  text.clear();
}

template <typename T>
T Refused(const runtime::AtomicFileWriter& file, std::string& error, T result) {
  error = "cannot write '" + file.path() + "': " + file.error();
  return result;
}

}  // namespace

int ExportShapefileToKml(const std::string& base, const std::string& kmlPath,
                         const ExportProgress& progress, std::string& error) {
  ShapeSet set;
  std::string note;
  if (!LoadShapefile(base, set, error, note)) return -1;
  if (const Placement p = PlaceOnEarth(base, set); p.kind == Placement::Kind::kUnplaced) {
    error = p.message;
    return -1;
  }
  return ExportShapesToKml(set, base, kmlPath, progress, error);
}

int ExportShapesToKml(const ShapeSet& set, const std::string& base, const std::string& kmlPath,
                      const ExportProgress& progress, std::string& error) {
  DbfTable table;
  const std::string dbfPath = SiblingFile(base, "dbf");
  // A table that cannot be read leaves the placemarks without attributes:
  // the shapes are exported all the same (the open has told why).
  std::string tableError;
  // A missing .dbf leaves the table closed: fields() is empty, NameField gives -1 and ReadValues
  // returns false for every row, so each Placemark is named by its FID.
  if (FileExists(dbfPath)) table.Open(dbfPath, tableError);
  const int nameField = NameField(table.fields());

  runtime::AtomicFileWriter file(kmlPath);
  if (!file.ok()) return Refused(file, error, -1);
  std::string out;
  // Twice the flush threshold.
  out.reserve(1u << 21);
  AppendKmlDocumentStart(out, FileName(base), "shape");
  std::vector<std::string> values;
  const int total = set.size();
  for (int fid = 0; fid < total; ++fid) {
    // FIDs past the table's rows get a Placemark without attributes.
    const bool hasValues = table.ReadValues(fid, values);
    out += "<Placemark id=\"f";
    out += std::to_string(fid);
    out += "\"><name>";
    // An empty name value, as on a deleted record, falls back to the FID.
    if (hasValues && nameField >= 0 && !values[static_cast<std::size_t>(nameField)].empty())
      AppendXmlEscaped(out, values[static_cast<std::size_t>(nameField)]);
    else
      out += std::to_string(fid);
    out += "</name><styleUrl>#shape</styleUrl>";
    if (hasValues && !values.empty()) {
      out += "<ExtendedData>";
      for (std::size_t i = 0; i < values.size(); ++i) {
        out += "<Data name=\"";
        AppendXmlEscaped(out, table.fields()[i].name);
        out += "\"><value>";
        AppendXmlEscaped(out, values[i]);
        out += "</value></Data>";
      }
      out += "</ExtendedData>";
    }
    AppendShapeGeometry(out, set, fid);
    out += "</Placemark>\n";
    WriteIfLarge(file, out);
    // For 2500 records this reports 1000 and 2000; the call after the commit reports 2500.
    if (progress && (fid + 1) % 1000 == 0) progress(fid + 1, total);
  }
  AppendKmlDocumentEnd(out);
  file.Write(out);
  // On a failed commit the error is set, -1 is returned and the final progress is not reported.
  if (!file.Commit()) return Refused(file, error, -1);
  if (progress) progress(total, total);
  return total;
}

bool WriteSelectionKml(const std::string& kmlPath, const ShapeSet& set,
                       const std::vector<int>& fids, const std::vector<Vertex>& outline,
                       const KmlStyle& style, std::string& error) {
  runtime::AtomicFileWriter file(kmlPath);
  if (!file.ok()) return Refused(file, error, false);
  std::string out;
  AppendKmlDocumentStart(out, "Selection", "selection", style);
  for (int fid : fids) {
    out += "<Placemark><name>";
    out += std::to_string(fid);
    out += "</name><styleUrl>#selection</styleUrl>";
    AppendShapeGeometry(out, set, fid);
    out += "</Placemark>\n";
    WriteIfLarge(file, out);
  }
  if (!outline.empty()) {
    out +=
        "<Placemark><name>outline</name><styleUrl>#selection</styleUrl><LineString><coordinates>";
    for (std::size_t i = 0; i < outline.size(); ++i) {
      if (i > 0) out += ' ';
      AppendTuple(out, outline[i]);
    }
    out += "</coordinates></LineString></Placemark>\n";
  }
  AppendKmlDocumentEnd(out);
  file.Write(out);
  // Refused returns false here, so a failed commit returns false with the error set.
  return file.Commit() || Refused(file, error, false);
}

}  // namespace altimar::shapefile
