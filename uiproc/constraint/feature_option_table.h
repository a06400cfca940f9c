// The option lists that the constraint items offer, by feature keyword:
// each item takes its list from the row of its keyword when the items are
// built. The model defaults choose the lists of the cover items.
#pragma once

#include "platform/win_types.h"

struct Cst_FeatureOptionRow {
  const char* Keyword;  // 8-bit feature keyword; an empty or null keyword ends the table
  BYTE* OptionList;     // rows of Cfg_OptionRow shape, or null (no list)
};

extern Cst_FeatureOptionRow Cst_FeatureOptionTable[];
