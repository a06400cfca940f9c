/*
 * Ties each check box and list of the cover page to one field of OEMDEV, one or two bytes wide,
 * and moves values between the two. kFields names the field, Tab_CoverListRows supplies the rows,
 * and every filled item carries a pointer to its row, which selecting, reading back and drawing
 * then use. A list therefore has to be filled before it can be selected or read. The PI cover
 * handler puts a constraint check around the same read and show steps and restores the old bytes
 * on a refusal. The booklet and poster tests only look at the marks in the constraint items.
 */
#include "uiproc/pages/cover/cover_lists.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

#include "common/device_config.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "common/per_page_list.h"
#include "common/ui_controls.h"
#include "platform/win_user.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/framework/hint_panel.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/small_kit.h"
#include "uiproc/pages/page_chain.h"
#include "uiproc/popups/mytab/mytab_services.h"

namespace {

// The strips of the image library: cover modes (front 178/180, back
// 181/182), OHP modes (183/184) and the mark laid over a forbidden cover
// mode (779/780).
constexpr int kFrontModeImage = 178, kFrontModeMask = 180;
constexpr int kBackModeImage = 181, kBackModeMask = 182;
constexpr int kOhpModeImage = 183, kOhpModeMask = 184;
constexpr int kForbiddenImage = 779, kForbiddenMask = 780;

// The text lies directly behind the Cfg_OptionRow head, and RowText relies on this for each row
// type a list uses, the OHP mode rows included.
constexpr size_t kTextOffset = sizeof(Cfg_OptionRow);

#define COVER_FIELD(name)                        \
  Tab_CoverField {                               \
    offsetof(OEMDEV, name), sizeof(OEMDEV::name) \
  }
// CoverMFP is a structure inside OEMDEV, so both offsets are added and the result still counts
// from the start of OEMDEV.
#define COVER_MFP_FIELD(name)                                                                   \
  Tab_CoverField {                                                                              \
    offsetof(OEMDEV, CoverMFP) + offsetof(OemDev_CoverMFP, name), sizeof(OemDev_CoverMFP::name) \
  }

struct ControlField {
  int id;
  Tab_CoverField field;
};
// The width comes from sizeof and so follows the declaration, but Tab_CoverReadField and
// Tab_CoverWriteField handle one byte or 16 bits and nothing wider.
const ControlField kFields[] = {
    {TAB_COVER_FRONT, COVER_FIELD(bFrontCover)},
    {TAB_COVER_FRONT_MODE, COVER_FIELD(nFrontCoverMode)},
    {TAB_COVER_FRONT_TRAY, COVER_FIELD(nFrontCoverTray)},
    {TAB_COVER_BACK, COVER_FIELD(bBackCover)},
    {TAB_COVER_BACK_MODE, COVER_FIELD(nBackCoverMode)},
    {TAB_COVER_BACK_TRAY, COVER_FIELD(nBackCoverTray)},
    {TAB_COVER_OHP, COVER_FIELD(bOHP)},
    {TAB_COVER_OHP_MODE, COVER_FIELD(nOHPMode)},
    {TAB_COVER_OHP_TRAY, COVER_FIELD(nOHPTray)},
    {TAB_COVER_PER_PAGE, COVER_MFP_FIELD(bUsePerPageSet)},
    {TAB_COVER_PER_PAGE_LIST, COVER_MFP_FIELD(nPerPageList)},
    {TAB_COVER_PI_FRONT, COVER_MFP_FIELD(bPIFCover)},
    {TAB_COVER_PI_FRONT_TRAY, COVER_MFP_FIELD(nPIFCoverTray)},
    {TAB_COVER_PI_BACK, COVER_MFP_FIELD(bPIBCover)},
    {TAB_COVER_PI_BACK_TRAY, COVER_MFP_FIELD(nPIBCoverTray)},
};
#undef COVER_FIELD
#undef COVER_MFP_FIELD

// Decides how ShowStored and ReadControl treat a control: an id that is not named here is taken
// for a drop list.
bool IsCheck(int id) {
  switch (id) {
    case TAB_COVER_FRONT:
    case TAB_COVER_BACK:
    case TAB_COVER_OHP:
    case TAB_COVER_PER_PAGE:
    case TAB_COVER_PI_FRONT:
    case TAB_COVER_PI_BACK:
      return true;
  }
  return false;
}

bool IsPictureList(int id) {
  return id == TAB_COVER_FRONT_MODE || id == TAB_COVER_BACK_MODE || id == TAB_COVER_OHP_MODE;
}

// Narrower than IsPictureList, because the filter for the values 2 and 3 in Tab_CoverFillList must
// not touch the OHP mode list, where 2 is a mode with its own picture.
bool IsCoverModeList(int id) {
  return id == TAB_COVER_FRONT_MODE || id == TAB_COVER_BACK_MODE;
}

// A row value as its field holds it: a byte for the modes, 16 bits with
// their sign for trays and list numbers.
int32_t AsField(Tab_CoverField field, int32_t value) {
  // Narrows just as storing does, so both sides of the comparison match: in a 16-bit field a row
  // value of 65535 becomes -1, which is also what Tab_CoverReadField returns for those bits.
  return field.Size == 1 ? static_cast<BYTE>(value) : static_cast<int16_t>(value);
}

// CB_ERR and 0 both give null, so callers can skip an item without a row. The pointer leads into
// the row table itself, which therefore has to outlive the items of the list.
const Cfg_OptionRow* RowOfItem(HWND page, int listId, int index) {
  const LRESULT data = Ui_ComboGetItemData(page, listId, index);
  if (data == CB_ERR || data == 0) return nullptr;
  return reinterpret_cast<const Cfg_OptionRow*>(data);
}

const WCHAR* RowText(const Cfg_OptionRow* row) {
  return reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(row) + kTextOffset);
}

// The name of the per-page list record of number (1 to 10), null when the
// sheet holds no such record or it has no name.
const WCHAR* PerPageListName(const void* context, int number) {
  const Ui_PageState* state = Ui_GetPageState(context);
  // Numbers count from 1 and the array from 0: number 3 reads pPerPageLists[2].
  if (!state || number < 1 || number > UI_PER_PAGE_LISTS) return nullptr;
  const Pop_PerPageList* list = state->pPerPageLists[number - 1];
  return list && list->Head.szName[0] ? list->Head.szName : nullptr;
}

// The text list 1222 shows for item index.
const WCHAR* PerPageItemText(const void* context, int index, const Cfg_OptionRow* row) {
  // Item 0 shows the name of record 1. This works because Tab_CoverFillList leaves out no row of
  // this list, so item index and row position agree. A record without a name falls back to the
  // text of the row.
  const WCHAR* name = PerPageListName(context, index + 1);
  return name ? name : RowText(row);
}

// Ignores case and looks at no more than CFG_KEYWORD_SIZE characters, so a keyword that fills its
// array without a terminator still compares correctly.
bool KeywordIs(const CHAR* keyword, const char* name) {
  for (size_t i = 0; i < CFG_KEYWORD_SIZE; ++i) {
    // std::tolower is undefined for negative values other than EOF, hence the unsigned characters.
    const auto a = static_cast<unsigned char>(keyword[i]);
    const auto b = static_cast<unsigned char>(name[i]);
    if (std::tolower(a) != std::tolower(b)) return false;
    if (!a) return true;
  }
  return true;
}

// 0 when one of the options of the feature's first item carries its
// disabled mark, else 1.
int NoneMarked(const char* feature, std::initializer_list<const char*> options) {
  const Cst_Item* items = Cst_GetItems();
  // Without constraint items there is no mark that could forbid the option, so it counts as
  // selectable.
  if (!items) return 1;
  for (const Cst_Item* item = items; !Cst_ItemIsEnd(item); ++item) {
    if (!Cst_ItemFeatureIsA(item, feature)) continue;
    for (const BYTE* entry = item->Options; entry; entry = Cst_NextEntry(entry)) {
      const Cst_OptionEntryHead head = Cst_ReadEntryHead(entry);
      // The walk ends at a null entry or at an empty keyword, whichever comes first.
      if (!head.Keyword[0]) break;
      if (!head.Disabled) continue;
      for (const char* option : options)
        if (KeywordIs(head.Keyword, option)) return 0;
    }
    return 1;
  }
  return 1;
}

void ShowStored(HWND page, const void* context, int id) {
  if (IsCheck(id))
    Tab_CoverSetCheck(page, context, id);
  else
    Tab_CoverSelectList(page, context, id);
}

int ReadControl(HWND page, const void* context, int id) {
  return IsCheck(id) ? Tab_CoverReadCheck(page, context, id) : Tab_CoverReadList(page, context, id);
}

}  // namespace

// ---- fields ----

bool Tab_CoverFieldOf(int controlId, Tab_CoverField* field) {
  // The parameter field may be null when only the answer matters, and it stays untouched when the
  // control is not found.
  for (const ControlField& f : kFields)
    if (f.id == controlId) {
      if (field) *field = f.field;
      return true;
    }
  return false;
}

// A byte comes back as 0 to 255, a 16-bit field with its sign. The copy avoids relying on the
// alignment of the offset.
int32_t Tab_CoverReadField(const void* settings, Tab_CoverField field) {
  const BYTE* at = static_cast<const BYTE*>(settings) + field.Offset;
  if (field.Size == 1) return *at;
  int16_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Keeps the low 8 or 16 bits and refuses nothing: 300 written to a byte field is stored as 44.
void Tab_CoverWriteField(void* settings, Tab_CoverField field, int32_t value) {
  BYTE* at = static_cast<BYTE*>(settings) + field.Offset;
  if (field.Size == 1) {
    *at = static_cast<BYTE>(value);
    return;
  }
  const auto v = static_cast<int16_t>(value);
  std::memcpy(at, &v, sizeof v);
}

// ---- lists ----

const BYTE* Tab_CoverListRows(const void*, int listId, size_t* rowSize) {
  // Returns null for an unknown list and, except for the per-page list, when no device
  // configuration is loaded. The row size is set in either case, and callers must step by it
  // because the OHP mode rows are of another type.
  const Cfg_DeviceConfig* c = Ui_GetDeviceConfig();
  size_t size = sizeof(Cfg_TextRow);
  const BYTE* rows = nullptr;
  switch (listId) {
    case TAB_COVER_FRONT_MODE:
      if (c)
        rows = c->FCoverPrint ? Cfg_GetBuiltinRows("FrontCover")
                              : reinterpret_cast<const BYTE*>(c->FCover);
      break;
    case TAB_COVER_BACK_MODE:
      if (c)
        rows = c->BCoverPrint ? Cfg_GetBuiltinRows("BackCover")
                              : reinterpret_cast<const BYTE*>(c->BCover);
      break;
    case TAB_COVER_PER_PAGE_LIST:
      rows = Cfg_GetBuiltinRows("PerPageSetting");
      break;
    case TAB_COVER_OHP_MODE:
      if (c) rows = reinterpret_cast<const BYTE*>(c->OHP_InterleaveList);
      size = sizeof(Cfg_TextExtraRow);
      break;
    case TAB_COVER_FRONT_TRAY:
      if (c) rows = reinterpret_cast<const BYTE*>(c->FCoverTray);
      break;
    case TAB_COVER_BACK_TRAY:
      if (c) rows = reinterpret_cast<const BYTE*>(c->BCoverTray);
      break;
    case TAB_COVER_OHP_TRAY:
      if (c) rows = reinterpret_cast<const BYTE*>(c->OHPIntTray);
      break;
    case TAB_COVER_PI_FRONT_TRAY:
      if (c) rows = reinterpret_cast<const BYTE*>(c->PIFrontCover);
      break;
    case TAB_COVER_PI_BACK_TRAY:
      if (c) rows = reinterpret_cast<const BYTE*>(c->PIBackCover);
      break;
  }
  if (rowSize) *rowSize = size;
  return rows;
}

// Leaves nothing selected, so Tab_CoverSelectList has to follow.
void Tab_CoverFillList(HWND page, const void* context, int listId) {
  if (!UiKit_HasControl(page, listId)) return;
  Ui_ComboResetContent(page, listId);
  if (IsPictureList(listId)) {
    // Index -1 sets the height of the selection field, index 0 that of the items in the dropped
    // list.
    SendDlgItemMessageW(page, listId, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                        TAB_COVER_PICTURE_ITEM_HEIGHT);
    SendDlgItemMessageW(page, listId, CB_SETITEMHEIGHT, 0, TAB_COVER_PICTURE_ITEM_HEIGHT);
  }
  size_t rowSize = 0;
  const BYTE* rows = Tab_CoverListRows(context, listId, &rowSize);
  const bool host = !Ui_IsNativeSession(context);
  int index = 0;
  // An empty keyword ends the table, and a null table leaves the list empty.
  for (const BYTE* at = rows; at && reinterpret_cast<const Cfg_OptionRow*>(at)->Keyword[0];
       at += rowSize) {
    const auto* row = reinterpret_cast<const Cfg_OptionRow*>(at);
    // A plug-in host prints no covers of its own.
    if (host && IsCoverModeList(listId) && (row->Value == 2 || row->Value == 3)) continue;
    const WCHAR* text =
        listId == TAB_COVER_PER_PAGE_LIST ? PerPageItemText(context, index, row) : RowText(row);
    Ui_ComboInsertString(page, listId, index, text);
    Ui_ComboSetItemData(page, listId, index, reinterpret_cast<LPARAM>(row));
    // Counts inserted items, not rows, so skipped rows leave no gap: of the values 1, 2, 3 and 4 a
    // plug-in host gets 1 at index 0 and 4 at index 1.
    ++index;
  }
  if (listId == TAB_COVER_OHP_MODE && host) {
    // Enabled first, so that an earlier disabling does not outlast a change of copies or
    // collation.
    Ui_EnableControl(page, listId, TRUE);
    OEMDEV* s = Ui_GetPrivateDevMode(context);
    if (s && s->nCopies > 1 && !s->bCollate) {
      // Filling can thus change the settings. The OHP check box has to be shown after this call,
      // or it would still display the old value.
      s->bOHP = 0;
      Ui_EnableControl(page, listId, FALSE);
    }
  }
}

void Tab_CoverSelectList(HWND page, const void* context, int listId) {
  Tab_CoverField field = {};
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s || !Tab_CoverFieldOf(listId, &field) || !UiKit_HasControl(page, listId)) return;
  const int32_t stored = Tab_CoverReadField(s, field);
  const auto count = static_cast<int>(Ui_ComboGetCount(page, listId));
  int chosen = -1;
  for (int i = 0; i < count && chosen < 0; ++i)
    if (const Cfg_OptionRow* row = RowOfItem(page, listId, i))
      if (AsField(field, row->Value) == stored) chosen = i;
  // With no match the index is -1, which clears the selection. A stored value whose row was
  // filtered out thus shows as an empty list, while the field keeps it.
  Ui_ComboSetCurSel(page, listId, chosen);
}

int Tab_CoverReadList(HWND page, const void* context, int listId) {
  Tab_CoverField field = {};
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  // Tested before the settings, so a missing list counts as success even when there are no
  // settings.
  if (!UiKit_HasControl(page, listId)) return 1;
  if (!s || !Tab_CoverFieldOf(listId, &field)) return 0;
  const auto selection = static_cast<int>(Ui_ComboGetCurSel(page, listId));
  const Cfg_OptionRow* row = selection >= 0 ? RowOfItem(page, listId, selection) : nullptr;
  if (!row) return 0;
  Tab_CoverWriteField(s, field, row->Value);
  return 1;
}

// ---- check boxes ----

void Tab_CoverSetCheck(HWND page, const void* context, int checkId) {
  Tab_CoverField field = {};
  const OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s || !Tab_CoverFieldOf(checkId, &field) || !UiKit_HasControl(page, checkId)) return;
  // Any value but 0 shows as checked, while Tab_CoverReadCheck writes back 0 or 1.
  Ui_ButtonSetCheck(page, checkId, Tab_CoverReadField(s, field) ? BST_CHECKED : BST_UNCHECKED);
}

int Tab_CoverReadCheck(HWND page, const void* context, int checkId) {
  Tab_CoverField field = {};
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!UiKit_HasControl(page, checkId)) return 1;
  if (!s || !Tab_CoverFieldOf(checkId, &field)) return 0;
  Tab_CoverWriteField(s, field, Ui_ButtonGetCheck(page, checkId) == BST_CHECKED ? 1 : 0);
  return 1;
}

// ---- owner drawing ----

int Tab_CoverModePicture(int32_t value) {
  // Some modes share a picture: 1 and 4 use picture 1, 5 and 6 use picture 2. Unknown values fall
  // back to picture 0.
  switch (value) {
    case 1:
    case 4:
      return 1;
    case 2:
      return 3;
    case 3:
      return 4;
    case 5:
    case 6:
      return 2;
  }
  return 0;
}

int Tab_OhpModePicture(int32_t value) {
  return value == 1 || value == 2 ? value : 0;
}

bool Tab_CoverDrawListItem(HWND page, const void* context, const DRAWITEMSTRUCT* item) {
  if (!item) return false;
  const int id = static_cast<int>(item->CtlID);
  if (!IsPictureList(id) && id != TAB_COVER_PER_PAGE_LIST) return false;
  Ui_FillItemBackground(item, 0);
  // The item number is -1 when a drop list has no selection. Then only the background and the
  // focus are drawn and the item data is not used.
  const bool real = static_cast<int>(item->itemID) >= 0;
  const auto* row = reinterpret_cast<const Cfg_OptionRow*>(item->itemData);
  if (real && row && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
    // The mark has a different effect in each list: the cover modes get the forbidden picture laid
    // over, the per-page list shows the icon of the row, and the OHP modes ignore it.
    const bool marked = row->IconFlag != 0;
    switch (id) {
      case TAB_COVER_FRONT_MODE:
      case TAB_COVER_BACK_MODE: {
        const bool front = id == TAB_COVER_FRONT_MODE;
        Ui_DrawBitmap32TextItem(item, front ? kFrontModeImage : kBackModeImage,
                                front ? kFrontModeMask : kBackModeMask,
                                Tab_CoverModePicture(row->Value), RowText(row),
                                marked ? kForbiddenImage : 0, marked ? kForbiddenMask : 0);
        break;
      }
      case TAB_COVER_OHP_MODE:
        Ui_DrawBitmapItem32(item, kOhpModeImage, kOhpModeMask, Tab_OhpModePicture(row->Value),
                            RowText(row));
        break;
      default:
        Ui_DrawIconTextItem(item, marked ? row->IconId : 0,
                            PerPageItemText(context, static_cast<int>(item->itemID), row));
        break;
    }
  }
  const bool focused = (item->itemState & ODS_FOCUS) != 0;
  // A picture list shows the focus only while its own window holds it; for the per-page list the
  // item state is enough.
  const bool listFocused = !IsPictureList(id) || (item->hwndItem && GetFocus() == item->hwndItem);
  if (focused && listFocused) Ui_DrawItemFocus(item, 0);
  (void)page;
  return true;
}

// ---- the PI covers ----

INT_PTR Tab_CoverPICoverChanged(HWND page, const void* context, int controlId, int pageId) {
  Tab_CoverField field = {};
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!s || !Tab_CoverFieldOf(controlId, &field)) return 1;
  BYTE* at = reinterpret_cast<BYTE*>(s) + field.Offset;
  // Two bytes are enough because the fields in kFields are at most 16 bits wide.
  BYTE old[2] = {};
  std::memcpy(old, at, field.Size);
  // Must come before the control is read, since the old bytes are what the preview goes on
  // showing. No path leaves the function between here and Tab_ThawPreview.
  const uint32_t pins = Tab_FreezePreview(context, at, field.Size, old);
  ReadControl(page, context, controlId);
  const int32_t result =
      DoConstraints(0, page, Tab_GetPageToolWnd(context, TAB_KIND_COVER_PAGE), controlId, -1, 0);
  if (Tab_IsRefusal(result)) {
    // The field goes back first, because ShowStored displays whatever the settings hold.
    std::memcpy(at, old, field.Size);
    ShowStored(page, context, controlId);
  }
  Tab_ThawPreview(context, pins);
  DispHintControl(page, context, pageId);
  // Compares bytes instead of asking for the check's result, so neither a refused change nor a
  // repeated choice of the same value marks the sheet as changed.
  if (std::memcmp(at, old, field.Size) != 0) {
    Tab_NotifySheetChanged(page, context);
    EasySet_MarkModified(page, s);
  }
  const int tray = controlId == TAB_COVER_PI_FRONT  ? TAB_COVER_PI_FRONT_TRAY
                   : controlId == TAB_COVER_PI_BACK ? TAB_COVER_PI_BACK_TRAY
                                                    : 0;
  if (tray)
    if (HWND list = GetDlgItem(page, tray)) InvalidateRect(list, nullptr, TRUE);
  return 1;
}

// ---- booklet and poster ----

int Tab_IsBookletSelectable(void) {
  return NoneMarked("DoubleSides", {"Booklet"});
}

int Tab_IsBookletNoReductionSelectable(void) {
  return NoneMarked("DoubleSides", {"Booklet_Noreduction"});
}

// One marked size is enough: with 3x3 marked and the other two free the answer is still 0.
int Tab_IsPosterSelectable(void) {
  return NoneMarked("Nup_op", {"2x2", "3x3", "4x4"});
}
