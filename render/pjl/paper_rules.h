// The sheet as the job header describes it: which way it ends up, on which
// edge an automatic binding lies, which media a tray holds, and the PJL
// texts of the model's tray and media tables. Shared by the paper and
// finishing header items and their placeholder values.
//
// A paper-size row carries two flags in its extra values: when extra value
// 1 is not 0, extra value 2 is the paper's print-position flag (the print
// position setting applies to it) and extra value 3 swaps the edge an
// automatic binding takes on it.
#pragma once

#include <cstdint>

#include "common/device_config.h"
#include "common/oemdev.h"
#include "platform/win_types.h"

// Binding codes of nBinding.
#define PJL_BINDING_AUTO 14
#define PJL_BINDING_LEFT 15
#define PJL_BINDING_TOP 17
// The tray id that stands for the document's own tray.
#define PJL_TRAY_OF_DOCUMENT 0x7FFF

// The orientation (1 or 2) the sheet ends up in: booklet, N-up and the
// two-halves layout turn it.
int Pjl_EffectiveOrientation(const Cfg_DeviceConfig* config, int orientation, const OEMDEV* oemdev);
// The automatic binding position resolved to PJL_BINDING_LEFT or
// PJL_BINDING_TOP for a paper and an orientation.
int Pjl_ResolveAutoBindingEdge(const Cfg_DeviceConfig* config, int paperId, int orientation,
                               const OEMDEV* oemdev);
// The binding edge of the document as the printer names it: "RIGHT", "TOP"
// or "LEFT" (the automatic position resolved for the output paper).
const char* Pjl_BindingEdgeText(const Cfg_DeviceConfig* config, const OEMDEV* oemdev);
// Whether the print position applies to the effective output paper.
bool Pjl_IsPrintPositionPaper(const Cfg_DeviceConfig* config, const OEMDEV* oemdev);
// The index of the MediaType row of the job's media (with MediaTypeDetail,
// the media of the paper-type record of nDefaultSource), or -1.
int Pjl_FindMediaTypeIndex(const Cfg_DeviceConfig* config, const OEMDEV* oemdev);

// The id of the automatic tray: the first row of the input-tray table.
int Pjl_AutoTrayId(void);
// The keyword of the first input-tray row whose id is trayId, or null.
const CHAR* Pjl_TrayKeyword(int trayId);

// The paper-type record of a tray: PTInfoAuto for the automatic tray, else
// the first PTInfoEach record whose nValue is trayId; null when none.
const OemDev_PaperTypeInfo* Pjl_FindPaperTypeRecord(const OEMDEV* oemdev, int trayId);
// The media of a tray (PJL_TRAY_OF_DOCUMENT: nDefaultSource): all 0 when no
// record has the tray.
struct Pjl_TrayMedia {
  bool Found;
  int32_t Type;
  int32_t Weight;
  int32_t Color;
  BYTE PrePunched;
};
Pjl_TrayMedia Pjl_LookupTrayMedia(const Cfg_DeviceConfig* config, const OEMDEV* oemdev, int trayId);

// The index of the row of the model's resolution table whose id is id, or
// -1; its keyword (CFG_KEYWORD_SIZE bytes, terminated or not).
int Pjl_FindResolutionIndex(const Cfg_DeviceConfig* config, int32_t id);
const CHAR* Pjl_ResolutionKeyword(const Cfg_DeviceConfig* config, int index);

// The PJL text (128 bytes, terminated or not) of the first row of a model
// table whose id is id; null without the table or such a row.
const CHAR* Pjl_InTrayText(const Cfg_DeviceConfig* config, int32_t id);
const CHAR* Pjl_MediaTypeText(const Cfg_DeviceConfig* config, int32_t id);
const CHAR* Pjl_MediaWeightText(const Cfg_DeviceConfig* config, int32_t id);
const CHAR* Pjl_MediaColorText(const Cfg_DeviceConfig* config, int32_t id);
const CHAR* Pjl_OutputTrayText(const Cfg_DeviceConfig* config, int32_t id);
const CHAR* Pjl_PaperArrangementText(const Cfg_DeviceConfig* config, int32_t id);
#define PJL_TABLE_TEXT_SIZE 128
