#include "render/device/inserted_sheets.h"

bool Rdr_IsSheetAsked(const OEMDEV* oemdev, Rdr_InsertedSheet sheet) {
  if (oemdev == nullptr) return false;
  switch (sheet) {
    case RDR_INSERT_FRONT_COVER:
      return oemdev->bFrontCover != 0;
    case RDR_INSERT_BACK_COVER:
      return oemdev->bBackCover != 0;
  }
  return false;
}

bool Rdr_DriverWritesSheet(const Cfg_DeviceConfig* config, Rdr_InsertedSheet sheet) {
  if (config == nullptr) return false;
  switch (sheet) {
    case RDR_INSERT_FRONT_COVER:
      return config->FCoverPrint != 0;
    case RDR_INSERT_BACK_COVER:
      return config->BCoverPrint != 0;
  }
  return false;
}
