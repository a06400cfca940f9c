// The Colour Setting dialogs: one procedure for every template, driven by a
// description of each template (its controls, how it treats RGB sources and
// the graphics radios, what Default copies, when it refreshes).
#include "ddproc/colour_dialogs.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "common/devmode_reset.h"
#include "common/disp_string_catalogue.h"
#include "common/oemdev.h"
#include "common/option_catalogue.h"
#include "common/page_context.h"
#include "ddproc/dialog_hook.h"
#include "ddproc/model_tables.h"
#include "ddproc/module_state.h"
#include "platform/win_base.h"
#include "platform/win_shell.h"
#include "platform/win_user.h"
#include "platform/win_user_draw.h"

namespace {

// ---- controls ----

constexpr int kImageRgb = 1504, kTextRgb = 1509, kGraphRgb = 1513, kCommonRgb = 1634;
constexpr int kImageMatch = 1354, kTextMatch = 1353, kGraphMatch = 1516;
constexpr int kImageGray = 1335, kTextGray = 1334, kGraphGray = 1519;
constexpr int kImageHalftone = 1332, kTextHalftone = 1330, kGraphHalftone = 1522;
constexpr int kImageDest = 1599, kTextDest = 1592, kGraphDest = 1584, kCommonDest = 1525;
// The simulation combo takes its number from a shared constant because
// DDProc_StoreSimulationProfile, which lives outside this file, finds the combo from the window
// alone.
constexpr int kSimulation = DDPROC_SIMULATION_COMBO, kCmykGray = 1627;
constexpr int kImageEdge = 2509, kTextEdge = 2510, kGraphEdge = 2511, kMatchPaper = 1526;
constexpr int kSameAsImage = 1477, kSameAsText = 1475;
constexpr int kManageProfiles = 1528, kManageProfilesIcon = 1529, kDownloadManager = 1393;
constexpr int kSeparator = 1069, kCommonIcon = 1636, kTextGroupLabel = 1507;
constexpr int kDefault = 1032, kHelp = 9;

// Answers of the constraint engine that take a change back.
constexpr int32_t kRefused = 100, kRefusedQuietly = 101;

// The kind decides how a value is filled, stored and shown. RgbSource stores the item's data and,
// in templates with profiles, a record as well. CommonSource and CmykGray store the data alone.
// Plain does the same but keeps a setting that its list does not know. Destination stores a marker
// and a record, Simulation hands storing to DDProc_StoreSimulationProfile, and Check is a button
// without a list.
enum class Kind { RgbSource, CommonSource, Plain, Destination, Simulation, CmykGray, Check };

// One row ties a control to the bytes it edits, so Store, Select, Remember and PutBack need no
// code per setting. The width must equal the size of the OEMDEV member, since the bytes are copied
// without a type check.
struct Control {
  int id;
  Kind kind;
  size_t field;   // offset of the setting in OEMDEV
  int width;      // 1 or 2 bytes
  size_t record;  // offset of the profile record; kNoRecord without
  LPCSTR list;    // the colour list; the session's choice for RGB sources
};
// All bits set, because 0 would be a valid offset for a member at the start of OEMDEV.
constexpr size_t kNoRecord = ~size_t{0};

#define AT(member) offsetof(OEMDEV, member)
// Order does not matter here, but ids must be unique because ControlOf takes the first match. The
// three edge rows and the image and text halftone rows must stay: Ok and Activate dereference the
// lookup without testing it. Destination rows need a record, which Store and Select use unchecked.
const Control kControls[] = {
    {kImageRgb, Kind::RgbSource, AT(nImageRGBColor), 2, AT(ImageRGBSc), "Img_RGBProf"},
    {kTextRgb, Kind::RgbSource, AT(nCharRGBColor), 2, AT(CharRGBSc), "Text_RGBProf"},
    {kGraphRgb, Kind::RgbSource, AT(nGraphicsRGBColor), 2, AT(GraphRGBSc), "Graph_RGBProf"},
    {kCommonRgb, Kind::CommonSource, AT(nCommonRGBColor), 2, kNoRecord, "RGBProf"},
    {kImageMatch, Kind::Plain, AT(ColorImage.nColorChg), 1, kNoRecord, "Img_RGBColorMatch"},
    {kTextMatch, Kind::Plain, AT(ColorChar.nColorChg), 1, kNoRecord, "Text_RGBColorMatch"},
    {kGraphMatch, Kind::Plain, AT(ColorGraphics.nColorChg), 1, kNoRecord, "Graph_RGBColorMatch"},
    {kImageGray, Kind::Plain, AT(ColorImage.nMkBlack), 1, kNoRecord, "Img_RGBGray"},
    {kTextGray, Kind::Plain, AT(ColorChar.nMkBlack), 1, kNoRecord, "Text_RGBGray"},
    {kGraphGray, Kind::Plain, AT(ColorGraphics.nMkBlack), 1, kNoRecord, "Graph_RGBGray"},
    {kImageHalftone, Kind::Plain, AT(ColorImage.nScreen), 1, kNoRecord, "Img_Halftone"},
    {kTextHalftone, Kind::Plain, AT(ColorChar.nScreen), 1, kNoRecord, "Text_Halftone"},
    {kGraphHalftone, Kind::Plain, AT(ColorGraphics.nScreen), 1, kNoRecord, "Graph_Halftone"},
    {kImageDest, Kind::Destination, AT(nImageDestColor), 2, AT(ImageDestSc), "Img_Destination"},
    {kTextDest, Kind::Destination, AT(nCharDestColor), 2, AT(CharDestSc), "Text_Destination"},
    {kGraphDest, Kind::Destination, AT(nGraphDestColor), 2, AT(GraphDestSc), "Graph_Destination"},
    {kCommonDest, Kind::Destination, AT(nDestProfileMode), 2, AT(DestProfile), "DestinationProf"},
    {kSimulation, Kind::Simulation, AT(nSimProfileMode), 2, AT(SimProfile), "SimulationProf"},
    {kCmykGray, Kind::CmykGray, AT(nSimCMYKGray), 2, kNoRecord, "Simu_CMYKGray"},
    {kImageEdge, Kind::Check, AT(bImageEdgeEnhance), 1, kNoRecord, nullptr},
    {kTextEdge, Kind::Check, AT(bCharEdgeEnhance), 1, kNoRecord, nullptr},
    {kGraphEdge, Kind::Check, AT(bGraphEdgeEnhance), 1, kNoRecord, nullptr},
    {kMatchPaper, Kind::Check, AT(bMatchPaperColor), 1, kNoRecord, nullptr},
};

// Answers nullptr for ids without a row. The graphics radios are such ids, which is why the loops
// over a template's order treat kRadioStep on its own.
const Control* ControlOf(int id) {
  for (const Control& c : kControls)
    if (c.id == id) return &c;
  return nullptr;
}

// Everything but a check box is a combo box, so this one test guards the combo messages and the
// owner drawing.
bool IsList(const Control& c) {
  return c.kind != Kind::Check;
}

// ---- templates ----

// How a template treats its RGB source controls.
enum class Rgb { Profiles, ValueOnly };
// What the template does when it becomes active.
enum class Activation { None, FillAndSelect, Select, Halftones };
// The graphics radios: none, or which settings follow the chosen group.
enum class Radios { None, WithProfile, WithoutProfile, WithoutSource };

// What Default copies from the default settings.
enum Defaults : unsigned {
  // Bits 0 to 5 belong to the image, 6 to 11 to text, 12 to 17 to graphics, and single settings
  // start at 18. The trailing underscores keep these names apart from the control ids in the same
  // namespace, such as kImageDest.
  kImageSource = 1u << 0,   // nImageRGBColor and ImageRGBSc
  kImageRecord = 1u << 1,   // ImageRGBSc alone
  kImageColour = 1u << 2,   // ColorImage
  kImageDest_ = 1u << 3,    // nImageDestColor and ImageDestSc
  kImageDestRec = 1u << 4,  // ImageDestSc alone
  kImageEdge_ = 1u << 5,
  // Also the number of bits per object: Default builds its mask from it as (1 << 6) - 1 = 63. A
  // seventh image bit would need a larger shift and new places for the single bits from 18 up.
  kShift = 6,  // text, then graphics, the same six bits further up
  kGraphicsMode = 1u << 18,
  kSimulation_ = 1u << 19,  // nSimProfileMode, SimProfile, bMatchPaperColor, nSimCMYKGray
  kCommonSource = 1u << 20,
  kDestMode = 1u << 21,  // nDestProfileMode and DestProfile
};
constexpr unsigned Text(unsigned image) {
  return image << kShift;
}
constexpr unsigned Graphics(unsigned image) {
  return image << (2 * kShift);
}
// The same choice for all three objects. For kImageColour, which is 4, this gives 4 | 256 | 16384,
// the bits 2, 8 and 14.
constexpr unsigned All(unsigned image) {
  return image | Text(image) | Graphics(image);
}

// The graphics radios stand in the control orders as one step.
constexpr int kRadioStep = kSameAsImage;

// The rows of kTemplates fill this by position, so a member added or moved here must be added or
// moved in each row too.
struct Template {
  UINT id;
  int hintId;
  DWORD helpContext;
  // The loops stop at the first 0, so at most 23 entries fit. The longest list, that of template
  // 2505, has 21, and the remaining elements are zero because the initialiser leaves them out.
  int order[24];  // every value control in store order, 0 after the last
  Rgb rgb;
  Radios radios;
  Activation activation;
  bool profileButtons;  // Manage Profiles and Download Manager, message 1124
  bool edgeHandlers;    // the edge check boxes are checked on each click
  unsigned defaults;
  bool type3Lock;  // only the value controls lock for a user without rights
};

// Source, colour and destination bits are 1 | 4 | 8 = 13 for the image, so All adds 13 << 6 = 832
// for text and 13 << 12 = 53248 for graphics.
constexpr unsigned kFull = All(kImageSource | kImageColour | kImageDest_) | kSimulation_;
// Graphics gets no object bits of its own. Only the radio choice is copied, and the graphics
// values follow from the image or text combos when StoreRadios next runs.
constexpr unsigned kRadioDefaults =
    kImageSource | kImageColour | Text(kImageSource | kImageColour) | kGraphicsMode;

// The first row doubles as the answer of TemplateOf for an unknown id. A control missing from a
// row's order is neither filled, selected nor stored, even when the dialog resource has it.
const Template kTemplates[] = {
    {2505,
     128,
     6633,
     {kImageRgb,   kImageMatch, kImageGray, kImageDest, kImageHalftone, kImageEdge,
      kTextRgb,    kTextMatch,  kTextGray,  kTextDest,  kTextHalftone,  kTextEdge,
      kGraphRgb,   kGraphMatch, kGraphGray, kGraphDest, kGraphHalftone, kGraphEdge,
      kSimulation, kMatchPaper, kCmykGray},
     Rgb::Profiles,
     Radios::None,
     Activation::None,
     true,
     false,
     kFull | All(kImageEdge_),
     false},
    {128,
     128,
     6633,
     {kImageRgb, kImageMatch, kImageGray, kImageDest, kImageHalftone, kTextRgb, kTextMatch,
      kTextGray, kTextDest, kTextHalftone, kGraphRgb, kGraphMatch, kGraphGray, kGraphDest,
      kGraphHalftone, kSimulation, kMatchPaper, kCmykGray},
     Rgb::Profiles,
     Radios::None,
     Activation::FillAndSelect,
     true,
     false,
     kFull,
     false},
    {2589,
     128,
     6633,
     {kImageRgb, kImageMatch, kImageGray, kImageHalftone, kTextRgb, kTextMatch, kTextGray,
      kTextHalftone, kGraphRgb, kGraphMatch, kGraphGray, kGraphHalftone, kSimulation, kMatchPaper,
      kCmykGray},
     Rgb::Profiles,
     Radios::None,
     Activation::None,
     true,
     false,
     All(kImageSource | kImageColour | kImageDestRec) | kSimulation_,
     false},
    {2506,
     123,
     6632,
     {kImageRgb, kImageMatch, kImageGray, kImageHalftone, kImageEdge, kTextRgb, kTextMatch,
      kTextGray, kTextHalftone, kTextEdge, kGraphRgb, kGraphMatch, kGraphGray, kGraphHalftone,
      kGraphEdge},
     Rgb::ValueOnly,
     Radios::None,
     Activation::None,
     false,
     true,
     All(kImageSource | kImageColour | kImageEdge_) | Graphics(kImageDestRec),
     false},
    {2507,
     124,
     6633,
     {kImageRgb, kImageMatch, kImageGray, kImageHalftone, kTextRgb, kTextMatch, kTextGray,
      kTextHalftone, kRadioStep, kSimulation, kMatchPaper, kCmykGray},
     Rgb::Profiles,
     Radios::WithProfile,
     Activation::FillAndSelect,
     true,
     false,
     kRadioDefaults | kSimulation_,
     false},
    {122,
     122,
     6633,
     {kImageRgb, kImageMatch, kImageGray, kImageHalftone, kTextRgb, kTextMatch, kTextGray,
      kTextHalftone, kRadioStep, kSimulation, kMatchPaper, kCmykGray, kCommonDest},
     Rgb::Profiles,
     Radios::WithProfile,
     Activation::FillAndSelect,
     true,
     false,
     kRadioDefaults | kSimulation_ | kDestMode,
     false},
    {124,
     124,
     6633,
     {kImageRgb, kImageMatch, kImageHalftone, kTextRgb, kTextMatch, kTextGray, kTextHalftone,
      kRadioStep, kSimulation, kMatchPaper, kCmykGray},
     Rgb::Profiles,
     Radios::WithProfile,
     Activation::FillAndSelect,
     true,
     false,
     kRadioDefaults | kSimulation_,
     false},
    {123,
     123,
     6632,
     {kImageRgb, kImageMatch, kImageGray, kImageHalftone, kTextRgb, kTextMatch, kTextGray,
      kTextHalftone, kRadioStep},
     Rgb::ValueOnly,
     Radios::WithoutProfile,
     Activation::Select,
     false,
     false,
     kRadioDefaults,
     false},
    {2508,
     125,
     6632,
     {kCommonRgb, kImageMatch, kImageGray, kImageHalftone, kTextMatch, kTextGray, kTextHalftone,
      kRadioStep},
     Rgb::Profiles,
     Radios::WithoutSource,
     Activation::Select,
     false,
     false,
     kCommonSource | kImageColour | Text(kImageColour) | kGraphicsMode,
     false},
    {125,
     125,
     6632,
     {kCommonRgb, kImageMatch, kImageHalftone, kTextMatch, kTextGray, kTextHalftone, kRadioStep},
     Rgb::Profiles,
     Radios::WithoutSource,
     Activation::Select,
     false,
     false,
     kCommonSource | kImageColour | Text(kImageColour) | kGraphicsMode,
     false},
    {2590,
     123,
     6632,
     {kCommonRgb, kImageMatch, kImageGray, kImageHalftone, kTextMatch, kTextGray, kTextHalftone,
      kGraphMatch, kGraphGray, kGraphHalftone},
     Rgb::Profiles,
     Radios::None,
     Activation::None,
     false,
     false,
     kCommonSource | All(kImageRecord | kImageColour),
     false},
    {2529,
     125,
     6633,
     {kImageHalftone, kTextHalftone, kGraphHalftone},
     Rgb::Profiles,
     Radios::None,
     Activation::Halftones,
     false,
     false,
     All(kImageColour),
     false},
    {2530,
     125,
     6632,
     {kImageHalftone, kTextHalftone, kGraphHalftone},
     Rgb::Profiles,
     Radios::None,
     Activation::Halftones,
     false,
     false,
     All(kImageColour),
     false},
};

// Template 123 on models of colour-setting type 3: the same dialog with a
// shorter lock list.
const Template kTemplate123Type3 = [] {
  // Built once at start-up from kTemplates, which stands earlier in this file and so is ready by
  // then. Changes to row 123 carry over by themselves; without that row the order would be empty
  // and the dialog would handle no value control.
  Template t = {};
  for (const Template& each : kTemplates)
    if (each.id == 123) t = each;
  // The id stays 123, and Lock is the one place that reads this flag.
  t.type3Lock = true;
  return t;
}();

// An unknown id gets the first row, template 2505, so callers always hold a valid reference.
const Template& TemplateOf(UINT id) {
  for (const Template& t : kTemplates)
    if (t.id == id) return t;
  return kTemplates[0];
}

// Help ids of every control of the family, in template order; -1 is none.
struct HelpPair {
  int id;
  int help;
};
// This table serves twice: BuildHelpTable takes the help pairs from it and Lock disables the
// controls it names. Adding a control here therefore also locks it for a user without rights. OK,
// Cancel and Help are left out and stay usable.
const HelpPair kHelpIds[] = {
    {1630, -1},   {1632, 6634}, {1634, 6634}, {1636, 6634}, {1501, 6640}, {1502, 6650},
    {1504, 6650}, {1468, 6660}, {1354, 6660}, {1469, 6670}, {1335, 6670}, {1597, 6860},
    {1599, 6860}, {1471, 6675}, {1332, 6675}, {2509, 6677}, {1506, 6680}, {1507, 6690},
    {1509, 6690}, {1465, 6700}, {1353, 6700}, {1466, 6710}, {1334, 6710}, {1589, 6865},
    {1592, 6865}, {1467, 6720}, {1330, 6720}, {2510, 6721}, {1473, 6730}, {1477, 6780},
    {1475, 6790}, {1511, 6740}, {1513, 6740}, {1514, 6750}, {1516, 6750}, {1517, 6760},
    {1519, 6760}, {1582, 6870}, {1584, 6870}, {1520, 6770}, {1522, 6770}, {2511, 6771},
    {1523, -1},   {1398, 6810}, {1524, 6810}, {1526, 6830}, {1625, 6855}, {1627, 6855},
    {1408, 6820}, {1525, 6820}, {1393, 6840}, {1528, 6850}, {1069, -1},   {1032, 9510},
};
// What the type-3 variant of template 123 locks.
const int kType3Lock[] = {1504, 1354, 1335, 1332, 1509, 1353, 1334, 1330, 1477, 1475, 1032};

// ---- the open dialog ----

typedef int32_t(WINAPI* DoConstraintsFn)(int32_t, HWND, HWND, int32_t, int32_t, int32_t);
// These types are applied by cast to addresses from GetProcAddress, so the compiler cannot check
// them against the library. A wrong parameter list or calling convention would only show at run
// time.
typedef DWORD(WINAPI* DispHintControlFn)(HWND, const void*, int);
typedef int(WINAPI* ReplaceDlgDispStringCmnItemFn)(HWND, const Cfg_DispStringRow*, int, int);
typedef int(WINAPI* ReplaceDlgDispStringFn)(HWND, const Cfg_DispStringRow*);
typedef HWND(WINAPI* CreateToolWndFn)(HWND);
typedef void(WINAPI* StoreStopIconRectExpFn)(HWND);
typedef void(WINAPI* ReqDrawStopInfoIconExpFn)(HWND, int, const DRAWITEMSTRUCT*);
typedef BOOL(WINAPI* IsInstalledDLManagerFn)(void);

// What the open dialog shares: a colour setting dialog is modal, so one set
// serves the process.
struct OpenDialog {
  // Keeps the library loaded while the function pointers below are in use; they are valid only
  // until UnbindUiLibrary frees it.
  HMODULE uiLibrary;
  DoConstraintsFn doConstraints;
  DispHintControlFn dispHintControl;
  ReqDrawStopInfoIconExpFn drawStopIcon;
  // Made by the library's CreateToolWnd during InitDialog and passed along with each constraint
  // check. Null when the library or that export is absent.
  HWND toolWindow;
  int hintId;
  // Two entries per pair and two for the end: with 54 pairs that is 110, enough even when a dialog
  // has every listed control. WinHelp gets a pointer to this array, so it has to outlive the
  // message that passes it.
  DWORD helpTable[2 * std::size(kHelpIds) + 2];
};
OpenDialog g_open;

const void* ContextOf(HWND window) {
  return Ui_GetPageContext(window);
}

OEMDEV* SettingsOf(HWND window) {
  return Ui_GetPrivateDevMode(ContextOf(window));
}

BYTE* FieldOf(OEMDEV* settings, size_t offset) {
  return reinterpret_cast<BYTE*>(settings) + offset;
}

// One-byte fields read as 0 to 255 and two-byte fields as signed: a byte 0xFF gives 255, a short
// 0xFFFF gives -1. The two bytes go through memcpy because the field is reached by offset and need
// not be aligned for a SHORT.
LONG ReadField(const OEMDEV* settings, const Control& c) {
  const BYTE* at = reinterpret_cast<const BYTE*>(settings) + c.field;
  if (c.width == 1) return *at;
  SHORT value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// The value is cut to the field's width without a check. 256 written to a one-byte field would
// become 0, so list values of those controls must stay within 0 to 255.
void WriteField(OEMDEV* settings, const Control& c, LRESULT value) {
  BYTE* at = FieldOf(settings, c.field);
  if (c.width == 1) {
    *at = static_cast<BYTE>(value);
    return;
  }
  const auto v = static_cast<SHORT>(value);
  std::memcpy(at, &v, sizeof v);
}

// Points into the settings themselves, so writing through the result changes the setting. Nullptr
// for rows marked kNoRecord.
OemDev_ColorProfile* RecordOf(OEMDEV* settings, const Control& c) {
  return c.record == kNoRecord
             ? nullptr
             : reinterpret_cast<OemDev_ColorProfile*>(FieldOf(settings, c.record));
}

// Fill, Store, Select and SelectedData ask this first, so an order may name a control that a
// dialog resource does not have.
bool Has(HWND window, int id) {
  return GetDlgItem(window, id) != nullptr;
}

LRESULT Combo(HWND window, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessageW(window, id, message, wParam, lParam);
}

// The list a control is filled from, as chosen for the session.
const DDProc_ColorListRow* ListOf(HWND window, const Control& c) {
  // The RGB source lists depend on the page context, so they are asked for again at each use
  // instead of being kept.
  const void* context = ContextOf(window);
  switch (c.id) {
    case kImageRgb:
      return DDProc_ImageRgbSourceList(context);
    case kTextRgb:
      return DDProc_TextRgbSourceList(context);
    case kGraphRgb:
      return DDProc_GraphicsRgbSourceList(context);
    case kImageDest:
    case kTextDest:
    case kGraphDest: {
      // The per-object destination lists are the model's option lists.
      const Cfg_BuiltinList* list = Cfg_FindBuiltinList(c.list);
      // Rows are walked as DDProc_ColorListRow, so a list with another row size is turned down;
      // stepping through it with the wrong size would read text and values from the wrong places.
      return list && list->RowSize == sizeof(DDProc_ColorListRow)
                 ? reinterpret_cast<const DDProc_ColorListRow*>(list->Rows)
                 : nullptr;
    }
  }
  return c.list ? DDProc_GetColorList(c.list) : nullptr;
}

// Counts up to the row with an empty keyword, which ends each list; a missing list counts 0. The
// result is also the combo position where the resident profiles start: with 2 built-in rows,
// resident 0 stands at position 2.
int ListCount(const DDProc_ColorListRow* list) {
  int n = 0;
  while (list && list[n].Head.Keyword[0]) ++n;
  return n;
}

// The resident profiles of the page state a control appends.
struct Residents {
  const OemDev_ColorProfile* profiles;
  DWORD count;
};
// The count is forced to 0 when the array pointer is null, so callers can loop on the count alone.
// The profiles still belong to the page state and are only borrowed here.
Residents ResidentsOf(HWND window, Kind kind) {
  const Ui_PageState* state = Ui_GetPageState(ContextOf(window));
  if (!state) return {nullptr, 0};
  switch (kind) {
    case Kind::RgbSource:
      return {state->pRgbSourceProfiles, state->pRgbSourceProfiles ? state->nRgbSourceProfiles : 0};
    case Kind::Simulation:
      return {state->pSimulationProfiles,
              state->pSimulationProfiles ? state->nSimulationProfiles : 0};
    case Kind::Destination:
      return {state->pDestinationProfiles,
              state->pDestinationProfiles ? state->nDestinationProfiles : 0};
    default:
      return {nullptr, 0};
  }
}

// Equal download names, letters compared without regard to case.
bool SameDownloadName(const OemDev_ColorProfile& a, const OemDev_ColorProfile& b) {
  // Only the letters a to z are folded: 'a' is 97 and becomes 65, 'A'. Accented letters must match
  // exactly. Two empty names count as equal.
  for (size_t i = 0; i < std::size(a.szDownloadName); ++i) {
    WCHAR x = a.szDownloadName[i], y = b.szDownloadName[i];
    if (x >= u'a' && x <= u'z') x = static_cast<WCHAR>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<WCHAR>(y - 32);
    if (x != y) return false;
    // x equals y at this point, so both names end here.
    if (!x) return true;
  }
  // The whole array matched without a terminator, which the loop bound allows for.
  return true;
}

// ---- fill, select, store ----

void Fill(HWND window, const Template& t, const Control& c) {
  // Check boxes have no list, and combos the dialog lacks are passed over.
  if (!IsList(c) || !Has(window, c.id)) return;
  // Activation and the refresh message fill the same combo again, so old items go first or each
  // pass would double them. This also clears the selection, which is why SelectAll follows FillAll
  // wherever that runs.
  Combo(window, c.id, CB_RESETCONTENT);
  const DDProc_ColorListRow* list = ListOf(window, c);
  for (int i = 0; list && list[i].Head.Keyword[0]; ++i) {
    // CB_INSERTSTRING puts the row at the given index even in a combo with the sort style, where
    // CB_ADDSTRING would sort it in. Store and Select rely on built-in rows standing at their list
    // positions.
    const LRESULT at = Combo(window, c.id, CB_INSERTSTRING, static_cast<WPARAM>(i),
                             reinterpret_cast<LPARAM>(list[i].Text));
    // A failed insert answers a negative code; the value is attached only to an item that exists.
    if (at >= 0)
      Combo(window, c.id, CB_SETITEMDATA, static_cast<WPARAM>(at),
            static_cast<LPARAM>(list[i].Head.Value));
  }
  // Templates with ValueOnly offer the built-in sources alone and leave the profile record
  // untouched in Store as well.
  if (c.kind == Kind::RgbSource && t.rgb == Rgb::Profiles) {
    DDProc_FillResidentProfiles(window, c.id);
  } else if (c.kind == Kind::Simulation || c.kind == Kind::Destination) {
    const Residents residents = ResidentsOf(window, c.kind);
    for (DWORD i = 0; i < residents.count; ++i) {
      WCHAR text[DDPROC_PATH_CHARS];
      if (!DDProc_FormatProfileName(&residents.profiles[i], text)) continue;
      const LRESULT at = Combo(window, c.id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      if (at >= 0)
        Combo(window, c.id, CB_SETITEMDATA, static_cast<WPARAM>(at),
              static_cast<LPARAM>(DDPROC_RESIDENT_PROFILE_BASE + i));
    }
  }
}

// Answers the first position with this data, or -1. A failed CB_GETCOUNT gives a negative count,
// so the loop does not run and the answer is -1 too. Passed on to CB_SETCURSEL, -1 clears the
// selection.
int FindData(HWND window, int id, LRESULT data) {
  const LRESULT count = Combo(window, id, CB_GETCOUNT);
  for (LRESULT i = 0; i < count; ++i)
    if (Combo(window, id, CB_GETITEMDATA, static_cast<WPARAM>(i)) == data)
      return static_cast<int>(i);
  return -1;
}

// The RGB source record for value: a resident profile (256 and up) whole,
// else zeros named by the list row of that value.
void SetRgbSourceRecord(HWND window, OemDev_ColorProfile* record, LRESULT value,
                        const DDProc_ColorListRow* list) {
  // With the base at 256, value 258 names resident profile 2, while a value such as 3 takes the
  // path below as a built-in source.
  if (value >= DDPROC_RESIDENT_RGB_BASE) {
    // A resident profile the page state does not hold leaves the record.
    const Residents residents = ResidentsOf(window, Kind::RgbSource);
    const LRESULT index = value - DDPROC_RESIDENT_RGB_BASE;
    if (index < static_cast<LRESULT>(residents.count)) *record = residents.profiles[index];
    return;
  }
  // Clearing the whole record first keeps the download name of an earlier resident profile from
  // staying behind a built-in source. A value found in no row leaves the record all zeros.
  std::memset(record, 0, sizeof *record);
  for (const DDProc_ColorListRow* row = list; row && row->Head.Keyword[0]; ++row) {
    if (row->Head.Value != value) continue;
    // lstrcpynW cuts a long name to the array and still ends it with a zero.
    lstrcpynW(record->szProfileName, row->Text, static_cast<int>(std::size(record->szProfileName)));
    break;
  }
}

// Moves what the control shows into the settings. It runs for a single control when the user
// changes it and for all of them at OK, so storing an unchanged control must do no harm.
void Store(HWND window, const Template& t, const Control& c) {
  OEMDEV* settings = SettingsOf(window);
  if (!settings || !Has(window, c.id)) return;
  if (c.kind == Kind::Check) {
    // A box in the indeterminate state counts as not checked.
    WriteField(settings, c, IsDlgButtonChecked(window, c.id) == BST_CHECKED ? 1 : 0);
    return;
  }
  if (c.kind == Kind::Simulation) {
    // Simulation leaves before the shared combo code below, so the rule that no selection keeps
    // the setting is not applied here; that rests with the called function.
    DDProc_StoreSimulationProfile(window);
    return;
  }
  // Without a selection (the setting was not in the list) the setting stays.
  const LRESULT position = Combo(window, c.id, CB_GETCURSEL);
  if (position < 0) return;
  if (c.kind == Kind::Destination) {
    // The resident profiles follow the list's own items.
    const int builtIn = ListCount(ListOf(window, c));
    // Not null here, because every Destination row in kControls names a record.
    OemDev_ColorProfile* record = RecordOf(settings, c);
    if (position < builtIn) {
      // Every built-in destination is stored as 0 with an empty record, so Select shows the first
      // item when it reads the setting back.
      WriteField(settings, c, 0);
      std::memset(record, 0, sizeof *record);
      return;
    }
    const Residents residents = ResidentsOf(window, Kind::Destination);
    // With 1 built-in row, position 2 gives index 1, the second resident profile.
    const LRESULT index = position - builtIn;
    if (index >= static_cast<LRESULT>(residents.count)) return;
    // The field gets the same marker for each resident profile; the record alone tells which one
    // was chosen. Field and record must therefore be written and restored together.
    WriteField(settings, c, DDPROC_RESIDENT_PROFILE_BASE);
    *record = residents.profiles[index];
    return;
  }
  const LRESULT data = Combo(window, c.id, CB_GETITEMDATA, static_cast<WPARAM>(position));
  WriteField(settings, c, data);
  if (c.kind == Kind::RgbSource && t.rgb == Rgb::Profiles)
    SetRgbSourceRecord(window, RecordOf(settings, c), data, ListOf(window, c));
}

// Selects the first item; the setting takes it at once.
void SelectFirstAndStore(HWND window, const Template& t, const Control& c) {
  // CB_SETCURSEL sends no selection notice to the dialog, so the setting has to be stored by hand
  // or it would differ from what is shown. If the list is empty, nothing gets selected and Store
  // keeps the old value, except for Simulation, which is stored by its own function.
  Combo(window, c.id, CB_SETCURSEL, 0);
  Store(window, t, c);
}

// The reverse of Store, but not read-only: when RgbSource, CommonSource, CmykGray, Destination or
// Simulation settings match no item, the first item is selected and overwrites the setting. Code
// that needs the old settings must copy them before calling this.
void Select(HWND window, const Template& t, const Control& c) {
  OEMDEV* settings = SettingsOf(window);
  if (!settings || !Has(window, c.id)) return;
  const LONG value = ReadField(settings, c);
  switch (c.kind) {
    case Kind::Check:
      CheckDlgButton(window, c.id, value ? BST_CHECKED : BST_UNCHECKED);
      return;
    // A value missing from the list leaves the combo without a selection. Store then skips it, so
    // a setting the list does not know survives OK.
    case Kind::Plain:
      Combo(window, c.id, CB_SETCURSEL, static_cast<WPARAM>(FindData(window, c.id, value)));
      return;
    case Kind::RgbSource:
    case Kind::CommonSource:
    case Kind::CmykGray: {
      const int at = FindData(window, c.id, value);
      if (at >= 0)
        Combo(window, c.id, CB_SETCURSEL, static_cast<WPARAM>(at));
      else
        SelectFirstAndStore(window, t, c);
      return;
    }
    case Kind::Destination: {
      // 0 stands for a built-in destination, and no record is looked at.
      if (value == 0) {
        Combo(window, c.id, CB_SETCURSEL, 0);
        return;
      }
      const OemDev_ColorProfile* record = RecordOf(settings, c);
      const Residents residents = ResidentsOf(window, Kind::Destination);
      // The field does not say which resident profile was chosen, so the record's download name is
      // compared with each one. This still finds the profile when its place in the page state's
      // list has changed.
      for (DWORD i = 0; i < residents.count; ++i) {
        if (!SameDownloadName(residents.profiles[i], *record)) continue;
        const WPARAM position = static_cast<WPARAM>(ListCount(ListOf(window, c))) + i;
        Combo(window, c.id, CB_SETCURSEL, position);
        return;
      }
      SelectFirstAndStore(window, t, c);
      return;
    }
    case Kind::Simulation: {
      // An item whose data equals the setting wins; the download name is tried only when no item
      // carries that value.
      const int at = FindData(window, c.id, value);
      if (at >= 0) {
        Combo(window, c.id, CB_SETCURSEL, static_cast<WPARAM>(at));
        return;
      }
      const Residents residents = ResidentsOf(window, Kind::Simulation);
      for (DWORD j = 0; j < residents.count; ++j) {
        if (!SameDownloadName(residents.profiles[j], settings->SimProfile)) continue;
        const WPARAM position = static_cast<WPARAM>(ListCount(ListOf(window, c))) + j;
        Combo(window, c.id, CB_SETCURSEL, position);
        return;
      }
      SelectFirstAndStore(window, t, c);
      return;
    }
  }
}

void SelectRadios(HWND window) {
  const OEMDEV* settings = SettingsOf(window);
  if (!settings || !Has(window, kSameAsImage)) return;
  // Only 1 means same as image; any other value shows the text radio, and StoreRadios then writes
  // it back as 0.
  const bool image = settings->nColorGraphics == 1;
  CheckDlgButton(window, kSameAsImage, image ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kSameAsText, image ? BST_UNCHECKED : BST_CHECKED);
}

// The selected item's data of a control, when it has a selection.
bool SelectedData(HWND window, int id, LRESULT* data) {
  // On false *data is left alone, so StoreRadios skips the assignment and the graphics setting
  // keeps its value.
  if (!Has(window, id)) return false;
  const LRESULT position = Combo(window, id, CB_GETCURSEL);
  if (position < 0) return false;
  *data = Combo(window, id, CB_GETITEMDATA, static_cast<WPARAM>(position));
  return true;
}

// The graphics settings follow the group the radios name.
void StoreRadios(HWND window, const Template& t) {
  // Reads the image or text combos as they show now, not the stored settings. With "same as image"
  // checked, the graphics source, match, gray and halftone take the selections of 1504, 1354, 1335
  // and 1332. ControlChanged does not call this, so after a change to an image or text combo the
  // graphics catch up at OK, at the next radio click or at the refresh message.
  OEMDEV* settings = SettingsOf(window);
  if (!settings || t.radios == Radios::None || !Has(window, kSameAsImage)) return;
  const bool image = IsDlgButtonChecked(window, kSameAsImage) == BST_CHECKED;
  settings->nColorGraphics = image ? 1 : 0;
  LRESULT data = 0;
  // Templates with one common RGB source have no source combo per object, so the graphics source
  // is left as it is.
  if (t.radios != Radios::WithoutSource &&
      SelectedData(window, image ? kImageRgb : kTextRgb, &data))
    settings->nGraphicsRGBColor = static_cast<SHORT>(data);
  if (SelectedData(window, image ? kImageMatch : kTextMatch, &data))
    settings->ColorGraphics.nColorChg = static_cast<BYTE>(data);
  // A template without the image gray gives the graphics none.
  const int gray = image ? kImageGray : kTextGray;
  // The orders of templates 124 and 125 have no image gray, for example, while text gray is
  // present in both.
  if (!Has(window, gray))
    settings->ColorGraphics.nMkBlack = 0;
  else if (SelectedData(window, gray, &data))
    settings->ColorGraphics.nMkBlack = static_cast<BYTE>(data);
  if (SelectedData(window, image ? kImageHalftone : kTextHalftone, &data))
    settings->ColorGraphics.nScreen = static_cast<BYTE>(data);
  // The record must match the source value just written. It is skipped for templates whose image
  // and text sources store no record either.
  if (t.radios == Radios::WithProfile)
    SetRgbSourceRecord(window, &settings->GraphRGBSc, settings->nGraphicsRGBColor,
                       DDProc_GraphicsRgbSourceList(ContextOf(window)));
}

void FillAll(HWND window, const Template& t) {
  // kRadioStep has no row in kControls, so the lookup fails and the radios are passed over; they
  // have nothing to fill.
  for (const int* id = t.order; *id; ++id)
    if (const Control* c = ControlOf(*id)) Fill(window, t, *c);
}

void SelectAll(HWND window, const Template& t) {
  for (const int* id = t.order; *id; ++id) {
    if (*id == kRadioStep)
      SelectRadios(window);
    else if (const Control* c = ControlOf(*id))
      Select(window, t, *c);
  }
}

void StoreAll(HWND window, const Template& t) {
  for (const int* id = t.order; *id; ++id) {
    if (*id == kRadioStep)
      StoreRadios(window, t);
    else if (const Control* c = ControlOf(*id))
      Store(window, t, *c);
  }
}

// The order names only the image radio, which stands for the pair, so the text radio needs its own
// test.
bool InTemplate(const Template& t, int id) {
  for (const int* each = t.order; *each; ++each)
    if (*each == id || (*each == kRadioStep && id == kSameAsText)) return true;
  return false;
}

// ---- QUARTENU ----

void UnbindUiLibrary() {
  // Safe to repeat: InitDialog calls it before loading and WM_DESTROY calls it at the end. The
  // pointers are cleared along with the library because calling into an unloaded library would
  // crash; with null, CheckConstraints, ShowHints and DrawItem do without it.
  if (g_open.uiLibrary) FreeLibrary(g_open.uiLibrary);
  g_open.uiLibrary = nullptr;
  g_open.doConstraints = nullptr;
  g_open.dispHintControl = nullptr;
  g_open.drawStopIcon = nullptr;
  g_open.toolWindow = nullptr;
}

// Nullptr both without the library and for an export it lacks. Callers test the result, so the
// dialog still opens with fewer features.
FARPROC Bind(LPCSTR name) {
  return g_open.uiLibrary ? GetProcAddress(g_open.uiLibrary, name) : nullptr;
}

const Cfg_DispStringRow* DisplayTable(LPCSTR section) {
  const Ui_DispStringTable* table = Ui_FindDispStringTable(section, 0);
  return table ? table->Rows : nullptr;
}

// A control id names what the user changed; 0 is passed when no single control did, as on opening,
// activation and Default. Without the engine the answer is 0, which refuses nothing.
int32_t CheckConstraints(HWND window, int controlId) {
  return g_open.doConstraints ? g_open.doConstraints(0, window, g_open.toolWindow, controlId, -1, 0)
                              : 0;
}

void ShowHints(HWND window) {
  if (g_open.dispHintControl) g_open.dispHintControl(window, ContextOf(window), g_open.hintId);
}

// ---- messages ----

void EnableControl(HWND window, int id, BOOL enable) {
  if (HWND control = GetDlgItem(window, id)) EnableWindow(control, enable);
}

// The help table of the controls the dialog has, {id, help} pairs ended by
// 0; and the lock list of a user who may not change settings.
void BuildHelpTable(HWND window) {
  // Only controls that exist in this dialog go in. A help id of -1 is stored as 0xFFFFFFFF, and
  // the zero pair at the end closes the list for WinHelp.
  size_t n = 0;
  for (const HelpPair& pair : kHelpIds) {
    if (!Has(window, pair.id)) continue;
    g_open.helpTable[n++] = static_cast<DWORD>(pair.id);
    g_open.helpTable[n++] = static_cast<DWORD>(pair.help);
  }
  g_open.helpTable[n++] = 0;
  g_open.helpTable[n] = 0;
}

void Lock(HWND window, const Template& t) {
  if (t.type3Lock) {
    for (int id : kType3Lock) EnableControl(window, id, FALSE);
    return;
  }
  for (const HelpPair& pair : kHelpIds) {
    // The separator and the icon of the common source are in the help table but keep their normal
    // look in a locked dialog.
    if (pair.id == kSeparator || pair.id == kCommonIcon) continue;
    if (t.id == 122 && pair.id == kTextGroupLabel) continue;
    EnableControl(window, pair.id, FALSE);
  }
}

INT_PTR InitDialog(HWND window, const Template& t, LPARAM lParam, int* handled) {
  // Stored before the first ContextOf call below, so the page context can be found from the window
  // from here on.
  SetWindowLongPtrW(window, DWLP_USER, lParam);
  const void* context = ContextOf(window);
  // Frees what an earlier dialog may have left before uiLibrary is overwritten; otherwise that
  // load could no longer be released.
  UnbindUiLibrary();
  g_open.hintId = t.hintId;
  WCHAR path[DDPROC_PATH_CHARS];
  DDProc_GetSiblingDllPath(path, DDPROC_OWN_FILE_NAME, DDPROC_UI_LIB_FILE_NAME);
  // Loaded by a path built next to this library's own file, not by a bare name that would go
  // through the search path. On failure the handle is null and the steps that need it are skipped.
  g_open.uiLibrary = LoadLibraryW(path);
  if (g_open.uiLibrary) {
    if (auto relabelCommon =
            reinterpret_cast<ReplaceDlgDispStringCmnItemFn>(Bind("ReplaceDlgDispStringCmnItem")))
      if (const Cfg_DispStringRow* rows = DisplayTable("Property_0"))
        relabelCommon(window, rows, 0, 0);
    if (auto relabel = reinterpret_cast<ReplaceDlgDispStringFn>(Bind("ReplaceDlgDispString")))
      if (const Cfg_DispStringRow* rows = DisplayTable("Dlg_ColorSetting")) relabel(window, rows);
    if (auto createToolWnd = reinterpret_cast<CreateToolWndFn>(Bind("CreateToolWnd")))
      g_open.toolWindow = createToolWnd(window);
    if (auto storeIcons = reinterpret_cast<StoreStopIconRectExpFn>(Bind("StoreStopIconRectExp")))
      storeIcons(window);
    g_open.doConstraints = reinterpret_cast<DoConstraintsFn>(Bind("DoConstraints"));
    g_open.dispHintControl = reinterpret_cast<DispHintControlFn>(Bind("DispHintControl"));
    g_open.drawStopIcon =
        reinterpret_cast<ReqDrawStopInfoIconExpFn>(Bind("ReqDrawStopInfoIconExp"));
    // Runs before the backup is taken, so anything the check changes in the settings belongs to
    // the state that Cancel returns to.
    CheckConstraints(window, 0);
    ShowHints(window);
  }
  const OEMDEV* settings = Ui_GetPrivateDevMode(context);
  OEMDEV* backup = Ui_GetPopupBackupDevMode(context);
  // Must come before SelectAll: selecting can already overwrite a setting that matches no list
  // item, and Cancel has to undo that as well.
  if (settings && backup) std::memcpy(backup, settings, sizeof *backup);
  // Lists first, then selections, since Select looks for its value among the items.
  FillAll(window, t);
  SelectAll(window, t);
  BuildHelpTable(window);
  if (t.profileButtons) {
    auto installed = reinterpret_cast<IsInstalledDLManagerFn>(Bind("IsInstalledDLManager"));
    // Greyed only when the library is there and says the manager is not installed; without the
    // export the button stays enabled.
    if (installed && !installed()) EnableControl(window, kDownloadManager, FALSE);
  }
  // Comes after filling and selecting, so a user without rights still sees the current values,
  // only greyed.
  if (!Ui_CanChangeSettings(context)) Lock(window, t);
  *handled = 1;
  const Cfg_DeviceConfig* config = DDProc_GetDeviceConfig();
  // Disabled as well as hidden, because a hidden button that stays enabled can still be reached by
  // its access key.
  if (t.id == 2505 && config && !config->ColorSetting_MngProf) {
    for (int id : {kManageProfiles, kManageProfilesIcon}) {
      if (HWND control = GetDlgItem(window, id)) {
        ShowWindow(control, SW_HIDE);
        EnableWindow(control, FALSE);
      }
    }
  }
  return 0;
}

// The bytes of a setting (and its profile record) before a change, to put
// back when the constraint engine refuses it.
struct Saved {
  // Two bytes cover both widths used in kControls; a wider setting would overrun this array in
  // Remember.
  BYTE value[2];
  OemDev_ColorProfile record;
};

Saved Remember(const OEMDEV* settings, const Control& c) {
  Saved saved = {};
  std::memcpy(saved.value, reinterpret_cast<const BYTE*>(settings) + c.field,
              static_cast<size_t>(c.width));
  if (c.record != kNoRecord)
    std::memcpy(&saved.record, reinterpret_cast<const BYTE*>(settings) + c.record,
                sizeof saved.record);
  return saved;
}

// Writes back exactly the bytes that Remember took from the same control. The combo or box still
// shows the refused choice, so callers follow with Select.
void PutBack(OEMDEV* settings, const Control& c, const Saved& saved) {
  std::memcpy(FieldOf(settings, c.field), saved.value, static_cast<size_t>(c.width));
  if (c.record != kNoRecord)
    std::memcpy(FieldOf(settings, c.record), &saved.record, sizeof saved.record);
}

// The new value is stored first, because the engine is given only the window and the control id,
// not the value. If it refuses, the old bytes go back and Select moves the control to match. The
// hints are redrawn either way.
INT_PTR ControlChanged(HWND window, const Template& t, const Control& c, int* handled) {
  OEMDEV* settings = SettingsOf(window);
  if (!settings) return 0;
  const Saved saved = Remember(settings, c);
  Store(window, t, c);
  const int32_t result = CheckConstraints(window, c.id);
  if (result == kRefused || result == kRefusedQuietly) {
    PutBack(settings, c, saved);
    Select(window, t, c);
  }
  ShowHints(window);
  *handled = 1;
  return 0;
}

// The graphics settings the radios move.
struct SavedGraphics {
  // Covers every member that StoreRadios writes. A new write there needs a member here, or a
  // refused click would leave it half undone.
  BYTE mode;
  SHORT source;
  OemDev_ObjectColor colour;
  OemDev_ColorProfile record;
};

INT_PTR RadioClicked(HWND window, const Template& t, int id, int* handled) {
  OEMDEV* settings = SettingsOf(window);
  if (!settings) return 0;
  const SavedGraphics saved = {settings->nColorGraphics, settings->nGraphicsRGBColor,
                               settings->ColorGraphics, settings->GraphRGBSc};
  StoreRadios(window, t);
  const int32_t result = CheckConstraints(window, id);
  if (result == kRefused || result == kRefusedQuietly) {
    settings->nColorGraphics = saved.mode;
    settings->nGraphicsRGBColor = saved.source;
    settings->ColorGraphics = saved.colour;
    settings->GraphRGBSc = saved.record;
    // The radios already show the refused choice, so they are set again from the restored mode.
    SelectRadios(window);
  }
  ShowHints(window);
  *handled = 1;
  return 0;
}

// OK: every control stored in template order. Edge check boxes that had no
// check of their own when clicked are checked here, one by one; one the
// constraint engine refuses goes back and the dialog stays open.
INT_PTR Ok(HWND window, const Template& t, int* handled) {
  OEMDEV* settings = SettingsOf(window);
  Saved before[3] = {};
  const int edges[] = {kImageEdge, kTextEdge, kGraphEdge};
  // Taken before StoreAll, which overwrites the settings; the later comparison needs the values
  // from before. The lookups cannot fail, as each of the three ids has a row in kControls.
  if (settings)
    for (size_t i = 0; i < std::size(edges); ++i)
      before[i] = Remember(settings, *ControlOf(edges[i]));
  StoreAll(window, t);
  *handled = 1;
  bool refused = false;
  // Of the templates above, only 2505 lists edge boxes and leaves edgeHandlers off, so this loop
  // has work for that one alone.
  if (settings && !t.edgeHandlers) {
    for (size_t i = 0; i < std::size(edges); ++i) {
      const Control& c = *ControlOf(edges[i]);
      // One byte is compared because the edge settings are one byte wide. An unchanged box is not
      // checked again.
      if (!Has(window, c.id) || std::memcmp(before[i].value, FieldOf(settings, c.field), 1) == 0)
        continue;
      const int32_t result = CheckConstraints(window, c.id);
      if (result != kRefused && result != kRefusedQuietly) continue;
      PutBack(settings, c, before[i]);
      Select(window, t, c);
      refused = true;
    }
    if (refused) {
      // The other controls stay stored although the dialog remains open. Cancel can still undo
      // them, since the backup from InitDialog is not touched here.
      ShowHints(window);
      return 0;
    }
  }
  EndDialog(window, IDOK);
  return 0;
}

INT_PTR Cancel(HWND window, int* handled) {
  const void* context = ContextOf(window);
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  const OEMDEV* backup = Ui_GetPopupBackupDevMode(context);
  // Restores the whole structure, including values stored on each change, copied by Default or put
  // in by Select for items it did not find.
  if (settings && backup) std::memcpy(settings, backup, sizeof *settings);
  EndDialog(window, IDCANCEL);
  *handled = 1;
  return 0;
}

template <typename T>
void CopyMember(OEMDEV* to, const OEMDEV* from, T OEMDEV::*member) {
  std::memcpy(&(to->*member), &(from->*member), sizeof(T));
}

// Copies one object's fields of a Default mask (bits of the image kind).
void CopyObject(OEMDEV* s, const OEMDEV* d, unsigned bits, SHORT OEMDEV::*source,
                OemDev_ColorProfile OEMDEV::*sourceRecord, OemDev_ObjectColor OEMDEV::*colour,
                SHORT OEMDEV::*dest, OemDev_ColorProfile OEMDEV::*destRecord, BYTE OEMDEV::*edge) {
  // A source always brings its record, and a destination its own; the record-only bits copy the
  // record without the value. Template 2590 has bits 2 | 4 = 6 for the image, so ImageRGBSc and
  // ColorImage are copied while nImageRGBColor keeps its value.
  if (bits & kImageSource) CopyMember(s, d, source);
  if (bits & (kImageSource | kImageRecord)) CopyMember(s, d, sourceRecord);
  if (bits & kImageColour) CopyMember(s, d, colour);
  if (bits & kImageDest_) CopyMember(s, d, dest);
  if (bits & (kImageDest_ | kImageDestRec)) CopyMember(s, d, destRecord);
  if (bits & kImageEdge_) CopyMember(s, d, edge);
}

INT_PTR Default(HWND window, const Template& t, int* handled) {
  const void* context = ContextOf(window);
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  SetFocus(GetDlgItem(window, kDefault));
  if (!settings) return 0;
  // The printer's stored default, else the model's.
  auto* defaults = new OEMDEV;
  // The model's default fills the buffer whenever the printer's cannot be read, so the copies
  // below always have a source.
  if (!Ui_ReadDefaultOemDevMode(Ui_GetPrinterHandle(context), defaults))
    DMode_CopyDefaultOemDev(defaults);
  const unsigned mask = t.defaults;
  // 63, the six bits of one object. For kRadioDefaults, which is 262469, image gives 262469 & 63 =
  // 5, text (262469 >> 6) & 63 = 5 and graphics (262469 >> 12) & 63 = 0: source and colour for
  // image and text, nothing for graphics.
  const unsigned objectBits = (1u << kShift) - 1;
  CopyObject(settings, defaults, mask & objectBits, &OEMDEV::nImageRGBColor, &OEMDEV::ImageRGBSc,
             &OEMDEV::ColorImage, &OEMDEV::nImageDestColor, &OEMDEV::ImageDestSc,
             &OEMDEV::bImageEdgeEnhance);
  CopyObject(settings, defaults, (mask >> kShift) & objectBits, &OEMDEV::nCharRGBColor,
             &OEMDEV::CharRGBSc, &OEMDEV::ColorChar, &OEMDEV::nCharDestColor, &OEMDEV::CharDestSc,
             &OEMDEV::bCharEdgeEnhance);
  CopyObject(settings, defaults, (mask >> (2 * kShift)) & objectBits, &OEMDEV::nGraphicsRGBColor,
             &OEMDEV::GraphRGBSc, &OEMDEV::ColorGraphics, &OEMDEV::nGraphDestColor,
             &OEMDEV::GraphDestSc, &OEMDEV::bGraphEdgeEnhance);
  if (mask & kGraphicsMode) CopyMember(settings, defaults, &OEMDEV::nColorGraphics);
  if (mask & kSimulation_) {
    CopyMember(settings, defaults, &OEMDEV::nSimProfileMode);
    CopyMember(settings, defaults, &OEMDEV::SimProfile);
    CopyMember(settings, defaults, &OEMDEV::bMatchPaperColor);
    CopyMember(settings, defaults, &OEMDEV::nSimCMYKGray);
  }
  if (mask & kCommonSource) CopyMember(settings, defaults, &OEMDEV::nCommonRGBColor);
  if (mask & kDestMode) {
    CopyMember(settings, defaults, &OEMDEV::nDestProfileMode);
    CopyMember(settings, defaults, &OEMDEV::DestProfile);
  }
  delete defaults;
  CheckConstraints(window, 0);
  ShowHints(window);
  // Comes last, so the controls show the settings as they stand after the constraint check.
  // Nothing is final yet: Cancel still brings back the state from when the dialog opened.
  SelectAll(window, t);
  *handled = 1;
  return 0;
}

void ShowHelp(HWND window, UINT command, ULONG_PTR data) {
  WCHAR path[DDPROC_PATH_CHARS];
  DDProc_GetSiblingDllPath(path, DDPROC_OWN_FILE_NAME, u"QUARTEN_.HLP");
  WinHelpW(window, path, command, data);
}

INT_PTR Command(HWND window, const Template& t, WPARAM wParam, int* handled) {
  // WM_COMMAND carries the control id in the low word of wParam and the notification code in the
  // high word.
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  switch (id) {
    case IDOK:
      return Ok(window, t, handled);
    case IDCANCEL:
      return Cancel(window, handled);
    case kDefault:
      return Default(window, t, handled);
    case kHelp:
      ShowHelp(window, HELP_CONTEXT, t.helpContext);
      *handled = 1;
      return 0;
    case kManageProfiles:
    case kDownloadManager:
      // The host's own handling runs.
      return 1;
  }
  // Returns without setting *handled, so the caller can tell that notices from other controls were
  // not dealt with here.
  if (!InTemplate(t, id)) return 0;
  if (code == BN_CLICKED && (id == kSameAsImage || id == kSameAsText) && t.radios != Radios::None)
    return RadioClicked(window, t, id, handled);
  const Control* c = ControlOf(id);
  if (!c) return 0;
  // CBN_SELENDOK comes from the user's choice, not from CB_SETCURSEL, so the Select inside
  // ControlChanged does not lead back here.
  if (IsList(*c) && code == CBN_SELENDOK) return ControlChanged(window, t, *c, handled);
  const bool edge = id == kImageEdge || id == kTextEdge || id == kGraphEdge;
  // The match-paper box is stored and checked at each click. Edge boxes are too where the template
  // says so; elsewhere the click only changes the box, and the setting follows at OK.
  if (code == BN_CLICKED && (id == kMatchPaper || (edge && t.edgeHandlers)))
    return ControlChanged(window, t, *c, handled);
  return 0;
}

INT_PTR DrawItem(HWND window, const Template& t, const DRAWITEMSTRUCT* item, int* handled) {
  if (!item) return 0;
  const int id = static_cast<int>(item->CtlID);
  // Owner-drawn buttons are painted by the library. Without it the message is reported as not
  // handled.
  if (item->CtlType == ODT_BUTTON) {
    if (!g_open.drawStopIcon) return 0;
    g_open.drawStopIcon(window, id, item);
    *handled = 1;
    return 1;
  }
  const Control* c = ControlOf(id);
  if (!c || !IsList(*c) || !InTemplate(t, id)) return 0;
  const DDProc_ColorListRow* list = ListOf(window, *c);
  switch (c->kind) {
    case Kind::RgbSource:
    case Kind::CommonSource:
      DDProc_DrawRgbSourceItem(window, item, list);
      break;
    case Kind::Simulation:
      DDProc_DrawSimulationItem(window, item, list);
      break;
    case Kind::Destination:
      DDProc_DrawDestinationItem(window, item, list);
      break;
    // Plain lists and the CMYK gray list end up here; check boxes were turned away above.
    default:
      DDProc_DrawListItem(window, item, list);
      break;
  }
  *handled = 1;
  return 1;
}

// Windows can send WM_MEASUREITEM while it creates the controls, before WM_INITDIALOG, so this
// relies on the template alone and not on the page context or g_open.
INT_PTR MeasureItem(const Template& t, MEASUREITEMSTRUCT* item, int* handled) {
  if (!item) return 0;
  const Control* c = ControlOf(static_cast<int>(item->CtlID));
  if (!c || !IsList(*c) || !InTemplate(t, c->id)) return 0;
  item->itemHeight = 16;
  *handled = 1;
  return 1;
}

INT_PTR Activate(HWND window, const Template& t, WPARAM wParam, int* handled) {
  if (t.activation == Activation::None) return 0;
  *handled = 1;
  // A low word of 0 means the window is losing activation. Activation can also arrive before
  // InitDialog has stored the context. Both count as handled, with nothing done.
  if (LOWORD(wParam) == 0 || !ContextOf(window)) return 0;
  CheckConstraints(window, 0);
  ShowHints(window);
  switch (t.activation) {
    // The lists are rebuilt to match the resident profiles the page state holds now. SelectAll
    // then reads the settings back; that loses no click, because none of the templates using this
    // lists an edge box, whose value may wait for OK.
    case Activation::FillAndSelect:
      FillAll(window, t);
      SelectAll(window, t);
      break;
    case Activation::Select:
      SelectAll(window, t);
      break;
    default:
      for (int id : {kImageHalftone, kTextHalftone}) Select(window, t, *ControlOf(id));
      break;
  }
  return 0;
}

INT_PTR Run(const Template& t, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
            int* handled) {
  // Gives the handlers somewhere to write when the caller passes no flag, so they can set *handled
  // without a test.
  int ignored = 0;
  if (!handled) handled = &ignored;
  switch (message) {
    case WM_INITDIALOG:
      return InitDialog(window, t, lParam, handled);
    case WM_COMMAND:
      return Command(window, t, wParam, handled);
    case WM_DRAWITEM:
      return DrawItem(window, t, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), handled);
    case WM_MEASUREITEM:
      return MeasureItem(t, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam), handled);
    case WM_ACTIVATE:
      return Activate(window, t, wParam, handled);
    case WM_HELP: {
      const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
      // Help is asked for the control named in the message, or for the dialog itself when no
      // details came along.
      ShowHelp(info ? static_cast<HWND>(info->hItemHandle) : window, HELP_WM_HELP,
               reinterpret_cast<ULONG_PTR>(g_open.helpTable));
      *handled = 1;
      return 0;
    }
    case WM_CONTEXTMENU:
      ShowHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU,
               reinterpret_cast<ULONG_PTR>(g_open.helpTable));
      *handled = 1;
      return 0;
    // Only templates with the profile buttons answer this. The resident profiles may have changed,
    // so the lists are filled again before selecting.
    case COLORDLG_REFRESH_MESSAGE:
      if (!t.profileButtons) return 0;
      FillAll(window, t);
      SelectAll(window, t);
      // SelectAll may have replaced a source that is no longer listed with the first item, and the
      // graphics have to follow the group they copy.
      if (t.radios == Radios::WithProfile) StoreRadios(window, t);
      *handled = 1;
      return 1;
    case WM_DESTROY:
      UnbindUiLibrary();
      *handled = 1;
      return 0;
  }
  return 0;
}

}  // namespace

// The first argument is pasted into the function name, so it must be the bare number; the second
// chooses the row in kTemplates.
#define COLORDLG_TEMPLATE(name, templateId)                                                \
  INT_PTR ColorDlg_Template##name(HWND window, UINT message, WPARAM wParam, LPARAM lParam, \
                                  int* handled) {                                          \
    return Run(TemplateOf(templateId), window, message, wParam, lParam, handled);          \
  }
// Each id from here on has its own row in kTemplates. A new line without a row would compile and
// quietly run as template 2505.
COLORDLG_TEMPLATE(122, 122)
COLORDLG_TEMPLATE(123, 123)
COLORDLG_TEMPLATE(124, 124)
COLORDLG_TEMPLATE(125, 125)
COLORDLG_TEMPLATE(128, 128)
COLORDLG_TEMPLATE(2505, 2505)
COLORDLG_TEMPLATE(2506, 2506)
COLORDLG_TEMPLATE(2507, 2507)
COLORDLG_TEMPLATE(2508, 2508)
COLORDLG_TEMPLATE(2529, 2529)
COLORDLG_TEMPLATE(2530, 2530)
COLORDLG_TEMPLATE(2589, 2589)
COLORDLG_TEMPLATE(2590, 2590)

INT_PTR ColorDlg_Template123Type3(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                  int* handled) {
  // Bypasses TemplateOf, since both variants share id 123 and the lookup would find the ordinary
  // one.
  return Run(kTemplate123Type3, window, message, wParam, lParam, handled);
}
