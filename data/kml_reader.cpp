/*
 * Turns SAX events from a KML file into attribute columns, work-shapefile features and table rows,
 * with one ContentHandlerImpl for each pass. startElement records CurElement and sends
 * declarations, property references, extended data and placemark starts to their helpers.
 * characters appends text to the field that CurElement and the active column select. endElement
 * closes a geometry and, at a placemark's end tag, passes each queued geometry to WriteGeometry,
 * which adds one shape and then one row through WriteFeatureRow. In the schema pass only columns,
 * the log and the geometry counts change; any failure goes through Fail, which stops the reader.
 */
#include "data/kml_reader.h"

#include "data/attribute_database.h"
#include "data/column_names.h"
#include "platform/dao/dao.h"
#include "platform/runtime/utf8_text.h"
#include "platform/shapefile/shape_library.h"

namespace altimar::data {
namespace {

// Only as much of text as fits under kMaxFieldText is added. A field fed by many characters()
// calls stops growing at the cap: with 5 bytes of room, only the first 5 bytes of a 10-byte chunk
// are kept.
void AppendCapped(std::string& field, std::string_view text) {
  if (field.size() < kMaxFieldText) field.append(text.substr(0, kMaxFieldText - field.size()));
}

// Returns the prefix that runtime::Utf8Prefix gives for a count of characters. WriteFeatureRow
// uses it to shorten each placemark field before storing it.
std::string Cut(std::string_view text, std::size_t characters) {
  return std::string(runtime::Utf8Prefix(text, characters));
}

}  // namespace

// PropValue gets one slot for every possible column (kMaxAttr), so PropIndex, a column's position
// in rdb_.AttrDef, indexes it directly. A null rows pointer turns off the collecting of
// coordinates and the writing of geometry and rows.
ContentHandlerImpl::ContentHandlerImpl(AttributeDatabase& rdb, shapefile::ShapeLibrary& shapes,
                                       sax::SaxReader& reader, std::string workShapePath,
                                       dao::Recordset* rows)
    : PropValue(kMaxAttr),
      rdb_(rdb),
      shapes_(shapes),
      reader_(reader),
      workShapePath_(std::move(workShapePath)),
      target_(rows) {}

// Only the first reason is kept, so errors that come while the parse is stopping do not hide the
// cause.
void ContentHandlerImpl::Fail(const std::string& why) {
  if (failure.empty()) failure = why;
  reader_.stop();
}

// Clears every placemark field, every property value and the queued geometries, so nothing from
// the previous placemark reaches this one's row.
void ContentHandlerImpl::StartPlacemark() {
  inPlacemark_ = true;
  ++placemarks;
  PmName.clear(), PmDescription.clear(), PmStyleUrl.clear(), PmExtrude.clear(),
      PmAltitudeMode.clear();
  for (auto& v : PropValue) v.clear();
  PropActive = false;
  PropIndex = 0;
  pending_.clear();
}

// Elements are matched by qualified name, and the order of tests decides their meaning. A "value"
// counts as extended data only inside <Data>; elsewhere it matches nothing and falls to the last
// branch.
void ContentHandlerImpl::startElement(std::string_view, std::string_view, std::string_view qName,
                                      const sax::Attributes& attributes) {
  CurElement.assign(qName);
  if (qName == "qelix:propertyDef") {
    Declaration(attributes);
  } else if (qName == "qelix:property") {
    PropertyReference(attributes);
  } else if (qName == "SimpleField" || qName == "SimpleData" || qName == "Data" ||
             (qName == "value" && inData_)) {
    ExtendedData(qName, attributes);
  } else if (qName == "Placemark") {
    StartPlacemark();
  } else if (std::string* field = PlacemarkField(qName)) {
    field->clear();
  } else if (qName == "coordinates") {
    coordinates_.clear();
  } else if (qName == "Point") {
    GeomType = "point";
  } else if (qName == "LineString") {
    GeomType = "polyline";
  } else if (qName == "Polygon") {
    GeomType = "polygon";
  } else {
    // An element not listed here clears CurElement, so characters() drops its text instead of
    // adding it to the field opened before it.
    CurElement.clear();
  }
}

// Reads the name and type attributes in any order and stops once both are found. The qelix_ prefix
// makes the name match what PropertyReference takes from "x:qelix_NAME". If either attribute is
// missing, no column is declared.
void ContentHandlerImpl::Declaration(const sax::Attributes& attributes) {
  // The import pass knows the columns from the schema pass already.
  if (!rdb_.SchemaPass) return;
  DefFound = 0;
  for (int i = 0; i < attributes.getLength() && DefFound < 2; ++i) {
    const auto& a = attributes.item(i);
    if (a.localName == "name") {
      DefName = "qelix_" + std::string(a.value);
      ++DefFound;
    } else if (a.localName == "type") {
      DefType.assign(a.value);
      ++DefFound;
    }
  }
  if (DefFound < 2) return;
  DeclareColumn(DefName, DefType);
}

// An existing column with the same name (by SameColumnName) returns true and changes nothing.
// Otherwise the next AttrDef row is taken while fewer than kMaxAttr are in use. The error counts
// only the file's own columns: kMaxAttr minus kFixedKmlColumns.
bool ContentHandlerImpl::DeclareColumn(const std::string& name, const std::string& typeWord) {
  // A column declared twice (or named like a fixed one) is one column.
  for (int i = 0; i < rdb_.AttrCount; ++i)
    if (SameColumnName(rdb_.AttrDef[static_cast<std::size_t>(i)][0], name)) return true;
  if (rdb_.AttrCount >= kMaxAttr) {
    tooManyColumns = true;
    Fail("the file declares more than " + std::to_string(kMaxAttr - kFixedKmlColumns) +
         " attribute columns");
    return false;
  }
  auto& row = rdb_.AttrDef[static_cast<std::size_t>(rdb_.AttrCount)];
  // Clears whatever an earlier use left in the row before the name and type are set.
  row = {};
  row[0] = name;
  row[1] = typeWord;
  ++rdb_.AttrCount;
  log += name + ":" + typeWord + "\r\n";
  return true;
}

// The name is renamed before any branch, so both passes agree on it. A <value> has no name and
// returns right after; its text goes to the column its enclosing <Data> activated, and setting
// inData_ is what sends that <value> here.
void ContentHandlerImpl::ExtendedData(std::string_view qName, const sax::Attributes& attributes) {
  std::string name(attributes.getValueFromLocalName("name").value_or(""));
  // The table's own columns keep their names: a field "FID" is "FID_".
  if (SameColumnName(name, "FID") || SameColumnName(name, "Note")) name += '_';
  if (qName == "value") return;  // collected into the column <Data> chose
  if (qName == "Data") inData_ = true;
  if (rdb_.SchemaPass) {
    // SimpleData only gives values, and a nameless element can name no column, so neither declares
    // anything.
    if (name.empty() || qName == "SimpleData") return;
    // KML's types as the table's: whole numbers, decimals, yes/no, text.
    const std::string type(attributes.getValueFromLocalName("type").value_or("string"));
    // Examples: "ushort" gives "long", "float" gives "double", and a missing type attribute
    // defaults to "string" and stays "string". A <Data> column is always text, because <Data>
    // carries no type.
    const std::string word = type == "int" || type == "uint" || type == "short" || type == "ushort"
                                 ? "long"
                             : type == "float" || type == "double" ? "double"
                             : type == "bool"                      ? "bool"
                                                                   : "string";
    DeclareColumn(name, qName == "Data" ? "string" : word);
    return;
  }
  // SimpleField only describes a schema, so in the import pass only SimpleData and Data choose a
  // column for the text that follows.
  if (qName != "SimpleField") ActivateColumn(name);
}

// Searches the columns in order with SameColumnName and clears the found column's value, so it
// holds only text that follows. With no match PropActive stays false, and CollectedField then
// drops the text.
void ContentHandlerImpl::ActivateColumn(std::string_view name) {
  PropActive = false;
  PropIndex = 0;
  for (int i = 0; i < rdb_.AttrCount; ++i) {
    if (SameColumnName(rdb_.AttrDef[static_cast<std::size_t>(i)][0], name)) {
      PropActive = true;
      PropIndex = i;
      PropValue[static_cast<std::size_t>(i)].clear();
      return;
    }
  }
}

// The column name is the ref's text after its first colon: "x:qelix_NAME" gives "qelix_NAME", and
// a ref with no colon is used whole. Each ref attribute activates a column in turn, so the last
// one found wins.
void ContentHandlerImpl::PropertyReference(const sax::Attributes& attributes) {
  for (int a = 0; a < attributes.getLength(); ++a) {
    if (attributes.item(a).localName != "ref") continue;
    const std::string_view value = attributes.item(a).value;
    const auto colon = value.find(':');
    PropRef.assign(colon == std::string_view::npos ? value : value.substr(colon + 1));
    ActivateColumn(PropRef);
  }
}

std::string* ContentHandlerImpl::PlacemarkField(std::string_view qName) {
  if (qName == "name") return &PmName;
  if (qName == "description") return &PmDescription;
  if (qName == "styleUrl") return &PmStyleUrl;
  if (qName == "extrude") return &PmExtrude;
  if (qName == "altitudeMode") return &PmAltitudeMode;
  return nullptr;
}

// Property text goes to the active column, or nowhere when none is active. The placemark elements
// go to their own fields.
std::string* ContentHandlerImpl::CollectedField() {
  if (CurElement == "qelix:property" || CurElement == "SimpleData" || CurElement == "value")
    return PropActive ? &PropValue[static_cast<std::size_t>(PropIndex)] : nullptr;
  return PlacemarkField(CurElement);
}

// A parser may deliver one element's text in several calls, so text is appended. The start tag
// cleared the target, so each element starts from empty.
void ContentHandlerImpl::characters(std::string_view text) {
  if (CurElement.empty()) return;
  if (CurElement == "coordinates") {
    // Only the import pass writes geometry: the schema pass needs none.
    if (target_) coordinates_.append(text);
    return;
  }
  if (std::string* field = CollectedField()) AppendCapped(*field, text);
}

// Each call either adds exactly one shape and then one row, or fails before the row. A missing
// type is treated as a point. The shapefile is created on the first geometry, not at the start of
// the pass.
void ContentHandlerImpl::WriteGeometry(const PendingGeometry& geometry) {
  const std::string type = geometry.geomType.empty() ? "point" : geometry.geomType;
  const auto cannotWrite = [this] {
    Fail("the work shapefile " + workShapePath_ + " cannot be written: " + shapes_.LastError());
  };
  if (!ShapeOpen) {
    // The work shapefile takes the type most of the file's geometries have;
    // the others are null records in it but keep their type in memory.
    // Record 0 is a null shape, so shape n goes with the row the table
    // numbers n (it numbers rows from 1).
    const std::string fileType = rdb_.WorkShapeType.empty() ? type : rdb_.WorkShapeType;
    if (!shapes_.SW_CreateShapeFile(workShapePath_, fileType) ||
        !shapes_.SW_OpenShpFile(workShapePath_))
      return cannotWrite();
    shapes_.SW_AddFeatureInShapeFile("");
    // After the null record exactly one shape must exist. Any other count means creating, opening
    // or appending went wrong.
    if (shapes_.shapes().size() != 1) return cannotWrite();
    ShapeOpen = true;
  }
  // A geometry that does not fit its type is written as a null shape, so
  // shape n and row n stay together.
  const int before = shapes_.shapes().size();
  shapes_.SW_AddFeatureInShapeFile(geometry.coordinates, type);
  // Not even a null shape was written (memory or disk ran short): shapes
  // and rows would part.
  if (shapes_.shapes().size() == before) return cannotWrite();
  ++features;
  // A full database is kept in noRoom as well as reported, so the caller can refuse the whole
  // import. Other DAO errors only stop the pass with a message. The shape is already counted in
  // features either way.
  try {
    WriteFeatureRow(*target_, PmName);
    ++rows;
  } catch (const dao::DatabaseFull& e) {
    noRoom = std::make_shared<dao::DatabaseFull>(e);
    Fail(e.what());
  } catch (const dao::DaoError& e) {
    Fail(std::string("a row could not be written: ") + e.what());
  }
}

// The schema pass logs each placemark's geometry type and counts <coordinates> by type, with an
// empty type counted as "point". The import pass queues a geometry found inside a placemark and
// writes the queue at </Placemark>. That way a name or property that follows the geometry still
// reaches its row. Writing the queue stops at the first failure.
void ContentHandlerImpl::endElement(std::string_view, std::string_view localName,
                                    std::string_view qName) {
  if (rdb_.SchemaPass) {
    if (localName == "Placemark") log += GeomType + "\r\n";
    if (qName == "coordinates") ++geometries[GeomType.empty() ? "point" : GeomType];
  } else if (qName == "coordinates" && CurElement == "coordinates" && target_) {
    // coordinates_ is cleared after the move, because a moved-from string holds no specified
    // contents.
    PendingGeometry g{std::move(coordinates_), GeomType};
    coordinates_.clear();
    if (inPlacemark_)
      pending_.push_back(std::move(g));
    else
      WriteGeometry(g);
  } else if (qName == "Placemark" && inPlacemark_) {
    for (const auto& g : pending_) {
      if (!failure.empty()) break;
      WriteGeometry(g);
    }
    pending_.clear();
  }
  // These resets run in both passes. Leaving <Data> or <SimpleData> turns the column off, so later
  // text cannot reach it. Clearing CurElement after every end tag makes text between elements
  // ignored.
  if (qName == "Placemark") inPlacemark_ = false;
  if (qName == "Data") inData_ = false;
  if (qName == "Data" || qName == "SimpleData") PropActive = false;
  CurElement.clear();
}

// An empty name is stored as one blank. columnAt_ holds the field positions for the recordset last
// used: the five placemark columns, then AttrDef rows 5 onward. A position below zero is skipped
// when writing but still takes its slot, so values and positions stay in step.
void ContentHandlerImpl::WriteFeatureRow(dao::Recordset& rs, std::string& name) {
  if (name.empty()) name = " ";
  // The columns' positions are looked up once per recordset, not per row.
  if (columnsOf_ != &rs) {
    columnsOf_ = &rs;
    columnAt_.clear();
    for (const char* column : {"PName", "Description", "styleUrl", "extrude", "altitudeMode"})
      columnAt_.push_back(rs.FieldIndex(column));
    for (int i = 5; i < rdb_.AttrCount; ++i)
      columnAt_.push_back(rs.FieldIndex(rdb_.AttrDef[static_cast<std::size_t>(i)][0]));
  }
  rs.AddNew();
  std::size_t next = 0;
  // Each call uses the next cached position, so the calls below must follow the order in which
  // columnAt_ was built.
  auto put = [&](const std::string& text) {
    const int at = columnAt_[next++];
    if (at < 0) return;
    const auto& def = rdb_.ColumnDef(at);
    // An empty text is stored as one blank, as every empty attribute is.
    const bool isText = def.type == dao::DataType::Text || def.type == dao::DataType::Memo;
    rs.Set(at,
           AttributeDatabase::ColumnValue(isText && text.empty() ? " " : text, def.type, def.size));
  };
  // The fixed fields are limited to 30, 50, 30, 2 and 30 characters. Property values are only
  // limited by kMaxFieldText.
  put(Cut(name, 30));
  put(Cut(PmDescription, 50));
  put(Cut(PmStyleUrl, 30));
  put(Cut(PmExtrude, 2));
  put(Cut(PmAltitudeMode, 30));
  // qelix_url, qelix_description and the declared columns.
  for (int i = 5; i < rdb_.AttrCount; ++i) put(PropValue[static_cast<std::size_t>(i)]);
  rs.Update();
}

void ErrorHandlerImpl::fatalError(const std::string& message, long line, long column) {
  std::string where = message;
  if (line > 0) where += " at line " + std::to_string(line) + ", column " + std::to_string(column);
  log_ += "*** error1 *** " + where;
  if (fatal_.empty()) fatal_ = where;
}

}  // namespace altimar::data
