// Formatting of texts that come from data (model files, relabelled
// control texts) and may therefore hold anything: the text is never handed
// to printf. Only the conversions the caller expects are filled, in order;
// every other "%" sequence is copied as it stands.
#pragma once

#include <initializer_list>

#include "platform/win_types.h"

// One argument the caller supplies: an integer for %d, %u, %x or %X, a
// text for %s.
struct Ui_FormatArg {
  enum Kind { Integer, Text } kind;
  long long integer;
  LPCWSTR text;
  static Ui_FormatArg Int(long long value) { return {Integer, value, nullptr}; }
  static Ui_FormatArg Str(LPCWSTR value) { return {Text, 0, value}; }
};

// Writes format into destination (chars characters with its NUL, cut when
// longer), filling the arguments in order: a conversion is filled only when
// the next argument is of its kind ("%d", "%u", "%x", "%X" take an integer,
// "%s" a text; no flags, widths or lengths); "%%" gives "%". Any other "%"
// sequence, and every conversion once the arguments run out or do not
// match, is copied literally. The characters written without the NUL.
int Ui_SafeFormat(LPWSTR destination, int chars, LPCWSTR format,
                  std::initializer_list<Ui_FormatArg> args);
