// The driver's own small INI reader: the lines of one text file, read whole
// and converted from a given code page, and the value of a key in a
// section. The personal-information import reads the user password with
// it, so that the password's bytes are converted by the code page the
// deployment tool wrote them in (the system's profile reader would use the
// file's own encoding).
//
// Files come from outside (deployment tools and administrators write
// them): loading is bounded by SETFILE_INI_MAX_BYTES and
// SETFILE_INI_MAX_LINES, and every lookup stays inside its destination.
// The lines the reader holds are wiped when it lets them go, since a file
// may hold passwords in clear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win_types.h"

// Bounds on a file the reader takes: far above any INI a deployment tool
// writes; the bytes are those every import of a file takes.
#define SETFILE_INI_MAX_BYTES (16u * 1024u * 1024u)
#define SETFILE_INI_MAX_LINES 65536u

class SetFile_IniReader {
 public:
  SetFile_IniReader() = default;
  SetFile_IniReader(const SetFile_IniReader&) = delete;
  SetFile_IniReader& operator=(const SetFile_IniReader&) = delete;
  ~SetFile_IniReader() { Clear(); }

  // Reads the file whole (sharing reads) and converts it from codePage into
  // lines: each CR followed by LF ends a line (the line holds neither); the
  // text after the last CR LF is the last line. Blank and comment lines are
  // kept. TRUE when the whole file was read and converted (an empty file
  // gives no lines and TRUE); FALSE, with no lines and the reason as the
  // last error, when the file does not open, its size cannot be read or is
  // past the bound (ERROR_FILE_TOO_LARGE), a read fails or ends early
  // (ERROR_HANDLE_EOF), the conversion fails, there are too many lines
  // (ERROR_FILE_TOO_LARGE) or memory runs out.
  BOOL Load(LPCWSTR path, UINT codePage);
  // The same on bytes already in memory.
  BOOL LoadBytes(const BYTE* bytes, size_t size, UINT codePage);

  // The value of key in section, names compared without regard to case:
  // found in the first header line of that section, among the key lines
  // right behind it (a comment, a blank line, any other line that is not a
  // key line, or the next section header ends the search). The value (cut
  // to capacity - 1 characters and terminated) goes to destination, or
  // defaultValue (null: empty) when the section exists but the key was not
  // found. Answers the length of the text put there. When the section does
  // not exist, or an argument is missing or capacity is 0, destination is
  // not touched and 0 is answered.
  DWORD GetValue(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR destination,
                 DWORD capacity) const;

  size_t LineCount() const { return lines_.size(); }
  const std::u16string& Line(size_t i) const { return lines_[i]; }

  // Wipes and drops the lines.
  void Clear();

  // ---- line tests (blanks are spaces and tabs) ----

  // After leading blanks the line begins with "[" and holds a "]"; the name
  // runs to the first "]". With a name given, the names must be equal
  // without regard to case; without one, any non-empty name matches.
  static bool IsSectionHeader(std::u16string_view line, LPCWSTR name);
  // The first non-blank character is ";".
  static bool IsComment(std::u16string_view line);
  // After leading blanks the key runs to the first "=" and loses trailing
  // blanks; the value starts behind the blanks after "=" and loses trailing
  // blanks; a value of at least two characters that begins and ends with a
  // double quote loses both. False (key and value untouched) for a line
  // without "=". Either out pointer may be null.
  static bool ParseKeyLine(std::u16string_view line, std::u16string_view* key,
                           std::u16string_view* value);

 private:
  std::vector<std::u16string> lines_;
};
