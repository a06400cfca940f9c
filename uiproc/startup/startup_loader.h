// The start-up loader of the user-interface library: reads what the library
// keeps from the device description file QUARTEND.KPD once, when the
// library attaches — the configuration record, the device option list, the
// media-type list, option lists, value ranges, default watermarks and fonts
// and a few name/value settings. The display texts, list texts, labels and
// string pools, which only dialogs read, are read from the same file once,
// when the first dialog asks for them (Ui_EnsureDialogTexts). What it
// builds is read-only afterwards; Ui_FreeLoadedConfig releases it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/kpd_reader.h"
#include "common/oemdev.h"
#include "platform/win_types.h"
#include "uiproc/startup/startup_limits.h"

#define UI_DEVICE_DESCRIPTION_FILE u"QUARTEND.KPD"
#define UI_FONT_LIBRARY_FILE u"QUARTENF.DLL"
#define UI_DEFAULT_MAKER_NAME u"ZEPHRA LUMERIS"
#define UI_DEFAULT_SHOP_ADDRESS "https://shop.zephra-lumeris.example/consumables"
#define UI_DEFAULT_WM_FONT u"Arial"

// Runs the loader on the library's own instance: nothing happens when
// QUARTEND.KPD beside it cannot be opened or the record cannot be built.
// The dialog texts wait for Ui_EnsureDialogTexts, which reads them from the
// same file.
void Kpd_LoadUiConfig(HINSTANCE instance);
// Frees what the loader built — the configuration record and device option
// list (through Ui_FreeLoadedConfig), the edit-field rules, the media-type
// list and the authentication texts — and puts every text, list, range and
// label back to its built-in value.
void Ui_FreeStartupLoad(void);

// ---- value ranges ----
// The pair of a range section of the loader's table; FALSE for a section
// that has no pair.
BOOL Ui_GetValueRange(LPCSTR section, int32_t* minimum, int32_t* maximum);
int32_t UiKit_GetBindShiftFrontMin(void);
int32_t UiKit_GetBindShiftFrontMax(void);
int32_t UiKit_GetBindShiftBackMin(void);
int32_t UiKit_GetBindShiftBackMax(void);
int32_t UiKit_GetDivideFinishMin(void);
int32_t UiKit_GetDivideFinishMax(void);
int32_t UiKit_GetTABImageShiftMin(void);
int32_t UiKit_GetTABImageShiftMax(void);
int32_t UiKit_GetPBSpinWidthMin(void);
int32_t UiKit_GetPBSpinWidthMax(void);
// Image shift of the office models, in tenths of a millimetre.
int32_t UiKit_GetImgShiftMFPFrontHMin(void);
int32_t UiKit_GetImgShiftMFPFrontHMax(void);
int32_t UiKit_GetImgShiftMFPFrontVMin(void);
int32_t UiKit_GetImgShiftMFPFrontVMax(void);
int32_t UiKit_GetImgShiftMFPFrontIMin(void);
int32_t UiKit_GetImgShiftMFPFrontIMax(void);
int32_t UiKit_GetImgShiftMFPFrontOMin(void);
int32_t UiKit_GetImgShiftMFPFrontOMax(void);
int32_t UiKit_GetImgShiftMFPBackHMin(void);
int32_t UiKit_GetImgShiftMFPBackHMax(void);
int32_t UiKit_GetImgShiftMFPBackVMin(void);
int32_t UiKit_GetImgShiftMFPBackVMax(void);
int32_t UiKit_GetImgShiftMFPBackIMin(void);
int32_t UiKit_GetImgShiftMFPBackIMax(void);
int32_t UiKit_GetImgShiftMFPBackOMin(void);
int32_t UiKit_GetImgShiftMFPBackOMax(void);

// ---- labels: texts kept outside the tables ----
// The label of key (a row key of the file, e.g. "EasySetDefaults",
// "OvlInfo_FormName", "WM_None"); null for an unknown key.
const WCHAR* Ui_GetLabel(LPCSTR key);

// ---- watermarks ----
const WCHAR* Ui_GetWatermarkFontName(int index);
const WCHAR* Ui_GetDefaultWatermarkFontName(void);
// Slot index of the default watermark list (zero-filled when unused).
const Tab_WatermarkRecord* Ui_GetDefaultWatermark(int index);
const Tab_WatermarkRecord* Ui_GetNewWatermarkTemplate(void);

// ---- name/value settings ----
BYTE Ui_GetConsumablesShopSwitch(void);
// The consumables-shop address, or the built-in one when the file gives none.
LPCSTR Ui_GetConsumablesShopAddress(void);
// Clears destination and copies the maker name, at most capacity - 1
// characters; nothing for a null destination.
DLLEXPORT void WINAPI GetCompanyName(LPWSTR destination, int capacity);

// ---- lists outside the catalogue ----
// The relabelled N-up list (0) and the three lists derived from it (1-3),
// handed out by host; rows of 146 bytes.
BYTE* Ui_GetNupList(int which);
// Page-order lists: 0 left/right, 1 top/bottom, 2 the four corner orders.
BYTE* Ui_GetPageOrderList(int which);
// The tab-paper choice list of the per-page settings (144-byte rows).
BYTE* Ui_GetTabPaperChoiceList(void);
// The copies of the copy-protect string lists kept aside (0 CPE_String,
// 1 CSE_String), 17 rows of 146 bytes each.
const BYTE* Ui_GetCopyProtectStringCopy(int which);
