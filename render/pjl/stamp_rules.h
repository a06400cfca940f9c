// The conditions the stamp and copy-protection header items and their
// placeholder values share.
#pragma once

#include "common/device_config.h"
#include "common/oemdev.h"

// The model's CopyProtect switch for its second dialog type.
#define PJL_COPY_PROTECT_TYPE2 2
// Overlay_DlgType of soft and printer overlays, and the overlay switch of
// the device's own overlays.
#define PJL_OVERLAY_SOFT_AND_PRINTER 2
#define PJL_OVERLAY_SWITCH_DEVICE 3

// Any stamp item is chosen: a stamp, the date and time, a serial number, a
// distribution number or the job number.
inline bool Pjl_IsAnyStampOn(const OEMDEV* s) {
  return s->bStamp || s->bTimeDate || s->bSerialNo || s->bDistributionNumber || s->bJobNumber;
}

inline bool Pjl_IsCopyProtectType2(const Cfg_DeviceConfig* config) {
  return config && config->CopyProtect == PJL_COPY_PROTECT_TYPE2;
}

// The background pattern may be chosen: not for a repeatable stamp of the
// second dialog type.
inline bool Pjl_IsCopyProtectPatternAllowed(const Cfg_DeviceConfig* config, const OEMDEV* s) {
  return !Pjl_IsCopyProtectType2(config) || s->nCSE_CopyProtectOp != 4;
}

// The job uses the device's own overlays.
inline bool Pjl_IsDeviceOverlayOn(const Cfg_DeviceConfig* config, const OEMDEV* s) {
  return config && config->Overlay_DlgType == PJL_OVERLAY_SOFT_AND_PRINTER &&
         s->nOverlay_Switch_op == PJL_OVERLAY_SWITCH_DEVICE;
}
