/*
 * Moves single values between a settings text and the raw bytes of a row, guided by a table entry
 * that gives the key, type, width and offset. Writing turns the bytes into a number or a
 * terminated string and stores it under the key. Reading goes through a local value first and
 * touches the row only after the conversion succeeded. Failures collect in the caller's outcome,
 * while the returned bool tells about the key, so an absent key is not an error.
 */
#include "uiproc/easyset/section_fields.h"

#include <cstring>

#include "uiproc/easyset/settings_header.h"

namespace {

struct Range {
  int64_t minimum;
  int64_t maximum;
};

// These limits keep the narrowing in StoreNumber from losing bits: 65536 for a U2 field would be
// stored as 0, so it has to be refused before that.
Range RangeOf(SetFile_FieldKind kind) {
  switch (kind) {
    case SetFile_FieldKind::U1:
      return {0, 0xFF};
    case SetFile_FieldKind::S2:
      return {INT16_MIN, INT16_MAX};
    case SetFile_FieldKind::U2:
      return {0, 0xFFFF};
    default:
      return {INT32_MIN, INT32_MAX};
  }
}

// The bytes are copied out because a field's address need not be aligned. The kind decides the
// sign: the bytes FF FF give -1 as S2 and 65535 as U2.
int32_t ReadNumber(const BYTE* field, SetFile_FieldKind kind) {
  switch (kind) {
    case SetFile_FieldKind::U1:
      return field[0];
    case SetFile_FieldKind::S2: {
      int16_t v;
      std::memcpy(&v, field, sizeof v);
      return v;
    }
    case SetFile_FieldKind::U2: {
      uint16_t v;
      std::memcpy(&v, field, sizeof v);
      return v;
    }
    default: {
      int32_t v;
      std::memcpy(&v, field, sizeof v);
      return v;
    }
  }
}

// The value must already lie within RangeOf(kind). One cast serves both 16-bit kinds: -2 becomes
// 65534, stored as FE FF, which ReadNumber returns as -2 for S2.
void StoreNumber(BYTE* field, SetFile_FieldKind kind, int32_t value) {
  switch (kind) {
    case SetFile_FieldKind::U1:
      field[0] = static_cast<BYTE>(value);
      break;
    case SetFile_FieldKind::S2:
    case SetFile_FieldKind::U2: {
      const auto v = static_cast<uint16_t>(value);
      std::memcpy(field, &v, sizeof v);
      break;
    }
    default:
      std::memcpy(field, &value, sizeof value);
      break;
  }
}

}  // namespace

// The row number has no leading zeros: prefix "ISPerPage", row 10 and suffix ".nStaple" give
// "ISPerPage10.nStaple".
std::u16string SetFile_FieldKey(const SetFile_Field& field, int n) {
  std::u16string key = field.prefix;
  if (n > 0) {
    for (char c : std::to_string(n)) key += static_cast<char16_t>(c);
  }
  key += field.suffix;
  return key;
}

bool SetFile_MoveField(SetFile_Text* text, LPCWSTR section, const SetFile_Field& field, int n,
                       BYTE* row, int direction, SetFile_Outcome* outcome) {
  const std::u16string key = SetFile_FieldKey(field, n);
  BYTE* at = row + field.offset;
  if (direction == SETFILE_WRITE) {
    switch (field.kind) {
      case SetFile_FieldKind::W: {
        WCHAR value[SETFILE_STRING_BUFFER_CHARS] = {};
        // The field's size must be at least 1 and at most the buffer's length. The last unit is
        // forced to 0, so a 32-unit field writes at most 31 characters even if the row's text has
        // no terminator.
        std::memcpy(value, at, field.size * sizeof(WCHAR));
        value[field.size - 1] = 0;
        outcome->Note(SetFile_SetString(text, section, key.c_str(), value));
        break;
      }
      case SetFile_FieldKind::A: {
        CHAR value[SETFILE_STRING_BUFFER_CHARS] = {};
        std::memcpy(value, at, field.size);
        value[field.size - 1] = 0;
        outcome->Note(SetFile_SetAnsiString(text, section, key.c_str(), value));
        break;
      }
      default:
        outcome->Note(SetFile_SetInt(text, section, key.c_str(), ReadNumber(at, field.kind)));
        break;
    }
    return true;
  }
  // Leaves without a note in the outcome: the field keeps its value and the section does not fail.
  if (!SetFile_HasValue(text, section, key.c_str())) return false;
  BOOL ok = FALSE;
  switch (field.kind) {
    case SetFile_FieldKind::W: {
      WCHAR value[SETFILE_STRING_BUFFER_CHARS] = {};
      ok = SetFile_GetString(text, section, key.c_str(), value, field.size);
      if (ok) std::memcpy(at, value, field.size * sizeof(WCHAR));
      break;
    }
    case SetFile_FieldKind::A: {
      CHAR value[SETFILE_STRING_BUFFER_CHARS] = {};
      ok = SetFile_GetAnsiString(text, section, key.c_str(), value, field.size);
      if (ok) std::memcpy(at, value, field.size);
      break;
    }
    default: {
      const Range range = RangeOf(field.kind);
      int32_t value = 0;
      ok = SetFile_GetIntInRange(text, section, key.c_str(), range.minimum, range.maximum, &value);
      if (ok) StoreNumber(at, field.kind, value);
      break;
    }
  }
  // From here on the key was present, so the answer is true even when its value was refused; only
  // the outcome shows that failure.
  outcome->Note(ok);
  return true;
}

void SetFile_MoveFields(SetFile_Text* text, LPCWSTR section, const SetFile_Field* fields,
                        size_t count, int n, BYTE* row, int direction, SetFile_Outcome* outcome) {
  // The bool of each field is dropped, so a caller that must know whether a row exists has to test
  // a key itself.
  for (size_t i = 0; i < count; ++i)
    SetFile_MoveField(text, section, fields[i], n, row, direction, outcome);
}

bool SetFile_MoveCount(SetFile_Text* text, LPCWSTR section, LPCWSTR key, int32_t* count,
                       int direction, SetFile_Outcome* outcome) {
  if (direction == SETFILE_WRITE) {
    outcome->Note(SetFile_SetInt(text, section, key, *count));
    return true;
  }
  if (!SetFile_HasValue(text, section, key)) return false;
  int32_t value = 0;
  const BOOL ok = SetFile_GetIntInRange(text, section, key, INT32_MIN, INT32_MAX, &value);
  outcome->Note(ok);
  // Unlike SetFile_MoveField, a value that is present but unreadable also answers false. Any
  // 32-bit number is accepted, negative ones included, so limiting the count is left to the
  // caller.
  if (ok) *count = value;
  return ok != FALSE;
}
