// The tray media the Default Paper Setting popup shows for the tray being
// edited, as the constraint engine reads them while the popup is open.
#pragma once

#include <cstdint>

struct Pop_TrayMediaValues {
  int32_t MediaType;
  int32_t MediaWeight;
  int32_t PrePunched;
};

// The popup's values; null while no tray is being edited.
const Pop_TrayMediaValues* Pop_GetDefaultPaperTrayMedia(void);
