// The rule tests of the entry paper selections, read from the document's
// choices in its private settings.
#include "uiproc/constraints/entry_paper_tests.h"

#include <cstdint>
#include <cstring>

#include "common/device_config.h"
#include "common/oemdev.h"
#include "common/page_context.h"
#include "uiproc/framework/loaded_config.h"

namespace {

enum Attribute { kType, kWeight, kPunched };

// All three public tests end here and differ only in the attribute compared. A cover place counts
// only while its own switch is on, so 3020 with bFrontCover off finds no record and leaves out at
// 2, while 3014 depends on no switch.
int SelectionIs(HWND dialog, int comboId, int value, int* out, Attribute attribute) {
  int ignored = 0;
  if (!out) out = &ignored;
  *out = 2;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  OEMDEV* s = Ui_GetPrivateDevMode(Ui_GetPageContext(dialog));
  if (!config || !config->EntryPaperName || !s) return 0;
  OemDev_TrayEntryNameSetInfo& places = s->TrayEntryNameSetInfo;
  const OemDev_EntryName* record = nullptr;
  if (comboId == 3017 && s->bPerfectBinding)
    record = &places.PBTaryEntryName;
  else if (comboId == 3020 && s->bFrontCover)
    record = &places.FCTaryEntryName;
  else if (comboId == 3023 && s->bBackCover)
    record = &places.BCTaryEntryName;
  else if (comboId == 3014)
    record = &places.InTaryEntryName;
  if (!record) return 0;
  // Index 0 stands for no entry paper, so the media fields of such a record are not compared and
  // cannot match by chance.
  if (record->nEntryNameIndex == 0) {
    *out = 1;
    return 0;
  }
  *out = 0;
  switch (attribute) {
    case kType:
      // Only the low 16 bits count on both sides, so a value of 65806 (0x1010E) matches a stored
      // 270.
      return static_cast<int16_t>(record->nValueMediaType) == static_cast<int16_t>(value);
    case kWeight:
      return static_cast<int16_t>(record->nValueMediaWeight) == static_cast<int16_t>(value);
    case kPunched:
      return static_cast<uint8_t>(record->nValueMediaPunch) == static_cast<uint8_t>(value);
  }
  return 0;
}

}  // namespace

BYTE* Pop_FindEntryPaperName(BYTE* rows, int number) {
  if (!rows) return nullptr;
  // The rows must span the whole table, 257 * 372 = 95604 bytes, because no end marker stops the
  // search earlier.
  for (int i = 0; i < POP_ENTRY_PAPER_ROWS; ++i) {
    BYTE* row = rows + static_cast<size_t>(i) * POP_ENTRY_PAPER_ROW_SIZE;
    int16_t n = 0;
    // Copying avoids a misaligned read from the byte buffer. The 16 bits are sign-extended, so a
    // number outside -32768 to 32767 finds no row.
    std::memcpy(&n, row + POP_ENTRY_PAPER_NUMBER, sizeof n);
    if (n == number) return row;
  }
  return nullptr;
}

int Pop_SelectionMediaTypeIs(HWND dialog, int comboId, int value, int* out) {
  return SelectionIs(dialog, comboId, value, out, kType);
}
int Pop_SelectionMediaWeightIs(HWND dialog, int comboId, int value, int* out) {
  return SelectionIs(dialog, comboId, value, out, kWeight);
}
int Pop_SelectionPrePunchedIs(HWND dialog, int comboId, int value, int* out) {
  return SelectionIs(dialog, comboId, value, out, kPunched);
}
