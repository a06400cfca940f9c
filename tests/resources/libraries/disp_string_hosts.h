// Which dialog templates a built-in display-string table labels: row 0 of a
// dialog's table names its template (or templates), a few tables label more
// than that, and a few label no dialog at all.
#pragma once

#include <cstdint>
#include <vector>

#include "common/disp_string_catalogue.h"

namespace res_test {

// The templates whose controls the table's rows name; empty for a table
// that labels no dialog.
std::vector<uint16_t> TemplatesOfTable(const Ui_DispStringTable& table);
// The table of the items common to every page and popup.
bool IsCommonTable(const Ui_DispStringTable& table);

}  // namespace res_test
