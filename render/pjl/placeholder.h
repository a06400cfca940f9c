// Placeholders of the PJL command templates:
//
//   %s{FORM(Name),length,encoding,cipher}
//
// FORM is "API" (case ignored) for the values the system itself supplies
// (UserName, JobName, DateStamp) and anything else for the settings; the
// length is at most three characters (a negative length means "as much as
// the buffer holds", an empty one nothing); an encoding beginning "UTF8"
// converts text to UTF-8, anything else keeps the ANSI code page; a cipher
// beginning "DES" or "AES" asks for the value to be encrypted with the
// model's cipher ("DES" also fixes the length at 72).
//
// Each name is served by a value function (Pjl_ValueFunction) of the value
// table; a name nobody serves expands to nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"
#include "render/device/pdev.h"

#define PJL_VALUE_CAPACITY 1024
#define PJL_MAX_NAME_CHARS 31
#define PJL_CIPHER_FIELD_NONE 0
#define PJL_CIPHER_FIELD_DES 1
#define PJL_CIPHER_FIELD_AES 2
// The length a "DES" cipher field imposes.
#define PJL_CIPHER_FIELD_LENGTH 72

// (job record, API form, UTF-8 flag, cipher field, value buffer, maximum
// length) -> 1, or 0 when the value cannot be given (wrong form, missing
// record). The value is text of at most maximum bytes, NUL-terminated when
// shorter.
typedef int (*Pjl_ValueFunction)(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE cipher, CHAR* value,
                                 DWORD maximum);

struct Pjl_ValueEntry {
  const char* Name;
  Pjl_ValueFunction Function;
};

// The value function of a placeholder name (value_table.cpp), or null for a
// name nobody serves.
Pjl_ValueFunction Pjl_FindValueFunction(LPCSTR name);
// The value of the names "PPSIndex" followed by any characters: the
// function is given what follows "PPSIndex".
typedef int (*Pjl_IndexedValueFunction)(Rdr_Pdev* pdev, LPCSTR suffix, int apiForm, int utf8,
                                        BYTE cipher, CHAR* value, DWORD maximum);
Pjl_IndexedValueFunction Pjl_GetPerPageIndexFunction(void);

// What the parser makes of a placeholder.
struct Pjl_Placeholder {
  int ApiForm;
  CHAR Name[PJL_MAX_NAME_CHARS + 1];
  int32_t Length;
  int Utf8;
  BYTE Cipher;
  const char* End;  // the "}" behind the cipher field
};
// Parses the first placeholder of text. 1 when it is complete; 0 for a
// syntax error; 2 when text holds no placeholder.
int Pjl_ParsePlaceholder(LPCSTR text, Pjl_Placeholder* placeholder);

// Expands the first placeholder of text into value (capacity bytes, cleared
// by the caller). 1, or 0 when the line must be dropped: a syntax error, a
// value function that fails, or a secret that cannot be encrypted. *length
// gets the value's byte count (an encrypted value may hold zero bytes) and
// *cipher the cipher field.
int Pjl_ExpandPlaceholder(Rdr_Pdev* pdev, LPCSTR text, CHAR* value, DWORD capacity, DWORD* length,
                          BYTE* cipher);

// The last step of the value functions for 8-bit text: converted to UTF-8
// when asked, cut at maximum bytes (at a character boundary), NUL-terminated
// when shorter, and each
// pair of backslashes turned into CR LF (a stored line break). 1.
int Pjl_PutValueText(LPCSTR text, int utf8, CHAR* buffer, DWORD maximum);
// The same for the job record's UTF-16 texts (names typed by a user or
// taken from the document): control characters and double quotes are
// dropped first, so the value can neither end the PJL line nor its quoted
// value. 1, or 0 when the conversion fails.
int Pjl_PutWideValueText(LPCWSTR text, int utf8, CHAR* buffer, DWORD maximum);

// How many of the first `length` bytes of text in code page codePage (CP_ACP
// is the ANSI code page) fit in `maximum` bytes without cutting a character:
// a UTF-8 sequence or a code page 932 double-byte character is kept whole
// or left out.
size_t Pjl_WholeCharacters(UINT codePage, const CHAR* text, size_t length, size_t maximum);

// Drops control characters (below 0x20 and 0x7F) and double quotes from a
// wide text in place; answers its new length.
size_t Pjl_StripUnsafeWide(WCHAR* text, size_t length);
// The same for 8-bit text.
size_t Pjl_StripUnsafeBytes(CHAR* text, size_t length);
