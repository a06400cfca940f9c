// Normalisers of the private settings: after the orientation or the N-up
// layout changed, the codes that are relative to the printed sheet are
// brought back into line. Each answers 1 when it changed its field. They
// read the library's configuration record (Ui_GetDeviceConfig).
#pragma once

#include "common/oemdev.h"

// nBinding (Ui_NormalizeBindingCode).
int Ui_NormalizeFeedCode(OEMDEV* oemdev);
// nPageLayout by the N-up layout class.
int Ui_NormalizeNupOrder(OEMDEV* oemdev);
// nBookletOrder: 1 and 2 are portrait edges, 3 and 4 landscape edges.
int Ui_NormalizeBindingEdge(OEMDEV* oemdev);
// nLayoutMode by the sheet orientation.
int Ui_NormalizeBindingPosition(OEMDEV* oemdev);
