// The device overlay table and the reader of the printer's overlay list.
#include "uiproc/pages/overlay/device_overlays.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "common/device_config.h"
#include "common/disp_string_catalogue.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "platform/win_base.h"
#include "uiproc/framework/disp_string_export.h"

namespace {

// Turns the printer's binary overlay list into a fixed table of display texts.
// Tab_DevOvlModelTexts finds the strings and names, Tab_OvlResetDevOvlTable sets every row to
// unknown, and Tab_OvlFillDevOvlTable enters the answer. Filling does not clear bValid, so a table
// must be reset before it is filled again, or old rows remain. Values pass through two lookups:
// the printer's name gives a key, and the key gives the text. Tab_OvlDeviceFormText reads the
// finished table to describe the current choice.
#define DEVOVL_UNKNOWN "DevOvl_Unknown"
#define DEVOVL_OFF "DevOvl_OFF"

// Pairs a value as the printer writes it with the key of its display string.
struct NameKey {
  const char* name;
  const char* key;
};

const NameKey kPapers[] = {
    {"A3", "DevOvlXAPI_A3"},
    {"B4", "DevOvlXAPI_B4"},
    {"A4", "DevOvlXAPI_A4"},
    {"B5", "DevOvlXAPI_B5"},
    {"A5", "DevOvlXAPI_A5"},
    {"B6", "DevOvlXAPI_B6"},
    {"A6", "DevOvlXAPI_A6"},
    {"Fls1", "DevOvlXAPI_8x13"},
    {"Fls2", "DevOvlXAPI_8qtr13"},
    {"Fls3", "DevOvlXAPI_8half13"},
    {"Fls4", "DevOvlXAPI_220330mm"},
    {"Fls5", "DevOvlXAPI_8half13half"},
    {"Fls6", "DevOvlXAPI_8hq13qtr"},
    {"In11x17", "DevOvlXAPI_11x17inch"},
    {"In8_1_2x14", "DevOvlXAPI_8half14"},
    {"In8_1_2x11", "DevOvlXAPI_8half11"},
    {"In7_1_4x10_1_2", "DevOvlXAPI_7qtr10half"},
    {"In5_1_2x8_1_2", "DevOvlXAPI_5half8half"},
    {"JapanesePostCard", "DevOvlXAPI_JpnPostcard"},
    {"PostCard4x6", "DevOvlXAPI_4x6Postcard"},
    {"8K_3", "DevOvlXAPI_8K"},
    {"16K_3", "DevOvlXAPI_16K"},
    {"PhotoE", "DevOvlXAPI_E_Size"},
    {"PhotoL", "DevOvlXAPI_L_Sise"},
    {"9x13", "DevOvlXAPI_9cm13cm"},
    {"10x15", "DevOvlXAPI_10cm15cm"},
    {"13x18", "DevOvlXAPI_13cm18cm"},
    {"In4x6", "DevOvlXAPI_4x6inch"},
    {"In3x5", "DevOvlXAPI_3x5inch"},
    {"In225x325", "DevOvlXAPI__2qtr13qtr1"},
    {"Custom", "DevOvlXAPI_UserPaper"},
    {"Unknown", DEVOVL_UNKNOWN},
    {"Unidentified", DEVOVL_UNKNOWN},
};
const NameKey kOrientations[] = {
    {"Sef", "DevOvlXAPI_Landscape"},
    {"Lef", "DevOvlXAPI_Portrait"},
    {"Unidentified", DEVOVL_UNKNOWN},
};
const NameKey kColors[] = {
    {"Black", "DevOvlXAPI_Black"},
    {"FullColor", "DevOvlXAPI_FullColor"},
    {"Unidentified", DEVOVL_UNKNOWN},
};
const NameKey kResolutions[] = {
    {"Dpi600x600", "DevOvlXAPI_600dpi"},
    {"Unidentified", DEVOVL_UNKNOWN},
};

// A field of the answer as a terminated text (at most its size).
template <size_t N>
void FieldText(const CHAR (&field)[N], CHAR (&text)[N + 1]) {
  // The field may fill all its N bytes without a terminator, so the text has one byte more to hold
  // it.
  std::memcpy(text, field, N);
  text[N] = 0;
}

// Folds only a to z, so the result does not depend on the locale: "DPI600X600" equals
// "Dpi600x600".
bool EqualsNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
    // Both characters are equal here, so a zero means that both texts have ended.
    if (!x) return true;
  }
}

// Leaves text empty when there is no string table. The buffer must hold TAB_DEVOVL_TEXT_CHARS
// characters.
void Lookup(const Cfg_DispStringRow* strings, const char* key, WCHAR* text) {
  text[0] = 0;
  if (strings) Ui_GetDisplayString(strings, key, text, TAB_DEVOVL_TEXT_CHARS);
}

// The display name of row index of the overlay name list (empty past its
// end).
void ListName(const BYTE* rows, int index, WCHAR* text) {
  text[0] = 0;
  if (!rows || index < 0) return;
  // The list ends at its first row without a keyword: only the heads of
  // the rows before index are read.
  for (int i = 0; i <= index; ++i) {
    const BYTE* at = rows + static_cast<size_t>(i) * sizeof(Cfg_TextRow);
    Cfg_OptionRow head;
    std::memcpy(&head, at + offsetof(Cfg_TextRow, Head), sizeof head);
    if (!head.Keyword[0]) return;
  }
  Cfg_TextRow row;
  std::memcpy(&row, rows + static_cast<size_t>(index) * sizeof row, sizeof row);
  // Ends the copied text by force, so that lstrcpynW cannot read beyond the row.
  row.Text[TAB_DEVOVL_TEXT_CHARS - 1] = 0;
  lstrcpynW(text, row.Text, TAB_DEVOVL_TEXT_CHARS);
}

// Leaves szName alone, since the name comes from another source than these five texts.
void SetAllTexts(Tab_DevOvlEntry& entry, const WCHAR* text) {
  for (WCHAR* t :
       {entry.szPaper, entry.szOrientation, entry.szColor, entry.szDate, entry.szResolution})
    lstrcpynW(t, text, TAB_DEVOVL_TEXT_CHARS);
}

// "*" and the UTF-8 name (its 32 bytes give at most 32 characters, so the
// whole name fits). Bytes that are not UTF-8 read as U+FFFD.
void StarredName(const CHAR (&field)[TAB_DEVOVL_FIELD_BYTES], WCHAR* text) {
  CHAR name[TAB_DEVOVL_FIELD_BYTES + 1];
  FieldText(field, name);
  static_assert(TAB_DEVOVL_FIELD_BYTES + 2 <= TAB_DEVOVL_TEXT_CHARS);
  WCHAR wide[TAB_DEVOVL_FIELD_BYTES + 1] = {};
  const int length = static_cast<int>(std::strlen(name));
  // An empty name skips the call, because MultiByteToWideChar fails on length 0. The length given
  // leaves out the terminator, so the next line adds it; a failed conversion leaves just the star.
  const int units =
      length ? MultiByteToWideChar(CP_UTF8, 0, name, length, wide, TAB_DEVOVL_FIELD_BYTES) : 0;
  wide[units > 0 ? units : 0] = 0;
  text[0] = u'*';
  lstrcpynW(text + 1, wide, TAB_DEVOVL_TEXT_CHARS - 1);
}

}  // namespace

Tab_DevOvlTexts Tab_DevOvlModelTexts(void) {
  Tab_DevOvlTexts texts{};
  if (const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_DevOverlayInfo", 0))
    texts.Strings = table->Rows;
  // ListName steps through the rows by the size of Cfg_TextRow, so a list with another row size is
  // not used. Pointers left null are accepted by Lookup and ListName and give empty texts.
  if (const Cfg_BuiltinList* list = Cfg_FindBuiltinList("DevOvlSurfaceSelName", 0))
    if (list->RowSize == sizeof(Cfg_TextRow)) texts.NameRows = list->Rows;
  return texts;
}

// Does not return null: a null name, or one that is not in the chosen table, gives the unknown
// key.
const char* Tab_DevOvlKey(Tab_DevOvlField field, const CHAR* name) {
  const NameKey* begin = kPapers;
  const NameKey* end = std::end(kPapers);
  switch (field) {
    case TAB_DEVOVL_PAPER:
      break;
    case TAB_DEVOVL_ORIENTATION:
      begin = kOrientations, end = std::end(kOrientations);
      break;
    case TAB_DEVOVL_COLOR:
      begin = kColors, end = std::end(kColors);
      break;
    case TAB_DEVOVL_RESOLUTION:
      begin = kResolutions, end = std::end(kResolutions);
      break;
  }
  if (!name) return DEVOVL_UNKNOWN;
  CHAR text[TAB_DEVOVL_FIELD_BYTES + 1] = {};
  // A field may use its full width without a terminator; the bounded length and the extra zero
  // byte make it a proper string.
  std::memcpy(text, name, strnlen(name, TAB_DEVOVL_FIELD_BYTES));
  for (const NameKey* row = begin; row != end; ++row)
    if (EqualsNoCase(row->name, text)) return row->key;
  return DEVOVL_UNKNOWN;
}

void Tab_OvlResetDevOvlTable(Tab_DevOvlEntry* table, const Tab_DevOvlTexts& texts) {
  if (!table) return;
  WCHAR unknown[TAB_DEVOVL_TEXT_CHARS];
  Lookup(texts.Strings, DEVOVL_UNKNOWN, unknown);
  for (int i = 0; i < TAB_DEVOVL_ENTRIES; ++i) {
    Tab_DevOvlEntry& entry = table[i];
    std::memset(&entry, 0, sizeof entry);
    // Index i stands for overlay number i + 1.
    ListName(texts.NameRows, i, entry.szName);
    SetAllTexts(entry, unknown);
  }
}

int Tab_OvlFillDevOvlTable(Tab_DevOvlEntry* table, const BYTE* answer, size_t size,
                           const Tab_DevOvlTexts& texts) {
  if (!table) return 0;
  // Stays 0 without a usable answer; the last loop then turns each row not yet valid to off.
  size_t count = 0;
  if (answer && size >= offsetof(Xapi_OverlayList, Entries)) {
    int16_t stated;
    std::memcpy(&stated, answer, sizeof stated);
    // The stated count is not relied on. If it says 20 but the bytes hold 12 whole entries, 12 are
    // read, or TAB_DEVOVL_ENTRIES if that is less; a negative count reads as 0.
    const size_t whole = (size - offsetof(Xapi_OverlayList, Entries)) / sizeof(Xapi_OverlayEntry);
    count = stated > 0 ? static_cast<size_t>(stated) : 0;
    if (count > whole) count = whole;
    if (count > TAB_DEVOVL_ENTRIES) count = TAB_DEVOVL_ENTRIES;
  }
  WCHAR unknown[TAB_DEVOVL_TEXT_CHARS];
  Lookup(texts.Strings, DEVOVL_UNKNOWN, unknown);
  for (size_t i = 0; i < count; ++i) {
    Xapi_OverlayEntry e;
    std::memcpy(&e, answer + offsetof(Xapi_OverlayList, Entries) + i * sizeof(Xapi_OverlayEntry),
                sizeof e);
    // The number is checked before it serves as an index; entries not in use are passed over.
    if (!e.bInUse || e.nNumber < 1 || e.nNumber > TAB_DEVOVL_ENTRIES) continue;
    // The row follows from the overlay's number, not its place in the answer: number 5 goes to
    // table[4]. If a number comes twice, the later entry replaces the earlier.
    Tab_DevOvlEntry& row = table[e.nNumber - 1];
    row.bValid = 1;
    StarredName(e.szName, row.szName);
    Lookup(texts.Strings, Tab_DevOvlKey(TAB_DEVOVL_PAPER, e.szPaper), row.szPaper);
    Lookup(texts.Strings, Tab_DevOvlKey(TAB_DEVOVL_ORIENTATION, e.szOrientation),
           row.szOrientation);
    Lookup(texts.Strings, Tab_DevOvlKey(TAB_DEVOVL_COLOR, e.szColor), row.szColor);
    Lookup(texts.Strings, Tab_DevOvlKey(TAB_DEVOVL_RESOLUTION, e.szResolution), row.szResolution);
    CHAR month[TAB_DEVOVL_DATE_FIELD_BYTES + 1], day[TAB_DEVOVL_DATE_FIELD_BYTES + 1];
    FieldText(e.szMonth, month);
    FieldText(e.szDay, day);
    // A date needs all three parts, otherwise it shows as unknown. Month and day go in as the
    // printer wrote them, so "3" is not padded to "03".
    if (e.nYear != 0 && month[0] && day[0])
      Plat_FormatW(row.szDate, TAB_DEVOVL_TEXT_CHARS, u"%d/%S/%S", e.nYear, month, day);
    else
      lstrcpynW(row.szDate, unknown, TAB_DEVOVL_TEXT_CHARS);
  }
  WCHAR off[TAB_DEVOVL_TEXT_CHARS];
  Lookup(texts.Strings, DEVOVL_OFF, off);
  int valid = 0;
  // Rows the answer did not fill change from unknown to off and take their name from the list.
  // Counting rows here means that a repeated number counts once.
  for (int i = 0; i < TAB_DEVOVL_ENTRIES; ++i) {
    Tab_DevOvlEntry& row = table[i];
    if (row.bValid) {
      ++valid;
      continue;
    }
    ListName(texts.NameRows, i, row.szName);
    SetAllTexts(row, off);
  }
  return valid;
}

void Tab_OvlDeviceFormText(const OEMDEV* oemdev, const Tab_DevOvlEntry* table,
                           const Cfg_DispStringRow* strings, LPWSTR text, int chars) {
  if (!text || chars <= 0) return;
  text[0] = 0;
  if (!oemdev) return;
  WCHAR surfaceLabel[TAB_DEVOVL_TEXT_CHARS], backLabel[TAB_DEVOVL_TEXT_CHARS];
  WCHAR off[TAB_DEVOVL_TEXT_CHARS];
  Lookup(strings, "DevOvlSurface", surfaceLabel);
  Lookup(strings, "DevOvlBack", backLabel);
  Lookup(strings, DEVOVL_OFF, off);
  const OemDev_DevOvlInfo& info = oemdev->DevOvlInfo;
  // Numbers count from 1. Without a table, or with a number outside it, the name is empty.
  auto nameOf = [&](int number) -> const WCHAR* {
    if (!table || number < 1 || number > TAB_DEVOVL_ENTRIES) return u"";
    return table[number - 1].szName;
  };
  const WCHAR* surface = info.bDevOvlSurfacePrint ? nameOf(info.DevOvlSurface.nDevOvlNo) : off;
  const WCHAR* back = off;
  // With the same overlay on both sides the back takes the front's number: front 3 and back 7 then
  // show table[2] twice. A side that is not printed shows the off text.
  if (info.bDevOvlBackPrint)
    back =
        nameOf(info.bDevOvlSameSurface ? info.DevOvlSurface.nDevOvlNo : info.DevOvlBack.nDevOvlNo);
  // The text is held to the smaller of the caller's buffer and the form text size, so a larger
  // buffer gains nothing.
  const int room = chars < TAB_DEVOVL_FORM_TEXT_CHARS ? chars : TAB_DEVOVL_FORM_TEXT_CHARS;
  Plat_FormatW(text, static_cast<size_t>(room), u"%s\r\n  %s\r\n%s\r\n  %s", surfaceLabel, surface,
               backLabel, back);
}
