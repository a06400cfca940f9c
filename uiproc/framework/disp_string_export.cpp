// Export that gives other libraries (QUARTENC's page titles among them) one
// text of the device description file beside their own module.
#include "uiproc/framework/disp_string_export.h"

#include <algorithm>
#include <cstring>

#include "common/disp_strings.h"
#include "common/kpd_reader.h"
#include "common/module_path.h"
#include "common/safe_format.h"
#include "platform/win_base.h"
#include "platform/win_user.h"

// Opens the file anew for each call and closes it before returning, so no handle or text is kept
// between lookups.
DLLEXPORT int WINAPI SetDispStringSingle(HINSTANCE module, LPCSTR sectionName, LPCSTR key,
                                         LPWSTR text, int reserved) {
  WCHAR path[MAX_PATH];
  if (!Cfg_BuildSiblingPath(module, u"QUARTEND.KPD", path, MAX_PATH)) return 0;
  Kpd_File* file = Kpd_OpenFileW(path);
  if (!file) return 0;
  int found = Kpd_GetDispString(file, sectionName, key, text, reserved);
  Kpd_CloseFile(file);
  return found;
}

namespace {

// Controls of the shared items that are reached by their group, not by Tab.
struct IdRange {
  int first, last;
};
// Both ends of a range belong to it, so {1110, 1113} covers four ids. A dialog need not have all
// of these controls.
constexpr IdRange kNoTabStop[] = {
    {1108, 1108}, {1110, 1113}, {1115, 1115}, {1117, 1117}, {1119, 1119}, {1120, 1120},
    {1122, 1122}, {1125, 1125}, {1140, 1140}, {1151, 1155}, {1158, 1158}, {1160, 1160},
    {1167, 1167}, {1168, 1168}, {1192, 1192}, {1195, 1195}, {1197, 1197}, {1217, 1217},
    {1219, 1219}, {1297, 1297}, {1399, 1403}, {1407, 1407}, {1425, 1425}, {1439, 1439},
    {1440, 1440}, {1464, 1464}, {1482, 1482}, {1486, 1486}, {1503, 1503}, {1505, 1505},
    {1508, 1508}, {1510, 1510}, {1512, 1512}, {1515, 1515}, {1518, 1518}, {1521, 1521},
    {1527, 1527}, {1529, 1529}, {1530, 1530}, {1548, 1548}, {1587, 1587}, {1594, 1594},
    {1601, 1601}, {1608, 1608}, {1615, 1615}, {1629, 1629}, {1636, 1636}, {1640, 1640},
    {1643, 1643}, {1881, 1881}, {1891, 1891}, {1927, 1927}, {1929, 1929}, {1950, 1950},
    {1995, 1995}, {2191, 2224}, {2226, 2226}, {2230, 2233}, {2236, 2236}, {2242, 2242},
    {2257, 2257}, {2259, 2259}, {2260, 2260}, {2262, 2262}, {2264, 2264}, {2271, 2271},
    {2277, 2285}, {2303, 2303}, {2315, 2315}, {2317, 2317}, {2340, 2340}, {2343, 2343},
    {2346, 2346}, {2349, 2349}, {2351, 2351}, {2354, 2354}, {2368, 2368}, {2501, 2504},
    {2513, 2515}, {2518, 2523}, {2528, 2528}, {2532, 2547}, {2558, 2558}, {2563, 2563},
    {2571, 2571}, {2572, 2572}, {2584, 2584}, {2586, 2588}, {2591, 2591}, {2595, 2595},
    {2596, 2596}, {2600, 2600}, {2603, 2603}, {2630, 2630}, {2631, 2631}, {2638, 2638},
    {2643, 2643}, {2665, 2665}, {2667, 2667}, {3070, 3073}, {3105, 3105}, {3145, 3145},
    {3159, 3164}, {3176, 3176}, {3179, 3179}, {3187, 3187}, {3198, 3198}, {3202, 3202},
    {3205, 3205}, {3208, 3208}, {3213, 3213}, {3221, 3221}, {3259, 3261}, {3283, 3283},
    {3286, 3286}, {3289, 3289}, {3300, 3300}, {3308, 3308}, {3311, 3311}, {3326, 3326},
    {3340, 3340}, {3342, 3342}, {3345, 3345}, {3347, 3347}, {3348, 3348}, {3351, 3351},
    {3354, 3354}, {3357, 3357}, {3367, 3367}, {3369, 3369}, {3371, 3371}, {3373, 3373},
    {3382, 3382}, {3383, 3383}, {3390, 3390}, {3391, 3391}, {3394, 3394}, {3407, 3407},
    {3409, 3409}, {3417, 3417}, {3431, 3443}, {3446, 3446}, {3454, 3454}, {3457, 3457},
    {3458, 3458}, {3478, 3478}, {3481, 3481}, {3485, 3485}, {3495, 3495}, {3498, 3498},
    {3502, 3502}, {3505, 3505}, {3507, 3507}, {3510, 3510}, {3611, 3611}, {3614, 3614},
    {3665, 3665}, {3673, 3673},
};

// ApplyTable reads just the first and last entries, as the ends of one range, so the numbers must
// stay consecutive and ascending.
constexpr int kSkippedCommonRows[] = {1, 2, 3, 4, 5};

// Walks the table by position, and rows with an empty text count too. A null table changes
// nothing, and the exports still return 1.
void ApplyTable(HWND dialog, const Cfg_DispStringRow* table, bool common) {
  if (!table) return;
  for (int r = 0; table[r].ControlIds[0] != 0; ++r) {
    // Rows are left out by position, not by key: after row 0 the next one applied is row 6, so the
    // order of the shared table matters.
    if (common && r >= kSkippedCommonRows[0] && r <= kSkippedCommonRows[4]) continue;
    const Cfg_DispStringRow& row = table[r];
    // An empty text keeps the label the control already has instead of blanking it.
    if (!row.Text[0]) continue;
    WCHAR text[CFG_DISP_TEXT_CHARS + 1] = {};
    // Takes at most CFG_DISP_TEXT_CHARS characters from the row and ends the copy with a NUL, so
    // the row's text needs no terminator within them.
    lstrcpynW(text, row.Text, CFG_DISP_TEXT_CHARS + 1);
    // The id list ends at the first 0 or after CFG_DISP_IDS entries, so a full list needs no
    // closing 0.
    for (int i = 0; i < CFG_DISP_IDS && row.ControlIds[i] != 0; ++i) {
      if (row.ControlIds[i] == CFG_DISP_NO_CONTROL) continue;
      // The ids of row 0 are not looked up here: each usable one sets the dialog's own title. A
      // row 0 holding nothing but CFG_DISP_NO_CONTROL therefore leaves the title alone.
      if (r == 0 && !common)
        SetWindowTextW(dialog, text);
      else
        SetDlgItemTextW(dialog, row.ControlIds[i], text);
    }
  }
}

}  // namespace

DLLEXPORT int WINAPI ReplaceDlgDispString(HWND dialog, const Cfg_DispStringRow* table) {
  ApplyTable(dialog, table, false);
  return 1;
}

// The tab stops are removed before the table is looked at, so this part takes effect even when the
// table is null.
DLLEXPORT int WINAPI ReplaceDlgDispStringCmnItem(HWND dialog, const Cfg_DispStringRow* table,
                                                 int /*dialogId*/, int /*reserved*/) {
  for (const IdRange& range : kNoTabStop) {
    for (int id = range.first; id <= range.last; ++id) {
      HWND control = GetDlgItem(dialog, id);
      if (!control) continue;
      LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
      // Clears the one bit and writes the other style bits back as they were; controls without the
      // bit are not written at all.
      if (style & WS_TABSTOP) SetWindowLongPtrW(control, GWL_STYLE, style & ~LONG_PTR{WS_TABSTOP});
    }
  }
  ApplyTable(dialog, table, true);
  return 1;
}

int Ui_GetDisplayString(const Cfg_DispStringRow* table, LPCSTR key, LPWSTR destination,
                        int capacity) {
  if (!table || !key) return 0;
  for (const Cfg_DispStringRow* row = table; row->ControlIds[0] != 0; ++row) {
    // The comparison ends at a NUL or after CFG_DISP_KEY_BYTES, so a key that fills its field
    // without a terminator still matches.
    if (std::strncmp(row->Key, key, CFG_DISP_KEY_BYTES) != 0) continue;
    // Without a destination, or with a capacity of 0, the call only tells whether the key exists.
    if (destination && capacity > 0) {
      WCHAR text[CFG_DISP_TEXT_CHARS + 1] = {};
      lstrcpynW(text, row->Text, CFG_DISP_TEXT_CHARS + 1);
      // The first copy bounds what is read from the row, this one what is written to the caller:
      // with capacity 4 the text "Paper" arrives as "Pap".
      lstrcpynW(destination, text, capacity);
    }
    return 1;
  }
  return 0;
}

void Ui_SetDlgItemFormatted(HWND dialog, const Ui_PageContext* /*context*/, LPCSTR key,
                            int keyLength, const Cfg_DispStringRow* table, int value, int controlId,
                            BOOL plain) {
  if (!table || !key || keyLength < 0) return;
  for (const Cfg_DispStringRow* row = table; row->ControlIds[0] != 0; ++row) {
    // Compares a prefix no longer than the key field. A keyLength of 0 compares nothing and so
    // takes the first row of the table.
    if (std::strncmp(row->Key, key, std::min<size_t>(keyLength, CFG_DISP_KEY_BYTES)) != 0) continue;
    WCHAR format[CFG_DISP_TEXT_CHARS + 1] = {};
    lstrcpynW(format, row->Text, CFG_DISP_TEXT_CHARS + 1);
    // For a value of 5 the fallback shows 5 when plain is set and +5 otherwise.
    if (!format[0]) lstrcpynW(format, plain ? u"%d" : u"+%d", CFG_DISP_TEXT_CHARS + 1);
    WCHAR text[CFG_DISP_TEXT_CHARS] = {};
    Ui_SafeFormat(text, CFG_DISP_TEXT_CHARS, format, {Ui_FormatArg::Int(value)});
    SetDlgItemTextW(dialog, controlId, text);
    return;
  }
}
