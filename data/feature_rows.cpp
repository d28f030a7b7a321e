// The rows of the open database as the workspace reads and writes them: a
// feature's values by FID, and the operation log.
#include "data/attribute_database.h"

namespace altimar::data {

namespace {

// Puts the Feature recordset on the row of fid: a seek on the table's FID
// index, or a walk through a table that has none (a database of an older
// build). False when no row has it.
bool MoveToFeature(dao::Recordset& features, std::int32_t fid) {
  const dao::Value key = std::int64_t{fid};
  if (features.Index() != "FID") {
    try {
      features.SetIndex("FID");
    } catch (const dao::DaoError&) {
    }
  }
  if (features.Index() == "FID") {
    features.Seek(dao::Comparison::Equal, key);
    return !features.NoMatch();
  }
  if (features.RecordCount() == 0) return false;
  for (features.MoveFirst(); !features.EOF_(); features.MoveNext())
    if (features.Get(0) == key) return true;
  return false;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> AttributeDatabase::FeatureValues(
    std::int32_t fid) {
  std::vector<std::pair<std::string, std::string>> values;
  if (!FeatureRs) return values;
  dao::Recordset& features = *FeatureRs;
  try {
    if (!MoveToFeature(features, fid) || features.BOF() || features.EOF_()) return values;
    const int count = std::min(AttrCount, static_cast<int>(AttrDef.size()));
    for (int i = 1; i <= count; ++i) {
      const std::string& name = AttrDef[static_cast<std::size_t>(i - 1)][0];
      int column = features.FieldIndex(name);
      if (column < 0) column = i;
      values.emplace_back(name, column < features.FieldCount()
                                    ? dao::ValueText(features.Get(column))
                                    : std::string());
    }
  } catch (const dao::DaoError&) {
    values.clear();  // a database closed under the reader gives nothing
  }
  return values;
}

// ---- the operation log ----

void AttributeDatabase::LogOperation(std::int64_t position, std::int32_t fid, std::uint8_t code) {
  if (!OperationRs) throw dao::DaoError("no attribute database is open");
  const std::int64_t n = OperationRs->RecordCount();
  if (position >= 1 && position <= n) {
    OperationRs->SetAbsolutePosition(position - 1);
    OperationRs->Edit();
  } else {
    OperationRs->AddNew();
  }
  OperationRs->Set(0, std::int64_t{fid});
  OperationRs->Set(1, std::int64_t{code});
  OperationRs->Update();
}

void AttributeDatabase::ClearOperationLog() {
  if (OperationRs) OperationRs->DeleteAll();
}

}  // namespace altimar::data
