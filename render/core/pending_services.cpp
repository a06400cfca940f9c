// The device-font table's phase work until the drawing side provides it. It
// is weak: the owner's definition replaces it as soon as it is built in.
#include "render/core/pending_services.h"

__attribute__((weak)) int Draw_FontTablePhase(Rdr_Pdev* pdev, Udc_WorkDevMode* settings,
                                              int phase) {
  (void)pdev;
  (void)settings;
  (void)phase;
  return 1;
}
