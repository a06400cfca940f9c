// The settings text: the text form in which the driver exports and imports
// settings files, keeps the settings of Easy Set presets and installs preset
// files. A text is a list of named sections, each a list of lines; every
// line read is kept (comments, blank lines, keys no reader asks for, blanks
// around keys and values) in its order, so that a text read and written back
// differs only in the values that were set.
//
// Files are UTF-8 with a byte-order mark and CR LF line ends; preset blobs
// hold the same text as UTF-16 without a mark. Files come from outside (users
// trade them), so loading is bounded and refuses what this driver never
// writes: see SetFile_ParseFileBytes.
//
// Every operation that fails returns false (or null) with the reason as the
// thread's last error: ERROR_INVALID_PARAMETER for a missing or empty
// argument, else the error of the step that failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/win_types.h"

// Limits of the line records: longer names, keys and values are cut in the
// record (the line's text stays whole and is written back whole).
#define SETFILE_SECTION_NAME_CHARS 255
#define SETFILE_KEY_CHARS 1023
#define SETFILE_VALUE_CHARS 1023
// Raw values that the typed getters read: a string into a buffer of 1,024
// characters, an integer's digits into one of 64.
#define SETFILE_STRING_BUFFER_CHARS 1024
#define SETFILE_INT_BUFFER_CHARS 64

// Bounds on outside input. The largest text the driver writes (every list
// of a settings file full) stays far below both.
#define SETFILE_MAX_FILE_BYTES (16u * 1024u * 1024u)
#define SETFILE_MAX_LINES 400000u

// Kinds of line.
#define SETFILE_LINE_COMMENT 0
#define SETFILE_LINE_KEY 1
#define SETFILE_LINE_BLANK 2

struct SetFile_Line {
  // The whole line as read (without its CR LF), or key "=" value as set.
  std::u16string text;
  int32_t kind = SETFILE_LINE_BLANK;
  // Key and raw value (quotes and escapes included) of key and blank lines.
  std::u16string key;
  std::u16string value;
  SetFile_Line* previous = nullptr;
  SetFile_Line* next = nullptr;
};

struct SetFile_Section {
  // The text between "[" and "]"; empty for the lines before the first
  // section header.
  std::u16string name;
  SetFile_Line* firstLine = nullptr;
  SetFile_Line* lastLine = nullptr;
  SetFile_Section* previous = nullptr;
  SetFile_Section* next = nullptr;
  // The first key line of each key (later lines of the same key are kept
  // but never read or set), so that lookups stay fast in long sections.
  std::unordered_map<std::u16string_view, SetFile_Line*> keyLines;
};

struct SetFile_Text {
  SetFile_Section* firstSection = nullptr;
  SetFile_Section* lastSection = nullptr;
  // The first section of each name.
  std::unordered_map<std::u16string_view, SetFile_Section*> sections;
  size_t lineCount = 0;
};

// The result of a section function, which moves every key even after one
// failed: false with the error of the last key that failed.
struct SetFile_Outcome {
  bool failed = false;
  DWORD error = 0;
  // Notes the result of one key's setter or getter.
  void Note(BOOL ok);
  // TRUE when no key failed; else FALSE with the last failure as the last
  // error.
  BOOL Finish() const;
};

// ---- life ----

// A new empty text, or null when memory is exhausted.
SetFile_Text* SetFile_Create(void);
// Frees every line, section and the text; null is allowed.
void SetFile_Free(SetFile_Text* text);

// ---- reading and writing whole texts ----

// Parses count UTF-16 characters. A line ends at a CR immediately followed
// by LF; a lone CR or LF belongs to its line; text after the last CR LF is
// a last line when it is not empty. Null for a null pointer or a count of 0
// (ERROR_INVALID_PARAMETER), for more than SETFILE_MAX_LINES lines
// (ERROR_FILE_TOO_LARGE) or when memory runs out.
SetFile_Text* SetFile_ParseText(LPCWSTR chars, size_t count);
// SetFile_ParseText on bytes / 2 characters: a preset blob's text.
SetFile_Text* SetFile_ParseBuffer(const void* chars, size_t bytes);
// The bytes of a settings file into a text. A leading byte-order mark
// EF BB BF is skipped (a file without it is read as UTF-8 all the same).
// Refused, with nothing built: more than SETFILE_MAX_FILE_BYTES
// (ERROR_FILE_TOO_LARGE); nothing after the mark or a NUL byte
// (ERROR_INVALID_DATA); bytes that are not UTF-8
// (ERROR_NO_UNICODE_TRANSLATION); content that does not end with CR LF, as
// every file the driver writes does: a file cut short, or one whose line
// ends were changed (ERROR_HANDLE_EOF).
SetFile_Text* SetFile_ParseFileBytes(const BYTE* bytes, size_t size);
// Reads a file that came from outside whole, once, into bytes (whose
// storage is reused): only a regular file of at most SETFILE_MAX_FILE_BYTES
// is read. FALSE with the reason as the last error: the file does not open,
// is a device or a pipe (ERROR_BAD_FILE_TYPE), is larger
// (ERROR_FILE_TOO_LARGE) or a read fails or ends early (ERROR_HANDLE_EOF).
// Every import reads its file with it and works from that one copy: a file
// changed while an import runs cannot give it two different texts.
BOOL SetFile_ReadFileBytes(LPCWSTR path, std::vector<BYTE>* bytes);
// Reads a settings file whole (SetFile_ReadFileBytes) and parses it as
// SetFile_ParseFileBytes does.
SetFile_Text* SetFile_Load(LPCWSTR path);

// The whole text as UTF-16 with CR LF line ends, no byte-order mark and no
// terminating zero, in a new zero-filled block that the caller frees with
// LocalFree; its size in bytes in *sizeBytes when given. A blank line is
// put between two sections where the first ends with a key line.
void* SetFile_Serialize(const SetFile_Text* text, DWORD* sizeBytes);
// Writes the text as UTF-8 with a byte-order mark. The bytes go to a new
// file beside path, which then replaces path in one step: when any step
// fails, path is left as it was and the new file is removed. The new file
// has a name no one can guess, is created exclusively (never through a
// link someone put there) and is readable by its owner only, as the file
// that replaces path stays: settings files carry secrets. Only a new file
// or an existing regular file is written: a device, a pipe, a link or a
// folder at path is refused (ERROR_BAD_FILE_TYPE) and left alone. A text
// that serialises to nothing is refused (ERROR_INVALID_PARAMETER).
BOOL SetFile_Save(const SetFile_Text* text, LPCWSTR path);

// ---- lookups ----

// Whether the section exists and its first key line with that key has a
// non-empty value. Names compare exactly (case-sensitive).
BOOL SetFile_HasValue(const SetFile_Text* text, LPCWSTR section, LPCWSTR key);
// Whether a section of that name exists (compared exactly).
BOOL SetFile_HasSection(const SetFile_Text* text, LPCWSTR section);
// The raw value (cut to capacity - 1 characters) into the zero-filled
// destination, or defaultValue (null: "") when the key is missing or empty.
BOOL SetFile_GetRawValue(const SetFile_Text* text, LPCWSTR section, LPCWSTR key,
                         LPCWSTR defaultValue, LPWSTR destination, DWORD capacity);

// ---- setters ----

// Puts the line key "=" value in the section: in place of its first key
// line with that key, else at the section's end; a missing section is
// appended to the text first. Section, key and value must be non-empty.
BOOL SetFile_SetValue(SetFile_Text* text, LPCWSTR section, LPCWSTR key, LPCWSTR value);
// The value in decimal, without quotes.
BOOL SetFile_SetInt(SetFile_Text* text, LPCWSTR section, LPCWSTR key, int32_t value);
// The string in double quotes with LF, CR, '"', '\'' and '\\' escaped by a
// backslash; an empty string is written as "".
BOOL SetFile_SetString(SetFile_Text* text, LPCWSTR section, LPCWSTR key, LPCWSTR value);
// A string of the system ANSI code page, converted, then as SetFile_SetString.
BOOL SetFile_SetAnsiString(SetFile_Text* text, LPCWSTR section, LPCWSTR key, LPCSTR value);

// ---- typed getters ----

// The value's leading decimal number (blanks skipped, optional sign, digits
// up to the first other character), saturated to 32 bits; 0 when the key is
// missing, empty or has no digits. The caller narrows it to its field.
BOOL SetFile_GetInt(const SetFile_Text* text, LPCWSTR section, LPCWSTR key, int32_t* value);
// The value's leading decimal number as SetFile_GetInt reads it, but only
// when it lies within [minimum, maximum] (at most the 32-bit signed and
// unsigned ranges together): a number past the range, however many digits
// it has, is refused with ERROR_INVALID_DATA and *value left as it was.
// A number above INT32_MAX comes back with its 32 bits as they are.
BOOL SetFile_GetIntInRange(const SetFile_Text* text, LPCWSTR section, LPCWSTR key, int64_t minimum,
                           int64_t maximum, int32_t* value);
// A non-empty value unquoted and unescaped into the zero-filled destination,
// cut to capacity - 1 characters and terminated. A missing or empty value
// leaves the destination untouched.
BOOL SetFile_GetString(const SetFile_Text* text, LPCWSTR section, LPCWSTR key, LPWSTR destination,
                       DWORD capacity);
// SetFile_GetString into a buffer that starts empty, converted to the system
// ANSI code page into the zero-filled destination; a missing or empty value
// gives an empty destination. False, destination untouched, when the
// converted text and its terminator do not fit in capacity bytes.
BOOL SetFile_GetAnsiString(const SetFile_Text* text, LPCWSTR section, LPCWSTR key,
                           LPSTR destination, DWORD capacity);
