// The lookups over the display-string catalogue (disp_string_catalogue.cpp
// holds the tables themselves): a section's tables by name, and the
// emptying of every text before start-up fills them again.
#include "common/disp_string_catalogue.h"

#include <cstring>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

std::span<const Ui_DispStringTable> Catalogue() {
  size_t count = 0;
  const Ui_DispStringTable* tables = Ui_GetDispStringCatalogue(&count);
  return {tables, count};
}

}  // namespace

const Ui_DispStringTable* Ui_FindDispStringTable(LPCSTR sectionName, int occurrence) {
  if (!sectionName || occurrence < 0) return nullptr;
  // The tables that fill from each section, in catalogue order (a table
  // once, however often it names the section).
  // (An object of the library's own, let go when the library is.)
  static const auto bySection = [] {
    std::unordered_map<std::string_view, std::vector<const Ui_DispStringTable*>> index;
    for (const Ui_DispStringTable& table : Catalogue())
      for (const char* section : table.Sections) {
        if (!section) continue;
        auto& tables = index[section];
        if (tables.empty() || tables.back() != &table) tables.push_back(&table);
      }
    return index;
  }();
  auto it = bySection.find(sectionName);
  if (it == bySection.end() || static_cast<size_t>(occurrence) >= it->second.size()) return nullptr;
  return it->second[static_cast<size_t>(occurrence)];
}

void Ui_ClearDispStringTexts(void) {
  // Only texts that hold something are written: the tables sit in the
  // library's initialised data, and a page never written stays shared with
  // the file instead of being copied for the process (most rows are empty
  // at attach and many are never filled).
  static constexpr WCHAR kEmpty[CFG_DISP_TEXT_CHARS] = {};
  for (const Ui_DispStringTable& table : Catalogue())
    for (int row = 0; row < table.RowCount; ++row) {
      WCHAR* text = table.Rows[row].Text;
      if (std::memcmp(text, kEmpty, sizeof kEmpty) != 0) std::memset(text, 0, sizeof kEmpty);
    }
}
