/*
 * Turns the device's packed answer into converted items and into names on the driver's choice
 * rows. Each application first restores names and flags from a snapshot of the rows, so names from
 * an earlier answer do not linger, and then overlays the entries in use. The snapshot is shared by
 * the process and taken once, while the converted items belong to the calling thread.
 */
#include "uiproc/devcomm/header_footer.h"

#include <cstring>
#include <mutex>

#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "platform/win_base.h"

namespace {

// Offsets in a device entry.
constexpr size_t kState = 0;
constexpr size_t kName = 34;
constexpr size_t kDateFormat = 360;
constexpr size_t kTimeFormat = 392;
constexpr size_t kFirstText = 424;
constexpr size_t kFirstFlags[4] = {584, 616, 648, 680};
constexpr size_t kSecondText = 712;
constexpr size_t kSecondFlags[4] = {872, 904, 936, 968};
// The keyword fields are 32 bytes.
constexpr size_t kKeywordBytes = 32;

// A keyword field equal to text (the field may lack its terminator).
bool FieldIs(const BYTE* field, const char* text) {
  // The byte after the text must be NUL, so a field "Date10" does not match "Date1". A text of 32
  // characters fills the field, and the byte behind it belongs to the next one.
  const size_t n = std::strlen(text);
  return std::memcmp(field, text, n) == 0 && (n == kKeywordBytes || field[n] == 0);
}

// A UTF-8 field of the entry (the text ends at its NUL or at the next
// field) into a wide text of at most maxChars characters.
void Widen(const BYTE* field, size_t fieldBytes, WCHAR* out, int maxChars) {
  // The widest field passed in is the name, 360 - 34 = 326 bytes, so 512 leaves room for it and
  // its NUL. out must hold maxChars + 1 characters; it is cleared first, which ends the text and
  // leaves it empty when the conversion fails.
  char text[512] = {};
  const size_t n = strnlen(reinterpret_cast<const char*>(field), fieldBytes);
  std::memcpy(text, field, n);
  std::memset(out, 0, (static_cast<size_t>(maxChars) + 1) * sizeof(WCHAR));
  WCHAR wide[512] = {};
  const int made = MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(n), wide, 511);
  for (int i = 0; i < made && i < maxChars; ++i) out[i] = wide[i];
}

WORD DateFormatOf(const BYTE* field) {
  const char* names[] = {"Date1", "Date2", "Date3", "Date4", "Date5"};
  for (WORD i = 0; i < 5; ++i)
    if (FieldIs(field, names[i])) return i;
  // An unknown keyword gives the same value as "Date1".
  return 0;
}
WORD TimeFormatOf(const BYTE* field) {
  if (FieldIs(field, "Time1")) return 1;
  if (FieldIs(field, "Time2")) return 2;
  return 0;
}

struct Initial {
  std::once_flag taken;
  BYTE rows[XAPI_HF_ROWS * XAPI_HF_ROW_BYTES];
};
Initial& InitialRows() {
  static Initial initial;
  return initial;
}
// One set per thread: the getter returns what the calling thread last converted, not another
// thread's items.
thread_local XAPI_HeaderFooterItem g_items[XAPI_HF_ENTRIES];

}  // namespace

void XAPI_ConvertHeaderFooterItem(const BYTE* entry, XAPI_HeaderFooterItem* out) {
  if (!entry || !out) return;
  Widen(entry + kName, kDateFormat - kName, out->Name, 31);
  out->DateFormat = DateFormatOf(entry + kDateFormat);
  out->TimeFormat = TimeFormatOf(entry + kTimeFormat);
  Widen(entry + kFirstText, kFirstFlags[0] - kFirstText, out->FirstText, 127);
  Widen(entry + kSecondText, kSecondFlags[0] - kSecondText, out->SecondText, 127);
  for (int i = 0; i < 4; ++i) {
    out->FirstFlags[i] = FieldIs(entry + kFirstFlags[i], "On") ? 1 : 0;
    out->SecondFlags[i] = FieldIs(entry + kSecondFlags[i], "On") ? 1 : 0;
  }
}

int XAPI_ApplyHeaderFooterAnswer(const BYTE* answer, DWORD size, BYTE* rows, const BYTE* initial,
                                 XAPI_HeaderFooterItem items[XAPI_HF_ENTRIES]) {
  if (!rows) return 0;
  // Done before the answer is looked at, so an empty or damaged answer still leaves the list with
  // its initial names.
  if (initial)
    for (int r = 0; r < XAPI_HF_ROWS; ++r) {
      BYTE* row = rows + r * XAPI_HF_ROW_BYTES;
      const BYTE* from = initial + r * XAPI_HF_ROW_BYTES;
      std::memcpy(row + XAPI_HF_NAME_OFFSET, from + XAPI_HF_NAME_OFFSET,
                  XAPI_HF_NAME_CHARS * sizeof(WCHAR));
      row[XAPI_HF_DEVICE_FLAG_OFFSET] = from[XAPI_HF_DEVICE_FLAG_OFFSET];
    }
  if (items) std::memset(items, 0, sizeof(XAPI_HeaderFooterItem) * XAPI_HF_ENTRIES);
  if (!answer || size < 4) return 0;
  // The count is little-endian and signed: bytes 05 00 give 5, while FF FF gives -1 and is
  // refused.
  const int16_t stored = static_cast<int16_t>(answer[0] | answer[1] << 8);
  if (stored <= 0) return 0;
  // The count is outside input: no more entries than the answer holds.
  int count = stored > XAPI_HF_ENTRIES ? XAPI_HF_ENTRIES : stored;
  // An answer of 2,504 bytes has room for (2504 - 4) / 1000 = 2 entries, so a stored count of 5 is
  // cut to 2 here. The return value remains 5.
  const DWORD room = (size - 4) / XAPI_HF_ENTRY_BYTES;
  if (static_cast<DWORD>(count) > room) count = static_cast<int>(room);
  bool keyed = true;
  for (int i = 0; i < count; ++i) {
    const BYTE* entry = answer + 4 + static_cast<size_t>(i) * XAPI_HF_ENTRY_BYTES;
    XAPI_HeaderFooterItem item = {};
    if (FieldIs(entry + kState, "On")) {
      item.Used = 1;
      XAPI_ConvertHeaderFooterItem(entry, &item);
    }
    if (items) items[i] = item;
    BYTE* row = rows + static_cast<size_t>(i) * XAPI_HF_ROW_BYTES;
    // Once a row without a key is met this stays false, so no later row is renamed; the items are
    // still filled.
    keyed = keyed && row[4] != 0;
    if (!item.Used || !keyed) continue;
    WCHAR name[XAPI_HF_NAME_CHARS] = {};
    for (int c = 0; c < 31 && item.Name[c]; ++c)  // at most 31 of the row's 47
      name[c] = item.Name[c];
    // All 48 characters are copied, so the zero tail removes the rest of a longer old name. Bytes
    // are copied because rows lie 145 apart: the name of row 1 starts at the odd offset 193.
    std::memcpy(row + XAPI_HF_NAME_OFFSET, name, sizeof name);
    row[XAPI_HF_DEVICE_FLAG_OFFSET] = 1;
  }
  return stored;
}

void XAPI_ApplyDeviceHeaderFooter(HWND, const void* context) {
  const Ui_PageState* state = Ui_GetPageState(context);
  BYTE* rows = Cfg_GetBuiltinRows("HFE_SelectDevSetting");
  if (!state || !rows || !state->pHeaderFooterAnswer || !state->bHeaderFooterFetched) return;
  Initial& initial = InitialRows();
  // Must run before the first application changes the rows, or device names would become the
  // initial ones. The list has to hold all 21 rows, 3,045 bytes.
  std::call_once(initial.taken, [&] { std::memcpy(initial.rows, rows, sizeof initial.rows); });
  XAPI_ApplyHeaderFooterAnswer(state->pHeaderFooterAnswer, state->cbHeaderFooterAnswer, rows,
                               initial.rows, g_items);
}

const XAPI_HeaderFooterItem* XAPI_GetDeviceHeaderFooterItems(void) {
  return g_items;
}
