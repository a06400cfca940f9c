// Key tables of the list and store sections: each row ties a key to a field
// of a fixed-layout row (a per-page row, a watermark, a tray row...) by its
// type, width and offset, so that one mover writes and reads every section.
// Row keys are built as prefix + row number + suffix ("WMInfo" 3 ".szKey");
// a plain key is the prefix and suffix alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/win_types.h"
#include "uiproc/easyset/settings_text.h"

// How a field is written: numbers of the given sign and width in decimal,
// W UTF-16 text of `size` units and A 8-bit text (system ANSI code page) of
// `size` bytes, both with their terminator.
enum class SetFile_FieldKind : uint8_t { U1, S2, U2, S4, W, A };

struct SetFile_Field {
  const char16_t* prefix;
  const char16_t* suffix;
  SetFile_FieldKind kind;
  uint16_t size;    // units of a W, bytes of an A field; 0 for numbers
  uint16_t offset;  // within the row
};

// Bytes the field takes in its row.
constexpr size_t SetFile_FieldBytes(const SetFile_Field& f) {
  switch (f.kind) {
    case SetFile_FieldKind::U1:
      return 1;
    case SetFile_FieldKind::S2:
    case SetFile_FieldKind::U2:
      return 2;
    case SetFile_FieldKind::S4:
      return 4;
    case SetFile_FieldKind::W:
      return f.size * 2u;
    case SetFile_FieldKind::A:
      return f.size;
  }
  return 0;
}

// Compile-time proof that a row names the field of the layout it says:
// same offset, same width.
template <size_t Offset, size_t MemberOffset>
constexpr uint16_t SetFile_At() {
  static_assert(Offset == MemberOffset, "key offset differs from the record layout");
  return Offset;
}
template <SetFile_FieldKind K, size_t Size, size_t MemberBytes>
constexpr uint16_t SetFile_Width() {
  static_assert(SetFile_FieldBytes(SetFile_Field{nullptr, nullptr, K, Size, 0}) == MemberBytes,
                "key width differs from the record layout");
  return Size;
}
// SETFILE_FIELD(u"ISPerPage", u".nStaple", S2, 0, Pop_PerPageRow, nStaple, 78)
#define SETFILE_FIELD(prefix, suffix, kind, size, Type, member, offset)                       \
  SetFile_Field {                                                                             \
    prefix, suffix, SetFile_FieldKind::kind,                                                  \
        SetFile_Width<SetFile_FieldKind::kind, size, sizeof(std::declval<Type&>().member)>(), \
        SetFile_At<offset, offsetof(Type, member)>()                                          \
  }

// The key of row n (n > 0), or the plain key (n == 0).
std::u16string SetFile_FieldKey(const SetFile_Field& field, int n);

// Writes the field of row n from the row's bytes (direction SETFILE_WRITE),
// or reads it into them when the text holds a non-empty value (direction
// SETFILE_READ): a number outside its field's range or a text that cannot
// be converted fails the key and leaves the field as it was. Failures are
// noted in the outcome; true when the text held the key (read) or the key
// was written.
bool SetFile_MoveField(SetFile_Text* text, LPCWSTR section, const SetFile_Field& field, int n,
                       BYTE* row, int direction, SetFile_Outcome* outcome);
// Every field of the table for row n.
void SetFile_MoveFields(SetFile_Text* text, LPCWSTR section, const SetFile_Field* fields,
                        size_t count, int n, BYTE* row, int direction, SetFile_Outcome* outcome);

// A count key: written from *count; read, when the text holds it, into
// *count as a signed 32-bit number. True when the text held it (read).
bool SetFile_MoveCount(SetFile_Text* text, LPCWSTR section, LPCWSTR key, int32_t* count,
                       int direction, SetFile_Outcome* outcome);
