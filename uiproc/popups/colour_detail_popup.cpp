// The "Color Management Detail" popup (229), opened from the Detail button
// of the colour configuration page of the colour adjustment popup with
// pages: RGB conversion, RGB source profile, rendering per object kind,
// the destination profile and its method, device-link profiles, tone curve
// and Alternative Color, with the printer's defaults listed above. Its
// device lists are the printer-resident colour cache as the popup beneath
// left it; it never asks the device itself.
//
// The popup keeps a backup of its own (the shared popup backup belongs to
// the popup beneath, still open): one popup is open at a time.
#include <cstring>
#include <iterator>

#include "common/device_config.h"
#include "common/disp_string_catalogue.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/dialog_procs.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/popups/colour_cache_view.h"
#include "uiproc/popups/common/popup_pattern.h"
#include "uiproc/stores/colour/colour_cache_store.h"

namespace {

constexpr int kTemplate = 229;
constexpr DWORD kHelpContext = 6960;
constexpr int kInfoList = 3400;
constexpr int kRestore = 3403;
constexpr int kRgbConversion = 3405;
constexpr int kAltColor = 3416;
constexpr int kInfoColumnWidth = 250;
constexpr int kLabelChars = CFG_SINGLE_TEXT_CHARS;
// Values of nCCD_RGBConv. On a model without device links, kConvertDevLink is shown and stored as
// kConvertOff.
constexpr int16_t kConvertOff = 1;
constexpr int16_t kConvertDevLink = 2;
// The cache and the built-in "CCD_AltCol" rows count 1 and 2, while the field bCCD_AltCol holds 0
// and 1, so code that crosses between them has to convert.
constexpr int16_t kAltColorOff = 1;
constexpr int16_t kAltColorOn = 2;

// Decides how Fill, Select, Read, TakeDefaults and Own treat a setting: where its rows come from,
// what its item data points to and how its field is laid out.
enum Source { kModelList, kBuiltinList, kCacheList, kCheckBox };

// One setting of the popup: its control, where its choices come from and
// the field (a 16-bit option index, a pair of the cache, or a byte).
struct Setting {
  int Id;
  Source From;
  const char* List;  // model list (kModelList) or built-in section (kBuiltinList)
  // A pointer to member, so the table can name a list without having a cache: Fill applies it to
  // whichever cache the context has. Null for settings that are not kCacheList.
  ColorCacheList ColorCache::*Rows;
  // Offset and Size locate the field in any OEMDEV, so the same entry serves the private record,
  // the default record and the copy that Changed keeps for taking a choice back.
  uint32_t Offset;
  uint32_t Size;
};
#define FIELD(f) offsetof(OEMDEV, f), sizeof(OEMDEV::f)
// Filling, selecting, storing, defaults, drawing and command handling all loop over this table.
// The first entry is also what SettingOf returns for an id it does not find.
const Setting kSettings[] = {
    {kRgbConversion, kModelList, "RGBConversion", nullptr, FIELD(nCCD_RGBConv)},
    {3430, kCacheList, nullptr, &ColorCache::RgbSources, FIELD(CCD_RGBSrcProfInfo)},
    {3428, kModelList, "RGBRender_Image", nullptr, FIELD(nCCD_RGBRender_Img)},
    {3426, kModelList, "RGBRender_Graph", nullptr, FIELD(nCCD_RGBRender_Graph)},
    {3408, kModelList, "RGBRender_Text", nullptr, FIELD(nCCD_RGBRender_Text)},
    {3420, kBuiltinList, "CCD_DestProfMethod", nullptr, FIELD(nCCD_DestProfMethod)},
    {3411, kCacheList, nullptr, &ColorCache::Destinations, FIELD(CCD_SelectDestProfInfo)},
    {3413, kCacheList, nullptr, &ColorCache::DevLinksImage, FIELD(CCD_RGBDevLink_Img)},
    {3415, kCacheList, nullptr, &ColorCache::DevLinksGraphics, FIELD(CCD_RGBDevLink_Graph)},
    {3421, kCacheList, nullptr, &ColorCache::DevLinksText, FIELD(CCD_RGBDevLink_Text)},
    {3422, kCacheList, nullptr, &ColorCache::DetailToneCurves, FIELD(CCD_ToneCrvInfo)},
    {kAltColor, kCheckBox, nullptr, nullptr, FIELD(bCCD_AltCol)},
};
#undef FIELD

// Two parts in one array: pairs closed by 0, 0, then single control ids closed by 0. LockList
// walks the second part up to its zero, so that closing zero must stay.
const int32_t kHelpTable[] = {
    3399, 6963, 3400, 6963, 3443, 6961, 3404, 6961, 3405, 6961, 3442, 6962, 3429, 6962, 3430, 6962,
    3441, 6970, 3402, 6970, 3440, 6971, 3427, 6971, 3428, 6971, 3439, 6972, 3425, 6972, 3426, 6972,
    3438, 6973, 3406, 6973, 3408, 6973, 3437, 6965, 3419, 6965, 3420, 6965, 3436, 6966, 3410, 6966,
    3411, 6966, 3431, 6980, 3401, 6980, 3403, 6964, 3432, 6981, 3412, 6981, 3413, 6981, 3433, 6982,
    3414, 6982, 3415, 6982, 3434, 6983, 3423, 6983, 3421, 6983, 3435, 6990, 3424, 6990, 3422, 6990,
    3417, 6991, 3416, 6991, 1135, -1, 1069, -1, 1032, POP_HELP_DEFAULT, 0, 0,
    // may not change settings
    3399, 3404, 3405, 3429, 3430, 3402, 3427, 3428, 3425, 3426, 3406, 3408, 3419, 3420, 3410, 3411,
    3403, 3401, 3412, 3413, 3414, 3415, 3423, 3421, 3424, 3422, 3416, 0};
// The device-link rows, hidden on models without device links.
const int kDeviceLinkControls[] = {3431, 3401, 3432, 3412, 3413, 3433,
                                   3414, 3415, 3434, 3423, 3421};
// Drawn by the stop icon code. Own tests these ids before it looks through the settings. Four of
// them, 3431 to 3434, also stand in kDeviceLinkControls.
const int kStopIcons[] = {3443, 3442, 3441, 3440, 3439, 3438, 3437,
                          3436, 3431, 3432, 3433, 3434, 3435, 3417};

// Key must hold the longest key with its terminator: "CCD_Info_RGBDevLink_Graph" has 25
// characters, so 32 is enough.
struct InfoLabel {
  CHAR Key[32];
  WCHAR Text[kLabelChars];
};
// Backup is taken at the start of Prepare and written back on Cancel. Hint lives from Prepare to
// WM_DESTROY. Labels is refilled each time the list of defaults is filled.
struct PopupState {
  OEMDEV Backup;
  HWND Hint;
  InfoLabel Labels[14];
};
PopupState g_popup;

// Null when the table is not found; Prepare then skips replacing the dialog's strings.
const Cfg_DispStringRow* Strings() {
  const Ui_DispStringTable* table = Ui_FindDispStringTable("Dlg_ColorConfDetail", 0);
  return table ? table->Rows : nullptr;
}

// A missing device configuration counts as having no device links.
bool HasDeviceLinks() {
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  return c && c->CCD_RGBDevLink;
}

// The option rows of a setting's list and their size; null when missing.
const BYTE* OptionRows(const Setting& s, uint32_t* rowSize) {
  *rowSize = sizeof(Cfg_TextRow);
  // Built-in lists bring their own row size, which replaces the Cfg_TextRow size set above;
  // callers must step by the size returned here.
  if (s.From == kBuiltinList) {
    const Cfg_BuiltinList* list = Cfg_FindBuiltinList(s.List);
    if (!list) return nullptr;
    *rowSize = list->RowSize;
    return list->Rows;
  }
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  if (!c) return nullptr;
  const Cfg_TextRow* rows = nullptr;
  // These four names are the kModelList entries of kSettings. A new model list needs its own line
  // here, or rows stays null and its combo box is left empty.
  if (std::strcmp(s.List, "RGBConversion") == 0) rows = c->RGBConversion;
  if (std::strcmp(s.List, "RGBRender_Image") == 0) rows = c->RGBRender_Image;
  if (std::strcmp(s.List, "RGBRender_Graph") == 0) rows = c->RGBRender_Graph;
  if (std::strcmp(s.List, "RGBRender_Text") == 0) rows = c->RGBRender_Text;
  return reinterpret_cast<const BYTE*>(rows);
}

// Steps by bytes, not by sizeof(Cfg_TextRow), because built-in rows may have another size: row 2
// starts 2 * rowSize bytes in. Each row must begin with the layout of Cfg_TextRow for the cast to
// hold.
const Cfg_TextRow* RowAt(const BYTE* rows, uint32_t rowSize, int i) {
  return reinterpret_cast<const Cfg_TextRow*>(rows + static_cast<size_t>(i) * rowSize);
}

// The text of the option whose index is value; empty for none.
const WCHAR* OptionText(const Setting& s, int32_t value) {
  uint32_t size = 0;
  const BYTE* rows = OptionRows(s, &size);
  // A row with an empty keyword ends the list; no count is kept anywhere.
  for (int i = 0; rows && RowAt(rows, size, i)->Head.Keyword[0]; ++i)
    if (RowAt(rows, size, i)->Head.Value == value) return RowAt(rows, size, i)->Text;
  return u"";
}

// An unknown id gives the first setting, so the result is always a valid reference but not proof
// that the id was found.
const Setting& SettingOf(int id) {
  for (const Setting& s : kSettings)
    if (s.Id == id) return s;
  return kSettings[0];
}

// Points into the live private record, so a write through it takes effect at once. Null when the
// context yields no record; Select, Read and Changed return early on that.
BYTE* FieldOf(const void* context, const Setting& s) {
  auto* base = reinterpret_cast<BYTE*>(Ui_GetPrivateDevMode(context));
  return base ? base + s.Offset : nullptr;
}

void Fill(HWND popup, const void* context, const Setting& s) {
  if (s.From == kCheckBox) return;
  if (s.From == kCacheList) {
    const ColorCache* cache = ColorCache_Of(context);
    // Without a cache the null list still empties the combo box.
    ColorDlg_FillCacheList(popup, s.Id, cache ? &(cache->*s.Rows) : nullptr);
    return;
  }
  Ui_ComboResetContent(popup, s.Id);
  uint32_t size = 0;
  const BYTE* rows = OptionRows(s, &size);
  for (int i = 0; rows && RowAt(rows, size, i)->Head.Keyword[0]; ++i) {
    const Cfg_TextRow* row = RowAt(rows, size, i);
    // Without device links their conversion is not offered.
    if (s.Id == kRgbConversion && !HasDeviceLinks() &&
        std::strcmp(row->Head.Keyword, "CCD_RGBConv_DevLink") == 0)
      continue;
    // The returned position is used instead of i because a skipped row shifts those after it: with
    // row 1 left out, row 2 becomes item 1.
    const LRESULT at = Ui_ComboAddString(popup, s.Id, 0, row->Text);
    if (at >= 0) Ui_ComboSetItemData(popup, s.Id, static_cast<int>(at), LPARAM(row));
  }
}

// Shows the stored value without changing the record, so it also serves to put a control back
// after a refused choice.
void Select(HWND popup, const void* context, const Setting& s) {
  const BYTE* field = FieldOf(context, s);
  if (!field) return;
  if (s.From == kCheckBox) {
    CheckDlgButton(popup, s.Id, *field ? BST_CHECKED : BST_UNCHECKED);
    return;
  }
  // For a cache setting these are the first two bytes of the pair, taken as its number, so nIndex
  // has to stand at the start of OemDev_ColorResource.
  int16_t value = 0;
  std::memcpy(&value, field, sizeof value);
  if (s.From == kCacheList) {
    ColorDlg_SelectCacheRow(popup, s.Id, value);
    return;
  }
  // Fill left the device-link row out, so a stored 2 would find no item. The list shows 1 instead,
  // and the field itself keeps 2 until Ok replaces it.
  if (s.Id == kRgbConversion && !HasDeviceLinks() && value == kConvertDevLink) value = kConvertOff;
  Pop_SelectOptionValue(popup, s.Id, value);
}

void SelectAll(HWND popup, const void* context) {
  for (const Setting& s : kSettings) Select(popup, context, s);
}

void Read(HWND popup, const void* context, const Setting& s) {
  BYTE* field = FieldOf(context, s);
  if (!field) return;
  if (s.From == kCheckBox) {
    *field = IsDlgButtonChecked(popup, s.Id) == BST_CHECKED ? 1 : 0;
    return;
  }
  if (s.From == kCacheList) {
    // With nothing selected the pair keeps its old number and name.
    if (const ColorCacheRow* row = ColorDlg_SelectedCacheRow(popup, s.Id))
      ColorDlg_StoreCacheRow(row, reinterpret_cast<OemDev_ColorResource*>(field));
    return;
  }
  int32_t value = 0;
  if (!Pop_SelectedOptionValue(popup, s.Id, &value)) return;
  // Only the low byte is kept and then widened to 16 bits: 2 stays 2, but 258 would be stored as
  // 2. Option values therefore have to lie between 0 and 255.
  const int16_t stored = static_cast<BYTE>(value);
  std::memcpy(field, &stored, sizeof stored);
}

// Only disables, never enables. It is called after the constraint pass wherever both run, so the
// lock is laid over whatever state the pass leaves.
void LockList(HWND popup, const void* context) {
  if (Ui_CanChangeSettings(context)) return;
  for (const int32_t* id = Pop_DisableList(kHelpTable); *id; ++id)
    EnableWindow(GetDlgItem(popup, *id), FALSE);
}

// A choice stored, checked, and taken back with its name on a refusal.
void Changed(HWND popup, const void* context, const Setting& s) {
  BYTE* field = FieldOf(context, s);
  if (!field) return;
  // A pair is the largest kind of field in kSettings, so this buffer also holds the 16-bit and
  // byte settings; s.Size limits both copies.
  BYTE old[sizeof(OemDev_ColorResource)] = {};
  std::memcpy(old, field, s.Size);
  // DoConstraints is given the control's id but not the choice, so the new value must be in the
  // record before the call.
  Read(popup, context, s);
  const int32_t result = DoConstraints(0, popup, g_popup.Hint, s.Id, -1, 0);
  // Both results count as a refusal. The field is restored first because Select shows what the
  // field holds; after any other result the choice stays.
  if (result == 100 || result == 101) {
    std::memcpy(field, old, s.Size);
    Select(popup, context, s);
  }
  LockList(popup, context);
}

// Every setting of the popup from the default record; a pair's name only
// with another index. True when anything changed.
bool TakeDefaults(const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  if (!s || !d) return false;
  // The copy lets the result cover the whole record, so the caller learns of a change in any
  // setting with one comparison.
  const OEMDEV before = *s;
  for (const Setting& setting : kSettings) {
    auto* to = reinterpret_cast<BYTE*>(s) + setting.Offset;
    const auto* from = reinterpret_cast<const BYTE*>(d) + setting.Offset;
    if (setting.From == kCacheList) {
      auto* pair = reinterpret_cast<OemDev_ColorResource*>(to);
      const auto* wanted = reinterpret_cast<const OemDev_ColorResource*>(from);
      // With equal numbers the name is left alone: a pair numbered 3 keeps its own name even if
      // the default's pair 3 is named differently, and that difference does not count as a change.
      if (pair->nIndex != wanted->nIndex) std::memcpy(to, from, setting.Size);
    } else {
      std::memcpy(to, from, setting.Size);
    }
  }
  return std::memcmp(&before, s, sizeof before) != 0;
}

// ---- the printer's defaults ----

void ReadInfoLabels() {
  static const char* const kKeys[] = {"CCD_Info_RGBConv",          "CCD_Info_RGBSrcProf",
                                      "CCD_Info_RGBRender",        "CCD_Info_RGBRender_Img",
                                      "CCD_Info_RGBRender_Graph",  "CCD_Info_RGBRender_Text",
                                      "CCD_Info_DestProfMethod",   "CCD_Info_SelectDestProf",
                                      "CCD_Info_RGBDevLink",       "CCD_Info_RGBDevLink_Img",
                                      "CCD_Info_RGBDevLink_Graph", "CCD_Info_RGBDevLink_Text",
                                      "CCD_Info_ToneCrv",          "CCD_Info_AltCol"};
  // Ties the number of keys to the size of Labels, so a key added without room for it fails to
  // compile.
  static_assert(std::size(kKeys) == std::size(PopupState{}.Labels));
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    InfoLabel& label = g_popup.Labels[i];
    // Clearing first leaves the text empty when the string lookup fails, and leaves a zero after
    // the key, since strncpy stops one byte short of the buffer.
    std::memset(&label, 0, sizeof label);
    std::strncpy(label.Key, kKeys[i], sizeof label.Key - 1);
    WCHAR text[kLabelChars] = {};
    if (SetDispStringSingle(Ui_GetModuleInstance(), "CCD_Info_ListView", label.Key, text, 0))
      lstrcpynW(label.Text, text, kLabelChars);
  }
}

// Depends on ReadInfoLabels having run. The pointer leads into g_popup, so it stays usable after
// the call; an unknown key gives an empty text.
const WCHAR* InfoLabelText(const char* key) {
  for (const InfoLabel& label : g_popup.Labels)
    if (lstrcmpiA(label.Key, key) == 0) return label.Text;
  return u"";
}

// The built-in option of a cache list by its index: only the built-in
// rows name a text without the cache.
const WCHAR* BuiltinText(const char* section, int16_t index) {
  // An index that no built-in row carries gives an empty text, so its cell in the list of defaults
  // stays blank.
  const Cfg_BuiltinList* list = Cfg_FindBuiltinList(section);
  for (int i = 0; list && list->Rows && RowAt(list->Rows, list->RowSize, i)->Head.Keyword[0]; ++i)
    if (RowAt(list->Rows, list->RowSize, i)->Head.Value == index)
      return RowAt(list->Rows, list->RowSize, i)->Text;
  return u"";
}

// Adds a label and its value as one line. The item starts zeroed, so it uses image 0, and the list
// view counts iIndent in image widths: the indentation depends on the image list from
// SetupInfoColumns.
void AddInfoRow(HWND list, int row, const char* key, int indent, const WCHAR* value) {
  LVITEMW item = {};
  item.mask = LVIF_TEXT | LVIF_INDENT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = row;
  item.iIndent = indent;
  item.pszText = const_cast<LPWSTR>(InfoLabelText(key));
  const auto at = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, LPARAM(&item)));
  // A null value marks a heading such as "CCD_Info_RGBRender", which gets a label but no second
  // cell.
  if (at < 0 || !value) return;
  LVITEMW cell = {};
  cell.iSubItem = 1;
  cell.pszText = const_cast<LPWSTR>(value);
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(at), LPARAM(&cell));
}

// Must run before FillDeviceInfoList: the values go into subitem 1, which needs the second column
// to exist.
void SetupInfoColumns(HWND popup) {
  HWND list = GetDlgItem(popup, kInfoList);
  if (!list) return;
  for (int i = 0; i < 2; ++i) {
    WCHAR header[CFG_DISP_TEXT_CHARS + 1] = {};
    Ui_GetDisplayString(Strings(), i == 0 ? "CCD_Info_FuncName" : "CCD_Info_Default", header,
                        CFG_DISP_TEXT_CHARS + 1);
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    // A starting width. FillDeviceInfoList fits the columns to their contents later, but returns
    // before that when there is no cache or default record.
    column.cx = kInfoColumnWidth;
    column.pszText = header;
    column.iSubItem = i;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), LPARAM(&column));
  }
  // The image list created here is taken back and destroyed by Own on WM_DESTROY.
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(UiKit_CreateMarkImageList()));
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
}

void FillDeviceInfoList(HWND popup, const void* context) {
  HWND list = GetDlgItem(popup, kInfoList);
  const ColorCache* cache = ColorCache_Of(context);
  const OEMDEV* d = Ui_GetDefaultDevMode(context);
  if (!list || !cache || !d) return;
  ReadInfoLabels();
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  // Chooses the source for the whole list: the defaults the printer reported when the cache is
  // loaded, otherwise the default record, whose pair numbers are turned into text through the
  // built-in lists.
  const bool loaded = cache->Loaded != 0;
  const Setting& conversion = SettingOf(kRgbConversion);
  // The cache already holds an option value, but the default record holds a byte, so 1 becomes
  // kAltColorOn (2) and 0 becomes kAltColorOff (1) before the lookup.
  const WCHAR* altColor =
      loaded ? BuiltinText("CCD_AltCol", cache->CCDefaultReplaceColorMode)
             : BuiltinText("CCD_AltCol", d->bCCD_AltCol ? kAltColorOn : kAltColorOff);
  // A null Value makes a heading, and DeviceLink marks the rows left out on models without device
  // links.
  struct Row {
    const char* Key;
    int Indent;
    const WCHAR* Value;
    bool DeviceLink;
  } const rows[] = {
      {"CCD_Info_RGBConv", 0,
       OptionText(conversion, loaded ? cache->CPRGBDefaultProfileColorConv : d->nCCD_RGBConv),
       false},
      {"CCD_Info_RGBSrcProf", 1,
       loaded ? cache->CPRGBDefaultProfileName
              : BuiltinText("CCD_RGBSrcProf", d->CCD_RGBSrcProfInfo.nIndex),
       false},
      {"CCD_Info_RGBRender", 1, nullptr, false},
      {"CCD_Info_RGBRender_Img", 2,
       OptionText(SettingOf(3428),
                  loaded ? cache->CPRGBDefaultProfileImage : d->nCCD_RGBRender_Img),
       false},
      {"CCD_Info_RGBRender_Graph", 2,
       OptionText(SettingOf(3426),
                  loaded ? cache->CPRGBDefaultProfileGraphics : d->nCCD_RGBRender_Graph),
       false},
      {"CCD_Info_RGBRender_Text", 2,
       OptionText(SettingOf(3408),
                  loaded ? cache->CPRGBDefaultProfileText : d->nCCD_RGBRender_Text),
       false},
      {"CCD_Info_DestProfMethod", 1,
       OptionText(SettingOf(3420),
                  loaded ? cache->CPDefaultDestProfileMethod : d->nCCD_DestProfMethod),
       false},
      {"CCD_Info_SelectDestProf", 2,
       loaded ? cache->CPDefaultDestProfileFileName
              : BuiltinText("CCD_SelectDestProf", d->CCD_SelectDestProfInfo.nIndex),
       false},
      {"CCD_Info_RGBDevLink", 1, nullptr, true},
      {"CCD_Info_RGBDevLink_Img", 2,
       loaded ? cache->CPDefaultDevLinkNameImage
              : BuiltinText("CCD_RGBDevLink_Img", d->CCD_RGBDevLink_Img.nIndex),
       true},
      {"CCD_Info_RGBDevLink_Graph", 2,
       loaded ? cache->CPDefaultDevLinkNameGraphics
              : BuiltinText("CCD_RGBDevLink_Graph", d->CCD_RGBDevLink_Graph.nIndex),
       true},
      {"CCD_Info_RGBDevLink_Text", 2,
       loaded ? cache->CPDefaultDevLinkNameText
              : BuiltinText("CCD_RGBDevLink_Text", d->CCD_RGBDevLink_Text.nIndex),
       true},
      {"CCD_Info_ToneCrv", 0,
       loaded ? cache->ToneCurvesDefaultFileName
              : BuiltinText("CCD_ToneCrv", d->CCD_ToneCrvInfo.nIndex),
       false},
      {"CCD_Info_AltCol", 0, altColor, false},
  };
  // Counts only the rows added, so positions stay without gaps: without device links four of the
  // 14 rows drop out and the tone curve moves from item 12 to item 8.
  int at = 0;
  for (const Row& row : rows)
    if (!row.DeviceLink || HasDeviceLinks()) AddInfoRow(list, at++, row.Key, row.Indent, row.Value);
  // Done after the rows are in, because this width is worked out from the header and the cells
  // present at the time.
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER);
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE_USEHEADER);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

// ---- the popup ----

void Prepare(HWND popup, const void* context) {
  // Taken before the first constraint pass, so Cancel also undoes whatever that pass changes in
  // the record.
  if (const OEMDEV* s = Ui_GetPrivateDevMode(context)) g_popup.Backup = *s;
  if (const Cfg_DispStringRow* own = Strings()) ReplaceDlgDispString(popup, own);
  g_popup.Hint = CreateToolWnd(popup);
  StoreStopIconRectExp(popup);
  // Control id 0 and no hint window: a pass over the settings as they stand, where Changed passes
  // the control just used and the hint window.
  DoConstraints(0, popup, nullptr, 0, -1, 0);
  DispHintControl(popup, context, kTemplate);
  SetupInfoColumns(popup);
  FillDeviceInfoList(popup, context);
  // The lists must be filled before SelectAll, which finds the items by the rows attached to them.
  for (const Setting& s : kSettings) Fill(popup, context, s);
  SelectAll(popup, context);
  LockList(popup, context);
  // Comes last, so no earlier step can show or enable these controls again. They are disabled as
  // well as hidden.
  if (!HasDeviceLinks())
    for (int id : kDeviceLinkControls) {
      Ui_ShowControl(popup, id, FALSE);
      EnableWindow(GetDlgItem(popup, id), FALSE);
    }
}

// The choice the printer makes by default, found by its name in the list.
void RestoreByName(const ColorCacheList& list, const WCHAR* name, OemDev_ColorResource* pair) {
  // Compares the full size of szName, not up to the terminator, so name must point to a buffer at
  // least that large. When equal, the pair keeps its number too.
  if (std::memcmp(pair->szName, name, sizeof pair->szName) == 0) return;
  // A name that is not in the list leaves the pair as it was.
  if (const ColorCacheRow* row = ColorCache_FindRowByName(list, name))
    ColorDlg_StoreCacheRow(row, pair);
}

// Copies the printer's reported defaults into the record, or the default record's when the cache
// is not loaded. Without a cache at all it changes nothing.
void RestoreDeviceInformation(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const ColorCache* cache = ColorCache_Of(context);
  if (!s || !cache) return;
  if (cache->Loaded) {
    s->nCCD_RGBConv = cache->CPRGBDefaultProfileColorConv;
    // Profiles come as names, while the record needs a number as well, so each is looked up in the
    // same list that fills its combo box.
    RestoreByName(cache->RgbSources, cache->CPRGBDefaultProfileName, &s->CCD_RGBSrcProfInfo);
    s->nCCD_RGBRender_Img = cache->CPRGBDefaultProfileImage;
    s->nCCD_RGBRender_Graph = cache->CPRGBDefaultProfileGraphics;
    s->nCCD_RGBRender_Text = cache->CPRGBDefaultProfileText;
    s->nCCD_DestProfMethod = cache->CPDefaultDestProfileMethod;
    RestoreByName(cache->Destinations, cache->CPDefaultDestProfileFileName,
                  &s->CCD_SelectDestProfInfo);
    RestoreByName(cache->DevLinksImage, cache->CPDefaultDevLinkNameImage, &s->CCD_RGBDevLink_Img);
    RestoreByName(cache->DevLinksGraphics, cache->CPDefaultDevLinkNameGraphics,
                  &s->CCD_RGBDevLink_Graph);
    RestoreByName(cache->DevLinksText, cache->CPDefaultDevLinkNameText, &s->CCD_RGBDevLink_Text);
    RestoreByName(cache->DetailToneCurves, cache->ToneCurvesDefaultFileName, &s->CCD_ToneCrvInfo);
    // Changes the byte only on a clear difference: 1 with a reported mode of 1 becomes 0, and 0
    // with a mode of 2 becomes 1. Any other mode leaves it alone.
    if (s->bCCD_AltCol == 1 && cache->CCDefaultReplaceColorMode == kAltColorOff)
      s->bCCD_AltCol = 0;
    else if (s->bCCD_AltCol == 0 && cache->CCDefaultReplaceColorMode == kAltColorOn)
      s->bCCD_AltCol = 1;
  } else {
    // The result is not needed, since the controls are refreshed and the constraints run below in
    // either case.
    TakeDefaults(context);
  }
  SelectAll(popup, context);
  DoConstraints(0, popup, nullptr, 0, -1, 0);
  LockList(popup, context);
}

void Default(HWND popup, const void* context) {
  Ui_MoveFocusTo(popup, POP_ID_DEFAULT);
  const bool changed = TakeDefaults(context);
  // Runs even when nothing changed, so the controls match the record again; the constraint pass
  // and the hints are needed only after a change.
  SelectAll(popup, context);
  if (changed) {
    DoConstraints(0, popup, nullptr, 0, -1, 0);
    DispHintControl(popup, context, kTemplate);
  }
  LockList(popup, context);
}

// Without device links their conversion is stored as none.
void Ok(HWND popup, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  // Select shows kConvertOff in this case without storing it, so the record is brought into line
  // with the list here.
  if (s && !HasDeviceLinks() && s->nCCD_RGBConv == kConvertDevLink) s->nCCD_RGBConv = kConvertOff;
  EndDialog(popup, IDOK);
}

bool IsStopIcon(UINT id) {
  for (int stop : kStopIcons)
    if (static_cast<UINT>(stop) == id) return true;
  return false;
}

// Sets *handled and returns 1 only for messages it takes itself. Otherwise it returns 0 and leaves
// *handled alone, as on WM_DESTROY, where it just cleans up.
INT_PTR Own(HWND popup, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
  // May be null. Drawing, measuring and destroying do without it, which matters because
  // WM_MEASUREITEM can arrive before WM_INITDIALOG; commands are turned away below when it is
  // null.
  const void* context = Pop_Context(popup);
  if ((message == WM_DRAWITEM || message == WM_MEASUREITEM) && lParam) {
    const UINT id = message == WM_DRAWITEM
                        ? reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->CtlID
                        : reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam)->CtlID;
    if (message == WM_DRAWITEM && IsStopIcon(id)) {
      ReqDrawStopInfoIconExp(popup, static_cast<int>(id),
                             reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      *handled = TRUE;
      return 1;
    }
    for (const Setting& s : kSettings) {
      if (static_cast<UINT>(s.Id) != id || s.From == kCheckBox) continue;
      if (message == WM_MEASUREITEM) {
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = POP_ITEM_HEIGHT;
      } else {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Cache lists carry ColorCacheRow pointers as item data and the other lists carry
        // Cfg_TextRow pointers, so the drawing routine has to match the setting's source.
        if (s.From == kCacheList)
          ColorDlg_DrawCacheItem(item);
        else
          Pop_DrawIconButton(item);
      }
      *handled = TRUE;
      return 1;
    }
    return 0;
  }
  // Setting a null image list returns the one attached before, which is then destroyed; a null
  // result means there was none.
  if (message == WM_DESTROY) {
    // The list does not own its image list.
    if (auto images = reinterpret_cast<HIMAGELIST>(
            SendDlgItemMessageW(popup, kInfoList, LVM_SETIMAGELIST, LVSIL_SMALL, 0)))
      ImageList_Destroy(images);
    // g_popup outlives the window, so the handle is cleared to keep a stale one from being used
    // later.
    g_popup.Hint = nullptr;
    return 0;
  }
  if (message != WM_COMMAND || !context) return 0;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // CBN_SELENDOK comes when the user accepts a choice, not while moving through the open list.
  // Selecting or checking from code sends neither notification, so Select does not lead back into
  // Changed.
  for (const Setting& s : kSettings)
    if (s.Id == id && code == (s.From == kCheckBox ? BN_CLICKED : CBN_SELENDOK)) {
      Changed(popup, context, s);
      *handled = TRUE;
      return 1;
    }
  if (code != BN_CLICKED) return 0;
  switch (id) {
    case kRestore:
      RestoreDeviceInformation(popup, context);
      break;
    case POP_ID_DEFAULT:
      Default(popup, context);
      break;
    case IDOK:
      Ok(popup, context);
      break;
    case IDCANCEL:
      // Puts back the whole record, including fields that a constraint pass changed besides the
      // popup's own settings.
      if (OEMDEV* s = Ui_GetPrivateDevMode(context)) *s = g_popup.Backup;
      EndDialog(popup, IDCANCEL);
      break;
    default:
      return 0;
  }
  *handled = TRUE;
  return 1;
}

Pop_PopupDesc MakeDesc() {
  Pop_PopupDesc d = {};
  d.TemplateId = kTemplate;
  d.HelpTable = kHelpTable;
  d.HelpContext = kHelpContext;
  // Both jobs are done here instead: Prepare keeps the backup in g_popup, and LockList disables
  // the controls after each refresh.
  d.Flags = POP_NO_BACKUP | POP_NO_DISABLE_LIST;
  d.Prepare = Prepare;
  d.Own = Own;
  return d;
}
// Built once at start-up and shared by every opening; what belongs to one opening is kept in
// g_popup.
const Pop_PopupDesc kDesc = MakeDesc();

}  // namespace

INT_PTR CALLBACK ColorDlg_ColorMgmtDetailDlgProc(HWND popup, UINT message, WPARAM wParam,
                                                 LPARAM lParam) {
  return Pop_RunPopup(kDesc, popup, message, wParam, lParam);
}
