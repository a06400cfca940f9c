// Initialisation files: the profile-string reader.
#pragma once

#include "platform/win_types.h"

// The largest initialisation file that is read: a larger one, and anything
// at the name that is not a regular file (a pipe, a device, a folder), is
// read as a missing file and never rewritten.
#define PLAT_PROFILE_MAX_BYTES (16u * 1024u * 1024u)

// Reads key of section from an initialisation file ("[section]" lines,
// "key=value" lines; names without regard to case, blanks around names and
// values and one pair of quotes around a value dropped; ";" starts a
// comment line). A file name without a folder is looked for in the Windows
// folder. Text is UTF-16 with its byte-order mark, UTF-8 with its mark, or
// the ANSI code page. A missing file, section or key copies the default
// (NULL: empty; trailing blanks dropped). A NULL section lists the section
// names, a NULL key the keys of the section, each terminated, the list
// ending with a second NUL. Answers the characters copied without the
// terminator; a value cut to fit answers size - 1, a cut list size - 2.
PLATAPI DWORD WINAPI GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue,
                                              LPWSTR returned, DWORD size, LPCWSTR fileName);
// Sets key of section to value, adding the section (at the end) or the key
// (after the section's last key) when missing; a NULL value removes the
// key, a NULL key the whole section. Every other line, and the file's
// encoding, stay as they were; a new file is UTF-8 with its byte-order
// mark. The file is replaced whole, so a failed write leaves it as it was:
// the new text goes to a new file of an unguessable name beside it, made
// exclusively (never through a link) with the old file's permission bits
// (owner-only for a new file), and is renamed over it. A file that cannot
// be read, is past the bound, is no regular file or whose text does not
// convert is left as it is and the call fails.
PLATAPI BOOL WINAPI WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value,
                                               LPCWSTR fileName);
// Gives section the lines of a list ("key=value" strings, each terminated,
// the list ending with a second NUL): the first section of that name loses
// every line it held and takes these, or the section is added at the end
// with them. Every other line, and the file's encoding, stay as with
// WritePrivateProfileStringW; one write for a whole section.
PLATAPI BOOL WINAPI WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR lines, LPCWSTR fileName);
// The value of key as a decimal number (optional sign, digits up to the
// first other character; no digits read as 0); defaultValue when the key
// is missing.
PLATAPI UINT WINAPI GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue,
                                          LPCWSTR fileName);

// The reader over a file's bytes that the caller has read itself (once, from
// a file it checked), parsed once for any number of lookups: the same
// encodings, lines and lookups as GetPrivateProfileStringW. Null (the error
// set) when the bytes are more than PLAT_PROFILE_MAX_BYTES or do not
// convert, or memory runs out. The text is wiped when it is freed: such
// files may hold passwords.
struct Plat_ProfileText;
PLATAPI Plat_ProfileText* WINAPI Plat_ParseProfileText(const BYTE* bytes, SIZE_T size);
// GetPrivateProfileStringW's answer for the parsed text (a null text reads
// as an empty file).
PLATAPI DWORD WINAPI Plat_GetProfileTextString(const Plat_ProfileText* text, LPCWSTR section,
                                               LPCWSTR key, LPCWSTR defaultValue, LPWSTR returned,
                                               DWORD size);
PLATAPI void WINAPI Plat_FreeProfileText(Plat_ProfileText* text);
