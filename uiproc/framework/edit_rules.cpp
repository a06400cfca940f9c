/*
 * Holds the input rules of the edit fields, one table row for each section of the device
 * description file, and applies them to text typed in a dialog or handed in from elsewhere.
 * Loading fills the rows from an open file; until then, or where a section is absent, a field has
 * no rule and its text is accepted. The dialog functions look a rule up by control id, read the
 * field into a buffer that is wiped afterwards, and then filter, check, warn, clamp or cut. The
 * rows are shared without a lock, so loading or freeing must not overlap any use of a rule.
 */
#include "uiproc/framework/edit_rules.h"

#include <cstring>
#include <vector>

#include "common/crypt/wiped_buffer.h"
#include "common/decimal_text.h"
#include "common/safe_format.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_user.h"
#include "uiproc/framework/edit_units.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/string_pool.h"

namespace {

// Ties a section name to the control it governs. The row with control id 0 ends every walk over
// the table and must stay last. Row order matters to UiKit_ValidateFieldText, which takes the
// first row whose name matches.
UiKit_EditFieldRule g_rules[UI_EDIT_FIELD_RULES + 1] = {
    {"Paper_Name", 1553, nullptr},
    {"UserPaper_Width", 1555, nullptr},
    {"UserPaper_Length", 1559, nullptr},
    {"Copies", 1011, nullptr},
    {"SecurePrintId", 1424, nullptr},
    {"SecPassword", 2027, nullptr},
    {"BoxFileName", 1421, nullptr},
    {"BoxNum", 1419, nullptr},
    {"BindShift_Front", 1362, nullptr},
    {"BindShift_Back", 1365, nullptr},
    {"ImgShiftPrn_FrontH", 1258, nullptr},
    {"ImgShiftPrn_FrontV", 1269, nullptr},
    {"ImgShiftPrn_BackH", 1265, nullptr},
    {"ImgShiftPrn_BackV", 1363, nullptr},
    {"RecipientUserName", 1874, nullptr},
    {"RecipientPassword", 2028, nullptr},
    {"DepartmentName", 1870, nullptr},
    {"DepartmentPassword", 2029, nullptr},
    {"PerPageEditListName", 1626, nullptr},
    {"PerPageNumber", 1614, nullptr},
    {"PerPageCaption", 1146, nullptr},
    {"WM_String", 1678, nullptr},
    {"SaveEasy_Name", 1901, nullptr},
    {"SaveEasy_Comment", 1906, nullptr},
    {"DestPrinterName", 1857, nullptr},
    {"EncryptionKey_op", 2188, nullptr},
    {"Prof_FileName", 1543, nullptr},
    {"Prof_ProfName", 1545, nullptr},
    {"OvlForm_FileName", 1572, nullptr},
    {"OvlForm_FormName", 1574, nullptr},
    {"PBSpinWidth", 2319, nullptr},
    {"TABImageShiftValue", 2325, nullptr},
    {"CPE_CP_Density", 2095, nullptr},
    {"CPE_SS_Density", 2109, nullptr},
    {"CSE_Password", 3174, nullptr},
    {"CSE_CP_Density", 3216, nullptr},
    {"SnmpReadCommunityName", 3476, nullptr},
    {"XAPIDriverUserPassword", 3282, nullptr},
    {"DocFileName", 3364, nullptr},
    {"", 0, nullptr},
};

// A rule section is read whole into memory; lists longer than this are
// cut with the section.
constexpr size_t kMaxSectionBytes = 64 * 1024;
// ANSI form of at most UI_EDIT_TEXT_CHARS characters: 4 bytes each at most.
constexpr int kAnsiChars = 4 * UI_EDIT_TEXT_CHARS + 1;

// A value that does not lie wholly inside the section reads as 0. Testing at <= size first keeps
// the subtraction from wrapping, and memcpy is used because a list of odd length leaves the
// following values unaligned.
int32_t I32At(const BYTE* bytes, size_t size, size_t at) {
  int32_t v = 0;
  if (at <= size && size - at >= 4) std::memcpy(&v, bytes + at, 4);
  return v;
}

bool HasBound(int32_t v) {
  return v != UI_NO_BOUND;
}

// Lengths are measured in characters, ANSI bytes or UTF-8 bytes. A field of another kind has
// neither a maximum nor a minimum length check.
bool HasLengthRule(int32_t kind) {
  return kind == UI_TEXT_KIND_CHARS || kind == UI_TEXT_KIND_ANSI || kind == UI_TEXT_KIND_UTF8;
}

// The smaller of two maximum lengths; one of 0 or less is no limit.
int LengthLimit(int fieldMax, int callerMax) {
  // Field maximum 10 with caller maximum 0 gives 10, 10 with 8 gives 8, and 0 with 0 gives 0,
  // which the callers take as unlimited.
  if (fieldMax <= 0) return callerMax > 0 ? callerMax : 0;
  if (callerMax <= 0) return fieldMax;
  return fieldMax < callerMax ? fieldMax : callerMax;
}

int WideLength(LPCWSTR text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

// The ANSI form into capacity bytes with its NUL; empty when it does not
// fit (a size of 0 would ask the converter for the size instead).
int AnsiOf(LPCWSTR wide, int wideLength, CHAR* ansi, int capacity) {
  if (capacity <= 0) return 0;
  // One byte of the capacity is kept back for the NUL. An empty text skips the call, since the
  // converter treats a length of 0 as an error.
  int n = wideLength > 0 && capacity > 1 ? WideCharToMultiByte(CP_ACP, 0, wide, wideLength, ansi,
                                                               capacity - 1, nullptr, nullptr)
                                         : 0;
  if (n < 0 || n > capacity - 1) n = 0;
  ansi[n] = 0;
  return n;
}

// The ANSI bytes of one character as one 16-bit code, first byte low.
WORD AnsiCodeOf(WCHAR c) {
  // A character of the two bytes 82 A0 (hex) becomes the code A082, the same byte order in which
  // ListHolds joins the pairs of a list.
  CHAR bytes[4] = {};
  int n = WideCharToMultiByte(CP_ACP, 0, &c, 1, bytes, sizeof bytes, nullptr, nullptr);
  BYTE low = n >= 1 ? static_cast<BYTE>(bytes[0]) : 0;
  BYTE high = n >= 2 ? static_cast<BYTE>(bytes[1]) : 0;
  return static_cast<WORD>(low | (high << 8));
}

// What Count measures depends on the class: letters and digits have one byte per character,
// symbols count 16-bit characters, and the remaining class counts bytes although its characters
// take two. Six bytes there are three characters, and an odd last byte is ignored.
bool ListHolds(const UiKit_CharList& list, int charClass, WCHAR c) {
  if (!list.pChars || list.Count <= 0) return false;
  switch (charClass) {
    case UI_LIST_LETTERS:
    // IsTested lets only ASCII characters through to these two classes, so narrowing the character
    // to a byte loses nothing.
    case UI_LIST_DIGITS:
      for (int i = 0; i < list.Count; ++i)
        if (list.pChars[i] == static_cast<BYTE>(c)) return true;
      return false;
    case UI_LIST_SYMBOLS:
      for (int i = 0; i < list.Count; ++i) {
        WCHAR w = static_cast<WCHAR>(list.pChars[2 * i] | (list.pChars[2 * i + 1] << 8));
        if (w == c) return true;
      }
      return false;
    default: {
      WORD code = AnsiCodeOf(c);
      for (int i = 0; i + 1 < list.Count; i += 2) {
        WORD w = static_cast<WORD>(list.pChars[i] | (list.pChars[i + 1] << 8));
        if (w == code) return true;
      }
      return false;
    }
  }
}

// Whether the list of the class looks at the character at all.
bool IsTested(int charClass, WCHAR c) {
  // Characters from 256 up belong to the UI_LIST_OTHERS list alone. Below that, whatever is not an
  // ASCII letter or digit counts as a symbol, including blanks, punctuation and the codes 128 to
  // 255.
  if (c >= 256) return charClass == UI_LIST_OTHERS;
  CHAR b = static_cast<CHAR>(c);
  bool ascii = c < 128;
  switch (charClass) {
    case UI_LIST_LETTERS:
      return ascii && UiKit_IsCharOfClass(b, 0);
    case UI_LIST_DIGITS:
      return ascii && UiKit_IsCharOfClass(b, 1);
    case UI_LIST_SYMBOLS:
      return !(ascii && (UiKit_IsCharOfClass(b, 0) || UiKit_IsCharOfClass(b, 1)));
    default:
      return false;
  }
}

// An empty text does not count as digits, and neither does one with a sign, blank or decimal
// point, so "-5" and "12.5" are not taken as numbers here.
bool AllDigits(LPCWSTR text, int n) {
  for (int i = 0; i < n; ++i)
    if (text[i] < u'0' || text[i] > u'9') return false;
  return n > 0;
}

// A field's text as the checks read it: at most UI_EDIT_TEXT_CHARS
// characters and its ANSI form. Password and PIN fields are checked too, so
// both forms are wiped when the check is done.
struct FieldText {
  WCHAR wide[UI_EDIT_TEXT_CHARS + 1] = {};
  int wideLength = 0;
  CHAR ansi[kAnsiChars] = {};
  int ansiLength = 0;

  FieldText() = default;
  ~FieldText() {
    Crypt_Wipe(wide, sizeof wide);
    Crypt_Wipe(ansi, sizeof ansi);
  }
  // Copying is forbidden because every further copy would be one more buffer to wipe.
  FieldText(const FieldText&) = delete;
  FieldText& operator=(const FieldText&) = delete;

  // Cuts the field's text at UI_EDIT_TEXT_CHARS. The ANSI length stays 0 when the conversion
  // fails, which UiKit_FilterEditText then treats like an empty field.
  void Read(HWND dialog, int controlId) {
    GetDlgItemTextW(dialog, controlId, wide, UI_EDIT_TEXT_CHARS + 1);
    wide[UI_EDIT_TEXT_CHARS] = 0;
    wideLength = WideLength(wide);
    ansiLength = AnsiOf(wide, wideLength, ansi, kAnsiChars);
  }
};

// A bound converted into the edit unit (lower bounds up, upper bounds down)
// and written as the field shows it.
void WriteInEditUnit(LONG value, int editUnit, LPWSTR text, int capacity) {
  switch (editUnit) {
    case UI_UNIT_TENTH_MM:
      Ui_FormatTenths(value, text, capacity);
      break;
    case UI_UNIT_HUNDREDTH_INCH:
      Ui_FormatHundredths(value, text, capacity);
      break;
    case UI_UNIT_THOUSANDTH_INCH:
      Ui_FormatThousandths(value, text, capacity);
      break;
    // Whole millimetres and any unit not named above are written as a plain integer.
    default:
      Plat_FormatW(text, capacity, u"%d", value);
      break;
  }
}

LONG InEditUnit(LONG bound, int kind, int boundUnit, int editUnit) {
  // Works on its own copy of the bound, so the rule keeps its value in the unit of the file. The
  // kind decides the direction of rounding and must match the side the bound stands on.
  Unit_ConvertBound(editUnit, kind, &bound, boundUnit);
  return bound;
}

// A bound of the range warning: empty when absent; in whole millimetres
// with the exact tenths in brackets when the millimetres lie outside it.
void WarningBoundText(int32_t bound, int kind, int boundUnit, int editUnit, LPWSTR text,
                      int capacity) {
  text[0] = 0;
  if (!HasBound(bound)) return;
  LONG shown = InEditUnit(bound, kind, boundUnit, editUnit);
  if (editUnit != UI_UNIT_MM) {
    WriteInEditUnit(shown, editUnit, text, capacity);
    return;
  }
  // The bound is converted a second time from its original value, not from the rounded
  // millimetres, which have already lost the tenths.
  LONG tenths = InEditUnit(bound, kind, boundUnit, UI_UNIT_TENTH_MM);
  // Multiplied in 64 bits so that a large bound cannot overflow. A lower bound shown as 100 with
  // exact tenths of 1005 compares 1000 < 1005, lies outside the range and gets the exact value in
  // brackets.
  int64_t mmInTenths = int64_t{shown} * 10;
  bool outside = kind == UI_BOUND_LOWER ? mmInTenths < tenths : tenths < mmInTenths;
  if (!outside) {
    Plat_FormatW(text, capacity, u"%d", shown);
    return;
  }
  WCHAR exact[32];
  Ui_FormatTenths(tenths, exact, 32);
  Plat_FormatW(text, capacity, u"%d(%s)", shown, exact);
}

// Each backslash + "n" of a text becomes a blank and a line feed.
void BreakLines(LPWSTR text) {
  // Two characters replace two, so the text keeps its length and can be changed in place without a
  // capacity.
  for (int i = 0; text[i]; ++i)
    if (text[i] == u'\\' && text[i + 1] == u'n') {
      text[i] = u' ';
      text[i + 1] = u'\n';
    }
}

void ShowWarning(HWND dialog, int controlId, LPCWSTR caption, LPCWSTR text) {
  // The message box is modal, so the focus moves to the field only after the user has closed it.
  MessageBoxW(dialog, text, caption, MB_OK | MB_ICONWARNING);
  Ui_FocusControl(dialog, controlId);
}

void SelectionOf(HWND dialog, int controlId, DWORD* start, DWORD* end) {
  *start = *end = 0;
  // The pointers receive full 32-bit positions; the message's return value packs both into 16 bits
  // each. Zeroing them first gives 0, 0 when the control does not exist.
  SendDlgItemMessageW(dialog, controlId, EM_GETSEL, reinterpret_cast<WPARAM>(start),
                      reinterpret_cast<LPARAM>(end));
}

void Select(HWND dialog, int controlId, DWORD start, DWORD end) {
  SendDlgItemMessageW(dialog, controlId, EM_SETSEL, start, static_cast<LPARAM>(end));
}

// Folds only the ASCII letters, so the result does not depend on the locale. It does not stop at a
// NUL: n must not exceed the length of the shorter text.
int CompareNoCase(LPCSTR a, LPCSTR b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    CHAR x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<CHAR>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<CHAR>(y - 'a' + 'A');
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace

// ---- loading ----

BOOL UiKit_ReadEditFieldSection(const BYTE* section, size_t size, UiKit_EditFieldDesc* desc) {
  // On failure the caller's desc is left untouched, since everything is gathered in a local first.
  // On success desc is overwritten whole, so it must not own lists at that point; afterwards it
  // owns the new ones.
  if (!section || !desc || size < sizeof(UiKit_EditFieldSectionHead)) return FALSE;
  UiKit_EditFieldDesc read = {};
  UiKit_EditFieldSectionHead head;
  std::memcpy(&head, section, sizeof head);
  read.TextKind = head.TextKind;
  read.MinLength = head.MinLength;
  read.MaxLength = head.MaxLength;
  read.MinValue = head.MinValue;
  read.MaxValue = head.MaxValue;
  size_t at = sizeof head;
  for (int i = 0; i < UI_CHAR_LISTS; ++i) {
    UiKit_CharList& list = read.Lists[i];
    list.Mode = I32At(section, size, at);
    int32_t count = I32At(section, size, at + 4);
    // Holding the position to the section's size keeps the subtraction below from wrapping when
    // the section ends inside a list head.
    at = at + 8 <= size ? at + 8 : size;
    // The count is the file's word: held to the bytes the section has left.
    const size_t unit = i == UI_LIST_SYMBOLS ? 2 : 1;
    size_t left = (size - at) / unit;
    size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    // With 10 bytes left and a symbol count of 20, left is 5, so five characters (10 bytes) are
    // taken and the position ends exactly at the section's end.
    if (n > left) n = left;
    list.Count = static_cast<int32_t>(n);
    if (n > 0) {
      list.pChars = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, n * unit));
      if (!list.pChars) {
        // Frees the lists read before this one; the failed list has a null pointer and is passed
        // over.
        UiKit_FreeEditFieldDescLists(&read);
        return FALSE;
      }
      std::memcpy(list.pChars, section + at, n * unit);
    }
    at += n * unit;
  }
  // Both blocks are filled as five consecutive 32-bit values starting at Mode, so their fields
  // must keep the order of the file. Length follows 20 bytes behind Numeric. Values beyond the end
  // of a short section become 0.
  int32_t* numeric = &read.Numeric.Mode;
  int32_t* length = &read.Length.Mode;
  for (size_t k = 0; k < 5; ++k) {
    numeric[k] = I32At(section, size, at + 4 * k);
    length[k] = I32At(section, size, at + 20 + 4 * k);
  }
  *desc = read;
  return TRUE;
}

// Frees the lists but not desc itself. Pointers and counts are cleared, so a second call does no
// harm.
void UiKit_FreeEditFieldDescLists(UiKit_EditFieldDesc* desc) {
  if (!desc) return;
  for (UiKit_CharList& list : desc->Lists) {
    if (list.pChars) GlobalFree(list.pChars);
    list.pChars = nullptr;
    list.Count = 0;
  }
}

void UiKit_LoadEditFieldDescs(Kpd_File* file, const Cfg_DeviceConfig* config) {
  // The old rules go first, even when no file is given, so any desc pointer obtained earlier is
  // invalid after this call.
  UiKit_FreeEditFieldDescs();
  if (!file) return;
  std::vector<BYTE> bytes;
  for (UiKit_EditFieldRule* row = g_rules; row->ControlId != 0; ++row) {
    Kpd_SectionHeader header;
    Kpd_Descriptor descriptor;
    DWORD at = Cfg_OpenSection(file, row->SectionName, &header, &descriptor);
    // A device without this section has no rule for the field: pDesc stays null and the field
    // accepts its text.
    if (!at) continue;
    // The section runs to the next header when that lies behind it, else to
    // the end of the file (or as far as the file delivers).
    size_t size = kMaxSectionBytes;
    // With the section at 4200, the next header at 5000 and a file size of 4600, the size drops to
    // 800 here and to 400 in the next step.
    if (header.NextHeader > at && header.NextHeader - at < size) size = header.NextHeader - at;
    if (file->ImageSize > at && file->ImageSize - at < size) size = file->ImageSize - at;
    bytes.assign(size, 0);
    DWORD got = Kpd_ReadAt(file, bytes.data(), static_cast<DWORD>(size), at);
    if (got == KPD_READ_ERROR) continue;
    auto* desc = static_cast<UiKit_EditFieldDesc*>(
        GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(UiKit_EditFieldDesc)));
    if (!desc) continue;
    // Passes the number of bytes actually read, not the size asked for, so that a short read
    // limits the parsing too.
    if (!UiKit_ReadEditFieldSection(bytes.data(), got, desc)) {
      // The failed read left no lists in desc, so freeing the block itself is enough.
      GlobalFree(desc);
      continue;
    }
    // The bounds of the two user paper fields come from the device configuration and replace those
    // of the section: the width takes cx, the length cy. This must follow the section read, which
    // would otherwise overwrite them.
    if (config && (row->ControlId == 1555 || row->ControlId == 1559)) {
      SIZE minimum = {}, maximum = {};
      Ui_GetUserPaperRange(config, &minimum, &maximum);
      bool width = row->ControlId == 1555;
      desc->MinValue = width ? minimum.cx : minimum.cy;
      desc->MaxValue = width ? maximum.cx : maximum.cy;
    }
    // The row gets its rule only once it is complete, so a lookup does not find a half-read one.
    row->pDesc = desc;
  }
}

// Empties the rows but keeps names and ids, so the table can be loaded again.
void UiKit_FreeEditFieldDescs(void) {
  for (UiKit_EditFieldRule* row = g_rules; row->ControlId != 0; ++row) {
    if (!row->pDesc) continue;
    UiKit_FreeEditFieldDescLists(row->pDesc);
    GlobalFree(row->pDesc);
    row->pDesc = nullptr;
  }
}

// The table stays in place for the life of the module, but each pDesc in it lasts only until the
// next load or free.
const UiKit_EditFieldRule* UiKit_GetEditFieldRules(void) {
  return g_rules;
}

const UiKit_EditFieldDesc* UiKit_FindEditFieldDesc(int controlId) {
  // 0 marks the end row and is therefore no valid id. A null result otherwise means either an
  // unknown control or a row whose section was not loaded.
  if (controlId == 0) return nullptr;
  for (const UiKit_EditFieldRule* row = g_rules; row->ControlId != 0; ++row)
    if (row->ControlId == controlId) return row->pDesc;
  return nullptr;
}

const UiKit_EditFieldDesc* UiKit_GetEditFieldDesc(LPCSTR section) {
  if (!section) return nullptr;
  for (const UiKit_EditFieldRule* row = g_rules; row->ControlId != 0; ++row)
    if (Kpd_KeywordEquals(row->SectionName, section)) return row->pDesc;
  return nullptr;
}

// ---- filtering ----

BOOL UiKit_FilterCharClass(int* removed, const UiKit_CharList* list, int charClass, CHAR* ansi,
                           int* ansiLength, WCHAR* wide, int* wideLength) {
  if (!list || !wide || !wideLength) return FALSE;
  // A list in any other mode is switched off and removes nothing, whatever characters it holds.
  if (list->Mode != UI_LIST_ALLOW && list->Mode != UI_LIST_DENY) return FALSE;
  int n = *wideLength, kept = 0, gone = 0;
  for (int i = 0; i < n && wide[i]; ++i) {
    WCHAR c = wide[i];
    bool drop = false;
    if (IsTested(charClass, c)) {
      bool held = ListHolds(*list, charClass, c);
      // An empty allow list drops every character its class tests, while an empty deny list drops
      // none.
      drop = list->Mode == UI_LIST_ALLOW ? !held : held;
    }
    if (drop)
      ++gone;
    else
      wide[kept++] = c;
  }
  wide[kept] = 0;
  *wideLength = kept;
  // The ANSI form is made again from what is left: never longer than before.
  if (ansi && ansiLength) {
    *ansiLength = AnsiOf(wide, kept, ansi, *ansiLength + 1);
  }
  // Added to, not set, so that the caller can total several classes; the count must start at a
  // defined value.
  if (removed) *removed += gone;
  return gone > 0;
}

BOOL UiKit_FilterEditChars(int* removed, const UiKit_EditFieldDesc* desc, CHAR* ansi,
                           int* ansiLength, WCHAR* wide, int* wideLength) {
  if (removed) *removed = 0;
  if (!desc) return FALSE;
  // Counts in a local, so the result is right even when the caller passes null for removed.
  int count = 0;
  // The classes do not share characters, so a character kept by one list is not judged again by
  // another.
  for (int i = 0; i < UI_CHAR_LISTS; ++i)
    UiKit_FilterCharClass(&count, &desc->Lists[i], i, ansi, ansiLength, wide, wideLength);
  if (removed) *removed = count;
  return count > 0;
}

// While typing (EN_UPDATE) and, for check mode 113, on OK:
// 1. No rule or check mode 115: nothing.
// 2. The lists filter the text: mode 112 writes the rest back and moves the
//    caret back by the characters removed; mode 113 warns.
// 3. Mode 113 warns about a value outside the bounds (only for digits
//    unless the caller reads other texts as numbers) and about an empty
//    field that must not be empty.
// 4. A text longer than the length limit is cut in its measure.
int UiKit_FilterEditText(HWND dialog, int maxLength, const UiKit_EditFieldDesc* desc, int controlId,
                         BOOL skipDigitTest, int boundUnit, int editUnit) {
  if (!desc || desc->Numeric.Mode == UI_CHECK_NONE) return 1;
  const int mode = desc->Numeric.Mode;
  // The field's own maximum and the caller's combine to the smaller one; for a kind without a
  // length measure the limit is 0 and the cut at the end is skipped.
  const int limit = HasLengthRule(desc->TextKind) ? LengthLimit(desc->MaxLength, maxLength) : 0;
  FieldText text;
  FieldText* field = &text;
  field->Read(dialog, controlId);
  DWORD start = 0, end = 0;
  int result = 1;
  if (field->wideLength > 0 && field->ansiLength > 0) {
    // The selection is read before the text is replaced, because setting the text resets it.
    SelectionOf(dialog, controlId, &start, &end);
    int removed = 0;
    if (UiKit_FilterEditChars(&removed, desc, field->ansi, &field->ansiLength, field->wide,
                              &field->wideLength)) {
      if (mode == UI_CHECK_FILTER) {
        // A character the field does not take is never dropped unnoticed:
        // the edit beeps as it does for a key it refuses itself.
        MessageBeep(MB_OK);
        // Treats the removed characters as lying before the caret: 5 with one removed gives 4.
        // Where the count reaches the position the result is 0, since the unsigned difference
        // would otherwise wrap.
        start = start > static_cast<DWORD>(removed) ? start - removed : 0;
        end = end > static_cast<DWORD>(removed) ? end - removed : 0;
        // Setting the text can raise EN_UPDATE and lead back here. The text is already filtered,
        // so the second pass removes nothing and the nesting ends.
        SetDlgItemTextW(dialog, controlId, field->wide);
        Select(dialog, controlId, start, end);
      } else if (mode == UI_CHECK_NUMERIC) {
        // Only the local copy has been filtered; the control keeps what the user typed, to be
        // corrected after the warning.
        result = UiKit_ShowRangeError(dialog, controlId, TRUE, boundUnit, editUnit, desc);
      }
    } else if (mode == UI_CHECK_NUMERIC &&
               (skipDigitTest || AllDigits(field->wide, field->wideLength)) &&
               !Unit_CheckRange(desc->MinValue, field->wide, boundUnit, editUnit, desc->MaxValue)) {
      // Reached for a text of digits, or for any text when skipDigitTest is set. Without that flag
      // "12.5" is not compared with the bounds at all.
      result = UiKit_ShowRangeError(dialog, controlId, TRUE, boundUnit, editUnit, desc);
    }
  } else if (mode == UI_CHECK_NUMERIC && desc->MinLength > 0) {
    // A minimum length above 0 is what marks the field as required. The empty field gets the range
    // warning here, not the length warning.
    result = UiKit_ShowRangeError(dialog, controlId, TRUE, boundUnit, editUnit, desc);
  }
  // After a warning the result is 0 and the text is not cut, so the user finds the entry
  // unchanged.
  if (result && limit > 0) {
    bool cut = false;
    if (desc->TextKind == UI_TEXT_KIND_ANSI && UiKit_CountAnsiBytes(field->wide) > limit) {
      UiKit_TruncateToAnsiBytes(field->wide, limit);
      cut = true;
    } else if (desc->TextKind == UI_TEXT_KIND_UTF8 && UiKit_CountUtf8Bytes(field->wide) > limit) {
      UiKit_TruncateToUtf8Bytes(field->wide, limit);
      cut = true;
    } else if (desc->TextKind == UI_TEXT_KIND_CHARS && WideLength(field->wide) > limit) {
      field->wide[limit] = 0;
      cut = true;
    }
    if (cut) {
      // A cut in the numeric mode writes the shortened text back as well and still accepts it,
      // because result remains 1.
      SetDlgItemTextW(dialog, controlId, field->wide);
      Select(dialog, controlId, start, end);
    }
  }
  return result;
}

// ---- per field ----

void UiKit_LimitEditFieldText(HWND dialog, const void* /*context*/, int controlId, int length) {
  const UiKit_EditFieldDesc* desc = UiKit_FindEditFieldDesc(controlId);
  if (desc) {
    if (desc->TextKind != UI_TEXT_KIND_NONE && desc->MaxLength > 0)
      SendDlgItemMessageW(dialog, controlId, EM_LIMITTEXT, static_cast<WPARAM>(desc->MaxLength), 0);
  } else if (length > 0) {
    SendDlgItemMessageW(dialog, controlId, EM_LIMITTEXT, static_cast<WPARAM>(length), 0);
  }
}

void Unit_SetEditRangeText(HWND dialog, const void* /*context*/, int editId, int upDownId,
                           int labelId, int boundUnit, int editUnit) {
  // Without a rule the spin range, the text limit and the label all stay as they are.
  const UiKit_EditFieldDesc* desc = UiKit_FindEditFieldDesc(editId);
  if (!desc) return;
  LPCWSTR prefix = u"";
  if (editUnit == UI_UNIT_MM || editUnit == UI_UNIT_TENTH_MM) prefix = u"mm ";
  if (editUnit == UI_UNIT_HUNDREDTH_INCH || editUnit == UI_UNIT_THOUSANDTH_INCH) prefix = u"inch ";
  LONG minimum = desc->MinValue, maximum = desc->MaxValue;
  WCHAR low[32] = {}, high[32] = {};
  if (HasBound(minimum)) {
    minimum = InEditUnit(minimum, UI_BOUND_LOWER, boundUnit, editUnit);
    WriteInEditUnit(minimum, editUnit, low, 32);
  } else {
    // An absent bound opens the range to the integer limit, while its text stays empty. With only
    // a maximum of 99 in millimetres the label reads "mm [...99]".
    minimum = INT32_MIN;
  }
  if (HasBound(maximum)) {
    maximum = InEditUnit(maximum, UI_BOUND_UPPER, boundUnit, editUnit);
    WriteInEditUnit(maximum, editUnit, high, 32);
  } else {
    maximum = INT32_MAX;
  }
  int longer = WideLength(low) > WideLength(high) ? WideLength(low) : WideLength(high);
  // The field takes as many characters as the longer bound needs: bounds shown as 1 and 100 allow
  // three. Without bounds the limit is not touched.
  if (longer > 0) SendDlgItemMessageW(dialog, editId, EM_LIMITTEXT, longer, 0);
  // The spin control counts in the edit unit, so it must receive the converted bounds, not those
  // of the rule.
  SendDlgItemMessageW(dialog, upDownId, UDM_SETRANGE32, static_cast<WPARAM>(minimum),
                      static_cast<LPARAM>(maximum));
  WCHAR label[96];
  Plat_FormatW(label, 96, u"%s[%s...%s]", prefix, low, high);
  SetDlgItemTextW(dialog, labelId, label);
}

int UiKit_OnEditFieldUpdate(HWND dialog, const void* /*context*/, int controlId, BOOL skipDigitTest,
                            int boundUnit, int editUnit, int maxLength) {
  const UiKit_EditFieldDesc* desc = UiKit_FindEditFieldDesc(controlId);
  // Only the filter mode acts while the user types. The numeric mode answers with message boxes,
  // which would interrupt every unfinished entry, so it waits for UiKit_CheckEditField.
  if (!desc || desc->Numeric.Mode != UI_CHECK_FILTER) return 1;
  return UiKit_FilterEditText(dialog, maxLength, desc, controlId, skipDigitTest, boundUnit,
                              editUnit);
}

int UiKit_CheckTextLength(const UiKit_EditFieldDesc* desc, HWND dialog, int controlId,
                          BOOL skipDigitTest, int maxLength) {
  if (!desc || skipDigitTest || desc->Numeric.Mode == UI_CHECK_NONE) return 1;
  // A field with both bounds is a number, and its range is checked elsewhere; the length matters
  // only where a bound is absent.
  if (HasBound(desc->MinValue) && HasBound(desc->MaxValue)) return 1;
  if (!HasLengthRule(desc->TextKind)) return 1;
  FieldText text;
  FieldText* field = &text;
  field->Read(dialog, controlId);
  // The length is taken in the same measure as the rule's limits, because one character can need
  // several bytes.
  int length = desc->TextKind == UI_TEXT_KIND_CHARS  ? field->wideLength
               : desc->TextKind == UI_TEXT_KIND_ANSI ? UiKit_CountAnsiBytes(field->wide)
                                                     : UiKit_CountUtf8Bytes(field->wide);
  const int limit = LengthLimit(desc->MaxLength, maxLength);
  // The minimum applies only together with a limit. With a minimum of 4, a field maximum of 8 and
  // a caller maximum of 6, lengths 4 to 6 pass, while 3 and 7 are refused.
  const int minimum = limit > 0 && desc->MinLength > 0 ? desc->MinLength : 0;
  if ((limit > 0 && length > limit) || length < minimum)
    return UiKit_ShowLengthError(desc, dialog, controlId, minimum, limit);
  return 1;
}

void UiKit_ClampNumericEdit(HWND dialog, const UiKit_EditFieldDesc* desc, int controlId,
                            BOOL skipDigitTest, int boundUnit, int editUnit) {
  if (!desc) return;
  FieldText read;
  FieldText* field = &read;
  field->Read(dialog, controlId);
  // Tested before the filter runs, which could otherwise turn a text with stray characters into
  // pure digits.
  const bool digits = AllDigits(field->wide, field->wideLength);
  // The field may hold a PIN: the copy as typed is wiped like the field's.
  const Crypt_WipedBuffer<WCHAR> typed(field->wide, static_cast<size_t>(field->wideLength),
                                       static_cast<size_t>(field->wideLength) + 1);
  const bool hadText = field->wideLength > 0;
  int removed = 0;
  // The filter serves only to detect characters that are not allowed; its result is not written
  // back to the control.
  UiKit_FilterEditChars(&removed, desc, field->ansi, &field->ansiLength, field->wide,
                        &field->wideLength);
  // Only a clean number is clamped. An empty field, one with refused characters or, without
  // skipDigitTest, one with other than digits keeps its text.
  if (hadText && removed == 0 && (skipDigitTest || digits)) {
    LONG bound = 0;
    bool clamp = false;
    if (!Unit_CheckLowerBound(desc->MinValue, typed.data(), boundUnit, editUnit)) {
      bound = InEditUnit(desc->MinValue, UI_BOUND_LOWER, boundUnit, editUnit);
      clamp = true;
    } else if (!Unit_CheckUpperBound(desc->MaxValue, typed.data(), boundUnit, editUnit)) {
      // Reached only when the lower bound holds, so at most one bound is applied. For a maximum of
      // 200 in the same unit, an entry of 250 that the check refuses is replaced by 200.
      bound = InEditUnit(desc->MaxValue, UI_BOUND_UPPER, boundUnit, editUnit);
      clamp = true;
    }
    if (clamp) {
      DWORD start = 0, end = 0;
      SelectionOf(dialog, controlId, &start, &end);
      WCHAR text[32];
      WriteInEditUnit(bound, editUnit, text, 32);
      SetDlgItemTextW(dialog, controlId, text);
      Select(dialog, controlId, start, end);
    }
  }
}

// On OK:
// 1. No rule: accepted.
// 2. Length mode 114: the length check.
// 3. Check mode 113: the checks of the filtering above, whose warnings
//    refuse the value; mode 115: nothing; any other mode: the value is held
//    to the bounds.
int UiKit_CheckEditField(HWND dialog, const void* /*context*/, int controlId, BOOL skipDigitTest,
                         int boundUnit, int editUnit, int maxLength) {
  const UiKit_EditFieldDesc* desc = UiKit_FindEditFieldDesc(controlId);
  if (!desc) return 1;
  // Runs first and returns on refusal, so that the user sees one warning at a time and the numeric
  // checks do not follow a refused length.
  if (desc->Length.Mode == UI_CHECK_LENGTH &&
      !UiKit_CheckTextLength(desc, dialog, controlId, skipDigitTest, maxLength))
    return 0;
  if (desc->Numeric.Mode == UI_CHECK_NUMERIC)
    return UiKit_FilterEditText(dialog, maxLength, desc, controlId, skipDigitTest, boundUnit,
                                editUnit);
  if (desc->Numeric.Mode != UI_CHECK_NONE)
    UiKit_ClampNumericEdit(dialog, desc, controlId, skipDigitTest, boundUnit, editUnit);
  // A clamped value counts as accepted: the field is corrected without a message and the dialog
  // can go on.
  return 1;
}

// ---- warnings ----

void UiKit_FormatRangeError(const UiKit_EditFieldDesc* desc, BOOL withRange, int boundUnit,
                            int editUnit, LPWSTR caption, LPWSTR text) {
  // Both buffers are emptied first, so the message box gets valid texts even without a rule. They
  // must hold UI_WARNING_CAPTION_CHARS and UI_WARNING_TEXT_CHARS characters.
  caption[0] = text[0] = 0;
  if (!desc) return;
  Ui_GetMessageText(desc->Numeric.CaptionSlot, caption, UI_WARNING_CAPTION_CHARS);
  Ui_GetMessageText(desc->Numeric.MessageSlot, text, UI_WARNING_TEXT_CHARS);
  if (!withRange) return;
  bool inch = editUnit == UI_UNIT_HUNDREDTH_INCH || editUnit == UI_UNIT_THOUSANDTH_INCH;
  WCHAR format[UI_POOL_SLOT_CHARS];
  // The message and the range format are separate pool slots; the edit unit chooses between the
  // inch and the metric wording.
  Ui_GetMessageText(inch ? desc->Numeric.InchFormatSlot : desc->Numeric.MetricFormatSlot, format,
                    UI_POOL_SLOT_CHARS);
  WCHAR low[48], high[48];
  WarningBoundText(desc->MinValue, UI_BOUND_LOWER, boundUnit, editUnit, low, 48);
  WarningBoundText(desc->MaxValue, UI_BOUND_UPPER, boundUnit, editUnit, high, 48);
  int used = WideLength(text);
  // The range is appended behind the message within the space left. The lower bound is the first
  // argument and the upper the second, which the format text has to follow.
  Ui_SafeFormat(text + used, UI_WARNING_TEXT_CHARS - used, format,
                {Ui_FormatArg::Str(low), Ui_FormatArg::Str(high)});
  BreakLines(text);
}

// Returns 0 in every case, so that a check can pass the result on directly as its refusal.
int UiKit_ShowRangeError(HWND dialog, int controlId, BOOL withRange, int boundUnit, int editUnit,
                         const UiKit_EditFieldDesc* desc) {
  WCHAR caption[UI_WARNING_CAPTION_CHARS];
  WCHAR text[UI_WARNING_TEXT_CHARS];
  UiKit_FormatRangeError(desc, withRange, boundUnit, editUnit, caption, text);
  ShowWarning(dialog, controlId, caption, text);
  return 0;
}

void UiKit_FormatLengthError(const UiKit_EditFieldDesc* desc, int minimum, int maximum,
                             LPWSTR caption, LPWSTR text) {
  // Cleared before the rule is tested, so a null desc yields two empty texts.
  caption[0] = text[0] = 0;
  if (!desc) return;
  Ui_GetMessageText(desc->Length.CaptionSlot, caption, UI_WARNING_CAPTION_CHARS);
  Ui_GetMessageText(desc->Length.MessageSlot, text, UI_WARNING_TEXT_CHARS);
  // Slot 0 is the driver's own caption, never a format.
  if (desc->Length.FormatSlot <= 0) return;
  WCHAR format[UI_POOL_SLOT_CHARS];
  Ui_GetMessageText(desc->Length.FormatSlot, format, UI_POOL_SLOT_CHARS);
  int used = WideLength(text);
  // Shows the limits as applied: UiKit_CheckTextLength passes the smaller of the two maxima, and 0
  // for a minimum or maximum that is not in force.
  Ui_SafeFormat(text + used, UI_WARNING_TEXT_CHARS - used, format,
                {Ui_FormatArg::Int(minimum), Ui_FormatArg::Int(maximum)});
  BreakLines(text);
}

// Like the range warning, returns 0 so that the caller can hand it on as a refusal.
int UiKit_ShowLengthError(const UiKit_EditFieldDesc* desc, HWND dialog, int controlId, int minimum,
                          int maximum) {
  WCHAR caption[UI_WARNING_CAPTION_CHARS];
  WCHAR text[UI_WARNING_TEXT_CHARS];
  UiKit_FormatLengthError(desc, minimum, maximum, caption, text);
  ShowWarning(dialog, controlId, caption, text);
  return 0;
}

// ---- texts from outside a dialog ----

int UiKit_ValidateFieldText(LPCSTR section, LPCWSTR text, int maxLength) {
  // An empty name has to be caught here, since a comparison over 0 characters would match the
  // first row.
  if (!section || !section[0]) return 1;
  const size_t nameLength = std::strlen(section);
  const UiKit_EditFieldRule* found = nullptr;
  for (const UiKit_EditFieldRule* row = g_rules; row->ControlId != 0 && !found; ++row) {
    size_t rowLength = std::strlen(row->SectionName);
    // Compares over the shorter of the two names, so either may be a prefix of the other and the
    // first such row wins: "Prof_" finds Prof_FileName, not the later Prof_ProfName.
    if (CompareNoCase(row->SectionName, section, rowLength < nameLength ? rowLength : nameLength) ==
        0)
      found = row;
  }
  const UiKit_EditFieldDesc* desc = found ? found->pDesc : nullptr;
  // Without a loaded rule there is nothing to check against and the text is accepted, as in the
  // dialog functions.
  if (!desc || desc->Numeric.Mode == UI_CHECK_NONE || !text) return 1;
  FieldText copy;
  FieldText* field = &copy;
  // The filter rewrites its buffer, so it works on a copy and the caller's text stays as it is.
  lstrcpynW(field->wide, text, UI_EDIT_TEXT_CHARS + 1);
  field->wideLength = WideLength(field->wide);
  field->ansiLength = AnsiOf(field->wide, field->wideLength, field->ansi, kAnsiChars);
  int result = 1;
  // Nothing is corrected here: a single character that the lists would remove is enough to refuse
  // the text.
  if (field->wideLength > 0 && field->ansiLength > 0 &&
      UiKit_FilterEditChars(nullptr, desc, field->ansi, &field->ansiLength, field->wide,
                            &field->wideLength))
    result = 0;
  if (result && HasLengthRule(desc->TextKind)) {
    // Measured on the whole text as given.
    int length = desc->TextKind == UI_TEXT_KIND_CHARS  ? WideLength(text)
                 : desc->TextKind == UI_TEXT_KIND_ANSI ? UiKit_CountAnsiBytes(text)
                                                       : UiKit_CountUtf8Bytes(text);
    int limit = LengthLimit(desc->MaxLength, maxLength);
    // Unlike in UiKit_CheckTextLength, the minimum counts even without a limit, so an empty text
    // is refused when MinLength is above 0.
    if ((limit > 0 && length > limit) || (desc->MinLength > 0 && length < desc->MinLength))
      result = 0;
  }
  return result;
}
