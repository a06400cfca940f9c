// The Layout page: pages per sheet (N-up and poster), consolidation,
// rotation by 180 degrees, blank-page saving, chapter division, print
// position, two-sided and booklet printing, adhesive binding, binding edge
// and margin, image shift and tab image shift. Its procedure is the export
// Prc_DocPaper2Proc (uiproc/pages/page_procs.h).
#pragma once

#include <cstdint>

#include "common/device_config.h"
#include "common/oemdev.h"
#include "platform/win_types.h"

struct Tab_PageDesc;

// ---- controls ----
namespace tab_layout {
inline constexpr int kNup = 1779;
inline constexpr int kNupList = 1025;
inline constexpr int kStyle = 1124;
inline constexpr int kCombination = 1296;
inline constexpr int kCombinationList = 1031;
inline constexpr int kRotate = 1289;
inline constexpr int kSaveBlank = 1290;
inline constexpr int kChapter = 1294;
inline constexpr int kChapterText = 1147;
inline constexpr int kChapterLabel = 1035;
inline constexpr int kPrintPosition = 1204;
inline constexpr int kDuplexList = 1286;
inline constexpr int kAdhesive = 1230;
inline constexpr int kBooklet = 1128;
inline constexpr int kBindingList = 1046;
inline constexpr int kBindingLabel = 1049;
inline constexpr int kMargin = 1288;
inline constexpr int kMarginSetting = 1052;
inline constexpr int kImageShift = 1291;
inline constexpr int kShiftSetting = 1212;
inline constexpr int kTabShift = 2306;
inline constexpr int kTabShiftSetting = 2307;
inline constexpr int kDefault = 1032;
inline constexpr int kDefaultPaper = 3150;
}  // namespace tab_layout

// The owner-drawn lists show 32 x 32 pictures.
#define TAB_LAYOUT_ITEM_HEIGHT 32
// The chapter text is held to this many ANSI bytes while it is typed.
#define TAB_LAYOUT_CHAPTER_BYTES 511

// ---- the page ----
const Tab_PageDesc* Tab_LayoutDesc(void);
// PSN_SETACTIVE: the sheet-wide check and normalisers, the lists filled,
// the settings shown, the enable states. Returns 0.
INT_PTR Tab_LayoutSetActive(HWND page, const void* context);
// The enable states of the page's controls from the settings.
void Tab_LayoutUpdateControls(HWND page, const void* context);
// The same for the copies of the page's controls in the My Tab child.
void Tab_LayoutUpdateControlsForMyTab(HWND page, const void* context);

// ---- rules of the page, apart from its windows ----
// Booklet printing: nDuplex 3 or 4 on a model that prints booklets.
bool Tab_LayoutIsBooklet(const OEMDEV* settings, const Cfg_DeviceConfig* config);
// The fields the rendering side reads of the layout, set when the page is
// left: bNupBorder, byNupPages, byBookletOrder and bPosterBorder, from the
// popups' fields, for Windows version code windowsVersion
// (Ui_GetWindowsVersionCode).
void Tab_LayoutSetDerivedFields(OEMDEV* settings, const Cfg_DeviceConfig* config,
                                int windowsVersion);
// The public dmDuplex that nDuplex stands for (1 one-sided, 2 long edge,
// 3 short edge); 0 when no rule applies and the field keeps its value.
int Tab_LayoutPublicDuplex(const OEMDEV* settings, const Cfg_DeviceConfig* config);
// The sheet orientation the combination list is offered for (1 portrait,
// 2 landscape).
int Tab_LayoutCombinationSheet(const OEMDEV* settings, const Cfg_DeviceConfig* config);
// The binding edge rows the page offers, by Ui_PageNupRotatesSheet: 0
// portrait, 1 landscape, -1 none. A poster gets the rows of the document's
// sheet, which hold its stored edge (the list shows it, disabled).
int Tab_LayoutBindingRowsKind(const OEMDEV* settings);

// Pictures of the owner-drawn lists: the cell of an item in its strip.
int Tab_LayoutNupPicture(const OEMDEV* settings, int32_t value, bool postersSelectable);
int Tab_LayoutDuplexPicture(int32_t value, bool bookletSelectable, bool noReductionSelectable);
// value is the row's binding code; an automatic code (14) is resolved to the
// paper's feed code first by the caller.
int Tab_LayoutBindingPicture(const OEMDEV* settings, int32_t value, bool portraitSheet);

// The chapter page check of the leaving: 0 passed (the normalised list is
// written back into the edit), else the control to stay on; the messages
// are shown over the page.
int Tab_LayoutCheckChapterPages(HWND page);
