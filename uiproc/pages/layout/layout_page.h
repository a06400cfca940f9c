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
#define TAB_LAYOUT_NUP 1779
#define TAB_LAYOUT_NUP_LIST 1025
#define TAB_LAYOUT_STYLE 1124
#define TAB_LAYOUT_COMBINATION 1296
#define TAB_LAYOUT_COMBINATION_LIST 1031
#define TAB_LAYOUT_ROTATE 1289
#define TAB_LAYOUT_SAVE_BLANK 1290
#define TAB_LAYOUT_CHAPTER 1294
#define TAB_LAYOUT_CHAPTER_TEXT 1147
#define TAB_LAYOUT_CHAPTER_LABEL 1035
#define TAB_LAYOUT_PRINT_POSITION 1204
#define TAB_LAYOUT_DUPLEX_LIST 1286
#define TAB_LAYOUT_ADHESIVE 1230
#define TAB_LAYOUT_BOOKLET 1128
#define TAB_LAYOUT_BINDING_LIST 1046
#define TAB_LAYOUT_BINDING_LABEL 1049
#define TAB_LAYOUT_MARGIN 1288
#define TAB_LAYOUT_MARGIN_SETTING 1052
#define TAB_LAYOUT_IMAGE_SHIFT 1291
#define TAB_LAYOUT_SHIFT_SETTING 1212
#define TAB_LAYOUT_TAB_SHIFT 2306
#define TAB_LAYOUT_TAB_SHIFT_SETTING 2307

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
// portrait, 1 landscape, -1 none (posters).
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
