/*
 * Answers two separate questions about one extra sheet: whether the job's settings ask for it, and
 * whether the model's configuration has the driver write it. Neither function consults the other,
 * so a yes from the second does not mean the user wants the sheet.
 */
#include "render/device/inserted_sheets.h"

bool Rdr_IsSheetAsked(const OEMDEV* oemdev, Rdr_InsertedSheet sheet) {
  if (oemdev == nullptr) return false;
  switch (sheet) {
    case RDR_INSERT_FRONT_COVER:
      return oemdev->bFrontCover != 0;
    case RDR_INSERT_BACK_COVER:
      return oemdev->bBackCover != 0;
    case RDR_INSERT_OHP_SLIP:
      // Only the two slip-sheet modes make sheets.
      return oemdev->bOHP != 0 &&
             (oemdev->nOHPMode == RDR_OHP_BLANK_SLIP || oemdev->nOHPMode == RDR_OHP_PRINTED_SLIP);
  }
  return false;
}

bool Rdr_DriverWritesSheet(const Cfg_DeviceConfig* config, const OEMDEV* oemdev,
                           Rdr_InsertedSheet sheet) {
  if (config == nullptr) return false;
  switch (sheet) {
    case RDR_INSERT_FRONT_COVER:
      return config->FCoverPrint != 0;
    case RDR_INSERT_BACK_COVER:
      return config->BCoverPrint != 0;
    case RDR_INSERT_OHP_SLIP: {
      // Null settings count as no booklet, so OHPPrint alone decides.
      const bool booklet = oemdev != nullptr && (oemdev->nDuplex == 3 || oemdev->nDuplex == 4);
      return config->OHPPrint != 0 && !booklet;
    }
  }
  return false;
}
