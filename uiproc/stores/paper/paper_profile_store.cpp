/*
 * Keeps the sheet's paper profiles in memory and carries choices between them, the combo boxes and
 * the document settings. The rows lie in the page state and are set up on first access. A fill
 * stores each row's address in its list item; selecting, reading and drawing go back to the row
 * through that address, so a list must be filled first and filled again once the rows change. The
 * lists share all rows, including row 0, whose name each page's fill replaces. Device answers are
 * converted into rows that the caller has reset beforehand.
 */
#include "uiproc/stores/paper/paper_profile_store.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cwctype>
#include <iterator>
#include <vector>

#include "common/bdc_records.h"
#include "common/device_config.h"
#include "common/option_catalogue.h"
#include "common/paper_lookup.h"
#include "common/paper_sections.h"
#include "common/printer_names.h"
#include "common/tray_sections.h"
#include "common/ui_controls.h"
#include "platform/win_user.h"
#include "uiproc/constraints/paper_profile_tests.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/stores/paper/cover_paper_choices.h"
#include "uiproc/stores/paper/page_paper_controls.h"

namespace {

constexpr int kBasicsList = 3339;
constexpr int kFrontCoverList = 3307;
constexpr int kBackCoverList = 3310;
constexpr uint16_t kWarningIcon = 32515;  // the system's exclamation icon
constexpr uint32_t kUnfitBit = 1;

// Profile values lie packed in the settings, at any address: their name is
// read and written by copying.
constexpr size_t kNameChars = sizeof(OemDev_PaperProfile::szPPFName) / sizeof(WCHAR);
// The name is copied from and to the address of the value itself, which reaches the name only
// while it is the first field.
static_assert(offsetof(OemDev_PaperProfile, szPPFName) == 0);

// The value's name up to its end mark (a name filling the field has
// none), with an end mark.
struct Name {
  // The text has one character more than the field and starts zeroed, so even a name that fills
  // the field ends with a mark. Characters after an earlier mark are copied too, but length stops
  // before them.
  explicit Name(const OemDev_PaperProfile& value) {
    std::memcpy(text, &value, kNameChars * sizeof(WCHAR));
    while (length < kNameChars && text[length]) ++length;
  }
  WCHAR text[kNameChars + 1] = {};
  size_t length = 0;
};

// Names the value with the model's text of the first row of a built-in
// list, cut to the name field; empty when the list is missing.
void SetNoSetName(OemDev_PaperProfile* value, LPCSTR section) {
  // The zeroed buffer is as large as the name field and is copied whole, so nothing of a longer
  // earlier name remains. The loop stops one character short, which keeps the end mark. The other
  // fields of the value stay as they are.
  WCHAR name[kNameChars] = {};
  if (const auto* row = reinterpret_cast<const Cfg_TextRow*>(Cfg_GetBuiltinRows(section)))
    for (size_t i = 0; i < std::size(row->Text) && i + 1 < kNameChars && row->Text[i]; ++i)
      name[i] = row->Text[i];
  std::memcpy(value, name, sizeof name);
}

// Compares every field but the name; the callers add SameName with the case rule they need.
bool SameFields(const OemDev_PaperProfile& a, const OemDev_PaperProfile& b) {
  return a.nPPFIndex == b.nPPFIndex && a.nPPFPaper == b.nPPFPaper &&
         a.szPPFPaperSize.cx == b.szPPFPaperSize.cx && a.szPPFPaperSize.cy == b.szPPFPaperSize.cy &&
         a.nPPFFeedDirection == b.nPPFFeedDirection && a.nPPFType == b.nPPFType &&
         a.nPPFWeightUnit == b.nPPFWeightUnit && a.nPPFWeight == b.nPPFWeight &&
         a.nPPFColor == b.nPPFColor && a.nPPFHole == b.nPPFHole;
}

bool SameName(const OemDev_PaperProfile& a, const OemDev_PaperProfile& b, bool ignoreCase) {
  const Name x(a), y(b);
  if (x.length != y.length) return false;
  for (size_t i = 0; i < x.length; ++i) {
    const WCHAR p = x.text[i], q = y.text[i];
    if (p != q && (!ignoreCase || std::towlower(p) != std::towlower(q))) return false;
  }
  return true;
}

// The row behind a list item, or null when the item holds no data or the index is bad. The pointer
// leads into the live store: if the rows were overwritten after the fill, the item yields the new
// contents, not those it was filled with.
const Pop_PaperProfileRow* ItemRow(HWND dialog, int comboId, LRESULT index) {
  const LRESULT data = Ui_ComboGetItemData(dialog, comboId, static_cast<int>(index));
  if (data == 0 || data == CB_ERR) return nullptr;
  return reinterpret_cast<const Pop_PaperProfileRow*>(data);
}

// Writes the list's "no profile" text into row 0, then fills the list.
void FillNamed(HWND dialog, const void* context, int comboId, LPCSTR noSetSection) {
  // Must come before the fill, which takes the item's text from row 0. As the lists share that
  // row, it bears the text of whichever list was filled last.
  if (Pop_PaperProfileRow* rows = Pop_GetPaperProfileRows(context))
    SetNoSetName(&rows[0].Value, noSetSection);
  Pop_FillPaperProfileCombo(dialog, context, comboId);
}

// The item state alone is not enough: the list window must hold the keyboard focus at this moment
// too.
bool ListHasFocus(const DRAWITEMSTRUCT* item) {
  return (item->itemState & ODS_FOCUS) && item->hwndItem && GetFocus() == item->hwndItem;
}

}  // namespace

// ---- the store ----

Pop_PaperProfileRow* Pop_GetPaperProfileRows(const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  if (!state) return nullptr;
  // A null pointer marks a store not used yet. It is pointed at the array inside the page state,
  // so there is nothing to free, and the count is set to 0 together with the rows.
  if (!state->pPaperProfiles) {
    state->pPaperProfiles = state->PaperProfileRows;
    state->nPaperProfiles = 0;
    Pop_ResetPaperProfileStore(reinterpret_cast<Pop_PaperProfileRow*>(state->pPaperProfiles));
  }
  return reinterpret_cast<Pop_PaperProfileRow*>(state->pPaperProfiles);
}

// Does not set up the store, unlike the row access. The stored count is cut to 500 so that rows
// 0..count always stay within the 501 rows.
int Pop_GetPaperProfileCount(const void* context) {
  const Ui_PageState* state = Ui_GetPageState(context);
  if (!state || !state->pPaperProfiles) return 0;
  return state->nPaperProfiles > POP_PAPER_PROFILE_CAPACITY
             ? POP_PAPER_PROFILE_CAPACITY
             : static_cast<int>(state->nPaperProfiles);
}

// The caller must pass a full array of 501 rows. The count in the page state is not touched, so it
// has to be set separately.
void Pop_ResetPaperProfileStore(Pop_PaperProfileRow* rows) {
  if (!rows) return;
  std::memset(rows, 0, sizeof(Pop_PaperProfileRow) * UI_PAPER_PROFILE_ROWS);
  rows[0].IconId = kWarningIcon;
  Pop_ClearPaperProfileValue(&rows[0].Value);
}

void Pop_ClearPaperProfileValue(OemDev_PaperProfile* value) {
  if (!value) return;
  std::memset(value, 0, sizeof *value);
  SetNoSetName(value, "PaperProFileNoSet");
}

void Pop_GetNoPaperProfileText(WCHAR* buffer) {
  if (!buffer) return;
  // The whole name field is copied to the buffer, however short the text, so the buffer must have
  // room for all of it. The end mark comes from SetNoSetName.
  OemDev_PaperProfile value = {};
  SetNoSetName(&value, "PerPageListPaperProFile");
  std::memcpy(buffer, &value, kNameChars * sizeof(WCHAR));
}

// ---- the lists ----

int Pop_FillPaperProfileCombo(HWND dialog, const void* context, int comboId) {
  // Emptied before the store is looked up, so that without a store no items with old row addresses
  // remain.
  Ui_ComboResetContent(dialog, comboId);
  Pop_PaperProfileRow* rows = Pop_GetPaperProfileRows(context);
  if (!rows) return 0;
  const int count = Pop_GetPaperProfileCount(context);
  // Runs to count inclusive because row 0 is offered as well: 3 profiles give 4 items. A row whose
  // insertion fails is skipped, yet the result still counts it.
  for (int j = 0; j <= count; ++j) {
    const Name name(rows[j].Value);
    const LRESULT index = Ui_ComboInsertString(dialog, comboId, -1, name.text);
    if (index < 0) continue;
    Ui_ComboSetItemData(dialog, comboId, static_cast<int>(index),
                        reinterpret_cast<LPARAM>(&rows[j]));
  }
  return count + 1;
}

// For the Basics list. Since the name must match in case too, a profile renamed from "Plain" to
// "plain" is no longer found and item 0 is selected. With equal rows the first one wins.
void Pop_SelectPaperProfileExact(HWND dialog, int comboId, const OemDev_PaperProfile* value) {
  if (!value) return;
  const LRESULT count = Ui_ComboGetCount(dialog, comboId);
  for (LRESULT i = 0; i < count; ++i) {
    const Pop_PaperProfileRow* row = ItemRow(dialog, comboId, i);
    if (!row) return;
    if (SameFields(row->Value, *value) && SameName(row->Value, *value, false)) {
      Ui_ComboSetCurSel(dialog, comboId, static_cast<int>(i));
      return;
    }
  }
  Ui_ComboSetCurSel(dialog, comboId, 0);
}

void Pop_SelectPaperProfileByNumber(HWND dialog, int comboId, const OemDev_PaperProfile* value) {
  if (!value) return;
  const LRESULT count = Ui_ComboGetCount(dialog, comboId);
  for (LRESULT i = 0; i < count; ++i) {
    const Pop_PaperProfileRow* row = ItemRow(dialog, comboId, i);
    if (!row) return;
    // The first row with the number settles it and later duplicates are not tried. With number 0
    // this is normally row 0, accepted without comparing names, because its text differs from list
    // to list. With number 7 and a changed weight, item 0 is selected instead.
    if (row->Value.nPPFIndex != value->nPPFIndex) continue;
    // A profile the device changed since the document chose it is no
    // longer the document's.
    const bool same = value->nPPFIndex == 0 ||
                      (SameFields(row->Value, *value) && SameName(row->Value, *value, true));
    Ui_ComboSetCurSel(dialog, comboId, same ? static_cast<int>(i) : 0);
    return;
  }
  Ui_ComboSetCurSel(dialog, comboId, 0);
}

int Pop_ReadPaperProfileCombo(HWND dialog, int comboId, OemDev_PaperProfile* value) {
  const LRESULT index = Ui_ComboGetCurSel(dialog, comboId);
  if (!value || index < 0) return 0;
  const Pop_PaperProfileRow* row = ItemRow(dialog, comboId, index);
  if (!row) return 0;
  // Row 0 is not copied here, since its name is the text of the list filled last; the document
  // gets the per-page text instead.
  if (index == 0) {
    std::memset(value, 0, sizeof *value);
    SetNoSetName(value, "PerPageListPaperProFile");
    return 1;
  }
  *value = row->Value;
  return 1;
}

// Leaves the name empty, where Pop_ClearPaperProfileValue would write the "no profile" text. The
// result tells the caller whether the document changed.
int Pop_ClearPaperProfileValueIfSet(OemDev_PaperProfile* value) {
  if (!value || value->nPPFIndex == 0) return 0;
  std::memset(value, 0, sizeof *value);
  return 1;
}

// ---- the Basics page's list ----

void Pop_FillPaperProfileBasics(HWND dialog, const void* context) {
  FillNamed(dialog, context, kBasicsList, "PaperProFileNoSet");
}

void Pop_SelectPaperProfileBasics(HWND dialog, const void* context) {
  if (const OEMDEV* s = Ui_GetPrivateDevMode(context))
    Pop_SelectPaperProfileExact(dialog, kBasicsList, &s->InTrayPPFValue);
}

// Unlike the covers' reading, item 0 is copied like any other row, so the document takes over row
// 0's current name along with number 0.
int Pop_ReadPaperProfileBasics(HWND dialog, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const LRESULT index = Ui_ComboGetCurSel(dialog, kBasicsList);
  if (!s || index < 0) return 0;
  const Pop_PaperProfileRow* row = ItemRow(dialog, kBasicsList, index);
  if (!row) return 0;
  s->InTrayPPFValue = row->Value;
  return 1;
}

// Returns 1 only when a profile was really taken away; a value that already has number 0 keeps its
// name.
int Pop_ResetBasicsPaperProfile(const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  const Pop_PaperProfileRow* rows = Pop_GetPaperProfileRows(context);
  if (!s || !rows || s->InTrayPPFValue.nPPFIndex == 0) return 0;
  s->InTrayPPFValue = rows[0].Value;
  return 1;
}

// The bits are a snapshot against the current settings: call this again after these or the rows
// change, and before the list is drawn. Nothing is redrawn here.
void Pop_UpdatePaperProfileItemFlags(HWND, const void* context, int listId) {
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  Pop_PaperProfileRow* rows = Pop_GetPaperProfileRows(context);
  if (!s || !rows || listId != kBasicsList) return;
  // Covers all 501 rows, not just those in use, so no bit set earlier lingers in a row. Other
  // warning bits are left alone.
  for (int i = 0; i < UI_PAPER_PROFILE_ROWS; ++i) {
    if (Pop_ProfileMismatchesOutput(s, &rows[i].Value))
      rows[i].WarningBits |= kUnfitBit;
    else
      rows[i].WarningBits &= ~kUnfitBit;
  }
}

void Pop_DrawPaperProfileItem(const DRAWITEMSTRUCT* item) {
  if (!item) return;
  // An item id of -1 means the list has no item to draw, so there is no row to read and only the
  // focus is shown.
  if (item->itemID == static_cast<UINT>(-1)) {
    Ui_DrawItemFocus(item, 0);
    return;
  }
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    Ui_FillItemBackground(item, 0);
    if (item->itemData) {
      const auto* row = reinterpret_cast<const Pop_PaperProfileRow*>(item->itemData);
      // The rows are shared with the covers' lists, which must not show a warning that was worked
      // out for the Basics page.
      const bool unfit = item->CtlID == kBasicsList && (row->WarningBits & kUnfitBit);
      Ui_DrawIconTextItem(item, unfit ? row->IconId : 0, Name(row->Value).text);
    }
  }
  // A mere focus change skips the drawing above and comes straight here; after a full or selection
  // draw the focus is drawn only if the list has it.
  if (item->itemAction == ODA_FOCUS || ListHasFocus(item)) Ui_DrawItemFocus(item, 0);
}

// ---- the covers' lists ----

void Pop_FillPaperProfileFrontCover(HWND dialog, const void* context) {
  FillNamed(dialog, context, kFrontCoverList, "FCover_PaperProfile");
}
void Pop_FillPaperProfileBackCover(HWND dialog, const void* context) {
  FillNamed(dialog, context, kBackCoverList, "BCover_PaperProfile");
}
// The covers match by number first, so a "none" value is found whatever text it carries.
void Pop_SelectPaperProfileFrontCover(HWND dialog, const void* context) {
  if (const OEMDEV* s = Ui_GetPrivateDevMode(context))
    Pop_SelectPaperProfileByNumber(dialog, kFrontCoverList, &s->FCoverPPFValue);
}
void Pop_SelectPaperProfileBackCover(HWND dialog, const void* context) {
  if (const OEMDEV* s = Ui_GetPrivateDevMode(context))
    Pop_SelectPaperProfileByNumber(dialog, kBackCoverList, &s->BCoverPPFValue);
}
int Pop_ReadPaperProfileFrontCover(HWND dialog, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  return s ? Pop_ReadPaperProfileCombo(dialog, kFrontCoverList, &s->FCoverPPFValue) : 0;
}
int Pop_ReadPaperProfileBackCover(HWND dialog, const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  return s ? Pop_ReadPaperProfileCombo(dialog, kBackCoverList, &s->BCoverPPFValue) : 0;
}
int Pop_ClearPaperProfileFrontCover(const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  return s ? Pop_ClearPaperProfileValueIfSet(&s->FCoverPPFValue) : 0;
}
int Pop_ClearPaperProfileBackCover(const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  return s ? Pop_ClearPaperProfileValueIfSet(&s->BCoverPPFValue) : 0;
}

// ---- the device's profiles ----

namespace {

bool SameKeyword(LPCSTR a, LPCSTR b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b)))
      return false;
  // Equal only when both strings end together: "A4" against "A4R" stops at the end mark and "R",
  // which differ.
  return *a == *b;
}

// The id of the first row of a model table (ending at an empty keyword)
// whose keyword is the device's (case ignored); 0 when none is.
template <typename Row>
SHORT IdOf(const Row* rows, const CHAR (&deviceKeyword)[BDC_KEYWORD_BYTES]) {
  // The device's keyword may fill its field without an end mark, so it is compared from a copy
  // with one byte more.
  CHAR keyword[BDC_KEYWORD_BYTES + 1] = {};
  std::memcpy(keyword, deviceKeyword, BDC_KEYWORD_BYTES);
  for (size_t i = 0; rows && keyword[0] && rows[i].Head.Keyword[0]; ++i)
    if (SameKeyword(rows[i].Head.Keyword, keyword)) return static_cast<SHORT>(rows[i].Head.Value);
  return 0;
}

}  // namespace

// Does not check count: both rows and device must have room for it, and the callers cut it to
// 0..500. Row 0, the warning bits and the rows after count are not written, so the rows must be
// reset beforehand.
void Pop_ConvertDeviceProfiles(const Bdc_PaperProfileRow* device, int count,
                               Pop_PaperProfileRow* rows) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  for (int i = 0; i < count; ++i) {
    const Bdc_PaperProfileRow& from = device[i];
    Pop_PaperProfileRow& row = rows[i + 1];
    row.IconId = kWarningIcon;
    OemDev_PaperProfile value = {};
    static_assert(sizeof from.Name == sizeof value.szPPFName);
    std::memcpy(&value, from.Name, sizeof from.Name);
    // Keeps the low 16 bits: 70000 becomes 4464.
    value.nPPFIndex = static_cast<SHORT>(from.Number & 0xFFFF);
    value.nPPFPaper = config ? IdOf(config->OutPaperSize, from.PaperSize) : 0;
    value.szPPFPaperSize.cx = from.Value164;
    value.szPPFPaperSize.cy = from.Value160;
    // The user paper gets no feed direction. For others, width below height gives 1 and anything
    // else 2: 2100 x 2970 gives 1, 2970 x 2100 gives 2, and a square also 2.
    if (value.nPPFPaper == CFG_PAPER_ID_USER)
      value.nPPFFeedDirection = 0;
    else
      value.nPPFFeedDirection = from.Value164 < from.Value160 ? 1 : 2;
    // Without a device configuration these ids stay 0, as when no keyword matches; name, number
    // and size are still taken over.
    if (config) {
      value.nPPFType = IdOf(config->MediaType, from.Keyword148);
      value.nPPFWeight = IdOf(config->MediaWeightList, from.Weight);
      value.nPPFColor = IdOf(config->MediaColorList, from.Colour);
      value.nPPFHole = static_cast<BYTE>(IdOf(config->MediaPrePunchedList, from.PrePunched));
      value.nPPFWeightUnit = IdOf(config->WeightUnitDoc, from.Keyword140);
    }
    row.Value = value;
  }
}
