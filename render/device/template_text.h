// Numbers and vendor-unique items in the texts of the model's templates and
// lists: the BeginPage template entries, the phase settings' values and the
// page ranges of the per-page list. Nothing here writes.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

// Digits are the low four bits of each character; a character above 9 counts
// as a position but adds nothing. Positions past the tenth from the right
// are ignored. Null or empty: 0.
LONG Rdr_DecimalToInt(LPCSTR text);
// 0 when the text up to its end or first comma is digits only (or empty, or
// null); 1 otherwise.
int Rdr_IsNonNumericText(LPCSTR text);
// 1 for a text longer than three characters that begins with "VDU/".
int Rdr_IsVendorUniqueText(LPCSTR text);
// Leading spaces, one sign, decimal digits. Null: 0.
LONG Rdr_WideDecimalToInt(LPCWSTR text);

// One "type_value/" item of a vendor-unique text: a type code of up to three
// digits and a value of up to 31 characters.
#define RDR_VDU_TYPE_MAX 3
#define RDR_VDU_VALUE_MAX 31
struct Rdr_VendorItem {
  LONG Type;  // the decimal type code: 0xC2 uint32, 0xC8 ubyte array, 0xF8 attribute
  CHAR Value[RDR_VDU_VALUE_MAX + 1];
  size_t ValueLength;
};
// Reads the next whole item at *cursor (the text after "VDU/" to begin
// with) and moves the cursor past it. Items too long for their buffers are
// skipped whole. FALSE when no complete item is left.
BOOL Rdr_NextVendorItem(LPCSTR* cursor, Rdr_VendorItem* item);
