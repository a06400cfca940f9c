/*
 * Turns the digits of 8-bit and 16-bit template texts into integers and splits vendor-unique text
 * into typed items. The converters wrap at 32 bits instead of reporting overflow.
 * Rdr_NextVendorItem is meant to be called repeatedly with the same cursor until it answers FALSE,
 * and it converts each type code it returns with Rdr_DecimalToInt.
 */
#include "render/device/template_text.h"

#include <cstdint>
#include <cstring>
#include <iterator>

LONG Rdr_DecimalToInt(LPCSTR text) {
  if (text == nullptr) return 0;
  static constexpr uint32_t kPowers[10] = {1,      10,      100,      1000,      10000,
                                           100000, 1000000, 10000000, 100000000, 1000000000};
  size_t length = std::strlen(text);
  uint32_t sum = 0;  // a 32-bit sum: larger texts wrap as the system's integer does
  for (size_t position = 0; position < length && position < std::size(kPowers); ++position) {
    uint32_t digit = static_cast<BYTE>(text[length - 1 - position]) & 0x0Fu;
    // The text "1:5" gives 105: the low four bits of ':' are 10, so it adds nothing but still puts
    // the 1 in the hundreds.
    if (digit <= 9) sum += digit * kPowers[position];
  }
  return static_cast<LONG>(sum);
}

int Rdr_IsNonNumericText(LPCSTR text) {
  if (text == nullptr) return 0;
  for (const char* p = text; *p != 0 && *p != ','; ++p)
    if (*p < '0' || *p > '9') return 1;
  return 0;
}

int Rdr_IsVendorUniqueText(LPCSTR text) {
  return text != nullptr && std::strlen(text) > 3 && std::strncmp(text, "VDU/", 4) == 0 ? 1 : 0;
}

LONG Rdr_WideDecimalToInt(LPCWSTR text) {
  if (text == nullptr) return 0;
  while (*text == u' ') ++text;
  bool negative = false;
  if (*text == u'+' || *text == u'-') negative = *text++ == u'-';
  uint32_t value = 0;  // wraps like a 32-bit integer on overlong input
  for (; *text >= u'0' && *text <= u'9'; ++text)
    value = value * 10u + static_cast<uint32_t>(*text - u'0');
  // The negation is unsigned because "-2147483648" would overflow a signed one.
  return static_cast<LONG>(negative ? 0u - value : value);
}

BOOL Rdr_NextVendorItem(LPCSTR* cursor, Rdr_VendorItem* item) {
  const char* at = *cursor;
  for (;;) {
    const char* underscore = std::strchr(at, '_');
    if (underscore == nullptr) return FALSE;
    const char* slash = std::strchr(underscore + 1, '/');
    if (slash == nullptr) return FALSE;
    const size_t typeLength = static_cast<size_t>(underscore - at);
    const size_t valueLength = static_cast<size_t>(slash - underscore - 1);
    // The cursor moves before the length check, so an oversized item is not met again by the next
    // call.
    at = slash + 1;
    *cursor = at;
    if (typeLength > RDR_VDU_TYPE_MAX || valueLength > RDR_VDU_VALUE_MAX) continue;
    // The spare zero byte ends a three-digit type for the strlen in Rdr_DecimalToInt; "194_2/"
    // gives Type 194 and Value "2".
    char type[RDR_VDU_TYPE_MAX + 1] = {};
    std::memcpy(type, underscore - typeLength, typeLength);
    item->Type = Rdr_DecimalToInt(type);
    std::memset(item->Value, 0, sizeof item->Value);
    std::memcpy(item->Value, underscore + 1, valueLength);
    item->ValueLength = valueLength;
    return TRUE;
  }
}
