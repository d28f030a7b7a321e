/*
 * Keeps each table's definition in three catalog tables, dao~tables, dao~fields and dao~indexes,
 * and builds TableInfo from them. CreateCatalog makes the catalog in a new file. CreateTableIn
 * validates a TableDef, creates the SQLite table, records it in the catalog and builds its unique
 * indexes. LoadCatalog reads the catalog back when a file is opened and refuses rows that name an
 * unknown table, type or field. In both paths a table's key column is its auto-increment field or,
 * when it has none, the hidden dao~row column.
 */
#include "platform/dao/catalog.h"

#include <unordered_map>

#include "platform/dao/sql_text.h"
#include "platform/dao/value_convert.h"

namespace altimar::dao {

namespace {

// Table names starting with this, in any case, are refused, so no user table can clash with the
// catalog tables.
constexpr std::string_view kReservedPrefix = "dao~";
// The hidden INTEGER PRIMARY KEY column that serves as row key for tables without an
// auto-increment field; no field may take this name.
constexpr std::string_view kHiddenKey = "dao~row";

// `what` names the kind of name ("table", "field", "index") in the error text; empty names and
// names holding a NUL are refused.
void CheckName(std::string_view what, std::string_view name) {
  if (name.empty()) throw DaoError("CreateTable: " + std::string(what) + " without a name.");
  if (name.find('\0') != std::string_view::npos) {
    throw DaoError("CreateTable: " + std::string(what) + " name contains a NUL character.");
  }
}

// All five integer kinds share SQLite's INTEGER type. Text and Memo get NOCASE collation, so
// comparisons and index order ignore ASCII case. The throw after the switch is reached only for a
// number outside the enumerators.
std::string SqlType(const FieldDef& field) {
  switch (field.type) {
    case DataType::Boolean:
    case DataType::Byte:
    case DataType::Integer:
    case DataType::Long:
    case DataType::BigInt:
      return "INTEGER";
    case DataType::Double:
      return "REAL";
    case DataType::Text:
    case DataType::Memo:
      return "TEXT COLLATE NOCASE";
  }
  throw DaoError("CreateTable: field '" + field.name + "' has an unknown type.");
}

// Takes an int so that type numbers read from the file can be checked before use; any number not
// among the eight enumerators, such as 5, gives false.
bool KnownType(int type) {
  switch (static_cast<DataType>(type)) {
    case DataType::Boolean:
    case DataType::Byte:
    case DataType::Integer:
    case DataType::Long:
    case DataType::BigInt:
    case DataType::Double:
    case DataType::Text:
    case DataType::Memo:
      return true;
  }
  return false;
}

// The SQL name comes from the catalog row id, not from the user's name: id 7 gives "dao~ix~7",
// quoted. This is why an index may share a table's name.
std::string IndexSqlName(std::int64_t id) {
  return QuoteIdentifier("dao~ix~" + std::to_string(id));
}

// Field names, index names and fields of indexes checked; the returned
// table has fields, indexes (without SQL names) and key set.
TableInfo Validate(const TableDef& def) {
  CheckName("table", def.name);
  // substr on a shorter name yields the whole name, so "dao" passes while "DAO~x" is refused.
  if (EqualNoCase(std::string_view(def.name).substr(0, kReservedPrefix.size()), kReservedPrefix)) {
    throw DaoError("CreateTable: table name '" + def.name + "' is reserved (starts with dao~).");
  }
  if (def.fields.empty()) throw DaoError("CreateTable: table '" + def.name + "' has no fields.");
  TableInfo table;
  table.name = def.name;
  // Keyed by the case-folded name and holding the spelling given, so the error can name both
  // colliding fields.
  std::unordered_map<std::string, std::string> seen;  // folded -> as given
  for (const FieldDef& field : def.fields) {
    CheckName("field", field.name);
    if (EqualNoCase(field.name, kHiddenKey)) {
      throw DaoError("CreateTable: field name '" + field.name + "' is reserved.");
    }
    // SQLite compares column names without regard to ASCII case: two such
    // fields would be one column.
    if (auto [it, fresh] = seen.emplace(FoldCase(field.name), field.name); !fresh) {
      throw DaoError("CreateTable: field '" + field.name + "' of table '" + def.name +
                     "' collides with field '" + it->second + "' (names differ only in case).");
    }
    if (!KnownType(static_cast<int>(field.type))) {
      throw DaoError("CreateTable: field '" + field.name + "' has an unknown type.");
    }
    // The stored copy is normalised: a Text size of 0 becomes 255, and every other type's size
    // becomes 0 whatever was given.
    FieldDef stored = field;
    if (field.type == DataType::Text) {
      // For example, size 300 or -1 throws, and size 0 is stored as 255.
      if (field.size < 0 || field.size > 255) {
        throw DaoError("CreateTable: Text field '" + field.name + "' has size " +
                       std::to_string(field.size) + " (1..255, 0 for 255).");
      }
      if (stored.size == 0) stored.size = 255;
    } else {
      stored.size = 0;
    }
    if (field.autoIncrement) {
      if (field.type != DataType::Long) {
        throw DaoError("CreateTable: auto-increment field '" + field.name + "' must be a Long.");
      }
      // autoField is non-negative once a field has taken it, so a second auto-increment field is
      // refused.
      if (table.autoField >= 0) {
        throw DaoError("CreateTable: table '" + def.name + "' has two auto-increment fields.");
      }
      // Before push_back, fields.size() equals the position this field is about to take.
      table.autoField = static_cast<int>(table.fields.size());
    }
    table.fields.push_back(stored);
  }
  // The quoted column used as row key: a table whose auto field is "ID" gets "ID", and any other
  // table gets the hidden dao~row.
  table.keyColumn = QuoteIdentifier(table.autoField >= 0 ? table.fields[table.autoField].name
                                                         : std::string(kHiddenKey));
  // Index names are checked for folded duplicates within this table only.
  std::unordered_map<std::string, std::string> indexNames;
  bool primarySeen = false;
  for (const IndexDef& index : def.indexes) {
    CheckName("index", index.name);
    if (auto [it, fresh] = indexNames.emplace(FoldCase(index.name), index.name); !fresh) {
      throw DaoError("CreateTable: index '" + index.name + "' of table '" + def.name +
                     "' collides with index '" + it->second + "'.");
    }
    // sqlName stays empty here; CreateTableIn fills it once the catalog row id is known.
    IndexInfo info{index, table.FieldPosition(index.field), {}};
    if (info.field < 0) {
      throw DaoError("CreateTable: index '" + index.name + "' names field '" + index.field +
                     "', which table '" + def.name + "' does not have.");
    }
    // The field name is replaced by the table's own spelling, so an index on "id" over field "ID"
    // is stored as "ID".
    info.def.field = table.fields[info.field].name;
    if (index.primary) {
      if (primarySeen)
        throw DaoError("CreateTable: table '" + def.name + "' has two primary indexes.");
      primarySeen = true;
      // A primary index is always unique, so CreateTableIn builds it together with the table.
      info.def.unique = true;
    }
    table.indexes.push_back(std::move(info));
  }
  return table;
}

}  // namespace

// A linear, case-insensitive search returning the first match or -1. Validate refuses names that
// differ only in case, so a table it made has at most one match.
int TableInfo::FieldPosition(std::string_view fieldName) const {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (EqualNoCase(fields[i].name, fieldName)) return static_cast<int>(i);
  }
  return -1;
}

// Same case-insensitive search over index names; nullptr when none matches.
const IndexInfo* TableInfo::FindIndex(std::string_view indexName) const {
  for (const IndexInfo& index : indexes) {
    if (EqualNoCase(index.def.name, indexName)) return &index;
  }
  return nullptr;
}

// Exec runs the three statements as one script. dao~fields has no key of its own: rows belong to a
// table through tbl and are ordered by pos.
void CreateCatalog(Connection& connection) {
  connection.Exec(
      "CREATE TABLE \"dao~tables\"(id INTEGER PRIMARY KEY, name TEXT NOT NULL);"
      "CREATE TABLE \"dao~fields\"(tbl INTEGER NOT NULL, pos INTEGER NOT NULL, name TEXT NOT NULL,"
      " type INTEGER NOT NULL, size INTEGER NOT NULL, auto INTEGER NOT NULL);"
      "CREATE TABLE \"dao~indexes\"(id INTEGER PRIMARY KEY, tbl INTEGER NOT NULL,"
      " name TEXT NOT NULL, field TEXT NOT NULL, is_primary INTEGER NOT NULL,"
      " is_unique INTEGER NOT NULL);",
      "CreateDatabase");
}

// byId holds raw pointers into the TableInfo objects, which stay alive because their shared_ptrs
// are kept in `tables`.
std::vector<std::shared_ptr<TableInfo>> LoadCatalog(Connection& connection) {
  constexpr std::string_view op = "OpenDatabase: reading the table definitions";
  std::vector<std::shared_ptr<TableInfo>> tables;
  std::unordered_map<std::int64_t, TableInfo*> byId;
  {
    // Each StatementUse sits in its own block, so its destructor resets the cached statement
    // before the next pass. ORDER BY id keeps creation order.
    StatementUse use(connection.Prepare("SELECT id, name FROM \"dao~tables\" ORDER BY id", op), op);
    while (use.Step()) {
      auto table = std::make_shared<TableInfo>();
      table->id = use.Int(0);
      table->name = ValueText(use.Column(1));
      byId[table->id] = table.get();
      tables.push_back(std::move(table));
    }
  }
  {
    // Sorting by tbl, then pos, restores each table's field order, so positions match those used
    // at creation.
    StatementUse use(connection.Prepare("SELECT tbl, name, type, size, auto FROM \"dao~fields\""
                                        " ORDER BY tbl, pos",
                                        op),
                     op);
    while (use.Step()) {
      auto it = byId.find(use.Int(0));
      // A field row for a table id missing from dao~tables, or with a type number KnownType
      // rejects, marks the catalog as damaged.
      if (it == byId.end() || !KnownType(static_cast<int>(use.Int(2)))) {
        throw DaoError(std::string(op) + ": the catalog is damaged.");
      }
      TableInfo& table = *it->second;
      FieldDef field{ValueText(use.Column(1)), static_cast<DataType>(use.Int(2)),
                     static_cast<int>(use.Int(3)), use.Int(4) != 0};
      if (field.autoIncrement) table.autoField = static_cast<int>(table.fields.size());
      table.fields.push_back(std::move(field));
    }
  }
  {
    StatementUse use(connection.Prepare("SELECT id, tbl, name, field, is_primary, is_unique"
                                        " FROM \"dao~indexes\" ORDER BY id",
                                        op),
                     op);
    while (use.Step()) {
      auto it = byId.find(use.Int(1));
      if (it == byId.end()) throw DaoError(std::string(op) + ": the catalog is damaged.");
      TableInfo& table = *it->second;
      // The field position starts at -1 and is resolved by name just below. The SQL name is
      // rebuilt from the row id exactly as CreateTableIn made it.
      IndexInfo index{
          {ValueText(use.Column(2)), ValueText(use.Column(3)), use.Int(4) != 0, use.Int(5) != 0},
          -1,
          IndexSqlName(use.Int(0))};
      index.field = table.FieldPosition(index.def.field);
      if (index.field < 0) throw DaoError(std::string(op) + ": the catalog is damaged.");
      table.indexes.push_back(std::move(index));
    }
  }
  // The key column is derived only after every field is loaded, by the same rule Validate uses.
  for (auto& table : tables) {
    table->keyColumn = QuoteIdentifier(table->autoField >= 0 ? table->fields[table->autoField].name
                                                             : std::string(kHiddenKey));
  }
  return tables;
}

// Validation comes first, so a refused definition writes nothing to the file.
std::shared_ptr<TableInfo> CreateTableIn(Connection& connection, const TableDef& def) {
  auto table = std::make_shared<TableInfo>(Validate(def));
  const std::string op = "CreateTable '" + def.name + "'";

  std::string sql = "CREATE TABLE " + QuoteIdentifier(table->name) + " (";
  // For fields Name (Text) and Age (Long) this gives: CREATE TABLE "T" ("dao~row" INTEGER PRIMARY
  // KEY, "Name" TEXT COLLATE NOCASE, "Age" INTEGER).
  if (table->autoField < 0) sql += table->keyColumn + " INTEGER PRIMARY KEY, ";
  for (std::size_t i = 0; i < table->fields.size(); ++i) {
    const FieldDef& field = table->fields[i];
    if (i > 0) sql += ", ";
    sql += QuoteIdentifier(field.name);
    // AUTOINCREMENT: numbers of deleted rows are never given out again.
    sql += static_cast<int>(i) == table->autoField ? " INTEGER PRIMARY KEY AUTOINCREMENT"
                                                   : " " + SqlType(field);
  }
  sql += ")";
  connection.Exec(sql, op);

  {
    StatementUse use(connection.Prepare("INSERT INTO \"dao~tables\"(name) VALUES (?)", op), op);
    // Bind passes text with SQLITE_STATIC, so the string must stay alive until Step; a named local
    // does that.
    const Value name = table->name;
    use.Bind(1, name);
    use.Step();
  }
  // The new dao~tables row's INTEGER PRIMARY KEY becomes the table's id, which the field and index
  // rows then refer to.
  table->id = connection.LastInsertRowid();
  for (std::size_t i = 0; i < table->fields.size(); ++i) {
    const FieldDef& field = table->fields[i];
    StatementUse use(
        connection.Prepare("INSERT INTO \"dao~fields\"(tbl, pos, name, type, size, auto)"
                           " VALUES (?, ?, ?, ?, ?, ?)",
                           op),
        op);
    const Value name = field.name;
    use.Bind(1, table->id);
    use.Bind(2, static_cast<std::int64_t>(i));
    use.Bind(3, name);
    // The DAO type number itself is stored, as LoadCatalog expects.
    use.Bind(4, std::int64_t{static_cast<int>(field.type)});
    use.Bind(5, std::int64_t{field.size});
    use.Bind(6, std::int64_t{field.autoIncrement ? 1 : 0});
    use.Step();
  }
  for (IndexInfo& index : table->indexes) {
    {
      StatementUse use(
          connection.Prepare("INSERT INTO \"dao~indexes\"(tbl, name, field, is_primary,"
                             " is_unique) VALUES (?, ?, ?, ?, ?)",
                             op),
          op);
      const Value name = index.def.name, field = index.def.field;
      use.Bind(1, table->id);
      use.Bind(2, name);
      use.Bind(3, field);
      use.Bind(4, std::int64_t{index.def.primary ? 1 : 0});
      use.Bind(5, std::int64_t{index.def.unique ? 1 : 0});
      use.Step();
    }
    // The SQL name comes from the dao~indexes row just inserted, so LoadCatalog later rebuilds the
    // same name.
    index.sqlName = IndexSqlName(connection.LastInsertRowid());
    // A unique index must hold from the first row; ordinary ones are built
    // when first used (see Database::Impl::EnsureIndex).
    if (index.def.unique) connection.Exec(BuildIndexSql(*table, index), op);
  }
  return table;
}

// IF NOT EXISTS makes repeated calls harmless. Example: CREATE UNIQUE INDEX IF NOT EXISTS
// "dao~ix~3" ON "T" ("Name").
std::string BuildIndexSql(const TableInfo& table, const IndexInfo& index) {
  return std::string(index.def.unique ? "CREATE UNIQUE INDEX" : "CREATE INDEX") +
         " IF NOT EXISTS " + index.sqlName + " ON " + QuoteIdentifier(table.name) + " (" +
         QuoteIdentifier(table.fields[index.field].name) + ")";
}

}  // namespace altimar::dao
