/*
 * Helpers for wide texts: conversion to UTF-8, copying, joining, splitting, file name checks, line
 * breaks and a test for INI keys. They share no state and can be called in any order. Ui_DupString
 * and Ui_ConcatStringFree return LocalAlloc blocks that the caller must release with LocalFree.
 * Functions with a capacity write to the caller's buffer and cut off what does not fit, terminator
 * included in the count.
 */
#include "uiproc/framework/text_utils.h"

#include <cstring>
#include <initializer_list>

#include "platform/win_base.h"
#include "platform/win_profile.h"

namespace {
constexpr UINT kWesternCodePage = 1252;
constexpr int kAnsiNameBytes = 260;

int WideLength(const WCHAR* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

// Bytes of count characters of text in the ANSI code page; -1 when they do
// not convert or are longer than a path.
int AnsiBytes(const WCHAR* text, int count) {
  // WideCharToMultiByte fails on a count of 0, so an empty part is answered here.
  if (count == 0) return 0;
  CHAR buffer[kAnsiNameBytes];
  int bytes = WideCharToMultiByte(CP_ACP, 0, text, count, buffer, sizeof buffer, nullptr, nullptr);
  return bytes > 0 ? bytes : -1;
}
}  // namespace

int Ui_Cp1252ToUtf8(const CHAR* source, int length, CHAR* destination, int capacity) {
  if (!source || !destination || capacity <= 0 || length < 0) return 0;
  if (length == 0) return 1;
  int chars = MultiByteToWideChar(kWesternCodePage, 0, source, length, nullptr, 0);
  if (chars <= 0) return 1;
  auto* wide = static_cast<WCHAR*>(LocalAlloc(LPTR, (chars + 1) * sizeof(WCHAR)));
  if (!wide) return 0;
  MultiByteToWideChar(kWesternCodePage, 0, source, length, wide, chars);
  // Convert whole characters only, as many as fit in capacity - 1 bytes.
  int written = 0;
  // Going character by character keeps a cut from splitting a UTF-8 sequence. With capacity 4, the
  // bytes 0x61 0xE9 0x80 need 1, 2 and 3 bytes; the third would exceed 3, so the first two are
  // kept and the result is still 1.
  for (int i = 0; i < chars;) {
    int step = (wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < chars) ? 2 : 1;
    CHAR bytes[8];
    int n = WideCharToMultiByte(CP_UTF8, 0, wide + i, step, bytes, sizeof bytes, nullptr, nullptr);
    if (n <= 0) {
      LocalFree(wide);
      return 0;
    }
    if (written + n > capacity - 1) break;
    std::memcpy(destination + written, bytes, n);
    written += n;
    i += step;
  }
  destination[written] = 0;
  LocalFree(wide);
  return 1;
}

WCHAR* Ui_DupString(const WCHAR* text) {
  if (!text) return nullptr;
  int n = WideLength(text);
  // LPTR zeroes the block, which supplies the terminator that the copy leaves out.
  auto* copy = static_cast<WCHAR*>(LocalAlloc(LPTR, (n + 1) * sizeof(WCHAR)));
  if (copy) std::memcpy(copy, text, n * sizeof(WCHAR));
  return copy;
}

WCHAR* Ui_ConcatStringFree(WCHAR* a, const WCHAR* b) {
  if (!a || !b) return nullptr;
  int na = WideLength(a), nb = WideLength(b);
  auto* joined = static_cast<WCHAR*>(LocalAlloc(LPTR, (na + nb + 1) * sizeof(WCHAR)));
  if (joined) {
    std::memcpy(joined, a, na * sizeof(WCHAR));
    std::memcpy(joined + na, b, nb * sizeof(WCHAR));
  }
  // Released even when the allocation failed, so a must not be used afterwards. Only the null
  // check above returns with a still owned by the caller.
  LocalFree(a);
  return joined;
}

void Ui_SplitAtComma(const WCHAR* text, WCHAR* first, int firstCapacity, WCHAR* second,
                     int secondCapacity) {
  if (first && firstCapacity > 0) first[0] = 0;
  if (second && secondCapacity > 0) second[0] = 0;
  if (!text) return;
  int comma = 0;
  while (text[comma] && text[comma] != u',') ++comma;
  // Without a comma both parts stay empty; the text is not taken as the first part. "ab,cd,e"
  // splits into "ab" and "cd,e".
  if (!text[comma]) return;
  if (first && firstCapacity > 0) {
    int n = comma < firstCapacity - 1 ? comma : firstCapacity - 1;
    std::memcpy(first, text, n * sizeof(WCHAR));
    first[n] = 0;
  }
  if (second && secondCapacity > 0) {
    const WCHAR* rest = text + comma + 1;
    int n = 0;
    for (; n < secondCapacity - 1 && rest[n]; ++n) second[n] = rest[n];
    second[n] = 0;
  }
}

BOOL Ui_IsValid83FileName(const WCHAR* name) {
  if (!name || !name[0]) return FALSE;
  // Characters are checked on the wide text, so that a trail byte of a
  // double-byte character is never taken for one of them.
  static const char16_t kRefused[] = u"\"*+,/:;<=>?[\\]|";
  int point = -1, n = 0;
  for (; name[n]; ++n) {
    for (const char16_t* c = kRefused; *c; ++c)
      if (name[n] == *c) return FALSE;
    if (name[n] == u'.') {
      if (point >= 0) return FALSE;
      point = n;
    }
    if (n >= kAnsiNameBytes) return FALSE;
  }
  if (point < 0) return FALSE;
  // The 8 and 3 limits count ANSI bytes, so five double-byte characters are already too long for
  // the base. An empty part (0) and a failed conversion (-1) both fall outside the ranges.
  int base = AnsiBytes(name, point);
  int extension = AnsiBytes(name + point + 1, n - point - 1);
  return base >= 1 && base <= 8 && extension >= 1 && extension <= 3;
}

void UiKit_ExpandLineBreaks(WCHAR* text) {
  if (!text) return;
  for (; text[0]; ++text) {
    if (text[0] == u'\\' && text[1] == u'n') {
      text[0] = u' ';
      text[1] = u'\n';
      // Together with the loop's own step this passes the whole pair.
      ++text;
    }
  }
}

void UiKit_AppendLine(WCHAR* buffer, int capacity, const WCHAR* text) {
  if (!buffer || !text || capacity <= 0) return;
  int used = 0;
  while (used < capacity - 1 && buffer[used]) ++used;
  // The break goes only between lines, so the first text gets none before it.
  if (used > 0) {
    for (WCHAR c : {u'\r', u'\n'})
      if (used < capacity - 1) buffer[used++] = c;
  }
  for (; *text && used < capacity - 1; ++text) buffer[used++] = *text;
  buffer[used] = 0;
}

BOOL Ui_IniKeyExists(const WCHAR* section, const WCHAR* key, const WCHAR* file) {
  constexpr DWORD kValueChars = 260;
  static const WCHAR kFirst[] = u"Default01";
  static const WCHAR kSecond[] = u"Default02";
  // Without a section or key the reads would list names instead.
  if (!section || !key || !file) return FALSE;
  WCHAR value[kValueChars] = {};
  // A missing key returns each default in turn. A key whose value really is "Default01" matches
  // the first read but not the second, so it is still found; an empty value counts as present too.
  GetPrivateProfileStringW(section, key, kFirst, value, kValueChars, file);
  if (lstrcmpW(value, kFirst) != 0) return TRUE;
  GetPrivateProfileStringW(section, key, kSecond, value, kValueChars, file);
  return lstrcmpW(value, kSecond) != 0;
}
