/*
 * Answers questions about the job's paper, trays and media by matching settings in OEMDEV against
 * the model's tables in Cfg_DeviceConfig. Lookups walk a table until a row with an empty keyword
 * and report a miss as -1 or a null pointer. Media questions first find the tray's paper-type
 * record, then read the type from it or from the job's own setting. Binding questions go from the
 * output paper to its table row, whose flags can exchange the left and top edges. Nothing here
 * changes the settings or tables.
 */
#include "render/pjl/paper_rules.h"

#include "common/devinfo_sections.h"
#include "common/paper_lookup.h"
#include "common/paper_sections.h"
#include "common/sheet_feed.h"
#include "common/tray_sections.h"

namespace {

// 1 becomes 2, and anything else becomes 1.
int Swap(int orientation) {
  return orientation == 1 ? 2 : 1;
}

// True when a booklet is asked for but BookletPrint is clear, the same condition under which the
// header writes "LayoutBooklet4in1".
bool IsBookletByDevice(const Cfg_DeviceConfig* config, const OEMDEV* oemdev) {
  return (oemdev->nDuplex == 3 || oemdev->nDuplex == 4) && !config->BookletPrint;
}

// The two flags a paper row may carry in its extra values.
bool RowFlag(const Cfg_PaperSizeRow* row, int which) {
  // Extra[0] guards the rest: while it is 0, both flags count as clear whatever follows.
  return row->Extra[0] != 0 && row->Extra[which] != 0;
}
bool HasPrintPosition(const Cfg_PaperSizeRow* row) {
  return RowFlag(row, 1);
}
bool SwapsBindingEdge(const Cfg_PaperSizeRow* row) {
  return RowFlag(row, 2);
}

// Works for any row type with a Head and an Extra text. The result is the table's own text, not a
// copy, and the first row with the id wins.
template <typename Row>
const CHAR* TextOf(const Row* table, int32_t id) {
  for (const Row* row = table; row && row->Head.Keyword[0]; ++row)
    if (row->Head.Value == id) return row->Extra;
  return nullptr;
}

}  // namespace

int Pjl_EffectiveOrientation(const Cfg_DeviceConfig* config, int orientation,
                             const OEMDEV* oemdev) {
  return Ui_GetSheetOrientation(config, orientation, oemdev);
}

int Pjl_ResolveAutoBindingEdge(const Cfg_DeviceConfig* config, int paperId, int orientation,
                               const OEMDEV* oemdev) {
  if (!config || !oemdev) return PJL_BINDING_LEFT;
  // A layout turns the sheet, so the edge is chosen for the other orientation.
  int o = oemdev->bLayout ? Swap(orientation) : orientation;
  // Form and custom papers have no rows under their own ids here; the user paper's row stands for
  // them all.
  if (Cfg_IsFormPaperId(paperId) || Cfg_IsCustomPaperId(paperId)) paperId = CFG_PAPER_ID_USER;
  // Booklets and adhesive binding that the model has no switch for skip the paper row and its
  // flag.
  if (IsBookletByDevice(config, oemdev) || (oemdev->bMusenToji && !config->AdhesiveBind))
    return o == 1 ? PJL_BINDING_LEFT : PJL_BINDING_TOP;
  const Cfg_PaperSizeRow* row = Cfg_FindPaperSize(config, paperId);
  if (!row) return PJL_BINDING_LEFT;
  // A flagged paper exchanges the edges: orientation 1 gives top instead of left. With bLayout
  // also set, 1 first becomes 2 and the result is left again.
  if (SwapsBindingEdge(row)) return o == 1 ? PJL_BINDING_TOP : PJL_BINDING_LEFT;
  return o == 1 ? PJL_BINDING_LEFT : PJL_BINDING_TOP;
}

bool Pjl_IsPrintPositionPaper(const Cfg_DeviceConfig* config, const OEMDEV* oemdev) {
  if (!config || !oemdev) return false;
  int paper = DMode_GetOutPaperSize(config, oemdev);
  if (paper == CFG_PAPER_ID_USER || Cfg_IsFormPaperId(paper) || Cfg_IsCustomPaperId(paper))
    return true;
  const Cfg_PaperSizeRow* row = Cfg_FindPaperSize(config, paper);
  // A paper missing from the table is allowed; only a listed paper without the flag is refused.
  return !row || HasPrintPosition(row);
}

int Pjl_FindMediaTypeIndex(const Cfg_DeviceConfig* config, const OEMDEV* oemdev) {
  if (!config || !oemdev) return -1;
  int32_t media = oemdev->nMediaType;
  // With MediaTypeDetail, the type belongs to the source tray, so the job-wide nMediaType is
  // ignored and a tray without a record has no index.
  if (config->MediaTypeDetail) {
    const OemDev_PaperTypeInfo* record = Pjl_FindPaperTypeRecord(oemdev, oemdev->nDefaultSource);
    if (!record) return -1;
    media = record->nPaperType2;
  }
  int index = 0;
  for (const Cfg_ShortTextExtraRow* row = config->MediaType; row && row->Head.Keyword[0];
       ++row, ++index)
    if (row->Head.Value == media) return index;
  return -1;
}

int Pjl_AutoTrayId(void) {
  return Ui_GetAutoTrayId();
}

const CHAR* Pjl_TrayKeyword(int trayId) {
  // BinId 0 ends the table, so tray id 0 is never found.
  for (const Cfg_TrayKeywordRow* row = Cfg_GetTrayKeywordTable(); row->BinId != 0; ++row)
    if (row->BinId == trayId) return row->Keyword;
  return nullptr;
}

const OemDev_PaperTypeInfo* Pjl_FindPaperTypeRecord(const OEMDEV* oemdev, int trayId) {
  if (!oemdev) return nullptr;
  // The auto tray has its own record outside PTInfoEach and must be tested first.
  if (trayId == Pjl_AutoTrayId()) return &oemdev->PTInfoAuto;
  for (const OemDev_PaperTypeInfo& record : oemdev->PTInfoEach)
    if (record.nValue == trayId) return &record;
  return nullptr;
}

Pjl_TrayMedia Pjl_LookupTrayMedia(const Cfg_DeviceConfig* config, const OEMDEV* oemdev,
                                  int trayId) {
  Pjl_TrayMedia media = {};
  if (!oemdev) return media;
  if (trayId == PJL_TRAY_OF_DOCUMENT) trayId = oemdev->nDefaultSource;
  const OemDev_PaperTypeInfo* record = Pjl_FindPaperTypeRecord(oemdev, trayId);
  if (!record) return media;
  media.Found = true;
  bool detail = config && config->MediaTypeDetail;
  // Without MediaTypeDetail, the auto record's type is passed over for nMediaType. Weight, colour
  // and punching still come from the record.
  media.Type = record == &oemdev->PTInfoAuto && !detail ? oemdev->nMediaType : record->nPaperType2;
  media.Weight = record->nPaperWeight;
  media.Color = record->nPaperColor;
  media.PrePunched = record->nPaperPrePunched;
  return media;
}

const CHAR* Pjl_InTrayText(const Cfg_DeviceConfig* config, int32_t id) {
  return config ? TextOf(config->InTray, id) : nullptr;
}
const CHAR* Pjl_MediaTypeText(const Cfg_DeviceConfig* config, int32_t id) {
  return config ? TextOf(config->MediaType, id) : nullptr;
}
const CHAR* Pjl_MediaWeightText(const Cfg_DeviceConfig* config, int32_t id) {
  return config ? TextOf(config->MediaWeightList, id) : nullptr;
}
const CHAR* Pjl_MediaColorText(const Cfg_DeviceConfig* config, int32_t id) {
  return config ? TextOf(config->MediaColorList, id) : nullptr;
}
const CHAR* Pjl_OutputTrayText(const Cfg_DeviceConfig* config, int32_t id) {
  return config ? TextOf(config->OutputTrayList, id) : nullptr;
}
const CHAR* Pjl_PaperArrangementText(const Cfg_DeviceConfig* config, int32_t id) {
  return config ? TextOf(config->PaperArrangementList, id) : nullptr;
}

int Pjl_FindResolutionIndex(const Cfg_DeviceConfig* config, int32_t id) {
  if (!config) return -1;
  int index = 0;
  for (const Cfg_ResolutionRow* row = config->Resolution; row && row->Head.Keyword[0];
       ++row, ++index)
    if (row->Head.Value == id) return index;
  return -1;
}

// Does no checking: config must not be null and index must come from a successful
// Pjl_FindResolutionIndex, not its -1.
const CHAR* Pjl_ResolutionKeyword(const Cfg_DeviceConfig* config, int index) {
  return config->Resolution[index].Head.Keyword;
}

// Uses the value groups of the header's BindingEdge item, so both name the same edge. oemdev must
// not be null.
const char* Pjl_BindingEdgeText(const Cfg_DeviceConfig* config, const OEMDEV* oemdev) {
  int binding = oemdev->nBinding;
  if (binding == PJL_BINDING_AUTO)
    binding = Pjl_ResolveAutoBindingEdge(config, DMode_GetOutPaperSize(config, oemdev),
                                         oemdev->nOrientation, oemdev);
  if (binding == 1 || binding == 5 || binding == 16) return "RIGHT";
  if (binding == 2 || binding == 6 || binding == PJL_BINDING_TOP) return "TOP";
  return "LEFT";
}
