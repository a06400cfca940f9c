// The ICC profile panel (189) of the colour adjustment host: the RGB source
// and destination profiles of the object being edited, and, for all objects
// together, the simulation profile, "Match paper color" and the simulation
// CMYK gray mode. A profile is kept as a selector and a 172-byte block that
// names it: a built-in profile (a row of the model's profile list) by its
// display name, a profile resident in the printer as its cached record.
// The panel edits only in per-object mode; in all-objects mode it shows
// the first entries, disabled.
#include <cstring>
#include <new>

#include "common/disp_string_catalogue.h"
#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "common/page_context.h"
#include "common/page_state.h"
#include "common/profile_location_names.h"
#include "common/ui_controls.h"
#include "platform/win_base.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/icon_button.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/model_default_devmode.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/framework/stop_icons.h"
#include "uiproc/popups/colour_adjust/colour_adjust.h"
#include "uiproc/popups/common/popup_pattern.h"

namespace {

// Keeps three profile lists, a check box and a gray list in step with the private devmode. Filling
// a list puts the model's built-in rows first and the printer's resident profiles after them, and
// records the number of built-ins in the page state. Reading, selecting and drawing use that
// number to tell what an item's data means, so a list must be filled before it is used. A choice
// becomes a selector, which StoreProfile writes together with a rebuilt block; the constraint pass
// can then have both put back. The exported store functions reach the same StoreProfile without
// touching the controls.
constexpr int kDefault = 1032;
constexpr int kPaperColor = 2274;
constexpr int kPaperColorStop = 2520;
constexpr int kGrayLabel = 2275;
constexpr int kGrayList = 2276;
constexpr int kGrayStop = 2521;
constexpr int kItemHeight = 16;
constexpr int kTextChars = COLOR_PROFILE_TEXT_CHARS;
// Characters of a profile name kept in a block (with the terminator).
constexpr int kNameChars = 41;

enum class Which { RgbSource, Destination, Simulation };

// One profile list: its controls, the model list behind it, the selector
// threshold of the resident profiles and its page-state counter.
struct ProfileList {
  Which Kind;
  int Label, List, Stop;
  LPCSTR Section;
  int32_t Threshold;
  int Counter;
};
// Selectors below the threshold name built-in rows; from the threshold on they count resident
// profiles. Selector 258 is thus resident 2 of the RGB source list, while 130 is resident 2 of the
// other two. The last number indexes nColorProfileBuiltins and must differ for each list.
const ProfileList kProfiles[] = {
    {Which::RgbSource, 2267, 2268, 2518, "ColAdj_RGBProf", 256, 0},
    {Which::Destination, 2269, 2270, 2519, "ColAdj_DestinationProf", 128, 1},
    {Which::Simulation, 2272, 2273, 2271, "ColAdj_SimulationProf", 128, 2},
};

const Tab_HelpPair kHelp[] = {{2267, 6330}, {2268, 6330}, {2518, 6330}, {2269, 6331}, {2270, 6331},
                              {2519, 6331}, {2272, 6332}, {2273, 6332}, {2271, 6332}, {2274, 6333},
                              {2520, 6333}, {2275, 6334}, {2276, 6334}, {2521, 6334}, {1069, -1},
                              {1032, 9510}, {0, 0}};
// Ends with 0, which stops the disabling loop.
const int kDisable[] = {2267, 2268, 2269, 2270, 2272, 2273, 2274, 2275, 2276, 1032, 0};
const int kStops[] = {2271, 2518, 2519, kPaperColorStop, kGrayStop};

const void* ContextOf(HWND panel) {
  return reinterpret_cast<const void*>(GetWindowLongPtrW(panel, DWLP_USER));
}

HWND PanelOf(const void* context) {
  return ColorDlg_PanelWindow(context, COLOR_PANEL_ICC);
}

// Also false for a null devmode, so a caller that passes this test may use the pointer.
bool PerObject(const OEMDEV* s) {
  return s && s->ColorAdjustMFP.nMatchSettings == 1;
}

// ---- the rows of the model's profile lists (241 bytes, at any address) ----

struct RowView {
  // Points at the catalogue row; the other members are copies of its header values.
  const BYTE* At;
  int32_t Selector;
  uint32_t Mark;
  uint16_t Icon;
  // A slot row is walked like the others but is not offered in the list.
  bool Slot;
};

bool ReadRow(const BYTE* at, RowView* row) {
  Cfg_OptionRow head;
  // Copied out because rows of an odd size cannot all be aligned: if one starts at an even
  // address, the next starts at an odd one.
  std::memcpy(&head, at, sizeof head);
  // Any row without a keyword or of another size counts as the end of the list.
  if (!head.Keyword[0] || head.RowSize != CFG_PROFILE_ROW_SIZE) return false;
  *row = {at, head.Value, head.IconFlag, head.IconId, at[CFG_PROFILE_ROW_SLOT_OFFSET] == 1};
  return true;
}

// The row's display text, copied out (the row may lie at an odd address).
void RowText(const BYTE* at, WCHAR* text, int capacity) {
  const int room = static_cast<int>(Cfg_OptionRowTextChars(CFG_PROFILE_ROW_SIZE));
  int n = 0;
  // Stops at the row's text space, at the capacity less one for the terminator, or at the first
  // zero. A capacity of 41 therefore gives at most 40 characters.
  for (; n < room && n < capacity - 1; ++n) {
    WCHAR c;
    std::memcpy(&c, at + sizeof(Cfg_OptionRow) + n * sizeof(WCHAR), sizeof c);
    if (!c) break;
    text[n] = c;
  }
  text[n] = 0;
}

// Calls f for each row of the list, slots included, up to the end row.
template <typename F>
void EachRow(LPCSTR section, F f) {
  // The callback returns false to end the walk early. A section without rows gives a null start
  // and no calls.
  for (const BYTE* at = Cfg_GetBuiltinRows(section); at; at += CFG_PROFILE_ROW_SIZE) {
    RowView row;
    if (!ReadRow(at, &row) || !f(row)) return;
  }
}

// ---- the settings of a list ----

struct Residents {
  const OemDev_ColorProfile* Profiles;
  DWORD Count;
};
// The count is forced to 0 when the array is null, so loops bounded by Count never touch a null
// pointer. The array still belongs to the page state.
Residents ResidentsOf(const void* context, Which kind) {
  const Ui_PageState* state = context ? Ui_GetPageState(context) : nullptr;
  if (!state) return {nullptr, 0};
  switch (kind) {
    case Which::RgbSource:
      return {state->pRgbSourceProfiles, state->pRgbSourceProfiles ? state->nRgbSourceProfiles : 0};
    case Which::Destination:
      return {state->pDestinationProfiles,
              state->pDestinationProfiles ? state->nDestinationProfiles : 0};
    case Which::Simulation:
      return {state->pSimulationProfiles,
              state->pSimulationProfiles ? state->nSimulationProfiles : 0};
  }
  return {nullptr, 0};
}

// The selector and block of a list for the object (1 photo, 2 figure, any
// other value text); the simulation profile has no object.
struct Field {
  // Both pointers lead into the devmode, so writing through them changes the settings at once.
  SHORT* Selector;
  OemDev_ColorProfile* Block;
};
Field FieldOf(OEMDEV* s, Which kind, int object) {
  if (!s) return {nullptr, nullptr};
  switch (kind) {
    case Which::RgbSource:
      return object == 1   ? Field{&s->nImageRGBColor, &s->ImageRGBSc}
             : object == 2 ? Field{&s->nGraphicsRGBColor, &s->GraphRGBSc}
                           : Field{&s->nCharRGBColor, &s->CharRGBSc};
    case Which::Destination:
      return object == 1   ? Field{&s->nImageDestColor, &s->ImageDestSc}
             : object == 2 ? Field{&s->nGraphDestColor, &s->GraphDestSc}
                           : Field{&s->nCharDestColor, &s->CharDestSc};
    case Which::Simulation:
      return {&s->nSimProfileMode, &s->SimProfile};
  }
  return {nullptr, nullptr};
}

const ProfileList& ListOf(Which kind) {
  for (const ProfileList& list : kProfiles)
    if (list.Kind == kind) return list;
  return kProfiles[0];
}

// Writes the selector and rebuilds the block: a built-in profile's name,
// the resident record, or nothing.
void StoreProfile(Which kind, int32_t selector, const void* context, int object) {
  const Field f = FieldOf(Ui_GetPrivateDevMode(context), kind, object);
  if (!f.Selector) return;
  const ProfileList& list = ListOf(kind);
  *f.Selector = static_cast<SHORT>(selector);
  // Cleared first, so a shorter name leaves no tail of the old one and a selector without a match
  // leaves an empty block.
  std::memset(f.Block, 0, sizeof *f.Block);
  // Destination selector 5 is looked up among the built-in rows and its name copied. Selector 130
  // is resident index 2; with only two residents cached the block stays empty, but the selector is
  // still kept.
  if (selector < list.Threshold) {
    EachRow(list.Section, [&](const RowView& row) {
      if (row.Selector != selector) return true;
      RowText(row.At, f.Block->szProfileName, kNameChars);
      return false;
    });
    return;
  }
  const Residents residents = ResidentsOf(context, kind);
  // Cannot be negative, as selectors below the threshold have already returned.
  const int32_t index = selector - list.Threshold;
  if (residents.Profiles && index < static_cast<int32_t>(residents.Count))
    *f.Block = residents.Profiles[index];
}

int32_t* Counter(const void* context, const ProfileList& list) {
  Ui_PageState* state = context ? Ui_GetPageState(context) : nullptr;
  return state ? &state->nColorProfileBuiltins[list.Counter] : nullptr;
}

// Without a page state this is 0, and items are then taken for resident ones.
int32_t BuiltinCount(const void* context, const ProfileList& list) {
  const int32_t* n = Counter(context, list);
  return n ? *n : 0;
}

// The selector an item of a list stands for; false for no item.
bool ItemSelector(HWND panel, const ProfileList& list, int index, int32_t* selector) {
  if (index < 0) return false;
  const LRESULT data = Ui_ComboGetItemData(panel, list.List, index);
  if (data == CB_ERR) return false;
  // Items before the built-in count carry a pointer to their row, later ones the selector itself.
  // With three built-ins in the RGB list, items 0 to 2 hold pointers and the first resident holds
  // 256.
  if (index < BuiltinCount(ContextOf(panel), list)) {
    RowView row;
    if (!data || !ReadRow(reinterpret_cast<const BYTE*>(data), &row)) return false;
    *selector = row.Selector;
  } else {
    *selector = static_cast<int32_t>(data);
  }
  return true;
}

// ---- fill, select, read ----

void FillProfiles(HWND panel, const ProfileList& list) {
  const void* context = ContextOf(panel);
  Ui_ComboResetContent(panel, list.List);
  int32_t count = 0;
  EachRow(list.Section, [&](const RowView& row) {
    // Returning true skips the slot but keeps the walk going.
    if (row.Slot) return true;
    WCHAR text[kTextChars];
    RowText(row.At, text, kTextChars);
    const auto at = static_cast<int>(Ui_ComboAddString(panel, list.List, 0, text));
    if (at >= 0) {
      Ui_ComboSetItemData(panel, list.List, at, reinterpret_cast<LPARAM>(row.At));
      // Counts only rows that really entered the list, since the number must match item positions.
      ++count;
    }
    return true;
  });
  // Must be stored before the list is read or drawn, because it marks where row pointers end and
  // selectors begin.
  if (int32_t* n = Counter(context, list)) *n = count;
  if (Ui_IsNativeSession(context)) return;
  const Residents residents = ResidentsOf(context, list.Kind);
  for (DWORD i = 0; i < residents.Count; ++i) {
    WCHAR text[kTextChars];
    if (!ColorDlg_ProfileItemText(&residents.Profiles[i], text)) continue;
    const auto at = static_cast<int>(Ui_ComboInsertString(panel, list.List, count + i, text));
    // The data comes from the record's index and not from the item's position, so it is the number
    // StoreProfile turns back into the same record. Index 1 in the destination list gives 129.
    if (at >= 0)
      Ui_ComboSetItemData(panel, list.List, at,
                          static_cast<LPARAM>(list.Threshold) + static_cast<LPARAM>(i));
  }
}

void FillGray(HWND panel) {
  Ui_ComboResetContent(panel, kGrayList);
  for (const BYTE* at = Cfg_GetBuiltinRows("ColAdj_Simu_CMYKGray"); at;) {
    const auto* option = reinterpret_cast<const Cfg_OptionRow*>(at);
    // A row size of 0 also ends the walk, as it could not advance.
    if (!option->Keyword[0] || !option->RowSize) break;
    const auto index = static_cast<int>(Ui_ComboAddString(
        panel, kGrayList, 0, reinterpret_cast<LPCWSTR>(at + sizeof(Cfg_OptionRow))));
    Ui_ComboSetItemData(panel, kGrayList, index, reinterpret_cast<LPARAM>(option));
    at += option->RowSize;
  }
}

void ReadProfile(HWND panel, const ProfileList& list) {
  const void* context = ContextOf(panel);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  // Outside per-object mode the list merely shows its first entry, which must not overwrite the
  // stored profile.
  if (!PerObject(s)) return;
  int32_t selector = 0;
  if (!ItemSelector(panel, list, static_cast<int>(Ui_ComboGetCurSel(panel, list.List)), &selector))
    return;
  // The block is rebuilt along with the selector, so the two keep naming the same profile.
  StoreProfile(list.Kind, selector, context, s->ColorAdjustMFP.nMatchType);
}

void ReadGray(HWND panel) {
  OEMDEV* s = Ui_GetPrivateDevMode(ContextOf(panel));
  int32_t value = 0;
  if (PerObject(s) && Pop_SelectedOptionValue(panel, kGrayList, &value))
    s->nSimCMYKGray = static_cast<SHORT>(value);
}

void ReadPaperColor(HWND panel) {
  OEMDEV* s = Ui_GetPrivateDevMode(ContextOf(panel));
  if (PerObject(s)) s->bMatchPaperColor = IsDlgButtonChecked(panel, kPaperColor) ? 1 : 0;
}

void SelectProfile(HWND panel, const ProfileList& list) {
  OEMDEV* s = Ui_GetPrivateDevMode(ContextOf(panel));
  // Modes above 1 leave the selection alone, mode 0 shows the first entry, and mode 1 looks for
  // the stored selector.
  if (!s || s->ColorAdjustMFP.nMatchSettings > 1) return;
  if (!PerObject(s)) {
    Ui_ComboSetCurSel(panel, list.List, 0);
    return;
  }
  const Field f = FieldOf(s, list.Kind, s->ColorAdjustMFP.nMatchType);
  const auto count = static_cast<int>(Ui_ComboGetCount(panel, list.List));
  for (int i = 0; i < count; ++i) {
    int32_t selector = 0;
    if (ItemSelector(panel, list, i, &selector) && selector == *f.Selector) {
      Ui_ComboSetCurSel(panel, list.List, i);
      return;
    }
  }
  // A profile the list no longer offers: the first entry takes its place.
  Ui_ComboSetCurSel(panel, list.List, 0);
  // Selecting can therefore change the settings: the first entry's selector and block are written
  // back so that list and devmode agree. An empty list has no item to read, and nothing is stored.
  ReadProfile(panel, list);
}

void SelectGray(HWND panel) {
  OEMDEV* s = Ui_GetPrivateDevMode(ContextOf(panel));
  if (!s || s->ColorAdjustMFP.nMatchSettings > 1) return;
  // A negative result means the value is not in the list. The first entry is then shown and, in
  // per-object mode only, also stored.
  if (!PerObject(s) || Pop_SelectOptionValue(panel, kGrayList, s->nSimCMYKGray) < 0) {
    Ui_ComboSetCurSel(panel, kGrayList, 0);
    if (PerObject(s)) ReadGray(panel);
  }
}

void SelectAll(HWND panel) {
  for (const ProfileList& list : kProfiles) SelectProfile(panel, list);
  if (const OEMDEV* s = Ui_GetPrivateDevMode(ContextOf(panel)))
    CheckDlgButton(panel, kPaperColor, s->bMatchPaperColor ? BST_CHECKED : BST_UNCHECKED);
  SelectGray(panel);
}

void Reload(HWND panel) {
  if (const Ui_DispStringTable* common = Ui_FindDispStringTable("Property_0", 0))
    ReplaceDlgDispStringCmnItem(panel, common->Rows, COLOR_PANEL_ICC, 0);
  for (int i = 0; const Ui_DispStringTable* t = Ui_FindDispStringTable("Dlg_ColorAdjust", i); ++i)
    if (t->Rows && t->Rows[0].ControlIds[0] == COLOR_PANEL_ICC)
      ReplaceDlgDispString(panel, t->Rows);
  // Filling empties the lists and sets the built-in counts, both of which SelectAll relies on.
  for (const ProfileList& list : kProfiles) FillProfiles(panel, list);
  FillGray(panel);
  SelectAll(panel);
}

// ---- changes ----

// What a control holds before a change, to be put back on a refusal.
struct Kept {
  // The block is kept next to its selector because putting back the selector alone would leave the
  // refused profile's name in the devmode.
  SHORT Selector;
  OemDev_ColorProfile Block;
  BYTE Flag;
  SHORT Gray;
};

void Changed(HWND panel, int id) {
  const void* context = ContextOf(panel);
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  if (!PerObject(s)) {
    Tab_UpdateColorProfileButtons(GetParent(panel), context);
    return;
  }
  const ProfileList* list = nullptr;
  for (const ProfileList& l : kProfiles)
    if (l.List == id) list = &l;
  // For the check box and the gray list both pointers stay null; every use of them below is
  // guarded by list.
  const Field f = list ? FieldOf(s, list->Kind, s->ColorAdjustMFP.nMatchType) : Field{};
  Kept old = {};
  if (list) {
    old.Selector = *f.Selector;
    old.Block = *f.Block;
  }
  old.Flag = s->bMatchPaperColor;
  old.Gray = s->nSimCMYKGray;

  if (list)
    ReadProfile(panel, *list);
  else if (id == kPaperColor)
    ReadPaperColor(panel);
  else
    ReadGray(panel);

  const int32_t r = DoConstraints(0, panel, ColorDlg_HintWindow(context), id, -1, 0);
  // Results 100 and 101 count as a refusal.
  if (r == 100 || r == 101) {
    if (list) {
      *f.Selector = old.Selector;
      *f.Block = old.Block;
      // Runs after the restore because it looks up the selector now stored in the devmode.
      SelectProfile(panel, *list);
    } else if (id == kPaperColor) {
      s->bMatchPaperColor = old.Flag;
      CheckDlgButton(panel, kPaperColor, old.Flag ? BST_CHECKED : BST_UNCHECKED);
    } else {
      s->nSimCMYKGray = old.Gray;
      SelectGray(panel);
    }
  }
  // Only the control that was changed is compared, and for a profile only its selector. A refused
  // change ends up equal and sends no notice.
  const bool differs = list                ? *f.Selector != old.Selector
                       : id == kPaperColor ? s->bMatchPaperColor != old.Flag
                                           : s->nSimCMYKGray != old.Gray;
  if (differs) ColorDlg_NotifyPanelChange(panel, context);
  Tab_UpdateColorProfileButtons(GetParent(panel), context);
}

// Copies the panel's fields of the object from the default record; true
// when any differed. Profiles are stored again from the default selector,
// their blocks rebuilt.
bool CopyDefaults(const void* context) {
  OEMDEV* s = Ui_GetPrivateDevMode(context);
  OEMDEV* d = Ui_GetDefaultDevMode(context);
  if (!PerObject(s) || !d) return false;
  const int selected = ColorDlg_SelectedObject(context);
  // Text (0) and photo (1) keep their number; any other result, a negative one included, is
  // handled as figure (2).
  const int object = selected == 0 || selected == 1 ? selected : 2;
  bool changed = false;
  for (const ProfileList& list : kProfiles) {
    const Field from = FieldOf(d, list.Kind, object);
    const Field to = FieldOf(s, list.Kind, object);
    // Equal selectors are skipped, so the present block is kept and not rebuilt.
    if (*from.Selector == *to.Selector) continue;
    // The block is made from the current rows and resident records, not copied from the default
    // record.
    StoreProfile(list.Kind, *from.Selector, context, object);
    changed = true;
  }
  if (s->bMatchPaperColor != d->bMatchPaperColor) {
    s->bMatchPaperColor = d->bMatchPaperColor;
    changed = true;
  }
  if (s->nSimCMYKGray != d->nSimCMYKGray) {
    s->nSimCMYKGray = d->nSimCMYKGray;
    changed = true;
  }
  return changed;
}

void Default(HWND panel) {
  const void* context = ContextOf(panel);
  Ui_MoveFocusTo(panel, kDefault);
  const bool changed = CopyDefaults(context);
  // Done even when nothing was copied; it can itself store a first entry for a profile the list
  // lacks.
  SelectAll(panel);
  if (changed) {
    // The result is not used, so the defaults are not rolled back here.
    DoConstraints(0, panel, ColorDlg_HintWindow(context), 0, -1, 0);
    ColorDlg_NotifyPanelChange(panel, context);
  }
  Tab_UpdateColorProfileButtons(panel, context);
}

// ---- drawing ----

void DrawProfileItem(HWND panel, const ProfileList& list, const DRAWITEMSTRUCT* item) {
  // An item id of -1 is how Windows asks for an empty combo box to be drawn; there is no text,
  // only the focus.
  if (item->itemID == static_cast<UINT>(-1)) {
    Ui_DrawItemFocus(item, 0);
    return;
  }
  // A pure focus change skips the repaint and goes straight to the focus drawing.
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    Ui_FillItemBackground(item, 0);
    const auto index = static_cast<int>(item->itemID);
    WCHAR text[kTextChars] = {};
    int icon = 0;
    bool drawn = true;
    // The same split as in ItemSelector: below the count the data is a row pointer, above it a
    // selector.
    if (index < BuiltinCount(ContextOf(panel), list)) {
      RowView row;
      if (item->itemData && ReadRow(reinterpret_cast<const BYTE*>(item->itemData), &row)) {
        RowText(row.At, text, kTextChars);
        icon = row.Mark ? row.Icon : 0;
      }
    } else {
      const Residents residents = ResidentsOf(ContextOf(panel), list.Kind);
      const auto at = static_cast<int64_t>(item->itemData) - list.Threshold;
      // The index is checked against the current resident count, so an item whose record is gone
      // gets its background but no text.
      drawn = at >= 0 && at < static_cast<int64_t>(residents.Count) &&
              ColorDlg_ProfileItemText(&residents.Profiles[at], text);
    }
    if (drawn) {
      if (list.Kind == Which::RgbSource) {
        // Tries up to five times and ends at the first success.
        for (int tries = 0; tries < 5 && !Ui_DrawIconTextItemEx(item, icon, text); ++tries) {
        }
      } else {
        Ui_DrawIconTextItem(item, icon, text);
      }
    }
  }
  // The item state alone is not enough; the control must hold the keyboard focus as well.
  const bool focused = (item->itemState & ODS_FOCUS) && GetFocus() == item->hwndItem;
  if ((item->itemAction & ODA_FOCUS) || focused) Ui_DrawItemFocus(item, 0);
}

INT_PTR DrawItem(HWND panel, const DRAWITEMSTRUCT* item) {
  if (!item) return FALSE;
  const int id = static_cast<int>(item->CtlID);
  for (int stop : kStops)
    if (id == stop) {
      UiKit_PlaceStopIcon(panel, id, item, UiKit_GetStopIconTable());
      return TRUE;
    }
  for (const ProfileList& list : kProfiles)
    if (list.List == id) {
      DrawProfileItem(panel, list, item);
      return TRUE;
    }
  if (id == kGrayList) {
    Pop_DrawIconButton(item);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

// Builds "download (name) location": A, B and C give "A (B) C", and an empty name gives "A C". The
// text buffer must hold COLOR_PROFILE_TEXT_CHARS characters. It returns 0 without writing to it
// when an argument is null or memory fails.
int ColorDlg_ProfileItemText(const OemDev_ColorProfile* profile, WCHAR* text) {
  if (!profile || !text) return 0;
  auto* location = new (std::nothrow) WCHAR[COLOR_PROFILE_LOCATION_CHARS];
  if (!location) return 0;
  ColorDlg_LookupModelItemName(Ui_GetDeviceConfig(), profile->dwSrcType, location,
                               COLOR_PROFILE_LOCATION_CHARS);
  // The stored names need not be terminated.
  WCHAR download[kNameChars] = {}, name[kNameChars] = {};
  // Copies 40 characters and leaves the zeroed 41st as the terminator.
  std::memcpy(download, profile->szDownloadName, sizeof download - sizeof(WCHAR));
  std::memcpy(name, profile->szProfileName, sizeof name - sizeof(WCHAR));
  text[0] = 0;
  auto append = [text](LPCWSTR part) {
    int n = lstrlenW(text);
    // Text that does not fit is cut off, with one place always left for the terminator.
    for (int i = 0; part[i] && n < kTextChars - 1; ++i) text[n++] = part[i];
    text[n] = 0;
  };
  append(download);
  if (name[0]) {
    append(u" (");
    append(name);
    append(u")");
  }
  append(u" ");
  append(location);
  delete[] location;
  return 1;
}

INT_PTR CALLBACK ColorDlg_RgbSourcePanelProc(HWND panel, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // Must come first, as ContextOf reads it and the handlers below do nothing useful without
      // it.
      SetWindowLongPtrW(panel, DWLP_USER, lParam);
      const void* context = reinterpret_cast<const void*>(lParam);
      if (HWND* slot = ColorDlg_PanelSlot(context, COLOR_PANEL_ICC)) *slot = panel;
      UiKit_StopIconRow* stops = UiKit_GetStopIconTable();
      UiKit_StoreStopIconRects(panel, stops);
      for (int id : kStops) UiKit_CreateStopIconTip(panel, id, stops);
      DoConstraints(0, panel, ColorDlg_HintWindow(context), 0, -1, 0);
      return TRUE;
    }
    case COLOR_PANEL_RELOAD:
      if (ContextOf(panel)) Reload(panel);
      return 0;
    case COLOR_PANEL_STORE:
      if (ContextOf(panel)) {
        for (const ProfileList& list : kProfiles) ReadProfile(panel, list);
        ReadPaperColor(panel);
        ReadGray(panel);
      }
      // A dialog procedure hands its answer to the sender through DWLP_MSGRESULT; the return value
      // of 1 only says that the message was handled.
      SetWindowLongPtrW(panel, DWLP_MSGRESULT, 1);
      return 1;
    case WM_COMMAND: {
      if (!ContextOf(panel)) return FALSE;
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (id == kDefault && code == BN_CLICKED) {
        Default(panel);
        return TRUE;
      }
      if (id == kPaperColor && code == BN_CLICKED) {
        Changed(panel, id);
        return TRUE;
      }
      // CBN_SELENDOK arrives once the user has settled on an item, so moving through an open list
      // stores nothing.
      if (code != CBN_SELENDOK) return FALSE;
      if (id == kGrayList) {
        Changed(panel, id);
        return TRUE;
      }
      for (const ProfileList& list : kProfiles)
        if (list.List == id) {
          Changed(panel, id);
          return TRUE;
        }
      return FALSE;
    }
    case WM_DRAWITEM:
      return DrawItem(panel, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM:
      if (auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)) {
        item->itemHeight = kItemHeight;
        return TRUE;
      }
      return FALSE;
    case WM_HELP:
    case WM_CONTEXTMENU:
      return Ui_AnswerContextHelp(message, wParam, lParam, kHelp);
  }
  return FALSE;
}

void ColorDlg_EnableRgbSourcePanel(HWND window, const void* context, int show) {
  // The icons in the passed window are switched even when the panel does not exist yet.
  for (int id : kStops) Ui_ShowControl(window, id, show == COLOR_PANEL_SHOWN ? TRUE : FALSE);
  HWND panel = PanelOf(context);
  if (!panel) return;
  const bool perObject = PerObject(Ui_GetPrivateDevMode(context));
  // A control the constraint engine locked stays disabled. (Asking the
  // control itself would keep a control disabled by all-objects mode
  // disabled after the switch back to per-object mode.)
  const Cst_Item* items = Cst_GetItems();
  // Without a constraint table nothing counts as locked, and only the mode decides.
  auto allowed = [&](int id) {
    return perObject && !(items && Cst_IsControlLocked(COLOR_PANEL_ICC, id, items));
  };
  const int pairs[][2] = {{2267, 2268}, {2269, 2270}, {2272, 2273}, {kGrayLabel, kGrayList}};
  for (const auto& pair : pairs) {
    // The lock is asked for the list, and its label follows.
    const BOOL enable = allowed(pair[1]) ? TRUE : FALSE;
    EnableWindow(GetDlgItem(panel, pair[0]), enable);
    EnableWindow(GetDlgItem(panel, pair[1]), enable);
  }
  EnableWindow(GetDlgItem(panel, kPaperColor), allowed(kPaperColor) ? TRUE : FALSE);
  // The default button depends on the mode alone, not on any lock.
  EnableWindow(GetDlgItem(panel, kDefault), perObject ? TRUE : FALSE);
  // Comes last so that read-only settings win over what was enabled above.
  if (!Ui_CanChangeSettings(context))
    for (const int* id = kDisable; *id; ++id) Ui_EnableControl(panel, *id, FALSE);
}

void ColorDlg_StoreRgbSourceProfile(int32_t selector, const void* context, int object) {
  StoreProfile(Which::RgbSource, selector, context, object);
}

void ColorDlg_StoreDestinationProfile(int32_t selector, const void* context, int object) {
  StoreProfile(Which::Destination, selector, context, object);
}

void ColorDlg_StoreSimulationProfile(int32_t selector, const void* context) {
  // The object is a filler; FieldOf does not look at it for the simulation profile.
  StoreProfile(Which::Simulation, selector, context, 0);
}
