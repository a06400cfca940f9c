/*
 * Sorts a custom paper size into a class by the limits in the configuration record, and sets that
 * record's printable width from the machine chosen among the device options. The two entry points
 * are independent of each other; the first only reads the record, the second writes one field of
 * it. Both treat missing input as an ordinary case and report nothing.
 */
#include "render/device/host_copies.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/section_entries.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "render/device/printer_info.h"

namespace {

// Both ends belong to the range; a negative v is below any minimum.
bool Inside(LONG v, uint16_t minimum, uint16_t maximum) {
  return v >= minimum && v <= maximum;
}

// "ABC" equals "abcdef" here, and an empty string equals anything. Only ASCII letters are folded.
bool EqualsOverShorter(const char* a, const char* b) {
  size_t n = std::min(std::strlen(a), std::strlen(b));
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

int Rdr_ClassifyUserPaperSize(const Cfg_DeviceConfig* c, LONG width, LONG length) {
  if (!c) return RDR_USER_PAPER_NONE;
  uint16_t w0 =
      std::min({c->UserPaperWidthMin, c->UserLongLengthPaperWidthMin, c->UserLargePaperWidthMin});
  uint16_t w1 =
      std::max({c->UserPaperWidthMax, c->UserLongLengthPaperWidthMax, c->UserLargePaperWidthMax});
  uint16_t l0 = std::min(
      {c->UserPaperLengthMin, c->UserLongLengthPaperLengthMin, c->UserLargePaperLengthMin});
  uint16_t l1 = std::max(
      {c->UserPaperLengthMax, c->UserLongLengthPaperLengthMax, c->UserLargePaperLengthMax});
  // An early exit only: a size inside one of the three ranges is also inside these overall limits.
  // A size inside them may still fit no range and end as RDR_USER_PAPER_NONE.
  if (!Inside(width, w0, w1) || !Inside(length, l0, l1)) return RDR_USER_PAPER_NONE;
  bool plain = Inside(width, c->UserPaperWidthMin, c->UserPaperWidthMax) &&
               Inside(length, c->UserPaperLengthMin, c->UserPaperLengthMax);
  bool longer = c->UseLongLengthPaper &&
                Inside(width, c->UserLongLengthPaperWidthMin, c->UserLongLengthPaperWidthMax) &&
                Inside(length, c->UserLongLengthPaperLengthMin, c->UserLongLengthPaperLengthMax);
  bool large = c->UseLargeCustomPaper &&
               Inside(width, c->UserLargePaperWidthMin, c->UserLargePaperWidthMax) &&
               Inside(length, c->UserLargePaperLengthMin, c->UserLargePaperLengthMax);
  // When ranges overlap, long wins over plain and plain over large: a size in both plain and large
  // is plain.
  if (large && !plain) return longer ? RDR_USER_PAPER_LONG : RDR_USER_PAPER_LARGE;
  if (longer) return RDR_USER_PAPER_LONG;
  return plain ? RDR_USER_PAPER_PLAIN : RDR_USER_PAPER_NONE;
}

void Rdr_ApplyPrintableWidth(Cfg_DeviceConfig* config, const DMode_DeviceOptionBlock* block,
                             const Cfg_DeviceOptionRow* list) {
  if (!config || !block || !list || !config->MachineInfo) return;
  const Cfg_TextRow* value = nullptr;
  for (DWORD position = 0; list[position].Keyword[0]; ++position) {
    if (!Kpd_KeywordEquals(list[position].Keyword, "OpMachine")) continue;
    // The block keeps a chosen value for the first options only.
    if (position >= DMODE_DEVICE_OPTIONS_MAX || !list[position].Values) return;
    // An option's place in list is also its index in nOptionValue, so the list order must match
    // the block.
    DWORD chosen = block->nOptionValue[position];
    const Cfg_TextRow* values = list[position].Values;
    // Walks to the end row instead of indexing directly, so a chosen number past the last value
    // leaves value null and changes nothing.
    for (DWORD i = 0; values[i].Head.Keyword[0]; ++i)
      if (i == chosen) value = &values[i];
    break;
  }
  if (!value) return;
  for (uint32_t m = 0; m < config->MachineInfoCount; ++m) {
    const Cfg_MachineInfoRow& row = config->MachineInfo[m];
    // The end row has no name; over the shorter length it would match anything.
    if (!row.Name[0] || !EqualsOverShorter(row.Name, value->Head.Keyword)) continue;
    for (uint32_t i = 0; row.Items && i < row.ItemCount && row.Items[i].Key[0]; ++i) {
      // Compares the first 14 characters, the length of "PrintableWidth", so a key with a suffix
      // matches too; the 15th byte stays zero and ends the string.
      char head[15] = {};
      std::memcpy(head, row.Items[i].Key, 14);
      if (!Kpd_KeywordEquals(head, "PrintableWidth")) continue;
      config->PrintableWidth = Kpd_ParseInt(row.Items[i].Value);
      return;
    }
    // Only the first matching row counts; later ones are not tried even if this one lacks the
    // item.
    return;
  }
}
