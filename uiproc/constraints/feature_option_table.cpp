// The option lists of the features whose options the model does not list.
// Switch lists (48-byte records) hold the two states of a check box; choice
// lists (144-byte records) hold real choices. The lists that the start-up
// loader adapts from the device description file are the catalogue's live
// lists (common/option_catalogue); the others are kept here. Their keywords
// and values are part of the rule vocabulary and of the settings values.
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "common/kpd_reader.h"
#include "common/option_catalogue.h"
#include "uiproc/constraints/constraint_items.h"

namespace {

struct Choice {
  const char* keyword;
  int32_t value;
};

// Lays out a list of rows of rowSize bytes followed by the empty row. The
// blocks live as long as the process: items point into them.
BYTE* Lay(uint32_t rowSize, std::initializer_list<Choice> choices) {
  static std::vector<std::unique_ptr<BYTE[]>> blocks;
  const size_t bytes = (choices.size() + 1) * rowSize;
  auto block = std::make_unique<BYTE[]>(bytes);
  std::memset(block.get(), 0, bytes);
  BYTE* at = block.get();
  for (const Choice& c : choices) {
    Cfg_OptionRow head = {};
    Cfg_SetRowHead(&head, rowSize, c.keyword, c.value);
    std::memcpy(at, &head, sizeof head);
    at += rowSize;
  }
  blocks.push_back(std::move(block));
  return blocks.back().get();
}

BYTE* Switch(const char* off, const char* on) {
  return Lay(48, {{off, 0}, {on, 1}});
}

BYTE* Choices(std::initializer_list<Choice> choices) {
  return Lay(144, choices);
}

}  // namespace

Cst_FeatureOptionRow Cst_FeatureOptionTable[] = {
#include "uiproc/constraints/feature_option_rows.inc"
    {"", nullptr},
};

BYTE* Cst_FindBuiltinOptionList(LPCSTR feature) {
  if (!feature) return nullptr;
  for (const Cst_FeatureOptionRow* row = Cst_FeatureOptionTable; row->Keyword && row->Keyword[0];
       ++row)
    if (Kpd_KeywordEquals(row->Keyword, feature)) return row->OptionList;
  return nullptr;
}
