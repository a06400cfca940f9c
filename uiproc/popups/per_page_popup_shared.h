// What the files of the Per Page Setting popup (2297) share: its control
// ids and message slots, the setting kinds of its columns, what it keeps
// besides the rules' input record, and the functions one file calls in
// another. The popup's procedure and handlers are in
// per_page_setting_popup.cpp; the setting kinds, the page-range checks,
// the rules' marks, the working lists and the drawing have files of their
// own beside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/device_config_record.h"
#include "common/option_catalogue.h"
#include "common/ui_controls.h"
#include "platform/win_commctrl.h"
#include "platform/win_types.h"
#include "platform/win_user.h"
#include "uiproc/framework/ui_tables.h"
#include "uiproc/popups/per_page_popup_state.h"
#include "uiproc/popups/per_page_preview.h"
#include "uiproc/stores/per_page/per_page_list.h"

namespace per_page_popup {

constexpr int kTemplate = 2297;
constexpr int kPicture = 1235;
constexpr int kListName = 1092;
constexpr int kListNameEdit = 1095;
constexpr int kView = POP_PER_PAGE_LIST_VIEW;
constexpr int kUp = 1612;
constexpr int kDown = 1105;
constexpr int kAdd = 1102;
constexpr int kDelete = 1098;
constexpr int kDeleteAll = 2298;
constexpr int kIndexPaper = 1109;
constexpr int kPunch = 1107;
constexpr int kStaple = 1100;
constexpr int kPages = 1614;
constexpr int kSettings = 1609;
constexpr int kValues = 1610;
constexpr int kInsertLabel = 2299;
constexpr int kInsert = 2300;
constexpr int kInsertSpin = 2301;
constexpr int kInsertRange = 2302;
constexpr int kPositionLabel = 1674;
constexpr int kPosition = 1676;
constexpr int kCaptionLabel = 1618;
constexpr int kCaption = 1146;
constexpr int kCaptionDetail = 1620;
constexpr int kStops[] = {2532, 2538, 2545, 2546, 3463};
constexpr int kScrollToSelection = WM_USER + 256;
constexpr int kDeltaPos = -722;
constexpr int32_t kUserPaper = 256;  // the output size "user paper"
// The list view's images: blank sheet, one-sided, two-sided, blank and
// printed tab sheet, the warning, the two feed directions.
constexpr int kWarningImage = 5;
constexpr int kShortEdgeImage = 6;
constexpr int kLongEdgeImage = 7;
constexpr int kShortEdgeIcon = 1139;
constexpr int kLongEdgeIcon = 1140;
constexpr int kWarningIcon = 32515;  // the system's warning icon

// Message slots: caption, headings, and the page-range and name warnings.
constexpr int kCaptionSlot = 1;
constexpr int kRangeHeadingSlot = 2;
constexpr int kEmptyHeadingSlot = 3;
constexpr int kInsertRangeSlot = 54;
constexpr int kEmptyRangeSlot = 131;
constexpr int kSharedPagesSlot = 230;
constexpr int kAboveMaxSlot = 231;
constexpr int kSyntaxSlot = 232;
constexpr int kTooManySlot = 233;
constexpr int kTabRangeSlot = 294;

// Setting kinds of the list's columns and of the setting list.
enum Kind {
  kPageNumber = -1,
  kPrintType = 1,
  kPaperSource = 2,
  kStapleKind = 3,
  kStapleEnd = 4,
  kHolePunch = 5,
  kTabPaper = 6,
  kCaptionKind = 7,
  kCaptionPosition = 8,
  kInsertPages = 9,
  kEntryPaper = 10,
  kOutputSize = 11,
  kPaperProfile = 12,
  kGlossy = 13,
  kFeedDirection = 14,
  kStapleWidth = 15,
};

struct KindInfo {
  int32_t Kind;
  const char* Key;   // display string of its title
  LPCWSTR Fallback;  // title without the display string
  bool InSettingList;
};
// In column order.
const KindInfo kKinds[] = {
    {kPageNumber, "PerPageListNum", u"Page", false},
    {kPrintType, "PerPageListPrintType", u"Print Type", true},
    {kTabPaper, "PerPageListTabPaper", u"Tab Paper", true},
    {kPaperSource, "PerPageListPaperSrc", u"Paper Source", true},
    {kEntryPaper, "PPSListEntryPaperName", u"Entry Paper Name", true},
    {kOutputSize, "PerPageListOutPaperSize", u"Output Paper Size", true},
    {kPaperProfile, "PerPageListPaperProfile", u"Paper Profile", true},
    {kFeedDirection, "PerPageListFeedDirection", u"Feed Direction", true},
    {kStapleKind, "PerPageListStaple", u"Staple", true},
    {kStapleWidth, "PerPageListStapleWidth", u"Staple Width", true},
    {kStapleEnd, "PerPageListStapleEnd", u"End of Staple", true},
    {kHolePunch, "PerPageListHolePunch", u"Punch", true},
    {kGlossy, "PerPageListGlossyMode", u"Glossy Mode", true},
    {kCaptionKind, "PerPageListCaption", u"Caption", false},
    {kCaptionPosition, "PerPageListCapPos", u"Caption Position", false},
    {kInsertPages, "PPSListInsertPage", u"Inserted Sheets", false},
};

// What the popup keeps besides the rules' input record (one popup per
// process).
struct Working {
  Pop_PerPageList* Backups[POP_PER_PAGE_LISTS] = {};
  int Chosen = 0;    // 0..9
  int Current = -1;  // the selected item, -1 none
  int Kind = kPrintType;
  int32_t Positions[POP_TAB_NUMBERING_ROWS] = {};
  BOOL Continued[POP_TAB_NUMBERING_ROWS] = {};
  // The output sizes a row may choose: the model's, the registered custom
  // sizes, the user paper last; ends with a zero row. Empty when the model
  // has no per-page output sizes.
  std::vector<Cfg_ShortTextExtraRow> OutSizes;
  // What the rules kept of the rows and lists at the opening, for Cancel.
  std::vector<Ui_PageListSlot> SlotBackups[POP_PER_PAGE_LISTS];
  int32_t ListMarks[POP_PER_PAGE_LISTS] = {};
  WNDPROC ViewProc = nullptr;   // the list view's own procedure
  HIMAGELIST Images = nullptr;  // the list view's small images
  bool Updating = false;        // the lists below are being filled
  bool Adding = false;          // a row is being added (or the view rebuilt)
  bool Pending = false;         // a refused click's selection still to undo
  bool Enter = false;           // toggled by each notification of one Enter key
  bool KeyDown = false;         // a key is down on the list view
  bool InPass = false;          // the rules are running
  bool Open = false;
};

// What the popup keeps (per_page_setting_popup.cpp).
extern Working g;

// The popup's working state and its windows (per_page_setting_popup.cpp).
Pop_PerPagePopupState& State();
Pop_PerPageList* List();
uint32_t RowCount();
const Cfg_DeviceConfig* Config();
HWND View(HWND popup);
Pop_PerPageRow* RowOfItem(HWND popup, int item);
int SelectedRow(HWND popup);
void SelectItem(HWND popup, int item);
void NumberTabs();
void Renumber();
void SortByIndex();
void FillView(HWND popup, const void* context);
Pop_PerPageRow& Editor();
void ResetEditor(HWND popup, const void* context);
std::u16string PagesText(HWND popup);
void LoadSelected(HWND popup, const void* context);

// The setting kinds (per_page_setting_kinds.cpp).
bool Available(int kind);
const BYTE* OptionRows(int kind, size_t* rowSize);
Cfg_OptionRow HeadOf(const BYTE* row);
std::u16string TextOf(const BYTE* row, size_t rowSize);
int32_t ValueOf(const Pop_PerPageRow& row, int kind);
void SetValue(Pop_PerPageRow* row, int kind, int32_t value);
const BYTE* FindOption(int kind, int32_t value, size_t* rowSize);
bool UsesTabSheet(const Pop_PerPageRow& row);
bool InsertsSheets(const Pop_PerPageRow& row);
std::u16string RangeText(LPCWSTR format, int32_t low, int32_t high);

// The page-range checks (per_page_ranges.cpp).
bool CheckAllRows(HWND popup);
bool CheckRow(HWND popup);
bool CheckList(HWND popup, const void* context);

// What the rules keep (per_page_rules_store.cpp).
BYTE* ListMark(int n);
void BackUpRuleState();
void RestoreRuleState();
void ClearListMarkUnlessConflict();
void UpdateMarks(HWND popup, const void* context);
void MarkOutSizes(const void* context);
void ClearStapleMarks();

// The working lists (per_page_working_lists.cpp).
void BuildOutputSizes(const void* context);
void MakeWorkingLists(const void* context);
void FreeWorkingLists();
void HandTo(const void* context, int n, const Pop_PerPageList* source);
void FillListNames(HWND popup);
void UseList(HWND popup, const void* context, int n);
void HandOver(HWND popup, const void* context);

// The list view's subclass and images, and the owner-drawn items
// (per_page_drawing.cpp).
void MakeImages(HWND popup);
void FreeImages(HWND popup);
void Subclass(HWND popup);
void Unsubclass(HWND popup);
void DrawRow(HWND popup, const DRAWITEMSTRUCT* item);
void DrawValue(const DRAWITEMSTRUCT* item);

}  // namespace per_page_popup
