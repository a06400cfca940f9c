// Rules of the edit fields: which characters a field takes, how long its
// text may be and in which measure, its numeric range, and the MessageStr
// texts that report a violation. The rules come from one section of the
// model's device description per field, loaded when the library attaches;
// the dialogs filter while the user types, check when the user presses OK,
// and label numeric fields with their range.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config.h"
#include "common/kpd_reader.h"
#include "platform/win_types.h"

// Text kinds: how the length of a field's text is measured.
#define UI_TEXT_KIND_CHARS 101
#define UI_TEXT_KIND_ANSI 102  // a double-byte character counts 2
#define UI_TEXT_KIND_UTF8 103
#define UI_TEXT_KIND_NONE 104  // no length rule
// Modes of a character list.
#define UI_LIST_ALLOW 107
#define UI_LIST_DENY 108
// Check modes of the numeric block and the length block.
#define UI_CHECK_FILTER 112   // filtered while typing, clamped on OK
#define UI_CHECK_NUMERIC 113  // checked on OK with a range warning
#define UI_CHECK_LENGTH 114   // length checked on OK
#define UI_CHECK_NONE 115
// Character lists, in the order they are applied.
#define UI_LIST_LETTERS 0
#define UI_LIST_DIGITS 1
#define UI_LIST_SYMBOLS 2
#define UI_LIST_OTHERS 3
#define UI_CHAR_LISTS 4
// The most characters of a field that are read and checked.
#define UI_EDIT_TEXT_CHARS 1023

// One character list. Letters and digits: Count ANSI bytes; symbols: Count
// UTF-16 units; others: Count bytes read as Count / 2 double-byte codes
// (first byte in the low half).
struct UiKit_CharList {
  int32_t Mode;
  int32_t Count;
  BYTE* pChars;
};
struct UiKit_NumericCheck {
  int32_t Mode;
  int32_t CaptionSlot;
  int32_t MessageSlot;
  int32_t MetricFormatSlot;  // millimetre edit units and plain numbers
  int32_t InchFormatSlot;
};
struct UiKit_LengthCheck {
  int32_t Mode;
  int32_t CaptionSlot;
  int32_t MessageSlot;
  int32_t FormatSlot;
  int32_t Unused;
};
// The loaded rule of one field (in-process: it holds the list pointers).
struct UiKit_EditFieldDesc {
  int32_t Unused1[3];
  int32_t Unused2[3];
  int32_t TextKind;
  int32_t MinLength;
  int32_t MaxLength;
  int32_t MinValue;  // UI_NO_BOUND: no bound; in the bound unit
  int32_t MaxValue;
  int32_t Unused3;
  UiKit_CharList Lists[UI_CHAR_LISTS];
  UiKit_NumericCheck Numeric;
  UiKit_LengthCheck Length;
};

// The fixed part of a rule section as it lies in the model file, from the
// start of the section header; the four lists follow at 112, then the
// numeric and the length check blocks (20 bytes each).
#pragma pack(push, 1)
struct UiKit_EditFieldSectionHead {
  BYTE Header[KPD_SECTION_HEADER_SIZE];
  BYTE Descriptor[KPD_DESCRIPTOR_SIZE];
  int32_t Unused[6];
  int32_t TextKind;
  int32_t MinLength;
  int32_t MaxLength;
  int32_t MinValue;
  int32_t MaxValue;
  int32_t Unused3;
};
struct UiKit_EditFieldCheckBlock {
  int32_t Values[5];
};
#pragma pack(pop)
static_assert(sizeof(UiKit_EditFieldSectionHead) == 112 &&
              offsetof(UiKit_EditFieldSectionHead, Unused) == 64 &&
              offsetof(UiKit_EditFieldSectionHead, TextKind) == 88 &&
              offsetof(UiKit_EditFieldSectionHead, MaxLength) == 96 &&
              offsetof(UiKit_EditFieldSectionHead, MinValue) == 100 &&
              offsetof(UiKit_EditFieldSectionHead, MaxValue) == 104);
static_assert(sizeof(UiKit_EditFieldCheckBlock) == 20);

// A row of the rule table: the section of the model file, the edit
// control, and the loaded rule (null when the section is absent).
#define UI_EDIT_FIELD_SECTION_CHARS 64
#define UI_EDIT_FIELD_RULES 39
struct UiKit_EditFieldRule {
  CHAR SectionName[UI_EDIT_FIELD_SECTION_CHARS];
  int32_t ControlId;
  UiKit_EditFieldDesc* pDesc;
};

// ---- loading ----
// Reads the rule of every row whose section exists; the user-paper width
// and length rows take their range from the configuration's user-paper
// range (tenths of a millimetre). What was loaded before is freed first.
void UiKit_LoadEditFieldDescs(Kpd_File* file, const Cfg_DeviceConfig* config);
void UiKit_FreeEditFieldDescs(void);
// Reads one rule section (its bytes from the section header on) into a
// zero-filled desc: bytes past the end read as 0, every list count is held
// to the bytes left in the section. FALSE (desc untouched) when the section
// is too short for its fixed part or a list cannot be allocated. The lists
// are freed with UiKit_FreeEditFieldDescLists.
BOOL UiKit_ReadEditFieldSection(const BYTE* section, size_t size, UiKit_EditFieldDesc* desc);
void UiKit_FreeEditFieldDescLists(UiKit_EditFieldDesc* desc);
// The rule table: UI_EDIT_FIELD_RULES rows and a row with control id 0.
const UiKit_EditFieldRule* UiKit_GetEditFieldRules(void);
// The rule of the first row with the control id, or null.
const UiKit_EditFieldDesc* UiKit_FindEditFieldDesc(int controlId);
// The rule of the row of the section (whole name, case ignored), or null.
const UiKit_EditFieldDesc* UiKit_GetEditFieldDesc(LPCSTR section);

// ---- filtering ----
// Applies one list (class 0 letters, 1 digits, 2 symbols, 3 others) to the
// wide text and its ANSI form together: a tested character that an allow
// list lacks, or that a deny list holds, leaves both texts. Lists of other
// modes change nothing. Both lengths are recomputed; *removed (when given)
// grows by the characters removed. TRUE when something was removed.
BOOL UiKit_FilterCharClass(int* removed, const UiKit_CharList* list, int charClass, CHAR* ansi,
                           int* ansiLength, WCHAR* wide, int* wideLength);
// The four lists in order; TRUE when characters were removed (their number
// in *removed when given).
BOOL UiKit_FilterEditChars(int* removed, const UiKit_EditFieldDesc* desc, CHAR* ansi,
                           int* ansiLength, WCHAR* wide, int* wideLength);
// EN_UPDATE work of a field (see the source). 1, or 0 after a range warning.
int UiKit_FilterEditText(HWND dialog, int maxLength, const UiKit_EditFieldDesc* desc, int controlId,
                         BOOL skipDigitTest, int boundUnit, int editUnit);

// ---- per field, called by the dialogs ----
// The field's text limit: the rule's maximum length (none for kind 104);
// without a rule the given length when it is above 0.
void UiKit_LimitEditFieldText(HWND dialog, const void* context, int controlId, int length);
// Range label "<unit> [min...max]", the up-down range and the edit's limit
// from the rule's bounds shown in the edit unit. Nothing without a rule.
void Unit_SetEditRangeText(HWND dialog, const void* context, int editId, int upDownId, int labelId,
                           int boundUnit, int editUnit);
// EN_UPDATE handler: filters when the field's rule filters while typing.
int UiKit_OnEditFieldUpdate(HWND dialog, const void* context, int controlId, BOOL skipDigitTest,
                            int boundUnit, int editUnit, int maxLength);
// Check on OK: 0 when the value was refused (a warning was shown and the
// focus put back on the field), else 1.
int UiKit_CheckEditField(HWND dialog, const void* context, int controlId, BOOL skipDigitTest,
                         int boundUnit, int editUnit, int maxLength);
// The length check on OK; 0 after a length warning.
int UiKit_CheckTextLength(const UiKit_EditFieldDesc* desc, HWND dialog, int controlId,
                          BOOL skipDigitTest, int maxLength);
// A value outside the bounds is replaced by the bound it passed; a text the
// lists would change is left as typed.
void UiKit_ClampNumericEdit(HWND dialog, const UiKit_EditFieldDesc* desc, int controlId,
                            BOOL skipDigitTest, int boundUnit, int editUnit);

// ---- warnings: both return 0 ----
int UiKit_ShowRangeError(HWND dialog, int controlId, BOOL withRange, int boundUnit, int editUnit,
                         const UiKit_EditFieldDesc* desc);
int UiKit_ShowLengthError(const UiKit_EditFieldDesc* desc, HWND dialog, int controlId, int minimum,
                          int maximum);
// The warning texts without the box: caption (290 characters) and text
// (870 characters).
void UiKit_FormatRangeError(const UiKit_EditFieldDesc* desc, BOOL withRange, int boundUnit,
                            int editUnit, LPWSTR caption, LPWSTR text);
void UiKit_FormatLengthError(const UiKit_EditFieldDesc* desc, int minimum, int maximum,
                             LPWSTR caption, LPWSTR text);
#define UI_WARNING_CAPTION_CHARS 290
#define UI_WARNING_TEXT_CHARS 870

// ---- texts from outside a dialog ----
// 1 when the text obeys the rule of the section (names compared without
// case over the shorter of the two); a field without a rule accepts.
int UiKit_ValidateFieldText(LPCSTR section, LPCWSTR text, int maxLength);
