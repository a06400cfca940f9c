// The up-downs of every page and of the popups its buttons open: wherever
// an edit is disabled or hidden, the up-down that steps it follows. The
// platform's up-down keeps its own state whatever its buddy's, so a page
// that disables only the edit leaves live arrows beside a dead field.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/win_commctrl.h"
#include "platform/win_user_control.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/pages/page_procs.h"

namespace pages_test {
namespace up_down_walk_test {

bool IsUpDown(HWND window) {
  WCHAR name[32] = {};
  return GetClassNameW(window, name, 32) > 0 && lstrcmpiW(name, UPDOWN_CLASSW) == 0;
}
bool Shown(HWND window) {
  return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Every up-down under window (its children's children too) that is shown
// beside a hidden buddy, or enabled beside a disabled one.
void CheckUpDowns(HWND window, const std::string& where, std::string& offenders) {
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    CheckUpDowns(child, where, offenders);
    if (!IsUpDown(child) || !Shown(child)) continue;
    HWND buddy = reinterpret_cast<HWND>(SendMessageW(child, UDM_GETBUDDY, 0, 0));
    if (!buddy) continue;
    const char* fault = !Shown(buddy)                                       ? "hidden"
                        : IsWindowEnabled(child) && !IsWindowEnabled(buddy) ? "disabled"
                                                                            : nullptr;
    if (fault)
      offenders += "\n  " + where + ": up-down " + std::to_string(GetDlgCtrlID(child)) +
                   " beside " + fault + " edit " + std::to_string(GetDlgCtrlID(buddy));
  }
}

// The push buttons of a window the user can click (not OK, Cancel, Help).
std::vector<HWND> PushButtons(HWND window) {
  std::vector<HWND> buttons;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    WCHAR name[32] = {};
    GetClassNameW(child, name, 32);
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    const int id = GetDlgCtrlID(child);
    const LONG kind = style & 0x0F;
    if (lstrcmpiW(name, u"Button") == 0 && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) &&
        Shown(child) && IsWindowEnabled(child) && id != IDOK && id != IDCANCEL && id != IDHELP)
      buttons.push_back(child);
  }
  return buttons;
}

// The check boxes of a page, to walk it once more with each ticked.
std::vector<int> CheckBoxes(HWND page) {
  std::vector<int> boxes;
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const LONG kind = GetWindowLongW(child, GWL_STYLE) & 0x0F;
    if ((kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX) && Shown(child) && IsWindowEnabled(child))
      boxes.push_back(GetDlgCtrlID(child));
  }
  return boxes;
}

// Walks each popup as it first waits, opens the popups of its buttons in
// turn (one level down), then lets it end as by Escape.
struct PopupWalk {
  std::string where;
  std::string offenders;
  std::vector<HWND> open;
  std::set<HWND> done;
  int popups = 0;

  static BOOL Idle(HWND dialog, void* self) {
    auto* walk = static_cast<PopupWalk*>(self);
    for (HWND d : walk->open)
      if (d == dialog) return FALSE;
    if (walk->done.contains(dialog)) return FALSE;
    walk->open.push_back(dialog);
    ++walk->popups;
    WCHAR title[128] = {};
    GetWindowTextW(dialog, title, 128);
    std::string name = walk->where + " > ";
    for (const WCHAR* c = title; *c; ++c) name += *c < 128 ? static_cast<char>(*c) : '?';
    CheckUpDowns(dialog, name, walk->offenders);
    if (walk->open.size() == 1)
      for (HWND button : PushButtons(dialog)) {
        if (!IsWindow(dialog) || !IsWindow(button)) break;
        Plat_UserClick(button);
        walk->done.clear();
        if (IsWindow(dialog)) CheckUpDowns(dialog, name, walk->offenders);
      }
    walk->open.pop_back();
    walk->done.insert(dialog);
    return FALSE;
  }
};

class UpDownWalkTest : public ModelPageTest {
 protected:
  void TearDown() override {
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    ModelPageTest::TearDown();
  }

  // Every page of the document's sheet: as it opens, with each of its boxes
  // ticked in turn, and every popup of its buttons.
  std::string WalkPages(const std::string& variant, int* popups) {
    const struct {
      int templateId;
      DLGPROC proc;
      const char* name;
    } pages[] = {
        {200, Prc_DocPaper1Proc, "Basics"},
        {201, Prc_DocPaper2Proc, "Layout"},
        {202, Prc_DocFinishingProc_T2, "Finishing"},
        {203, Prc_DocCoverPageProc_T3, "Cover"},
        {204, Prc_DocWOProc, "Watermark"},
        {205, Prc_DocQualityMonoProc, "Quality"},
        {206, Prc_DocOtherProc, "Other"},
    };
    std::string offenders;
    for (const auto& p : pages) {
      quarten_test::SheetSession& session = NewSession();
      DMode_CopyDefaultOemDev(&session.settings());
      if (!OpenPages(session, {{p.templateId, p.proc}})) {
        ADD_FAILURE() << p.name << " did not open";
        continue;
      }
      const std::string where = variant + " " + p.name;
      CheckUpDowns(page, where, offenders);
      for (int box : CheckBoxes(page)) {
        HWND control = GetDlgItem(page, box);
        if (!control || !IsWindowEnabled(control)) continue;
        Plat_UserClick(control);
        Plat_PumpMessages();
        CheckUpDowns(page, where + " with " + std::to_string(box) + " clicked", offenders);
      }
      PopupWalk walk;
      walk.where = where;
      Plat_SetDialogIdleHandler(PopupWalk::Idle, &walk);
      for (HWND button : PushButtons(page)) {
        if (!IsWindow(button) || !IsWindowEnabled(button)) continue;
        Plat_UserClick(button);
        walk.done.clear();
        Plat_PumpMessages();
      }
      Plat_SetDialogIdleHandler(nullptr, nullptr);
      offenders += walk.offenders;
      *popups += walk.popups;
      CheckUpDowns(page, where + " after its popups", offenders);
      DestroyWindow(sheet);
    }
    return offenders;
  }
};

TEST_F(UpDownWalkTest, no_up_down_is_live_beside_a_disabled_or_hidden_edit) {
  LoadShippedDefaults();
  int popups = 0;
  const std::string shipped = WalkPages("shipped", &popups);
  EXPECT_EQ(shipped, "") << "up-downs that do not follow their edits:" << shipped;
  EXPECT_GT(popups, 10) << "the buttons opened no popups";
}

// A variant of the model with the features of the finishing and layout
// pages switched on or off: the pages hide and disable other fields.
TEST_F(UpDownWalkTest, no_up_down_is_live_beside_a_dead_edit_in_the_model_variants) {
  LoadShippedDefaults();
  Cfg_DeviceConfig saved = *config_;
  int popups = 0;
  config_->DivideOutput = !config_->DivideOutput;
  config_->Staple = !config_->Staple;
  config_->Poster = !config_->Poster;
  std::string offenders = WalkPages("switched", &popups);
  *config_ = saved;
  config_->DivideOutput = 1;
  config_->BookletPrint = 0;
  config_->PerfectBinding = 0;
  offenders += WalkPages("narrow", &popups);
  *config_ = saved;
  EXPECT_EQ(offenders, "") << "up-downs that do not follow their edits:" << offenders;
}

}  // namespace up_down_walk_test
}  // namespace pages_test
