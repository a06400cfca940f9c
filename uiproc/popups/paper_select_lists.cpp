/*
 * Turns the store's entry paper rows and paper profile rows into cell texts, and sizes a list
 * view's columns and its popup to fit them. A row is first described into a zeroed text struct;
 * the measuring functions then pass those texts through Pop_ListTextWidth and keep the widest per
 * column. The caller uses the sum of the widths to decide on Pop_WidenSelectPopup, then hands the
 * same widths to Pop_InsertSelectColumns. Column order is shared by the header tables, the
 * measuring and the callers' cell arrays, so a change to one must be made in all of them. Nothing
 * is kept between calls.
 */
#include "uiproc/popups/paper_select_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>

#include "common/device_config.h"
#include "common/media_type_list.h"
#include "common/option_catalogue.h"
#include "common/paper_lookup.h"
#include "common/paper_sections.h"
#include "common/system_queries.h"
#include "common/tray_sections.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_user.h"
#include "uiproc/framework/loaded_config.h"

namespace {

// A column row of the model's column lists: the width at the value, the
// model's header text at 48 and a text of its own at 144.
struct ColumnRow {
  Cfg_OptionRow Head;
  WCHAR Text[48];
  WCHAR DefaultText[48];
};
// The rows come from Cfg_GetBuiltinRows by a cast, so the struct has to match the table byte for
// byte: 48 for the head and two texts of 96 bytes make 240.
static_assert(sizeof(ColumnRow) == 240 && offsetof(ColumnRow, Text) == 48 &&
              offsetof(ColumnRow, DefaultText) == 144);

// Widths serve when nothing could be measured and Texts when the model's rows give no header. Only
// the first Count entries of the arrays count; the entry paper set leaves its eighth empty.
struct ColumnSet {
  LPCSTR Section;
  int Count;
  int Widths[8];
  LPCWSTR Texts[8];
};
// The first set is the entry paper names, the second the profiles; the functions below pick by
// that position.
const ColumnSet kColumnSets[] = {
    {"SelectViewName",
     7,
     {42, 120, 120, 110, 48, 60, 40},
     {u"Number", u"Paper Name", u"Paper Type", u"Paper Weight", u"Paper Color", u"Pre-Punched",
      u"Tray Information"}},
    {"PaperProFileViewName",
     8,
     {42, 120, 120, 60, 120, 110, 48, 60},
     {u"Number", u"Name", u"Size", u"Dir", u"Type", u"Weight", u"Color", u"Hole"}},
};

// The countries whose words run long: their headers are made wide instead
// of measuring the cells.
bool LongWordCountry(int country) {
  return country == 7 || country == 10 || country == 12 || country == 16;
}

// Copies until a terminator, fromChars characters or N - 1, whichever comes first, and always
// terminates. The length is tested before the character is read, so a source that fills its array
// without a terminator is not overrun. A null source gives an empty text.
template <size_t N>
void Copy(WCHAR (&to)[N], const WCHAR* from, size_t fromChars) {
  size_t n = 0;
  for (; from && n + 1 < N && n < fromChars && from[n]; ++n) to[n] = from[n];
  to[n] = 0;
}

// The table ends at the row with an empty keyword, so it needs no count. The first row with the id
// wins; a null table or an unknown id gives null.
template <typename Row>
const Row* RowOf(const Row* rows, int id) {
  for (size_t i = 0; rows && rows[i].Head.Keyword[0]; ++i)
    if (rows[i].Head.Value == id) return &rows[i];
  return nullptr;
}

template <size_t N, typename Row>
void TextOf(WCHAR (&to)[N], const Row* rows, int id) {
  const Row* row = RowOf(rows, id);
  Copy(to, row ? row->Text : nullptr, row ? std::size(row->Text) : 0);
}

// The text of the built-in list row with that value.
template <size_t N>
void BuiltinText(WCHAR (&to)[N], LPCSTR section, int value) {
  to[0] = 0;
  const auto* rows = reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows(section));
  for (size_t i = 0; rows && rows[i].Head.Keyword[0]; ++i)
    if (rows[i].Head.Value == value) return Copy(to, rows[i].Text, std::size(rows[i].Text));
}

// "%d" or "%d.%0*d" of a size in units of 10^-digits.
std::u16string Decimal(long value, int digits) {
  // Trailing zeros go only when the whole fraction is zero: 2100 with one digit gives "210", 1485
  // gives "148.5". The zero padding keeps 11005 with three digits "11.005" rather than "11.5".
  // With no digits the scale is 1 and the plain integer comes out.
  long scale = 1;
  for (int i = 0; i < digits; ++i) scale *= 10;
  char text[40];
  if (value % scale == 0)
    std::snprintf(text, sizeof text, "%ld", value / scale);
  else
    std::snprintf(text, sizeof text, "%ld.%0*ld", value / scale, digits, value % scale);
  return std::u16string(text, text + std::strlen(text));
}

// The format with its first two "%s" replaced by a and b; any other "%"
// sequence is kept as it stands (the format is the model's data).
std::u16string Substitute(const WCHAR* format, const std::u16string& a, const std::u16string& b) {
  std::u16string out;
  int used = 0;
  // Only the format is scanned, not the text put in, so a "%s" inside a or b would not be replaced
  // in turn.
  for (size_t i = 0; format[i]; ++i) {
    if (format[i] == u'%' && format[i + 1] == u's' && used < 2) {
      out += used++ == 0 ? a : b;
      ++i;
      continue;
    }
    out += format[i];
  }
  return out;
}

}  // namespace

// ---- texts ----

void Pop_DescribeEntryPaperName(const void* context, const Pop_EntryPaperRow* row,
                                Pop_EntryPaperTexts* texts) {
  if (!texts) return;
  // Cleared first, so that each early return below leaves empty strings and not the texts of the
  // row described before.
  std::memset(texts, 0, sizeof *texts);
  if (!row) return;
  // Number and name lie in the row itself and are shown even when there is no device configuration
  // to look the ids up in.
  Copy(texts->Text[0], row->NumberText, std::size(row->NumberText));
  Copy(texts->Text[1], row->Name, std::size(row->Name));
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  if (!c) return;
  TextOf(texts->Text[2], c->MediaType, row->MediaType);
  if (const Cfg_MediaWeightRow* weight = RowOf(c->MediaWeightList, row->MediaWeight)) {
    const OEMDEV* s = Ui_GetPrivateDevMode(context);
    // The row has no unit of its own here: the weight is worded in the unit of the current
    // settings, or unit 0 without settings.
    const WCHAR* text = Cfg_GetMediaWeightUnitText(c, weight, s ? s->byDocWeightUnit : 0);
    Copy(texts->Text[3], text, 48);
  }
  TextOf(texts->Text[4], c->MediaColorList, row->MediaColor);
  TextOf(texts->Text[5], c->MediaPrePunchedList, row->PrePunched);
}

// Gathers the trays from each store row that bears the same name, not just from the row given, so
// a name spread over several rows shows the trays of them all. The buffer at out must hold
// POP_TRAY_TEXT_CHARS characters.
void Pop_EntryPaperTrayText(const void* context, const Pop_EntryPaperRow* row, WCHAR* out) {
  if (!out) return;
  out[0] = 0;
  const Pop_EntryPaperRow* rows = Pop_GetEntryPaperRows(context);
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  if (!rows || !row || !c) return;
  std::u16string text;
  for (int i = 0; i < POP_ENTRY_PAPER_ROWS; ++i) {
    // The whole name buffer is compared, the bytes after the terminator included. Unused rows have
    // an empty name and are passed over.
    if (std::memcmp(rows[i].Name, row->Name, sizeof row->Name) != 0 || !rows[i].Name[0]) continue;
    for (SHORT tray : rows[i].Trays) {
      // A zero ends a row's tray list early; a tray the model does not know is skipped below
      // without leaving a separator.
      if (tray == 0) break;
      const Cfg_InTrayRow* trayRow = RowOf(c->InTray, tray);
      if (!trayRow) continue;
      // One character longer than the table's text, so that a text filling its whole array is
      // still copied in full with a terminator.
      WCHAR name[sizeof trayRow->Text / sizeof(WCHAR) + 1] = {};
      Copy(name, trayRow->Text, std::size(trayRow->Text));
      if (!text.empty()) text += u", ";
      text += name;
    }
  }
  // A longer list is cut at 408 characters, which leaves room for the terminator.
  const size_t n = std::min(text.size(), static_cast<size_t>(POP_TRAY_TEXT_CHARS - 1));
  std::memcpy(out, text.data(), n * sizeof(WCHAR));
  out[n] = 0;
}

void Pop_FormatProfileUserSize(const OemDev_PaperProfile& value, WCHAR* text, int max) {
  if (!text || max <= 0) return;
  const long cx = value.szPPFPaperSize.cx, cy = value.szPPFPaperSize.cy;
  const bool inches = Ui_UsesUsMeasure() != 0;
  std::u16string w, l;
  if (inches) {
    // The stored size is in thousandths of a millimetre. Adding 127, half of 254, rounds to the
    // nearest thousandth of an inch: 210000 gives 2100127 / 254 = 8268, so "8.268".
    w = Decimal((cx * 10 + 127) / 254, 3);
    l = Decimal((cy * 10 + 127) / 254, 3);
  } else {
    // Rounds to tenths of a millimetre in the same way: 148500 gives 148550 / 100 = 1485, so
    // "148.5".
    w = Decimal((cx + 50) / 100, 1);
    l = Decimal((cy + 50) / 100, 1);
  }
  WCHAR format[64] = {};
  // The model's format is row 2 for inches and row 1 for millimetres. Without one the text is
  // built plainly, as in "210 x 297 mm".
  BuiltinText(format, "PaperProFile_UserPaper", inches ? 2 : 1);
  const std::u16string out =
      format[0] ? Substitute(format, w, l) : w + u" x " + l + (inches ? u" in" : u" mm");
  const size_t n = std::min(out.size(), static_cast<size_t>(max - 1));
  std::memcpy(text, out.data(), n * sizeof(WCHAR));
  text[n] = 0;
}

void Pop_DescribePaperProfile(const void* context, const Pop_PaperProfileRow* row,
                              Pop_PaperProfileTexts* texts) {
  (void)context;
  if (!texts) return;
  std::memset(texts, 0, sizeof *texts);
  if (!row) return;
  // The value lies packed in the row: its fields are read by copying.
  OemDev_PaperProfile v;
  std::memcpy(&v, &row->Value, sizeof v);
  const std::u16string number = Decimal(v.nPPFIndex, 0);
  // No terminator is copied; the memset above has already put one behind the digits.
  std::memcpy(texts->Text[0], number.data(), number.size() * sizeof(WCHAR));
  Copy(texts->Text[1], v.szPPFName, std::size(v.szPPFName));
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  // A user size has no name in the paper table, so its text is made from the profile's own
  // measures.
  if (v.nPPFPaper == CFG_PAPER_ID_USER) {
    Pop_FormatProfileUserSize(v, texts->Text[2], static_cast<int>(std::size(texts->Text[2])));
  } else if (const Cfg_OutPaperSizeRow* size = c ? RowOf(c->OutPaperSize, v.nPPFPaper) : nullptr) {
    Copy(texts->Text[2], size->DisplayName[0], std::size(size->DisplayName[0]));
  }
  // The direction comes from the built-in rows and so is filled in before the test for a device
  // configuration.
  BuiltinText(texts->Text[3], "PaperProfile_Dir", v.nPPFFeedDirection);
  if (!c) return;
  TextOf(texts->Text[4], c->MediaType, v.nPPFType);
  // The unit is the profile's own, unlike the entry paper names, which follow the settings.
  if (const Cfg_MediaWeightRow* weight = RowOf(c->MediaWeightList, v.nPPFWeight))
    Copy(texts->Text[5], Cfg_GetMediaWeightUnitText(c, weight, v.nPPFWeightUnit), 48);
  TextOf(texts->Text[6], c->WeightUnitDoc, v.nPPFWeightUnit);
  TextOf(texts->Text[7], c->MediaColorList, v.nPPFColor);
  TextOf(texts->Text[8], c->MediaPrePunchedList, v.nPPFHole);
}

// ---- widths ----

int Pop_ListTextWidth(HWND dialog, HWND list, LPCWSTR text, BOOL header) {
  if (!list || !text) return 0;
  HDC dc = GetDC(dialog);
  HGDIOBJ old = nullptr;
  if (dc) old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
  // The list view measures in its own font and leaves out any padding, which the return below
  // adds.
  const LRESULT measured =
      SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text));
  if (dc) {
    if (old) SelectObject(dc, old);
    ReleaseDC(dialog, dc);
  }
  // A measure of 100 gives 132 for a header and 126 for a cell.
  return static_cast<int>(static_cast<double>(measured) * 1.2 + 0.5) + (header ? 12 : 6);
}

int Pop_ColumnCount(int kind) {
  return kind == POP_PROFILE_COLUMNS ? kColumnSets[1].Count : kColumnSets[0].Count;
}

void Pop_ColumnText(int kind, int column, WCHAR* text, int max) {
  if (!text || max <= 0) return;
  text[0] = 0;
  const ColumnSet& set = kColumnSets[kind == POP_PROFILE_COLUMNS ? 1 : 0];
  if (column < 0 || column >= set.Count) return;
  const WCHAR* source = set.Texts[column];
  const auto* rows = reinterpret_cast<const ColumnRow*>(Cfg_GetBuiltinRows(set.Section));
  if (rows) {
    // The walk stops at the end of the table, so a model with fewer rows than columns keeps the
    // built-in header for the rest.
    int i = 0;
    while (i < column && rows[i].Head.Keyword[0]) ++i;
    if (i == column && rows[i].Head.Keyword[0] && rows[i].Text[0]) source = rows[i].Text;
  }
  // The limit of 48 is the size of the model's text array, which may be filled without a
  // terminator.
  int n = 0;
  for (; n + 1 < max && n < 48 && source[n]; ++n) text[n] = source[n];
  text[n] = 0;
}

namespace {

// Column widths: the widest of the header and the cells, or, for the
// long-word countries, one and a half headers.
template <typename CellText>
int Measure(HWND dialog, int kind, int* widths, int rows, CellText cell) {
  HWND list = GetDlgItem(dialog, POP_SELECT_LIST);
  const ColumnSet& set = kColumnSets[kind == POP_PROFILE_COLUMNS ? 1 : 0];
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  const bool longWords = c && LongWordCountry(c->Country);
  int sum = 0;
  for (int k = 0; k < set.Count; ++k) {
    int width = set.Widths[k];
    int measured = 0;
    if (longWords) {
      // The cells are not asked for at all here. A header that measures 100 is 132 wide, and one
      // and a half times that gives 198.
      const int header = Pop_ListTextWidth(dialog, list, set.Texts[k], TRUE);
      measured = static_cast<int>(header * 1.5 + 0.5);
    } else {
      WCHAR header[64] = {};
      Pop_ColumnText(kind, k, header, 64);
      measured = Pop_ListTextWidth(dialog, list, header, TRUE);
      for (int r = 0; r < rows; ++r) {
        const WCHAR* text = cell(r, k);
        if (text && text[0])
          measured = std::max(measured, Pop_ListTextWidth(dialog, list, text, FALSE));
      }
    }
    // Without a list view the measure is 0 and the default width stays.
    if (measured > 0) width = measured;
    widths[k] = width;
    sum += width;
  }
  return sum;
}

}  // namespace

int Pop_MeasureEntryListColumns(HWND dialog, const void* context, int* widths) {
  const Pop_EntryPaperRow* rows = Pop_GetEntryPaperRows(context);
  const int count = rows ? Pop_GetEntryPaperCount(context) : 0;
  Pop_EntryPaperTexts texts;
  WCHAR trays[POP_TRAY_TEXT_CHARS];
  int described = -1;
  // The pointer returned leads into texts or trays, which the next row overwrites, so it has to be
  // used before the following call. Row 0 of the store is not a listed name, hence r + 1.
  return Measure(dialog, POP_ENTRY_COLUMNS, widths, count, [&](int r, int k) -> const WCHAR* {
    if (described != r) {
      Pop_DescribeEntryPaperName(context, &rows[r + 1], &texts);
      Pop_EntryPaperTrayText(context, &rows[r + 1], trays);
      described = r;
    }
    return k < 6 ? texts.Text[k] : trays;
  });
}

int Pop_MeasurePaperProfileColumns(HWND dialog, const void* context, int* widths,
                                   bool userSizesOnly) {
  const Pop_PaperProfileRow* rows = Pop_GetPaperProfileRows(context);
  const int count = rows ? Pop_GetPaperProfileCount(context) : 0;
  Pop_PaperProfileTexts texts;
  int described = -1;
  // The columns skip the weight unit text.
  static const int kTextOf[8] = {0, 1, 2, 3, 4, 5, 7, 8};
  // A null cell leaves the width alone, so with userSizesOnly other papers do not widen a column.
  // The column order must match the cells of the list: column 6, the colour, takes text 7.
  return Measure(dialog, POP_PROFILE_COLUMNS, widths, count, [&](int r, int k) -> const WCHAR* {
    const Pop_PaperProfileRow& row = rows[r + 1];
    if (userSizesOnly && row.Value.nPPFPaper != CFG_PAPER_ID_USER) return nullptr;
    if (described != r) {
      Pop_DescribePaperProfile(context, &row, &texts);
      described = r;
    }
    return texts.Text[kTextOf[k]];
  });
}

// ---- layout ----

int Pop_WidenSelectPopup(HWND dialog, int extra, bool cap, bool hint) {
  RECT frame = {};
  GetWindowRect(dialog, &frame);
  const int width = frame.right - frame.left;
  // A popup 600 wide asked to grow by 250 grows by 200. One already at the limit gets nothing, and
  // no control is touched.
  if (cap) extra = std::min(extra, POP_SELECT_MOST_WIDTH - width);
  if (extra <= 0) return 0;
  SetWindowPos(dialog, nullptr, 0, 0, width + extra, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER);
  auto widen = [&](int id) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return;
    RECT r = {};
    GetWindowRect(item, &r);
    SetWindowPos(item, nullptr, 0, 0, r.right - r.left + extra, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER);
  };
  auto move = [&](int id) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return;
    RECT r = {};
    GetWindowRect(item, &r);
    // GetWindowRect answers in screen coordinates while a child is placed in its parent's client
    // coordinates, so the corner is converted before it is shifted.
    POINT at = {r.left, r.top};
    ScreenToClient(dialog, &at);
    SetWindowPos(item, nullptr, at.x + extra, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  };
  widen(POP_SELECT_LIST);
  widen(1069);
  if (hint) widen(1016);
  // Refresh moves along with OK, Cancel and Help.
  for (int id : {1, 2, 9, POP_SELECT_REFRESH}) move(id);
  return extra;
}

void Pop_InsertSelectColumns(HWND dialog, int kind, const int* widths) {
  HWND list = GetDlgItem(dialog, POP_SELECT_LIST);
  if (!list) return;
  // The mask names just these two styles, so other extended styles of the list stay as they are.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
               LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  if (HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)))
    SetWindowLongW(header, GWL_STYLE, GetWindowLongW(header, GWL_STYLE) & ~HDS_BUTTONS);
  // Inserting is for the first call only: a second call would add a second set of columns. After a
  // Refresh the widths are set on the existing columns instead.
  for (int k = 0; k < Pop_ColumnCount(kind); ++k) {
    WCHAR text[64] = {};
    Pop_ColumnText(kind, k, text, 64);
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    column.cx = widths[k];
    column.pszText = text;
    column.iSubItem = k;
    SendMessageW(list, LVM_INSERTCOLUMNW, k, reinterpret_cast<LPARAM>(&column));
  }
}
