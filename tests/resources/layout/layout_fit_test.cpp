// Every dialog template of QUARTENS as the user sees it: made into a dialog
// by the platform's dialog manager (which turns dialog units into pixels and
// sets the template's font), labelled with the model's display texts the
// way the pages and popups label themselves, then looked at control by
// control. Each control's text must fit the room its control draws it in,
// measured in the control's font, and no two visible controls may lie over
// each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/disp_string_catalogue.h"
#include "platform/win_base.h"
#include "platform/win_commctrl.h"
#include "platform/win_gdi.h"
#include "platform/win_resource.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "platform/win_user_draw.h"
#include "tests/platform/resources/template_view.h"
#include "tests/resources/libraries/disp_string_hosts.h"
#include "tests/support/state_root.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/framework/dialog_texts_gate.h"
#include "uiproc/framework/disp_string_export.h"
#include "uiproc/framework/stop_icon_table.h"
#include "uiproc/pages/basics_page.h"
#include "uiproc/pages/cover/cover_lists.h"
#include "uiproc/pages/layout/layout_page.h"
#include "uiproc/pages/overlay/overlay_page.h"
#include "uiproc/startup/startup_loader.h"

using quarten_test::DriverPath;
using quarten_test::U8;

namespace {

constexpr WORD kEnglish = 1033;

// The row heights the pages and popups give their owner-drawn drop lists:
// the lists of pictures draw 32-pixel rows, every other owner-drawn list
// 16-pixel text rows. A drop list's closed box is its row plus the border,
// whatever height its template gives the list that drops.
struct TallList {
  uint16_t dialog;
  int control;
};
const TallList kPictureLists[] = {
    {200, TAB_BASICS_OUTPUT_METHOD},     {201, tab_layout::kNupList},
    {201, tab_layout::kCombinationList}, {201, tab_layout::kBindingList},
    {201, tab_layout::kDuplexList},      {202, 1053},  // the fold list
    {203, TAB_COVER_FRONT_MODE},         {203, TAB_COVER_BACK_MODE},
    {203, TAB_COVER_OHP_MODE},           {204, TAB_OVL_COPY_GUARD},
};
constexpr UINT kPictureRow = 32;
constexpr UINT kTextRow = 16;

uint16_t g_creating = 0;  // the template being made, for the row heights

INT_PTR CALLBACK Labelled(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message != WM_MEASUREITEM) return FALSE;
  auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (item->CtlType != ODT_COMBOBOX) return FALSE;
  item->itemHeight = kTextRow;
  for (const TallList& t : kPictureLists)
    if (t.dialog == g_creating && t.control == static_cast<int>(item->CtlID))
      item->itemHeight = kPictureRow;
  return TRUE;
}

LRESULT CALLBACK Host(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::string Narrow(const std::u16string& s) {
  return U8(s);
}

std::u16string TextOf(HWND hwnd) {
  WCHAR buffer[512];
  const int n = GetWindowTextW(hwnd, buffer, 512);
  return std::u16string(buffer, static_cast<size_t>(std::max(n, 0)));
}

// A text as it shows: a number stands where a format takes one (the widest
// the pages put there, three digits).
std::u16string Shown(std::u16string text) {
  for (size_t at; (at = text.find(u"%d")) != std::u16string::npos;) text.replace(at, 2, u"000");
  for (size_t at; (at = text.find(u"%%")) != std::u16string::npos;) text.replace(at, 2, u"%");
  return text;
}

struct Control {
  HWND hwnd;
  int id;
  std::u16string className;
  DWORD style;
  RECT rect;  // in the dialog's client pixels
  std::u16string text;
};

std::string Describe(const Control& c) {
  std::ostringstream out;
  out << c.id << " " << Narrow(c.className) << " \"" << Narrow(c.text) << "\" [" << c.rect.left
      << "," << c.rect.top << " " << c.rect.right - c.rect.left << "x" << c.rect.bottom - c.rect.top
      << "]";
  return out.str();
}

bool IsClass(const Control& c, const char16_t* name) {
  return lstrcmpiW(c.className.c_str(), name) == 0;
}
DWORD ButtonType(const Control& c) {
  return c.style & BS_TYPEMASK;
}
bool IsGroupBox(const Control& c) {
  return IsClass(c, u"Button") && ButtonType(c) == BS_GROUPBOX;
}
bool IsFrame(const Control& c) {
  if (!IsClass(c, u"Static")) return false;
  const DWORD type = c.style & SS_TYPEMASK;
  return type == SS_ETCHEDFRAME || type == SS_BLACKFRAME || type == SS_GRAYFRAME ||
         type == SS_WHITEFRAME;
}
bool IsTabStrip(const Control& c) {
  return IsClass(c, u"SysTabControl32");
}
// A blank text static the popup moves its lists into (the Edit My Tab
// item and column panes).
bool IsPane(const Control& c) {
  return IsClass(c, u"Static") && (c.style & SS_TYPEMASK) == SS_LEFT && c.text.empty();
}
// Controls drawn around others: a group box, a frame, a tab strip, a pane.
bool Contains(const Control& c) {
  return IsGroupBox(c) || IsFrame(c) || IsTabStrip(c) || IsPane(c);
}

// Controls the page shows one at a time in the same place, by the model's
// features or the state of a setting (besides those of the same rectangle,
// such as a status text and its level bar, or the entry paper name and the
// paper profile lists of a cover).
struct Alternates {
  uint16_t dialog;
  int shown, instead;
};
const Alternates kAlternates[] = {
    // The Overlay check box, or the label of the overlay switch list.
    {204, TAB_OVL_OVERLAY, TAB_OVL_SWITCH_LABEL},
    // Smoothing, or Outline on the models that have it.
    {205, 3341, 2344},
};
bool AreAlternates(uint16_t dialog, const Control& a, const Control& b) {
  if (EqualRect(&a.rect, &b.rect)) return true;
  for (const Alternates& alt : kAlternates)
    if (alt.dialog == dialog &&
        ((alt.shown == a.id && alt.instead == b.id) || (alt.shown == b.id && alt.instead == a.id)))
      return true;
  return false;
}
bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}
bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// What the text needs, in the control's font: DrawTextW as the control
// draws it, DT_CALCRECT in the room it has.
SIZE Needs(HWND control, const std::u16string& text, LONG width, UINT format) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT r{0, 0, width, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// The caption's height in the control's font.
LONG LineHeight(HWND control) {
  return Needs(control, u"Ag", 1000, DT_SINGLELINE).cy;
}

// Where the control draws its text and how (the platform's control
// painting); false for a control that shows no text of its own.
bool TextRoom(const Control& c, RECT* room, UINT* format) {
  const LONG w = c.rect.right - c.rect.left, h = c.rect.bottom - c.rect.top;
  if (c.text.empty()) return false;
  if (IsClass(c, u"Button")) {
    const DWORD type = ButtonType(c);
    const UINT lines = (c.style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    if (type == BS_OWNERDRAW || (c.style & (BS_ICON | BS_BITMAP))) return false;
    if (type == BS_GROUPBOX) {
      // The caption sits 8 pixels in from either side.
      *room = RECT{0, 0, w - 16, LineHeight(c.hwnd)};
      *format = DT_SINGLELINE;
      return true;
    }
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || (c.style & BS_PUSHLIKE)) {
      const LONG edge = type == BS_DEFPUSHBUTTON ? 4 : 3;
      *room = RECT{0, 0, w - 2 * edge, h - 2 * edge};
      *format = lines;
      return true;
    }
    // Check boxes and radio buttons: the 13-pixel mark and a 4-pixel gap.
    *room = RECT{0, 0, w - 17, h};
    *format = lines;
    return true;
  }
  if (IsClass(c, u"Static")) {
    const DWORD type = c.style & SS_TYPEMASK;
    if (type > SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP) return false;
    // A text that ends in an ellipsis is meant to be cut.
    if (c.style & SS_ELLIPSISMASK) return false;
    *room = RECT{0, 0, w, h};
    *format = (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) ? DT_SINGLELINE : DT_WORDBREAK;
    if (c.style & SS_NOPREFIX) *format |= DT_NOPREFIX;
    return true;
  }
  return false;
}

class LayoutFit : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    dialogs_ = LoadLibraryW(DriverPath("QUARTENS.DLL").c_str());
    ASSERT_NE(dialogs_, nullptr) << GetLastError();
    // The start-up load of the model file beside the library, then what the
    // first dialog does, fill the display-string tables.
    Kpd_LoadUiConfig(dialogs_);
    Ui_EnsureDialogTexts();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSW wc{};
    wc.lpfnWndProc = Host;
    wc.lpszClassName = u"LayoutFitHost";
    RegisterClassW(&wc);
    host_ = CreateWindowExW(0, u"LayoutFitHost", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(host_, nullptr);
  }
  void TearDown() override {
    if (host_) DestroyWindow(host_);
    Ui_FreeStartupLoad();
    if (dialogs_) FreeLibrary(dialogs_);
    StateRootTest::TearDown();
  }

  // The tables that label a template: the common items, then its own.
  std::vector<const Ui_DispStringTable*> TablesOf(uint16_t id) {
    size_t count = 0;
    const Ui_DispStringTable* tables = Ui_GetDispStringCatalogue(&count);
    std::vector<const Ui_DispStringTable*> found;
    for (size_t t = 0; t < count; ++t)
      if (res_test::IsCommonTable(tables[t])) found.insert(found.begin(), &tables[t]);
    for (size_t t = 0; t < count; ++t) {
      if (res_test::IsCommonTable(tables[t])) continue;
      const std::vector<uint16_t> ids = res_test::TemplatesOfTable(tables[t]);
      if (std::find(ids.begin(), ids.end(), id) != ids.end()) found.push_back(&tables[t]);
    }
    return found;
  }

  // The template made into a labelled dialog, its controls in creation
  // order; empty when the library has no such template.
  std::vector<Control> Controls(uint16_t id, HWND* made) {
    *made = nullptr;
    HRSRC found = FindResourceExW(dialogs_, RT_DIALOG, MAKEINTRESOURCEW(id), kEnglish);
    if (!found) return {};
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(dialogs_, found)));
    const res_test::DialogView view = res_test::ReadDialog(bytes, SizeofResource(dialogs_, found));
    g_creating = id;
    HWND dialog =
        CreateDialogIndirectParamW(dialogs_, reinterpret_cast<LPCDLGTEMPLATEW>(bytes),
                                   (view.style & WS_CHILD) ? host_ : nullptr, Labelled, 0);
    g_creating = 0;
    EXPECT_NE(dialog, nullptr) << "dialog " << id << " cannot be made";
    if (!dialog) return {};
    *made = dialog;
    for (const Ui_DispStringTable* table : TablesOf(id)) {
      if (res_test::IsCommonTable(*table))
        ReplaceDlgDispStringCmnItem(dialog, table->Rows, id, 0);
      else
        ReplaceDlgDispString(dialog, table->Rows);
    }
    // The dialog's children in the order the template made them.
    std::vector<HWND> children;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      children.push_back(child);
    EXPECT_EQ(children.size(), view.items.size()) << "dialog " << id;
    std::vector<Control> controls;
    for (size_t i = 0; i < std::min(children.size(), view.items.size()); ++i) {
      const res_test::DialogItemView& item = view.items[i];
      HWND hwnd = children[i];
      Control c{hwnd, static_cast<int>(item.id), {}, item.style, {}, Shown(TextOf(hwnd))};
      WCHAR cls[64];
      c.className.assign(cls, static_cast<size_t>(GetClassNameW(hwnd, cls, 64)));
      GetWindowRect(hwnd, &c.rect);
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&c.rect), 2);
      controls.push_back(c);
    }
    return controls;
  }

  // Every template of the library.
  std::vector<uint16_t> Templates() {
    std::vector<uint16_t> ids;
    for (uint32_t id = 1; id <= 0xFFFF; ++id)
      if (FindResourceExW(dialogs_, RT_DIALOG, MAKEINTRESOURCEW(id), kEnglish))
        ids.push_back(static_cast<uint16_t>(id));
    return ids;
  }

  HMODULE dialogs_ = nullptr;
  HWND host_ = nullptr;
};

TEST_F(LayoutFit, every_text_fits_its_control) {
  size_t measured = 0, faults = 0;
  const std::vector<uint16_t> templates = Templates();
  ASSERT_GT(templates.size(), 50u);
  for (uint16_t id : templates) {
    HWND dialog = nullptr;
    for (const Control& c : Controls(id, &dialog)) {
      if (!(c.style & WS_VISIBLE)) continue;
      RECT room{};
      UINT format = 0;
      if (!TextRoom(c, &room, &format)) continue;
      ++measured;
      const SIZE needs = Needs(c.hwnd, c.text, room.right, format);
      const bool fits = needs.cx <= room.right && needs.cy <= room.bottom;
      faults += !fits;
      EXPECT_TRUE(fits) << "dialog " << id << ": " << Describe(c) << " needs " << needs.cx << "x"
                        << needs.cy << ", has " << room.right << "x" << room.bottom;
    }
    if (dialog) DestroyWindow(dialog);
  }
  EXPECT_GT(measured, 300u);
  RecordProperty("faults", static_cast<int>(faults));
}

// Controls meant to lie over others:
// - a group box, a frame or a tab strip and the controls wholly inside it
//   (their border runs around them); a control inside a group box must
//   still keep off its caption;
// - a blank static pane and the lists the popup moves into it;
// - an up-down control and the edit before it: it sits in its buddy's right
//   end, the way its style aligns it;
// - controls the page shows one at a time in one place (kAlternates);
// - controls hidden until the page shows them are not looked at: the pages
//   show one of several in the same place.
TEST_F(LayoutFit, no_two_visible_controls_overlap) {
  size_t pairs = 0, faults = 0;
  for (uint16_t id : Templates()) {
    HWND dialog = nullptr;
    std::vector<Control> controls = Controls(id, &dialog);
    std::vector<const Control*> shown;
    for (const Control& c : controls)
      if ((c.style & WS_VISIBLE) && c.rect.right > c.rect.left && c.rect.bottom > c.rect.top)
        shown.push_back(&c);
    for (size_t i = 0; i < shown.size(); ++i) {
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const Control& a = *shown[i];
        const Control& b = *shown[j];
        ++pairs;
        if (!Overlap(a.rect, b.rect)) continue;
        const Control* outer = Contains(a) && Inside(b.rect, a.rect)   ? &a
                               : Contains(b) && Inside(a.rect, b.rect) ? &b
                                                                       : nullptr;
        if (outer) {
          const Control& inner = outer == &a ? b : a;
          if (!IsGroupBox(*outer) || outer->text.empty()) continue;
          const SIZE caption = Needs(outer->hwnd, outer->text, 1000, DT_SINGLELINE);
          const RECT title{outer->rect.left + 8, outer->rect.top,
                           outer->rect.left + 10 + caption.cx, outer->rect.top + caption.cy};
          const bool clear = !Overlap(inner.rect, title);
          faults += !clear;
          EXPECT_TRUE(clear) << "dialog " << id << ": " << Describe(inner)
                             << " covers the caption of " << Describe(*outer);
          continue;
        }
        if (IsClass(a, u"Edit") && IsClass(b, u"msctls_updown32") && j == i + 1) continue;
        if (AreAlternates(id, a, b)) continue;
        ++faults;
        ADD_FAILURE() << "dialog " << id << ": " << Describe(a) << " and " << Describe(b)
                      << " overlap";
      }
    }
    if (dialog) DestroyWindow(dialog);
  }
  EXPECT_GT(pairs, 1000u);
  RecordProperty("faults", static_cast<int>(faults));
}

// The window class a control of each kind of the constraint engine's
// control table is made with.
const char* ClassOfKind(int kind) {
  switch (kind) {
    case CST_KIND_COMBO:
      return "combobox";
    case CST_KIND_LIST:
      return "listbox";
    case CST_KIND_OPTION_BUTTON:
    case CST_KIND_CHECK:
    case CST_KIND_PUSH:
      return "button";
    case CST_KIND_NUMBER_EDIT:
      return "edit";
    case CST_KIND_PER_PAGE_COLUMN:
    case CST_KIND_TRAY_MEDIA_LIST:
      return "syslistview32";
    default:
      return nullptr;
  }
}

std::string OrdinalClass(uint16_t ordinal) {
  switch (ordinal) {
    case 0x80:
      return "button";
    case 0x81:
      return "edit";
    case 0x82:
      return "static";
    case 0x83:
      return "listbox";
    case 0x84:
      return "scrollbar";
    case 0x85:
      return "combobox";
    default:
      return "class " + std::to_string(ordinal);
  }
}

// The dialogs whose constraint rows are still to be matched to their
// templates, each when its popup or page is built (the list may be empty).
const std::vector<uint16_t> kDialogsToMatch = {};
// Features whose controls no shipped template holds: the Basics page's two
// tray paper buttons and the Quality page's colour radio buttons (handled
// by the pages when their dialog has them), the user authentication and
// account track boxes with their setting buttons, and the media type of
// each tray, which the tray editors show in one list for the tray chosen,
// and the crop marks' offset, which has a group and no control of its own;
// the user paper sizes, items the rules read that the user paper popups
// edit through controls of their own.
const char* const kFeaturesWithoutControl[] = {
    "PaperSettingAuto",
    "PaperSourceTraySetting",
    "SelectColor_RB",
    "UserAuthentication",
    "AccountTrack",
    "UserAuthenticationSetting",
    "AccountTrackSetting",
    "MediaType_Tray1",
    "MediaType_Tray2",
    "MediaType_Tray3",
    "MediaType_Tray4",
    "MediaType_LCT",
    "MediaType_Manual",
    "CM_Offset",
    "UserPaper_Width",
    "UserPaper_Length",
    "OutUserPaper_Width",
    "OutUserPaper_Length",
    "UserPaper_Unit",
    // Quality settings of the model that the Quality template does not
    // show.
    "ColorSetting",
    "Color_Detail",
    "BlackOverPrint",
    "BlackOverPrint_op",
    "Point4Character",
    "DiminBarcode",
    // Copy protection: the string type and the registered string's number,
    // which the string list stores together with its fixed string (the
    // list's item on the popups that show it is the fixed string's), and
    // the older form's colour and overwrite, which no popup shows.
    "CP_StampType",
    "CP_RegistStamp_op",
    "CP_Color",
    "CP_PatternOverWrite",
};

// Each row of the constraint engine's control table names a control of its
// dialogs: a control of that id and kind in every template of the row that
// has one, and in at least one of them (the pages' variants need not all
// hold every control). A row naming another id finds no control, and the
// rules on that setting never run there.
TEST_F(LayoutFit, constraint_rows_name_controls_of_their_dialogs) {
  std::vector<std::string> faults;
  for (size_t r = 0; r < Cst_ControlItemRowCount(); ++r) {
    const Cfg_ControlItemRow& row = Cst_GetControlItemTable()[r];
    const std::string name = std::to_string(row.ControlId) + " " + row.Feature;
    const char* expected = ClassOfKind(row.Kind);
    bool held = false, checked = false;
    for (int i = 0; i < CST_ID_SLOTS && row.DialogIds[i]; ++i) {
      const auto id = static_cast<uint16_t>(row.DialogIds[i]);
      if (std::find(std::begin(kDialogsToMatch), std::end(kDialogsToMatch), id) !=
          std::end(kDialogsToMatch))
        continue;
      HRSRC found = FindResourceExW(dialogs_, RT_DIALOG, MAKEINTRESOURCEW(id), kEnglish);
      if (!found) continue;
      checked = true;
      const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(dialogs_, found)));
      const res_test::DialogView view =
          res_test::ReadDialog(bytes, SizeofResource(dialogs_, found));
      const auto item = std::find_if(view.items.begin(), view.items.end(), [&](const auto& c) {
        return c.id == static_cast<uint32_t>(row.ControlId);
      });
      if (item == view.items.end()) continue;
      std::string made = item->windowClass.ordinal ? OrdinalClass(item->windowClass.value)
                                                   : Narrow(item->windowClass.text);
      std::transform(made.begin(), made.end(), made.begin(),
                     [](char c) { return static_cast<char>(std::tolower(c)); });
      if (!expected || made != expected)
        faults.push_back(name + ": a " + made + " in " + std::to_string(id));
      held = true;
    }
    const bool otherVariant =
        std::any_of(std::begin(kFeaturesWithoutControl), std::end(kFeaturesWithoutControl),
                    [&](const char* feature) { return std::strcmp(feature, row.Feature) == 0; });
    if (checked && !held && !otherVariant) faults.push_back(name + ": in none of its dialogs");
  }
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << all;
}

// The stop and information icons: every owner-drawn button of a template
// that has a row in the stop-icon table is made visible, since the icon kit
// only moves it into place or out of sight and never shows a hidden one; a
// template that hides it keeps a rule's icon and its tip from ever
// appearing.
TEST_F(LayoutFit, every_stop_icon_can_be_shown) {
  size_t icons = 0;
  for (uint16_t id : Templates()) {
    HWND dialog = nullptr;
    for (const Control& c : Controls(id, &dialog)) {
      if (!IsClass(c, u"Button") || ButtonType(c) != BS_OWNERDRAW) continue;
      if (!UiKit_FindStopIconRow(c.id)) continue;
      ++icons;
      EXPECT_TRUE(c.style & WS_VISIBLE)
          << "dialog " << id << ": stop icon " << Describe(c) << " is hidden";
    }
    if (dialog) DestroyWindow(dialog);
  }
  EXPECT_GT(icons, 200u);
}

}  // namespace
