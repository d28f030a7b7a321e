/*
 * Builds the attribute database for a newly opened source: a KML file, read once for its columns
 * and again for its rows, or a shapefile's dBASE table, copied record by record. Each import makes
 * a Building under a temporary name through StartBuilding and fills its Feature table inside one
 * transaction. FinishBuilding then moves it to DatabasePath and reopens AttrDb, FeatureRs and
 * OperationRs; DiscardBuilding instead deletes it, and KeepOpenColumns points featureFields_ back
 * at the database still open. AttrDef and AttrCount carry the column list from the schema step
 * into the create step and AppendDbfRow, and ColumnValue turns each text into the value its column
 * can hold.
 */
#include "data/attribute_database.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "data/column_names.h"
#include "data/kml_reader.h"
#include "platform/runtime/atomic_file.h"
#include "platform/runtime/leading_number.h"
#include "platform/runtime/utf8_text.h"
#include "platform/sax/sax_reader.h"
#include "platform/shapefile/shape_library.h"
#include "platform/shapefile/shp_reader.h"

namespace altimar::data {
namespace fs = std::filesystem;
namespace {

// Shape codes handed to view_.setMousePointer while an import runs and after it.
constexpr int kHourglass = 11, kDefaultPointer = 0;

// Strips spaces, tabs, CR and LF at both ends; "  42 \r\n" gives "42", and an all-blank text gives
// an empty view.
std::string_view Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// A column size from its text: the leading number, truncated to int, or 0 unless it lies in
// 1..65535; a size of 0 is read as 255 for Text columns in ColumnValue.
int SizeOf(const std::string& text) {
  const double v = runtime::LeadingNumber(text);
  return (v > 0 && v <= 65535) ? static_cast<int>(v) : 0;
}

// Removes a file that must not be there; throws when it stays.
void RemoveFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  // symlink_status looks at the path itself, so a link left there, even a dangling one, still
  // counts as present and raises the error.
  if (fs::exists(fs::symlink_status(path, ec)))
    throw dao::DaoError("cannot delete '" + path + "'" + (ec ? ": " + ec.message() : ""));
}

// Restores the pointer and reopens what an import closed, on every way out.
struct OnExit {
  // May be empty, and the destructor then does nothing.
  std::function<void()> run;
  ~OnExit() {
    if (run) run();
  }
};

// The most bytes a database built from the file at sourcePath may take.
std::uint64_t DatabaseLimit(const std::string& sourcePath) {
  std::error_code ec;
  const auto sourceBytes = fs::file_size(sourcePath, ec);
  // A source whose size cannot be read counts as 0 bytes, leaving only the margin; a 10 MB source
  // gives 4 × 10 + 64 = 104 MB.
  return kDatabaseSizeFactor * (ec ? 0 : sourceBytes) + kDatabaseSizeMargin;
}

// The Operation table, the same for both imports: a feature's FID, an operation code and three
// offsets, with no indexes.
dao::TableDef OperationTable() {
  return {"Operation",
          {{"FID", dao::DataType::Long},
           {"Operation", dao::DataType::Byte},
           {"deltaX", dao::DataType::Double},
           {"deltaY", dao::DataType::Double},
           {"deltaZ", dao::DataType::Double}},
          {}};
}

}  // namespace

// AttrDef and RecordAttr get kMaxAttr empty rows up front, because the schema step and the record
// copy write them by column number.
AttributeDatabase::AttributeDatabase(win::Desktop& desktop, shapefile::ShapeLibrary& shapes,
                                     std::string programDir, ImportView view)
    : AttrDef(kMaxAttr),
      RecordAttr(kMaxAttr),
      desktop_(desktop),
      shapes_(shapes),
      programDir_(std::move(programDir)),
      view_(std::move(view)) {}

AttributeDatabase::~AttributeDatabase() {
  // Recordsets are closed before the database, and every step is skipped when nothing is open.
  CloseAttributeDb();
}

void AttributeDatabase::AppendLog(const std::string& text) {
  if (!text.empty() && view_.appendLog) view_.appendLog(text);
}

// ---- values and columns ----

dao::Value AttributeDatabase::ColumnValue(const std::string& text, dao::DataType type, int size) {
  using dao::DataType;
  // Text and Memo keep the text untrimmed, and only Text is capped: at size characters, or at 255
  // when size is 0 or less. With size 3, "héllo" gives "hél".
  if (type == DataType::Text || type == DataType::Memo) {
    const std::size_t limit = type == DataType::Memo
                                  ? std::numeric_limits<std::size_t>::max()
                                  : static_cast<std::size_t>(size > 0 ? size : 255);
    if (runtime::Utf8Length(text) > limit) return std::string(runtime::Utf8Prefix(text, limit));
    return text;
  }
  // Every other type trims first, and blank text gives an empty Value, which is stored as Null.
  const std::string_view t = Trimmed(text);
  if (t.empty()) return {};
  if (type == DataType::Boolean) {
    // Only the first character decides, so "yes" and "True" give -1 and "no" gives 0; other text,
    // such as "1", goes on to the number rule below.
    if (std::string_view("TtYy").find(t[0]) != std::string_view::npos) return std::int64_t{-1};
    if (std::string_view("FfNn").find(t[0]) != std::string_view::npos) return std::int64_t{0};
  }
  if (type == DataType::BigInt) {
    // Exact to the last digit: through a double, 9007199254740993 would
    // become 9007199254740992.
    std::string_view digits = t;
    // from_chars takes no leading '+', so it is dropped here first.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int64_t whole = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), whole);
    const std::string_view rest(end, static_cast<std::size_t>(digits.data() + digits.size() - end));
    // Only dots and zeros may follow the digits, so "12.00" and "12." give 12 exactly. "12.5",
    // "12abc" or an out-of-range number set ec or leave other text, and fall through to the double
    // path.
    if (ec == std::errc() && end != digits.data() &&
        (rest.empty() || rest.find_first_not_of(".0") == std::string_view::npos))
      return whole;
  }
  const auto number = runtime::LeadingNumberIfAny(t);
  // The number the text starts with, if any; NaN and infinity give Null.
  if (!number || !std::isfinite(*number)) return {};
  double lo = 0, hi = 0;
  switch (type) {
    case DataType::Double:
      return *number;
    case DataType::Boolean:
      // Any non-zero number is true: "0.0" gives 0, "2" gives -1.
      return std::int64_t{*number != 0 ? -1 : 0};
    case DataType::Byte:
      lo = 0, hi = 255;
      break;
    case DataType::Integer:
      lo = -32768, hi = 32767;
      break;
    // This is reached only when the exact parse above failed, so the value goes through the double
    // and is rounded. 2^63 is excluded because int64 stops one below it, and "1e20" gives Null.
    case DataType::BigInt: {
      const double whole = std::nearbyint(*number);
      if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) return {};
      return static_cast<std::int64_t>(whole);
    }
    default:
      // Long and every other type fall here and use the 32-bit range.
      lo = -2147483648.0, hi = 2147483647.0;
      break;
  }
  const double whole = std::nearbyint(*number);  // halves to even
  // Rounded, then checked against the range. For Byte, "255.4" gives 255, "255.6" rounds to 256
  // and gives Null, and "-0.4" gives 0.
  if (whole < lo || whole > hi) return {};
  return static_cast<std::int64_t>(whole);
}

dao::FieldDef AttributeDatabase::KmlColumn(const std::string& name, const std::string& typeWord,
                                           const std::string& size) {
  using dao::DataType;
  // Only string columns carry a size. "integer" is the 16-bit Integer type and "long" the 32-bit
  // one.
  if (typeWord == "string") return {name, DataType::Text, SizeOf(size)};
  if (typeWord == "integer") return {name, DataType::Integer};
  if (typeWord == "long") return {name, DataType::Long};
  if (typeWord == "float" || typeWord == "double") return {name, DataType::Double};
  if (typeWord == "bool") return {name, DataType::Boolean};
  if (typeWord == "byte") return {name, DataType::Byte};
  if (typeWord == "memo") return {name, DataType::Memo};
  return {name, DataType::Text};  // a type word the table does not know: text
}

dao::FieldDef AttributeDatabase::DbfColumn(const std::string& name, const std::string& typeWord,
                                           const std::string& size) {
  using dao::DataType;
  // As GDAL reads them: up to 9 digits a Long, up to 18 a 64-bit whole
  // number, more a Double.
  if (typeWord == "integer") {
    const int digits = SizeOf(size);
    // A size of "10" gives BigInt and "19" gives Double; a size SizeOf cannot read gives 0, and so
    // Long.
    return {name, digits < 10 ? DataType::Long : digits < 19 ? DataType::BigInt : DataType::Double};
  }
  if (typeWord == "float") return {name, DataType::Double};
  if (typeWord == "bool") return {name, DataType::Boolean};
  // Any other type word becomes Text of the field's size.
  return {name, DataType::Text, SizeOf(size)};
}

// ---- building ----

void AttributeDatabase::CloseAttributeDb() {
  if (FeatureRs) FeatureRs->Close();
  if (OperationRs) OperationRs->Close();
  FeatureRs.reset();
  OperationRs.reset();
  if (AttrDb) AttrDb->Close();
  AttrDb.reset();
}

void AttributeDatabase::OpenAttributeDb(const std::string& dbPath) {
  // Everything new is opened before the current handles are closed, so a throw from any open
  // leaves the old database and recordsets in place.
  auto db = dao::Database::OpenDatabase(dbPath);
  auto features = db->OpenRecordset("Feature");
  auto operations = db->OpenRecordset("Operation");
  CloseAttributeDb();
  AttrDb = std::move(db);
  FeatureRs = std::move(features);
  OperationRs = std::move(operations);
  // featureFields_ follows the open database, so ColumnDef describes it.
  featureFields_ = AttrDb->Fields("Feature");
}

void AttributeDatabase::CreateKmlDatabase(const std::string& dbPath, const std::string& kmlPath) {
  // Whatever is at dbPath is removed first, so CreateDatabase makes the file itself. During an
  // import this is the empty temporary file StartBuilding made.
  RemoveFile(dbPath);
  auto db = dao::Database::CreateDatabase(dbPath);
  const std::array<std::array<const char*, 3>, kFixedKmlColumns> fixed = {
      {{"PName", "string", "30"},
       {"styleUrl", "string", "30"},
       {"description", "string", "50"},
       {"extrude", "long", ""},
       {"altitudeMode", "string", "30"},
       {"qelix_url", "string", "255"},
       {"qelix_description", "memo", ""}}};
  // AttrDef is cleared and seeded with the seven fixed placemark columns as name, type word and
  // size; the schema pass appends the declared columns after them.
  for (auto& row : AttrDef) row = {};
  for (int i = 0; i < kFixedKmlColumns; ++i)
    for (int j = 0; j < 3; ++j)
      AttrDef[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = fixed[i][j];
  AttrCount = kFixedKmlColumns;
  // SchemaRefused is caught by ImportKml, which puts the saved AttrDef back.
  if (!ReadKmlSchema(kmlPath)) throw SchemaRefused(lastError_);

  dao::TableDef feature{
      "Feature", {{"FID", dao::DataType::Long, 0, true}, {"Note", dao::DataType::Byte}}, {}};
  for (int i = 0; i < AttrCount; ++i) {
    const auto& row = AttrDef[static_cast<std::size_t>(i)];
    feature.fields.push_back(KmlColumn(row[0], row[1], row[2]));
  }
  // Asked for as primary but not unique: a primary index is unique, and
  // placemarks share names ("l", "l" of "Hello"), so it is a plain index.
  feature.indexes.push_back({"PName", "PName", false, false});
  // Fast select searches a column through its index: every other column
  // that holds short values gets one too, as a shapefile's table does;
  // the one on FID finds the row of a picked or browsed shape.
  for (const dao::FieldDef& f : feature.fields)
    if (f.name != "Note" && f.name != "PName" && f.type != dao::DataType::Memo)
      feature.indexes.push_back({f.name, f.name, false, false});
  db->CreateTable(feature);
  db->CreateTable(OperationTable());
  // The file is closed once both tables exist; StartBuilding reopens it.
  db->Close();
}

void AttributeDatabase::CreateDbfDatabase(const std::string& dbPath) {
  RemoveFile(dbPath);
  auto db = dao::Database::CreateDatabase(dbPath);
  // FID comes first and the attributes follow in AttrDef order, so table column i is attribute
  // i-1, which AppendDbfRow relies on.
  dao::TableDef feature{"Feature", {{"FID", dao::DataType::Long}}, {}};
  for (int i = 0; i < AttrCount; ++i) {
    const auto& row = AttrDef[static_cast<std::size_t>(i)];
    feature.fields.push_back(DbfColumn(row[0], row[1], row[2]));
  }
  // The operation columns follow the attributes; ImportDbf renames any attribute that would clash
  // with them before this runs.
  feature.fields.push_back({"Operation", dao::DataType::Byte});
  feature.fields.push_back({"deltaX", dao::DataType::Double});
  feature.fields.push_back({"deltaY", dao::DataType::Double});
  feature.fields.push_back({"deltaZ", dao::DataType::Double});
  // One plain index per attribute column, and one on FID (the shape's
  // number) for the edits that find a feature's row by it: the engine keeps
  // no primary key for the table.
  feature.indexes.push_back({"FID", "FID", false, false});
  for (int i = 0; i < AttrCount; ++i) {
    const std::string& name = AttrDef[static_cast<std::size_t>(i)][0];
    feature.indexes.push_back({name, name, false, false});
  }
  db->CreateTable(feature);
  db->CreateTable(OperationTable());
  db->Close();
}

void AttributeDatabase::RenameCollidingColumns(const std::vector<std::string>& reserved) {
  std::vector<std::string> names;
  for (int i = 0; i < AttrCount; ++i) names.push_back(AttrDef[static_cast<std::size_t>(i)][0]);
  const auto unique = UniqueColumnNames(names, reserved);
  // unique[i] is taken to line up with names[i]; the names are written back in place.
  for (int i = 0; i < AttrCount; ++i)
    AttrDef[static_cast<std::size_t>(i)][0] = unique[static_cast<std::size_t>(i)];
}

// ---- the KML import ----

bool AttributeDatabase::ReadKmlSchema(const std::string& kmlPath) {
  sax::SaxReader reader;
  reader.setNamespaces(false);
  // A first parse with a null recordset: the handler gathers declarations into AttrDef and counts
  // geometries by type.
  ContentHandlerImpl content(*this, shapes_, reader, WorkShapePath(), nullptr);
  ErrorHandlerImpl errors(content.log);
  reader.setContentHandler(&content);
  reader.setErrorHandler(&errors);
  SchemaPass = true;
  reader.parseURL(kmlPath);
  SchemaPass = false;
  AppendLog(content.log);
  WorkShapeType.clear();
  std::int64_t most = 0;
  for (const char* type : {"polygon", "polyline", "point"}) {
    const auto it = content.geometries.find(type);
    // The strict > keeps the earlier type on a tie, so 5 polygons and 5 points give polygon. With
    // no geometries, WorkShapeType stays empty.
    if (it != content.geometries.end() && it->second > most) {
      most = it->second;
      WorkShapeType = type;
    }
  }
  // With seven fixed columns and 100 rows, the message reports 100 − 7 = 93 declared columns as
  // the most that fit.
  if (content.tooManyColumns) {
    lastError_ = "The KML file " + kmlPath +
                 " declares more attribute columns than the attribute table holds (" +
                 std::to_string(kMaxAttr) + " columns, " +
                 std::to_string(kMaxAttr - kFixedKmlColumns) + " declared).";
    desktop_.MessageBoxA(0, lastError_, "Altimar", win::MB_OK);
    return false;
  }
  return true;
}

AttributeDatabase::Building::~Building() {
  // Only a build that still owns its file removes it, since FinishBuilding and DiscardBuilding
  // clear path. The handles are dropped before the unlink.
  if (path.empty()) return;
  features.reset();
  db.reset();
  ::unlink(path.c_str());
}

AttributeDatabase::Building AttributeDatabase::StartBuilding(
    const std::function<void(const std::string&)>& create, const std::string& sourcePath) {
  Building b;
  // A name of our own beside bexo.mdb: two programs, or a link planted
  // there, never share it.
  runtime::TemporaryFile t;
  std::string why;
  if (!runtime::CreateTemporaryBeside(DatabasePath(), t, why))
    throw dao::DaoError("cannot build '" + DatabasePath() + "': " + why);
  ::close(t.fd);
  // Set before create runs, so if anything below throws, b's destructor unlinks the file.
  b.path = t.path;
  try {
    create(b.path);
    b.db = dao::Database::OpenDatabase(b.path);
    // The cap is set before filling, so the copy can run into DatabaseFull.
    b.db->SetMaxSize(DatabaseLimit(sourcePath));
    b.features = b.db->OpenRecordset("Feature");
    // featureFields_ now describes the new table, which AppendDbfRow reads through ColumnDef; the
    // catch points it back at the open database.
    featureFields_ = b.db->Fields("Feature");
  } catch (...) {
    KeepOpenColumns();
    throw;
  }
  return b;
}

void AttributeDatabase::KeepOpenColumns() {
  featureFields_ = AttrDb ? AttrDb->Fields("Feature") : std::vector<dao::FieldDef>{};
}

void AttributeDatabase::FinishBuilding(Building& b) {
  // The build's handles are closed before its file is moved into place.
  CloseBuilding(b);
  // The new database takes the old one's place only now; the old one stays
  // open until then, and stays open when the swap fails.
  std::string why;
  if (!runtime::PlaceTemporary(b.path, DatabasePath(), why)) {
    KeepOpenColumns();
    throw dao::DaoError("cannot replace '" + DatabasePath() + "': " + why);
  }
  // path is cleared so b's destructor leaves alone what is now DatabasePath.
  b.path.clear();
  replaced_ = true;
  // The old handles belong to the file that was replaced, so the database is reopened at the same
  // path.
  CloseAttributeDb();
  OpenAttributeDb(DatabasePath());
}

void AttributeDatabase::CloseBuilding(Building& b) {
  if (b.features) b.features->Close();
  if (b.db) b.db->Close();
  b.features.reset();
  b.db.reset();
}

void AttributeDatabase::DiscardBuilding(Building& b) {
  CloseBuilding(b);
  ::unlink(b.path.c_str());
  // After this, b's destructor does nothing.
  b.path.clear();
  KeepOpenColumns();
}

std::string AttributeDatabase::NoRoomMessage(const dao::DatabaseFull& e,
                                             const std::string& sourcePath) const {
  // limitReached false means the disk, not the SetMaxSize cap, stopped the write.
  if (!e.limitReached())
    return "the disk of '" + programDir_ + "' is full; the database open before is kept";
  const auto limit = DatabaseLimit(sourcePath);
  // ">> 20" gives whole MB: 109051904 bytes gives 104.
  return "it would grow past " + std::to_string(limit >> 20) + " MB (" +
         std::to_string(kDatabaseSizeFactor) + " times the size of " + sourcePath + " plus " +
         std::to_string(kDatabaseSizeMargin >> 20) +
         " MB); the open is refused and the database open before is kept";
}

void AttributeDatabase::SetPointer(int shape) {
  if (view_.setMousePointer) view_.setMousePointer(shape);
}

bool AttributeDatabase::ImportKml(const std::string& kmlPath) {
  // The per-import flags are reset so the accessors describe this call only.
  lastError_.clear();
  replaced_ = false;
  schemaRefused_ = false;
  // AttrDef is saved because CreateKmlDatabase rewrites it before the import's outcome is known.
  const auto savedDef = AttrDef;
  const int savedCount = AttrCount;
  // On failure the columns stay those of the source still open.
  auto restore = [&] {
    AttrDef = savedDef;
    AttrCount = savedCount;
  };
  Building b;
  try {
    // The schema pass runs inside create, so a refused file throws before any row is written.
    b = StartBuilding([&](const std::string& path) { CreateKmlDatabase(path, kmlPath); }, kmlPath);
  } catch (const SchemaRefused&) {
    restore();
    schemaRefused_ = true;
    return false;
  } catch (...) {
    restore();
    throw;
  }

  SetPointer(kHourglass);
  // Declared after b, so on every way out the pointer is reset before b's destructor runs.
  OnExit pointer{[&] { SetPointer(kDefaultPointer); }};
  sax::SaxReader reader;
  reader.setNamespaces(false);
  // The second parse hands the handler the new Feature recordset to fill.
  ContentHandlerImpl content(*this, shapes_, reader, WorkShapePath(), b.features.get());
  ErrorHandlerImpl errors(content.log);
  reader.setContentHandler(&content);
  reader.setErrorHandler(&errors);
  SchemaPass = false;
  // Holds a copy of the DatabaseFull so the build is discarded only after the shape file is
  // finished and the log appended.
  std::unique_ptr<dao::DatabaseFull> noRoom;
  try {
    b.db->BeginTrans();
    reader.parseURL(kmlPath);
    // The handler may record a DatabaseFull in content.noRoom; throwing it here lets the catch
    // below handle it like one raised directly.
    if (content.noRoom) throw *content.noRoom;
    b.db->CommitTrans();  // the rows written before an error stay
  } catch (const dao::DatabaseFull& e) {
    noRoom = std::make_unique<dao::DatabaseFull>(e);
  } catch (const dao::DaoError& e) {
    // The first failure the handler noted is kept over this one, and a commit that hits the size
    // cap turns the import into a refusal.
    if (content.failure.empty()) content.failure = e.what();
    try {
      if (b.db->InTransaction()) b.db->CommitTrans();  // the rows written before it stay
    } catch (const dao::DatabaseFull& full) {
      noRoom = std::make_unique<dao::DatabaseFull>(full);
    }
  } catch (...) {
    DiscardBuilding(b);  // out of memory, say: nothing of the build stays
    restore();
    throw;
  }
  shapes_.FinishShapeFile();  // its shapes stay open in memory for the searches
  AppendLog(content.log);
  kmlPlacemarks_ = content.placemarks;
  // Running out of room refuses the whole import, even when rows were written.
  if (noRoom) {
    DiscardBuilding(b);
    restore();
    lastError_ = "The attribute database for " + kmlPath +
                 " cannot be built: " + NoRoomMessage(*noRoom, kmlPath) + ".";
    return false;
  }
  if (!errors.fatal().empty()) {
    // A document that is not well-formed leaves the open database and its
    // columns as they were.
    DiscardBuilding(b);
    restore();
    lastError_ = "The KML file " + kmlPath + " is not well-formed: " + errors.fatal();
    return false;
  }
  // A partial read still replaces the database with the rows written so far, then reports false
  // with LastError.
  FinishBuilding(b);
  if (!content.failure.empty()) {
    lastError_ = "The KML file " + kmlPath + " was read only in part: " + content.failure;
    return false;
  }
  return true;
}

// ---- the dBASE import ----

bool AttributeDatabase::ImportDbf(const std::string& shpPath, std::int32_t recordCount) {
  lastError_.clear();
  replaced_ = false;
  tableRefused_ = false;
  // The .dbf beside the .shp, found by its base name.
  const std::string dbfPath = shapefile::SiblingFile(shapefile::ShapefileBase(shpPath), "dbf");

  // The library lets go of the table while it is copied, and gets it back
  // on every way out.
  shapes_.SW_CloseDBFFile();
  // Declared before b and pointer, so it runs last, after the temporary is gone.
  OnExit reopen{[&] {
    dbf_.CloseDbf(1);
    shapes_.SW_OpenDBFFile(dbfPath);
  }};
  const int file = dbf_.OpenDbf(dbfPath);
  // A negative handle means the table could not be opened; nothing is built yet, and reopen still
  // runs.
  if (file < 0) {
    lastError_ = dbf_.LastError();
    tableRefused_ = true;
    return false;
  }

  // Renamed before the database is created, so no attribute column clashes with FID or the
  // operation columns.
  RenameCollidingColumns({"FID", "Operation", "deltaX", "deltaY", "deltaZ"});
  // Errors while building go to the caller, and reopen still restores the library's table.
  Building b = StartBuilding([&](const std::string& path) { CreateDbfDatabase(path); }, dbfPath);

  SetPointer(kHourglass);
  forms::IProgressBar* bar = view_.progress;
  OnExit pointer{[&] {
    SetPointer(kDefaultPointer);
    if (bar) bar->SetVisible(false);
  }};
  if (bar) {
    bar->SetMin(0);
    // A max of at least 1 keeps the bar's range non-empty when the table has no records.
    bar->SetMax(std::max(recordCount, 1));
    bar->SetVisible(true);
  }
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> values;
  try {
    b.db->BeginTrans();
    for (std::int32_t r = 0; r < recordCount; ++r) {
      if (bar) forms::SetProgressValue(*bar, r);
      dbf_.ReadDbfRecord(file, r, values);
      // Fields the table lacks (a shorter table than its description) are blank.
      for (int i = 0; i < AttrCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const std::string_view t = k < values.size() ? Trimmed(values[k]) : std::string_view();
        // A blank field becomes one space: ColumnValue keeps it in a text column and reads it as
        // Null in a numeric one.
        RecordAttr[k][1] = t.empty() ? std::string(" ") : std::string(t);
      }
      AppendDbfRow(*b.features, r);
      desktop_.DoEvents();
    }
    b.db->CommitTrans();
  } catch (const dao::DatabaseFull& e) {
    // Past the size cap, or with the disk full, the build goes; pointer and reopen then run, and
    // the old database stays.
    DiscardBuilding(b);
    lastError_ = NoRoomMessage(e, dbfPath);
    return false;
  } catch (const dao::DaoError& e) {
    // Any other error keeps the rows copied so far: they are committed, the partial database still
    // replaces the old one, and lastError_ makes the result false.
    lastError_ = std::string("the copy of ") + dbfPath + " stopped: " + e.what();
    try {
      if (b.db->InTransaction()) b.db->CommitTrans();  // the rows copied so far stay
    } catch (const dao::DatabaseFull& full) {
      DiscardBuilding(b);
      lastError_ = NoRoomMessage(full, dbfPath);
      return false;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char text[32];
  // Elapsed time to two decimals, so 3.14159 s becomes "3.14"; it is reported even after a partial
  // copy.
  std::snprintf(text, sizeof text, "%.2f", seconds);
  if (view_.reportSeconds) view_.reportSeconds(text);

  FinishBuilding(b);
  // FinishBuilding reopened FeatureRs on the new file; it is moved to the first row only when
  // there is one.
  if (FeatureRs->RecordCount() > 0) FeatureRs->MoveFirst();
  // True only when no copy error was recorded.
  return lastError_.empty();
}

void AttributeDatabase::AppendDbfRow(dao::Recordset& rs, std::int32_t fid) {
  rs.AddNew();
  // Column 0 is FID, the record number counted from 0.
  rs.Set(0, std::int64_t{fid});
  for (int i = 1; i <= AttrCount; ++i) {
    const auto& def = ColumnDef(i);
    // Table column i takes RecordAttr row i-1, converted with the type and size ColumnDef reports
    // for the table being filled.
    rs.Set(i, ColumnValue(RecordAttr[static_cast<std::size_t>(i - 1)][1], def.type, def.size));
  }
  rs.Update();
}

}  // namespace altimar::data
