// The driver's fixed forbid rules (with their disabled marks) and its
// dependent-change rules (question texts and deferred values), on the
// shipped model with the model library's checks scripted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/paper_lookup.h"
#include "common/per_page_list.h"
#include "platform/memory_control.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/constraints/predicate_fixture.h"
#include "uiproc/constraints/builtin_rules.h"
#include "uiproc/constraints/constraint_pass.h"
#include "uiproc/constraints/entry_paper_tests.h"
#include "uiproc/constraints/option_state.h"
#include "uiproc/constraints/paper_predicates.h"
#include "uiproc/constraints/paper_profile_tests.h"
#include "uiproc/constraints/per_page_rules.h"
#include "uiproc/constraints/rule_effects.h"
#include "uiproc/constraints/rule_operands.h"
#include "uiproc/constraints/rule_values.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/string_pool.h"
#include "uiproc/popups/per_page_popup_state.h"
#include "uiproc/popups/tray_popup_mode.h"

namespace {

using quarten_test::PredicateTest;

// What the scripted model library answers, and what it was asked.
struct Script {
  // Returned by ScriptedEntryStop as it stands; zero lets the entry paper pass.
  int entryStops = 0;
  // Handed to the rule only when it is positive and entryStops is set. Zero plays a library that
  // stops without naming a message, so the rule has to use its own.
  int32_t entrySlot = 0;
  // Grows with each call and is cleared by the tests between cases, so its length also tells how
  // often the rule asked.
  std::vector<int32_t> entryKinds;
  // -1 until the first call, which no tray used in these tests equals.
  int32_t entryTray = -1;
  int32_t entryWeight = -1;
  // Answered for whatever tray is asked about. The per-page test uses 1 and 0 to choose between
  // messages 699 and 697.
  int trayGroup = 0;
  int coverStops = 0;
  // One entry for each slot output of ScriptedCoverStop. A zero entry leaves the caller's variable
  // untouched.
  int32_t coverSlots[8] = {};
  // The tray handed back as the one found, written even when coverStops is zero.
  int32_t coverTray = 0;
  // The tray count the rule passed on, which shows whether the answer of ScriptedMaxTray reached
  // the check.
  int32_t coverTrays = 0;
  std::vector<int32_t> coverKinds;
  std::vector<int32_t> coverCodes;
  int stapleMessage = 1;
};
// The scripted checks are plain functions without a context argument, so script and record have to
// be global. SetUp resets them for each test.
Script g_script;

// Records kind, tray and weight before it answers, so a test can check what was asked even when
// the check passes.
int WINAPI ScriptedEntryStop(int32_t weight, int32_t tray, int32_t, int32_t kind, int32_t* slot,
                             int32_t, int32_t) {
  g_script.entryKinds.push_back(kind);
  g_script.entryTray = tray;
  g_script.entryWeight = weight;
  // The slot is left alone when the check passes, so a rule that reported a message then would be
  // doing so by itself.
  if (g_script.entryStops && slot && g_script.entrySlot > 0) *slot = g_script.entrySlot;
  return g_script.entryStops;
}
int WINAPI ScriptedTrayGroup(int32_t) {
  return g_script.trayGroup;
}
// Plays the cover tray check: it records the question, fills the slots the script names, and
// reports the tray and the verdict.
int WINAPI ScriptedCoverStop(const void*, const Pop_PerPageList*, int32_t, int32_t kind,
                             int32_t code, int32_t* s0, int32_t* s1, int32_t* s2, int32_t* s3,
                             int32_t* s4, int32_t* s5, int32_t* s6, int32_t* s7, int32_t trays,
                             int32_t* found) {
  g_script.coverKinds.push_back(kind);
  g_script.coverCodes.push_back(code);
  g_script.coverTrays = trays;
  // Gathers the eight separate outputs so that they can be matched with coverSlots by index.
  int32_t* slots[] = {s0, s1, s2, s3, s4, s5, s6, s7};
  for (int i = 0; i < 8; ++i)
    if (slots[i] && g_script.coverSlots[i] > 0) *slots[i] = g_script.coverSlots[i];
  if (found) *found = g_script.coverTray;
  return g_script.coverStops;
}
// A fixed answer, which the cover tray test expects to see again as coverTrays.
int32_t WINAPI ScriptedMaxTray(const Cfg_DeviceOptionRow*, const DWORD*) {
  return 6;
}

// The binding hands out a const table. The cast lets tests place or remove single checks in it,
// and since the table outlives a test, TearDown has to clear what was placed.
Cfg_DeviceLibFunctions& Lib() {
  return const_cast<Cfg_DeviceLibFunctions&>(*Cfg_GetDeviceLibFunctions());
}

// The slot markers ("#n") of a text, in order.
std::vector<int> Slots(const std::u16string& text) {
  // Compares messages by number instead of by wording: "Not allowed: \n#737\r\n#816" gives {737,
  // 816}. The order is kept and repeated numbers stay, so a message said twice is noticed.
  std::vector<int> slots;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'#') continue;
    int n = 0;
    // Moves i along with the digits, so the outer loop goes on after the number. A "#" with no
    // digit behind it would give 0.
    while (i + 1 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'9')
      n = n * 10 + (text[++i] - u'0');
    slots.push_back(n);
  }
  return slots;
}

// One deferred value copied out of the list. The setting is compared by address, so a row aimed at
// the wrong field fails even when its value is right.
struct Row {
  int32_t control;
  void* setting;
  int32_t value;
  bool operator==(const Row& o) const {
    return control == o.control && setting == o.setting && value == o.value;
  }
};
// Lets a failed comparison print the rows as numbers and addresses instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << "{" << r.control << ", " << r.setting << ", " << r.value << "}";
}

// Runs the two rule checks on the shipped model. A test sets the model's switches in config_ and
// the job's settings, then calls Layout for refusals or Changes for dependent changes. Both load
// the option state first and return copies, so nothing of the rule's own buffers is kept.
class BuiltinRuleTest : public PredicateTest {
 protected:
  void SetUp() override {
    PredicateTest::SetUp();
    Build();
    // The booklet entry of the two-sided item: the shipped model offers
    // none of its own.
    const char* names[] = {"Simplex", "Booklet"};
    // Gives Simplex the value 0 and Booklet 1 * 3 = 3, the nDuplex value the booklet cases use.
    // The third element of the array stays zeroed behind them.
    for (int i = 0; i < 2; ++i) {
      Cst_OptionEntryHead& head = doubleSides_[i];
      head.RecordSize = sizeof head;
      std::strcpy(head.Keyword, names[i]);
      head.ValueId = i * 3;
    }
    const int doubleSides = Find("DoubleSides");
    ASSERT_GE(doubleSides, 0);
    // The item now points into this fixture object, so the array is a member and not a local of
    // SetUp.
    items_[doubleSides].Options = reinterpret_cast<BYTE*>(doubleSides_);
    quarten_test::AllocPassPools();
    // Each slot holds its own number as text, in both pools, so that Slots can tell from a result
    // which message was used. Slots 0 and 1 are left out because they carry the caption and the
    // heading.
    for (int slot = 2; slot < UI_POOL_SLOTS; ++slot) {
      std::u16string marker = u"#";
      marker += quarten_test::W(std::to_string(slot));
      quarten_test::SetPoolSlot(Ui_GetConstraintMessagePool(), slot, marker);
      quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), slot, marker);
    }
    // The heading holds a backslash and an n as two characters. In the finished text they appear
    // as a space and a line break, which is why the tests expect "Not allowed: \n".
    quarten_test::SetPoolSlot(Ui_GetConstraintMessagePool(), 1, u"Not allowed:\\n");
    quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), 1, u"These settings change:\\n");
    // These two slots keep a %s beside their number and must be set after the loop, which would
    // overwrite them.
    quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), 180, u"#180 %s");
    quarten_test::SetPoolSlot(Ui_GetConstraintMessagePool(), 161, u"#161 %s");
    page_ = MakePage(201);
    g_script = Script{};
    // Marks stay on the option entries until they are cleared, so an earlier check would otherwise
    // show up in this test.
    Cst_ClearBookletNupMarks();
  }
  void TearDown() override {
    // An entry left in the table would make the next test's "no check offered" case ask the
    // script.
    Lib().DDProc_CheckStopEntryPaper = nullptr;
    Lib().DDProc_CheckPPSSettingChangeCBTray = nullptr;
    Lib().DDProc_CheckStopPBCoverTray = nullptr;
    Lib().DDProc_lGetMaxCheckValue = nullptr;
    Cst_SetPassSelectors(Cst_PassSelectors{-1, -2, nullptr, nullptr});
    Pop_SetTrayPopupMode(POP_TRAY_POPUP_NONE);
    // Puts each item's pending value back to -1, so that no change left waiting reaches the next
    // test.
    for (Cst_Item* item = items_; item && !Cst_ItemIsEnd(item); ++item) item->Pending = -1;
    Plat_ClearMessageBoxes();
    // The secure print test runs on an older system version; this sets the usual one again.
    Plat_SetWindowsVersion(6, 1, 7601, 2);
    // A test that closes its own printer destroys the page itself and sets page_ to null, which
    // skips this.
    if (page_) DestroyWindow(page_);
    quarten_test::FreePassPools();
    PredicateTest::TearDown();
  }

  // Places all four checks. Until a test calls this, their entries are null and the rules have to
  // do without the library.
  void ScriptModelChecks() {
    Lib().DDProc_CheckStopEntryPaper = reinterpret_cast<FARPROC>(&ScriptedEntryStop);
    Lib().DDProc_CheckPPSSettingChangeCBTray = reinterpret_cast<FARPROC>(&ScriptedTrayGroup);
    Lib().DDProc_CheckStopPBCoverTray = reinterpret_cast<FARPROC>(&ScriptedCoverStop);
    Lib().DDProc_lGetMaxCheckValue = reinterpret_cast<FARPROC>(&ScriptedMaxTray);
  }

  // A sheet on a printer of its own, in a plug-in host or not.
  void UsePrinter(HANDLE printer, bool native) {
    // The page goes before the session it was made on, and a new one is made on the new session.
    // References taken from the old sheet_ end here, so tests fetch options() and state()
    // afterwards.
    DestroyWindow(page_);
    sheet_ = std::make_unique<quarten_test::SheetSession>(printer);
    // Bit 0 of the layout word is what marks the session as one in a plug-in host; a native
    // session leaves it alone.
    if (!native) sheet_->get()->LayoutWord |= 1;
    page_ = MakePage(201);
  }

  // The rules work from the option state, so this must run after the settings are changed and
  // before a check. Layout and Changes do it themselves; tests that call a rule directly have to
  // do it first.
  void Bind(int32_t changed) {
    Cst_LoadOptionState(page_, changed, items_, &Settings(), &sheet_->options(), &sheet_->state(),
                        options_);
  }
  // Changes the column and keeps the other selectors. TearDown puts all of them back.
  void SetColumn(int32_t column) {
    Cst_PassSelectors selectors = Cst_GetPassSelectors();
    selectors.PerPageColumn = column;
    Cst_SetPassSelectors(selectors);
  }

  struct Forbid {
    int result;
    std::u16string text;
  };
  // With checking off, the rule gets no text buffer and a zero flag. It then sets the disabled
  // marks only, as it would when a page is refreshed.
  Forbid Layout(int32_t changed, bool checking = true) {
    Bind(changed);
    WCHAR text[CST_TEXT_CHARS] = {};
    const int result = Cst_CheckLayoutRules(page_, changed, checking ? text : nullptr,
                                            CST_TEXT_CHARS, checking ? 1 : 0);
    return {result, text};
  }

  // Keeps the list's presence apart from its rows, so a test can tell a missing list from one that
  // is empty.
  struct Change {
    int result;
    std::u16string text;
    std::vector<Row> rows;
    int hasRows;
    bool list;
  };
  // Runs the dependent-change rules once. With show at 0 they give no question but still collect
  // the values, and earlier stands for text that a previous rule already put in the buffer.
  Change Changes(int32_t changed, int show = 1, const std::u16string& earlier = u"") {
    Bind(changed);
    WCHAR text[CST_TEXT_CHARS] = {};
    // The buffer is zeroed, so the copied text stays terminated as long as it is shorter than
    // CST_TEXT_CHARS.
    std::memcpy(text, earlier.data(), earlier.size() * sizeof(WCHAR));
    Cst_DeferredValue* list = nullptr;
    // Starts at -1, a value the tests do not expect, so a rule that fails to write it is noticed.
    int hasRows = -1;
    Change out = {};
    out.result =
        Cst_CheckDeviceOptionRules(page_, changed, &list, text, CST_TEXT_CHARS, show, &hasRows);
    out.text = text;
    out.hasRows = hasRows;
    out.list = list != nullptr;
    // A control of 0 ends the list. The rows are copied because the list is freed just below.
    for (const Cst_DeferredValue* r = list; r && r->ControlId; ++r)
      out.rows.push_back({r->ControlId, r->Setting, r->Value});
    // The list belongs to the caller and comes from the local heap.
    if (list) LocalFree(list);
    return out;
  }

  // Returns the option's disabled mark, or -1 when the model has no such option, so a missing
  // option is not taken for an allowed one.
  static int Marked(LPCWSTR feature, const char* option) {
    const BYTE* entry = Cst_FindOptionEntry(feature, option);
    return entry ? Cst_ReadEntryHead(entry).Disabled : -1;
  }
  // The three poster layouts, which the rules are expected to mark together.
  static std::vector<int> NupMarks() {
    return {Marked(u"Nup_op", "2x2"), Marked(u"Nup_op", "3x3"), Marked(u"Nup_op", "4x4")};
  }

  // Opens the per-page popup on one edited row.
  Pop_PerPageRow& EditRow() {
    // The popup state is global and is pointed at this fixture's row and list, which must
    // therefore outlive the check.
    Pop_PerPagePopupState* popup = Pop_GetPerPagePopupState();
    rows_.assign(1, Pop_PerPageRow{});
    popupList_.Head.nRowCount = 1;
    popupList_.pRows = rows_.data();
    popup->WorkingLists[0] = &popupList_;
    popup->CurrentList = &popupList_;
    popup->CurrentRow = 1;
    // Tests fill in this copy, not the row in the list. It starts blank on every call, so nothing
    // is carried over from the previous case.
    popup->RowCopy = Pop_PerPageRow{};
    return popup->RowCopy;
  }

  HWND page_ = nullptr;
  Cst_OptionEntryHead doubleSides_[3] = {};
  std::vector<Pop_PerPageRow> rows_;
  Pop_PerPageList popupList_ = {};
};

// ---- forbidden values ----

TEST_F(BuiltinRuleTest, a_raw_only_printer_in_a_plug_in_host_refuses_booklet_and_posters) {
  // The printer has to be marked as raw-only before UsePrinter opens a session on it.
  HANDLE printer = quarten_test::OpenTestPrinter({});
  ASSERT_NE(printer, nullptr);
  DWORD needed = 0;
  // The first call only learns the size; the second one reads the record.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(printer, 2, info.data(), needed, &needed));
  // One attribute is added to those read, and the whole record is written back.
  reinterpret_cast<PRINTER_INFO_2W*>(info.data())->Attributes |= PRINTER_ATTRIBUTE_RAW_ONLY;
  ASSERT_TRUE(SetPrinterW(printer, 2, info.data(), 0));
  config_->BookletPrint = 1;
  // The marks follow the host alone: they are set even when another control changed. Message 71
  // also needs the changed control to be the one that chose a poster (1025) or the booklet (1286).
  struct Case {
    const char* name;
    bool native;
    int32_t changed;
    int nup, duplex;
    std::vector<int> slots;
    int marks;
  } cases[] = {
      {"poster 3x3 chosen", false, 1025, 8, 1, {71}, 1},
      {"booklet chosen", false, 1286, 0, 3, {71}, 1},
      {"a plain N-up", false, 1025, 2, 1, {}, 1},
      {"two-sided", false, 1286, 0, 2, {}, 1},
      {"another control with a poster", false, 1040, 8, 1, {}, 1},
      {"native session", true, 1025, 8, 3, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UsePrinter(printer, c.native);
    // Without this the marks of the plug-in cases would remain for the native one, which expects
    // none.
    Cst_ClearBookletNupMarks();
    OEMDEV& s = Settings();
    // Automatic zoom keeps the manual zoom rule out, since that one marks the posters as well.
    s.bScaleAuto = 1;
    // A layout of 0 means that N-up is off altogether, as in the booklet and two-sided cases.
    s.bNup = c.nup != 0;
    s.nNup = static_cast<BYTE>(c.nup);
    s.nDuplex = static_cast<BYTE>(c.duplex);
    const Forbid f = Layout(c.changed);
    EXPECT_EQ(Slots(f.text), c.slots);
    EXPECT_EQ(f.result, c.slots.empty() ? 0 : 1);
    if (!c.slots.empty()) {
      // The text has to start with the heading, directly followed by the first message.
      EXPECT_EQ(f.text.rfind(u"Not allowed: \n#", 0), 0u);
    }
    EXPECT_EQ(Marked(u"DoubleSides", "Booklet"), c.marks);
    EXPECT_EQ(NupMarks(), std::vector<int>(3, c.marks));
    // Marking mode: the same marks, no text and no result.
    Cst_ClearBookletNupMarks();
    // Checked for the changed control of each case, so a refusal that showed above must stay
    // silent here.
    EXPECT_EQ(Layout(c.changed, false).result, 0);
    EXPECT_EQ(Marked(u"DoubleSides", "Booklet"), c.marks);
  }
  // The page is destroyed before its printer is closed, and page_ is cleared so that TearDown does
  // not destroy it again.
  DestroyWindow(page_);
  page_ = nullptr;
  ClosePrinter(printer);
}

TEST_F(BuiltinRuleTest, manual_zoom_always_marks_the_poster_layouts) {
  // Marks and message have different conditions. Manual zoom is enough for the marks, even on a
  // full refresh (control 0) or with the model's poster switch off. Message 72 also needs the
  // poster switch and 1025 as the changed control.
  struct Case {
    const char* name;
    int scaleAuto, posterSwitch;
    int32_t changed;
    std::vector<int> slots;
    int marks;
  } cases[] = {
      {"manual zoom, full refresh", 0, 1, 0, {}, 1},
      {"manual zoom, poster chosen", 0, 1, 1025, {72}, 1},
      {"manual zoom, model without posters", 0, 0, 1025, {}, 1},
      {"automatic zoom", 1, 1, 1025, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cst_ClearBookletNupMarks();
    config_->Poster = c.posterSwitch;
    Settings().bScaleAuto = static_cast<BYTE>(c.scaleAuto);
    Settings().bNup = 1;
    // A poster layout is set in every case, so the zoom and the switch alone make the difference.
    Settings().nNup = 9;
    const Forbid f = Layout(c.changed);
    EXPECT_EQ(Slots(f.text), c.slots);
    EXPECT_EQ(NupMarks(), std::vector<int>(3, c.marks));
    // Not a plug-in host: the booklet stays allowed.
    EXPECT_EQ(Marked(u"DoubleSides", "Booklet"), 0);
  }
}

TEST_F(BuiltinRuleTest, a_blank_sheet_in_front_only_for_the_first_page) {
  // Only a row of print type 4 is checked, and its range must be exactly "1". "1-2" and "10" begin
  // with the same digit and are refused all the same, as is an empty range.
  struct Case {
    int printType;
    const char16_t* range;
    bool forbidden;
  } cases[] = {
      {4, u"1", false}, {4, u"1-2", true}, {4, u"2", true},
      {4, u"", true},   {4, u"10", true},  {1, u"1-2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(quarten_test::Narrow(c.range));
    Pop_PerPageRow& row = EditRow();
    row.nPrintType = c.printType;
    // The row was zeroed and the copy stops one short of the field, so the range stays terminated.
    std::u16string(c.range).copy(row.szPageNumber, POP_PER_PAGE_RANGE_CHARS - 1);
    const Forbid f = Layout(1610);
    EXPECT_EQ(Slots(f.text), c.forbidden ? std::vector<int>{140} : std::vector<int>{});
    EXPECT_EQ(f.result, c.forbidden ? 1 : 0);
  }
  // Without an edited row nothing is checked.
  *Pop_GetPerPagePopupState() = Pop_PerPagePopupState{};
  EXPECT_EQ(Layout(1610).result, 0);
}

// On a model whose screens depend on the print engine, choosing a screen
// the device cannot print is refused with the names of the screens of that
// list it lacks, as the model names them; a screen it prints is not.
TEST_F(BuiltinRuleTest, a_screen_the_device_lacks_is_refused_with_the_screens_it_lacks) {
  // This switch and the type set per case decide whether the screens are tied to the engine.
  config_->Dlg_ColorAdjust = 1;
  Ui_PageState& state = sheet_->state();
  OEMDEV& s = Settings();
  constexpr SHORT kNo = UI_ENGINE_SCREEN_NOT_OFFERED;
  using Names = std::vector<std::u16string>;
  // The heading's line break ends its line; the names are joined as lines.
  auto refusal = [](const Names& names) {
    std::u16string text;
    for (const std::u16string& name : names)
      text += (text.empty() ? u"Not allowed: \n" : u"\r\n") + name;
    return text;
  };
  // The names of screens 1 to 4, in the order of their values.
  const Names all = {u"Dot 2", u"Line 1", u"Line 2", u"Stochastic"};
  struct Case {
    const char* name;
    int type;
    DWORD known;
    int32_t changed;
    SHORT image, textGraph;  // the chosen screens
    SHORT imageOffers[UI_ENGINE_SCREENS], textOffers[UI_ENGINE_SCREENS];
    Names lacking;
  } cases[] = {
      {"image screen lacking", 3, 1, 3397, 2, 0, {1, kNo, 1, kNo}, {}, {u"Line 1", u"Stochastic"}},
      {"image screen offered", 3, 1, 3397, 1, 0, {1, kNo, 1, kNo}, {}, {}},
      {"automatic screen", 3, 0, 3397, 0, 0, {}, {}, {}},
      {"screens not known", 3, 0, 3397, 3, 0, {}, {}, all},
      {"text screen lacking", 3, 1, 3445, 1, 4, {kNo, kNo, 1, 1}, {1, 1, 1, kNo}, {u"Stochastic"}},
      {"text screen offered", 3, 1, 3445, 1, 2, {kNo, 1, 1, 1}, {1, 1, 1, 1}, {}},
      {"screens not tied to the engine", 2, 0, 3397, 2, 0, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config_->Dlg_ColorAdjust_Type = c.type;
    state.bEngineScreensKnown = c.known;
    // Both lists are set in each case. In the text screen cases they differ, so reading the image
    // list by mistake would change the result.
    std::copy(std::begin(c.imageOffers), std::end(c.imageOffers), state.nImageScreens);
    std::copy(std::begin(c.textOffers), std::end(c.textOffers), state.nTextGraphScreens);
    s.nColAdj_ScrImage = c.image;
    s.nColAdj_ScrTextGraph = c.textGraph;
    const Forbid f = Layout(c.changed);
    EXPECT_EQ(f.text, refusal(c.lacking));
    EXPECT_EQ(f.result, c.lacking.empty() ? 0 : 1);
  }
  // A screen the model does not list has no name to give.
  Cfg_TextRow* rows = config_->ColAdj_ScrImage;
  ASSERT_NE(rows, nullptr);
  // Renumbers "Stochastic" from 4 to 40, so the list no longer has a name for screen 4.
  for (Cfg_TextRow* row = rows; row->Head.Keyword[0]; ++row)
    if (row->Head.Value == 4) row->Head.Value = 40;
  config_->Dlg_ColorAdjust_Type = 3;
  state.bEngineScreensKnown = 1;
  std::fill(std::begin(state.nImageScreens), std::end(state.nImageScreens), kNo);
  s.nColAdj_ScrImage = 4;
  // The choice is still refused, but only the three screens that have names are listed.
  EXPECT_EQ(Layout(3397).text, refusal({u"Dot 2", u"Line 1", u"Line 2"}));
}

// The model library's checks: a check it does not offer stops nothing.
TEST_F(BuiltinRuleTest, entry_papers_the_device_cannot_feed_are_refused) {
  // Switches on the model's entry papers, which these rules depend on.
  config_->EntryPaperName = 1;
  OEMDEV& s = Settings();
  OemDev_EntryName& cover = s.TrayEntryNameSetInfo.PBTaryEntryName;
  // Weight and tray are given distinct values, so the checks below can tell that each reached the
  // library in its own place.
  cover.nValueMediaWeight = 265;
  s.nCoverTray = 3;
  // Message 698 is the rule's own when the library stops without naming one. The punch (737) and
  // the envelope (816, media type 270) are refused without the library's help, so the last case
  // reports both although no check is offered.
  struct Case {
    const char* name;
    bool offered;
    int stops;
    int32_t slot;
    int punched, media;
    std::vector<int> slots;
  } cases[] = {
      {"no check offered", false, 1, 705, 0, 0, {}},
      {"the check passes", true, 0, 705, 0, 0, {}},
      {"stops with its message", true, 1, 705, 0, 0, {705}},
      {"stops without a message", true, 1, 0, 0, 0, {698}},
      {"pre-punched", true, 0, 0, 1, 0, {737}},
      {"an envelope", true, 0, 0, 0, 270, {816}},
      {"no check, pre-punched envelope", false, 1, 0, 1, 270, {737, 816}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case sets or clears the entry paper check itself, so their order does not matter.
    if (c.offered)
      ScriptModelChecks();
    else
      Lib().DDProc_CheckStopEntryPaper = nullptr;
    g_script.entryStops = c.stops;
    g_script.entrySlot = c.slot;
    g_script.entryKinds.clear();
    cover.nValueMediaPunch = static_cast<BYTE>(c.punched);
    cover.nValueMediaType = static_cast<SHORT>(c.media);
    const Forbid f = Layout(3017);
    EXPECT_EQ(Slots(f.text), c.slots);
    // The refusal asks the library once, with kind 1, and not at all when the check is absent.
    EXPECT_EQ(g_script.entryKinds, c.offered ? std::vector<int32_t>{1} : std::vector<int32_t>{});
    if (c.offered) {
      EXPECT_EQ(g_script.entryTray, 3);
      EXPECT_EQ(g_script.entryWeight, 265);
    }
  }
}

TEST_F(BuiltinRuleTest, a_per_page_entry_paper_names_the_message_of_its_tray_group) {
  config_->EntryPaperName = 1;
  ScriptModelChecks();
  // The entry papers are rows of raw bytes. Only the first row is filled in; the popup row refers
  // to it by its number, 5.
  std::vector<BYTE> store(POP_ENTRY_PAPER_ROWS * POP_ENTRY_PAPER_ROW_SIZE, 0);
  BYTE* entry = store.data();
  const uint16_t number = 5, weight = 267, envelope = 270;
  // The fields are copied by byte offset, the weight at 340 and the media type at 338, so no
  // alignment is assumed.
  std::memcpy(entry + POP_ENTRY_PAPER_NUMBER, &number, 2);
  std::memcpy(entry + 340, &weight, 2);
  // The sheet only borrows the vector's memory; the pointer is cleared at the end of the test,
  // before the vector goes.
  sheet_->state().pEntryPaperNames = store.data();
  // A row fed from 0x7FFF uses the body's tray, so the library must be asked about tray 3 in that
  // case.
  Settings().nDefaultSource = 3;
  SetColumn(10);
  // A message named by the library comes first (628). Without one, tray group 1 gives 699 and
  // group 0 gives 697. The envelope is refused with 816 even though the library lets it pass.
  struct Case {
    const char* name;
    int32_t source;
    int stops, trayGroup;
    int32_t slot;
    uint16_t media;
    std::vector<int> slots;
    int32_t askedTray;
  } cases[] = {
      {"fed from its own tray", 1002, 1, 1, 0, 0, {699}, 1002},
      {"another tray", 257, 1, 0, 0, 0, {697}, 257},
      {"the body's tray", 0x7FFF, 1, 0, 628, 0, {628}, 3},
      {"allowed", 257, 0, 0, 0, 0, {}, 257},
      {"an envelope", 257, 0, 0, 0, envelope, {816}, 257},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pop_PerPageRow& row = EditRow();
    row.nPrintType = 1;
    row.nPPSEntryNameIndex = number;
    row.nPaperSource = c.source;
    std::memcpy(entry + 338, &c.media, 2);
    g_script.entryStops = c.stops;
    g_script.trayGroup = c.trayGroup;
    g_script.entrySlot = c.slot;
    EXPECT_EQ(Slots(Layout(1610).text), c.slots);
    // Holds for the passing case too, because the script records the tray before it answers.
    EXPECT_EQ(g_script.entryTray, c.askedTray);
  }
  sheet_->state().pEntryPaperNames = nullptr;
}

// ---- dependent changes ----

TEST_F(BuiltinRuleTest, changes_are_counted_first_then_collected_and_written_even_unannounced) {
  // Layout 7 is a poster, and with manual zoom it breaks a rule. Choosing control 1227 therefore
  // asks with message 73 and turns N-up off.
  OEMDEV& s = Settings();
  config_->Poster = 1;
  s.bNup = 1;
  s.nNup = 7;
  s.bScaleAuto = 0;
  const Change shown = Changes(1227, 1);
  EXPECT_EQ(shown.result, 1);
  EXPECT_EQ(shown.text, u"These settings change: \n#73");
  EXPECT_EQ(shown.rows, (std::vector<Row>{{1779, &s.bNup, 0}}));
  EXPECT_EQ(shown.hasRows, 1);

  // Without messages: no question, the values all the same.
  const Change silent = Changes(1227, 0);
  // The result counts as "something to ask", so it is 0 here although there are values to write.
  EXPECT_EQ(silent.result, 0);
  EXPECT_EQ(silent.text, u"");
  EXPECT_EQ(silent.rows, shown.rows);
  EXPECT_EQ(silent.hasRows, 1);

  // The values are written as the pass writes deferred values.
  Cst_DeferredValue* rows = nullptr;
  // The same rule is now called without a text buffer, to get the list itself instead of the
  // copies that Changes returns.
  int hasRows = 0;
  Bind(1227);
  ASSERT_EQ(Cst_CheckDeviceOptionRules(page_, 1227, &rows, nullptr, 0, 0, &hasRows), 0);
  ASSERT_NE(rows, nullptr);
  // The rule has only proposed the values so far; this call is what changes the settings.
  Cst_ApplyDeferredValues(page_, 1227, rows);
  LocalFree(rows);
  EXPECT_EQ(s.bNup, 0);

  // Nothing fires: no list at all.
  const Change none = Changes(1227, 1);
  // N-up is off after the write above, so the same control no longer breaks the rule.
  EXPECT_FALSE(none.list);
  EXPECT_EQ(none.hasRows, 0);
  EXPECT_EQ(none.result, 0);

  // No memory for the list: the text stays, no values come back.
  s.bNup = 1;
  Bind(1227);
  WCHAR text[CST_TEXT_CHARS] = {};
  // Starts as a pointer that is not null, so the test sees that the rule itself clears it when the
  // list cannot be allocated.
  rows = reinterpret_cast<Cst_DeferredValue*>(1);
  // The fault is armed for this one call and taken back directly after it, before anything else
  // needs memory.
  Plat_SetGlobalAllocFault(0, 1);
  const int result =
      Cst_CheckDeviceOptionRules(page_, 1227, &rows, text, CST_TEXT_CHARS, 1, &hasRows);
  Plat_SetGlobalAllocFault(0, 0);
  // The question was already made when the allocation failed, so the result still reports it.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(rows, nullptr);
  EXPECT_EQ(hasRows, 0);
  EXPECT_EQ(Slots(text), std::vector<int>{73});
}

TEST_F(BuiltinRuleTest, poster_with_manual_zoom_turns_off_the_poster_or_the_zoom) {
  OEMDEV& s = Settings();
  // The control that was changed keeps its value and the other side gives way. After a zoom
  // control (1227 or 1228) the poster goes off through 1779; after the poster switch (1779) the
  // layout goes back through 1025.
  struct Case {
    const char* name;
    int32_t changed;
    int nup, scaleAuto, posterSwitch;
    std::vector<int> slots;
    std::vector<int32_t> controls;
  } cases[] = {
      {"manual zoom chosen", 1228, 8, 0, 1, {73}, {1779}},
      {"automatic zoom clicked while manual", 1227, 9, 0, 1, {73}, {1779}},
      {"poster chosen", 1779, 7, 0, 1, {74}, {1025}},
      {"automatic zoom", 1228, 8, 1, 1, {}, {}},
      {"a plain N-up", 1228, 4, 0, 1, {}, {}},
      {"model without posters", 1779, 8, 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.bNup = 1;
    s.nNup = static_cast<BYTE>(c.nup);
    s.bScaleAuto = static_cast<BYTE>(c.scaleAuto);
    config_->Poster = c.posterSwitch;
    const Change ch = Changes(c.changed);
    EXPECT_EQ(Slots(ch.text), c.slots);
    std::vector<int32_t> controls;
    // Compares the controls only. The full row for the poster's side is checked after the loop.
    for (const Row& r : ch.rows) controls.push_back(r.control);
    EXPECT_EQ(controls, c.controls);
  }
  s.nNup = 7;
  s.bScaleAuto = 0;
  config_->Poster = 1;
  // The layout is set back to 1, while N-up itself gets no row here.
  EXPECT_EQ(Changes(1779).rows, (std::vector<Row>{{1025, &s.nNup, 1}}));
}

TEST_F(BuiltinRuleTest, a_crease_beyond_the_paper_goes_off_with_its_position) {
  config_->Crease = 1;
  OEMDEV& s = Settings();
  // On papers of 3000 and 3359 the positions 2540 and 2899 both lie 460 below the length and pass,
  // while 2541 is one step too far. On long papers the first crease is tested from the other side:
  // 4000 - 3730 = 270 passes and 269 fails, and 4880 - 3730 = 1150, so 1149 fails. Lengths 2399,
  // 3500 and 4881 lie outside both ranges and are not checked.
  struct Case {
    const char* name;
    SHORT length, creasePos, position, first;
    bool broken;
  } cases[] = {
      {"first position inside", 3000, 0, 2540, 2540, false},
      {"first position on the limit", 3000, 0, 2540, 2540, false},
      {"first position beyond", 3000, 0, 2541, 2541, true},
      {"third position beyond", 3000, 2, 2600, 100, true},
      {"fourth position inside", 3359, 3, 2899, 100, false},
      {"short paper", 2399, 0, 2300, 2300, false},
      {"between the ranges", 3500, 0, 3400, 10, false},
      {"long paper, first crease too near", 4000, 0, 269, 269, true},
      {"long paper, first crease far enough", 4000, 0, 270, 270, false},
      {"longest paper", 4880, 0, 1149, 1149, true},
      {"beyond the longest", 4881, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.bCrease = 1;
    s.sizOutPaper.cy = c.length;
    // The index 0 to 3 picks which of the four positions is checked as the last crease.
    s.nCreasePos = c.creasePos;
    s.nCrease_One_Pos_MM = c.first;
    // The second to fourth positions share one value, so a case needs to name only the position it
    // tests.
    s.nCrease_Two_Pos_MM = s.nCrease_Tri_Pos_MM = s.nCrease_For_Pos_MM = c.position;
    // With a single crease, the first position is the one under test.
    if (c.creasePos == 0) s.nCrease_One_Pos_MM = c.position;
    const Change ch = Changes(1040);
    if (!c.broken) {
      EXPECT_TRUE(ch.rows.empty());
      EXPECT_EQ(Slots(ch.text), std::vector<int>{});
      continue;
    }
    EXPECT_EQ(Slots(ch.text), std::vector<int>{205});
    // The order counts in this comparison. The crease goes off and its position returns to the
    // default in both units: 1200 tenths of a millimetre are 120 mm, or 4.724 inches, kept as
    // 4724.
    EXPECT_EQ(ch.rows, (std::vector<Row>{{3508, &s.bCrease, 0},
                                         {3709, &s.nCreasePos, 0},
                                         {3712, &s.nCrease_One_Pos_IN, 4724},
                                         {3712, &s.nCrease_One_Pos_MM, 1200}}));
  }
  // Written as the pass writes them.
  s.bCrease = 1;
  s.sizOutPaper.cy = 3000;
  s.nCreasePos = 0;
  // 2900 is beyond 3000 - 460 = 2540, so the rule holds again.
  s.nCrease_One_Pos_MM = 2900;
  Bind(1040);
  Cst_DeferredValue* rows = nullptr;
  int hasRows = 0;
  Cst_CheckDeviceOptionRules(page_, 1040, &rows, nullptr, 0, 0, &hasRows);
  Cst_ApplyDeferredValues(page_, 1040, rows);
  LocalFree(rows);
  EXPECT_EQ(s.bCrease, 0);
  EXPECT_EQ(s.nCrease_One_Pos_MM, 1200);
  EXPECT_EQ(s.nCrease_One_Pos_IN, 4724);
  // Without the model's crease nothing is checked.
  s.bCrease = 1;
  config_->Crease = 0;
  EXPECT_TRUE(Changes(1040).rows.empty());
}

TEST_F(BuiltinRuleTest, only_the_first_slit_rule_that_holds_applies) {
  config_->Slit = 1;
  OEMDEV& s = Settings();
  // The id of A4 is looked up by name, so the test does not depend on how the model numbers its
  // papers. Ids without a name are skipped.
  int a4 = -1;
  for (int id = 0; id < 1024 && a4 < 0; ++id)
    if (const char* name = Cfg_GetPaperSizeName(config_, id); name && std::strcmp(name, "A4") == 0)
      a4 = id;
  ASSERT_GE(a4, 0);
  // All cases but the last break a rule, and each gives one message. In the second, the paper is
  // too small for both binding and offset, yet only the binding's message 604 appears and the
  // binding goes off (2304). With the offset alone it is 815, and the slit goes off (3504).
  struct Case {
    const char* name;
    SHORT side;
    BYTE perfectBinding, jobOffset;
    std::vector<int> slots;
    std::vector<int32_t> controls;
  } cases[] = {
      {"paper too short", 1200, 0, 0, {203}, {3504, 3659, 3659, 3663, 3663}},
      {"bound, too little left, with offset", 1689, 1, 1, {604}, {2304}},
      {"offset, too little left", 1689, 0, 1, {815}, {3504}},
      {"wide enough", 1900, 0, 1, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the whole record, so no setting of the previous case can make another rule hold.
    std::memset(&s, 0, sizeof s);
    s.bSlit = 1;
    s.nPaperSize = static_cast<SHORT>(a4);
    // The output follows the document, so the paper size set above is the one that counts.
    s.nOutPaperSize = CST_OUT_PAPER_AS_DOCUMENT;
    s.sizOutPaper.cx = c.side;
    // Keeps the length 1000 above the width, so the width stays the shorter side.
    s.sizOutPaper.cy = static_cast<SHORT>(c.side + 1000);
    // Both slits take from the side: 1689 - 100 - 200 leaves 1389, which the cases treat as too
    // little, while 1900 leaves 1600 and passes.
    s.nTopSlitPostionMM = 100;
    s.nBottomSlitPostionMM = 200;
    s.bPerfectBinding = c.perfectBinding;
    s.bJobOffset = c.jobOffset;
    const Change ch = Changes(3504);
    EXPECT_EQ(Slots(ch.text), c.slots);
    std::vector<int32_t> controls;
    for (const Row& r : ch.rows) controls.push_back(r.control);
    EXPECT_EQ(controls, c.controls);
  }
  // The slit positions go back to 5 mm (and their inch values).
  s.sizOutPaper.cx = 1200;
  s.sizOutPaper.cy = 2200;
  s.bPerfectBinding = s.bJobOffset = 0;
  const Change shortPaper = Changes(3504);
  // Stops the test here if rows are missing, because the lines below read them by index.
  ASSERT_EQ(shortPaper.rows.size(), 5u);
  // 50 tenths of a millimetre are 5 mm, or 0.197 inches, kept as 197. Row 0, the slit itself, was
  // checked by its control above.
  EXPECT_EQ(shortPaper.rows[1], (Row{3659, &s.nTopSlitPostionIN, 197}));
  EXPECT_EQ(shortPaper.rows[2], (Row{3659, &s.nTopSlitPostionMM, 50}));
  EXPECT_EQ(shortPaper.rows[4], (Row{3663, &s.nBottomSlitPostionMM, 50}));
}

TEST_F(BuiltinRuleTest, fixed_secure_print_is_explained_only_when_nothing_else_was) {
  HANDLE printer = quarten_test::OpenTestPrinter({});
  ASSERT_NE(printer, nullptr);
  // A printer of another computer, on a system before Vista.
  ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE,
                          u"System\\CurrentControlSet\\Control\\Print\\Printers\\Office MFP"),
            ERROR_SUCCESS);
  // The rule's behaviour depends on the system version; TearDown sets the usual one again.
  Plat_SetWindowsVersion(5, 1, 2600, 2);
  UsePrinter(printer, true);
  config_->EMFSpool = 1;
  config_->FixSecurePrint = 2;
  config_->CopyProtect = 2;
  // Taken after UsePrinter, which replaced the sheet that an earlier reference would have pointed
  // into.
  DMode_DeviceOptionBlock& device = sheet_->options();
  device.nEMFSpool = 1;
  device.nPreserveOutputMethod = 1;
  device.nFixSecurePrint = 1;
  // The device enforces secure print: its option's second value.
  Cfg_TextRow values[3] = {};
  std::strcpy(values[0].Head.Keyword, "DisOpFixSecurePrint");
  std::strcpy(values[1].Head.Keyword, "EnaOpFixSecurePrint");
  Cfg_DeviceOptionRow* option = nullptr;
  // The device's chosen values are stored by the option's row number, so the search needs the
  // index as well as the row. Value 1 picks the second entry, the one that enforces secure print.
  for (size_t i = 0; options_ && options_[i].Keyword[0]; ++i)
    if (std::strcmp(options_[i].Keyword, "OpFixSecurePrint") == 0) {
      option = &options_[i];
      device.nOptionValue[i] = 1;
    }
  ASSERT_NE(option, nullptr);
  // The replacement is a local array, so the model's own pointer is kept and put back at the end
  // of the test.
  Cfg_TextRow* shipped = option->Values;
  option->Values = values;
  OEMDEV& s = Settings();
  s.bCopyProtect = 1;
  s.nCSE_CopyProtectOp = 2;
  // Message 149 appears only while the buffer is empty: an earlier "#31" stays alone. After the
  // copy protection's own message 168, the explanation comes as 166 instead.
  struct Case {
    const char* name;
    int32_t changed;
    std::u16string earlier;
    std::vector<int> slots;
  } cases[] = {
      {"enforced by the device", 1000, u"", {149}},
      {"after the copy protection", 2266, u"", {168, 166}},
      {"after a text of the rule file", 1000, u"#31", {31}},
      {"chosen on the page", 2583, u"", {149}},
      {"chosen, after a text of the rule file", 2583, u"#31", {31}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Slots(Changes(c.changed, 1, c.earlier).text), c.slots);
  }
  // Chosen on the page while the device does not enforce it.
  device.nOptionValue[option - options_] = 0;
  // Choosing it on the page (2583) is explained even now; another control (1000) has nothing to
  // explain.
  EXPECT_EQ(Slots(Changes(2583).text), std::vector<int>{149});
  EXPECT_EQ(Slots(Changes(1000).text), std::vector<int>{});
  // Without the preserved output method nothing is said.
  device.nOptionValue[option - options_] = 1;
  device.nPreserveOutputMethod = 0;
  EXPECT_EQ(Slots(Changes(1000).text), std::vector<int>{});
  option->Values = shipped;
  DestroyWindow(page_);
  page_ = nullptr;
  ClosePrinter(printer);
}

TEST_F(BuiltinRuleTest, entry_papers_are_asked_with_a_message_then_checked_only) {
  config_->EntryPaperName = 1;
  OEMDEV& s = Settings();
  // A reference into the settings, so each case changes the record that the rule reads and that
  // the expected row points at.
  OemDev_EntryName& front = s.TrayEntryNameSetInfo.FCTaryEntryName;
  front.nEntryNameIndex = 4;
  front.nValueMediaWeight = 267;
  s.nFrontCoverTray = 257;
  // The kinds show the two rounds of the rule. It asks once with kind 2, when a message is wanted,
  // and once more with kind 5 while the values are collected. A paper that passes is asked about
  // only once, since nothing is left to collect.
  struct Case {
    const char* name;
    bool offered;
    int stops;
    int32_t slot;
    SHORT media;
    std::vector<int> slots;
    std::vector<int32_t> kinds;
  } cases[] = {
      {"no check offered", false, 1, 0, 0, {}, {}},
      {"no check, an envelope", false, 1, 0, 270, {640}, {}},
      {"stops with its message", true, 1, 705, 0, {705}, {2, 5}},
      {"stops without one", true, 1, 0, 0, {640}, {2, 5}},
      {"passes", true, 0, 0, 0, {}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.offered)
      ScriptModelChecks();
    else
      Lib().DDProc_CheckStopEntryPaper = nullptr;
    g_script.entryStops = c.stops;
    g_script.entrySlot = c.slot;
    // Cleared for each case, so the list holds the questions of this case alone.
    g_script.entryKinds.clear();
    front.nValueMediaType = c.media;
    const Change ch = Changes(1311);
    EXPECT_EQ(Slots(ch.text), c.slots);
    EXPECT_EQ(g_script.entryKinds, c.kinds);
    if (c.slots.empty()) {
      EXPECT_TRUE(ch.rows.empty());
      continue;
    }
    // The row points at the whole entry name record, not at one of its fields.
    EXPECT_EQ(ch.rows, (std::vector<Row>{{3020, &front, 0}}));
  }
  // The written row clears the entry paper of the front cover.
  g_script.entryStops = 1;
  // Repeats the stopping case without text, as the pass does when it may not show messages.
  Bind(1311);
  Cst_DeferredValue* rows = nullptr;
  int hasRows = 0;
  Cst_CheckDeviceOptionRules(page_, 1311, &rows, nullptr, 0, 0, &hasRows);
  Cst_ApplyDeferredValues(page_, 1311, rows);
  LocalFree(rows);
  // The index was 4 before the write, so 0 shows that the record was really cleared.
  EXPECT_EQ(front.nEntryNameIndex, 0);
}

TEST_F(BuiltinRuleTest, a_cover_tray_that_cannot_feed_moves_to_the_tray_the_model_finds) {
  // Needed for every case; the end of the test shows that without it the library is not asked.
  config_->PerfectBinding = 1;
  OEMDEV& s = Settings();
  s.bPerfectBinding = 1;
  s.nCoverTray = 3;
  constexpr int kNone = POP_TRAY_POPUP_NONE;
  constexpr int kOneTray = POP_TRAY_POPUP_ONE_TRAY;
  constexpr int kAutoTray = POP_TRAY_POPUP_AUTO_TRAY;
  // In "no tray suits" only 791 and 661 of the four named slots are said, while a tray edited in
  // its own popup gets all of its slots said. The extra row that sets PBCoverPPFValue to 1 appears
  // in the two cases that say 791. A change of control 2304 asks the library about 1086, and the
  // other controls ask about themselves.
  struct Case {
    const char* name;
    bool offered;
    int trayPopup;
    int32_t changed;
    int stops;
    std::vector<int32_t> slots;
    int32_t tray;
    std::vector<int> texts;
    std::vector<Row> rows;
    int32_t code;  // what the model is asked about
  } cases[] = {
      {"no check offered", false, kNone, 2304, 1, {608}, 1, {}, {}, 0},
      {"passes", true, kNone, 2304, 0, {608}, 1, {}, {}, 1086},
      {"another tray suits",
       true,
       kNone,
       2304,
       1,
       {0, 654, 0, 0, 0, 0, 0, 0},
       2,
       {654},
       {{2313, &s.nCoverTray, 2}},
       1086},
      {"no tray suits",
       true,
       kNone,
       2304,
       1,
       {0, 0, 791, 816, 0, 661, 791, 0},
       31,
       {791, 661},
       {{2311, &s.PBCoverPPFValue, 1}, {2313, &s.nCoverTray, 31}},
       1086},
      {"stops without messages", true, kNone, 2304, 1, {}, 1, {}, {{2313, &s.nCoverTray, 1}}, 1086},
      {"cover mode",
       true,
       kNone,
       2311,
       1,
       {0, 0, 0, 0, 0, 661, 0, 0},
       31,
       {661},
       {{2313, &s.nCoverTray, 31}},
       2311},
      // The media of one tray edited in its paper setting: every slot the
      // model names is said.
      {"a tray's media type",
       true,
       kOneTray,
       1086,
       1,
       {0, 654, 0, 0, 0, 0, 661, 0},
       2,
       {654, 661},
       {{2313, &s.nCoverTray, 2}},
       1086},
      {"a tray's media weight, no tray left",
       true,
       kOneTray,
       1094,
       1,
       {791, 0, 0, 0, 0, 0, 0, 0},
       31,
       {791},
       {{2311, &s.PBCoverPPFValue, 1}, {2313, &s.nCoverTray, 31}},
       1094},
      {"a tray's media, the model agrees", true, kOneTray, 1086, 0, {654}, 2, {}, {}, 1086},
      {"the automatic tray's media", true, kAutoTray, 1086, 1, {654}, 2, {}, {}, 0},
      {"media outside the tray popups", true, kNone, 1094, 1, {654}, 2, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The checks stay in place for the following cases, so the case without them has to come
    // first.
    if (c.offered) ScriptModelChecks();
    Pop_SetTrayPopupMode(c.trayPopup);
    g_script.coverStops = c.stops;
    // Cases list only the slots they need, and the rest must not keep values from the case before.
    std::memset(g_script.coverSlots, 0, sizeof g_script.coverSlots);
    for (size_t i = 0; i < c.slots.size(); ++i) g_script.coverSlots[i] = c.slots[i];
    g_script.coverTray = c.tray;
    g_script.coverKinds.clear();
    g_script.coverCodes.clear();
    const Change ch = Changes(c.changed);
    EXPECT_EQ(Slots(ch.text), c.texts);
    EXPECT_EQ(ch.rows, c.rows);
    // The checked access fails the test when the library was not asked, instead of reading an
    // empty list.
    if (c.code)
      EXPECT_EQ(g_script.coverCodes.at(0), c.code);
    else
      EXPECT_TRUE(g_script.coverCodes.empty());
    // Only a stop leads to the second question: kind 2 for the message, then kind 5 while the
    // values are collected. The 6 is the tray count from ScriptedMaxTray.
    if (c.offered && c.stops && c.code) {
      EXPECT_EQ(g_script.coverTrays, 6);
      EXPECT_EQ(g_script.coverKinds, (std::vector<int32_t>{2, 5}));
    }
  }
  // Without the model's perfect binding nothing is asked.
  config_->PerfectBinding = 0;
  // Uses the popup mode in which control 1086 did ask the library above, so the switch alone
  // explains the silence.
  Pop_SetTrayPopupMode(kOneTray);
  g_script.coverCodes.clear();
  EXPECT_TRUE(Changes(1086).rows.empty());
  EXPECT_TRUE(g_script.coverCodes.empty());
}

// ---- paper profiles ----

// A profile of the given number, paper id and size (micrometres).
OemDev_PaperProfile Profile(SHORT number, SHORT paper, LONG width = 0, LONG length = 0) {
  // Fields that are not given stay zero, so Profile(0, 0) stands for no profile chosen.
  OemDev_PaperProfile p = {};
  p.nPPFIndex = number;
  p.nPPFPaper = paper;
  p.szPPFPaperSize.cx = width;
  p.szPPFPaperSize.cy = length;
  return p;
}

TEST_F(BuiltinRuleTest, a_profile_fits_an_output_paper_of_its_size) {
  constexpr SHORT kA4 = 9, kA3 = 8, kUser = 256;
  // The document's user size is in tenths of a millimetre and the profile's in micrometres, so the
  // profile is rounded to hundreds first. 210049 gives 2100 and 296950 gives 2970, which fit;
  // 210050 gives 2101 and does not. A conflict is either a mismatch or output 357 with a profile
  // chosen, which by itself counts as no mismatch.
  struct Case {
    const char* name;
    int paperType;  // 2: by profiles, 1: by entry names
    SHORT outPaper;
    SHORT userWidth, userLength;  // tenths of a millimetre
    OemDev_PaperProfile chosen;
    bool fits, mismatches, is357, wantsProfile, conflict;
  } cases[] = {
      {"the profile's own paper", 2, kA4, 0, 0, Profile(3, kA4), true, false, false, false, false},
      {"another paper", 2, kA3, 0, 0, Profile(3, kA4), false, true, false, false, true},
      {"user size of the profile", 2, kUser, 2100, 2970, Profile(3, kUser, 210000, 297000), true,
       false, false, false, false},
      {"user size, rounded down", 2, kUser, 2100, 2970, Profile(3, kUser, 210049, 296950), true,
       false, false, false, false},
      {"user size, rounded up past it", 2, kUser, 2100, 2970, Profile(3, kUser, 210050, 297000),
       false, true, false, false, true},
      {"user size, profile of a listed paper", 2, kUser, 2100, 2970, Profile(3, kA4), false, true,
       false, false, true},
      {"same as the document", 2, 357, 0, 0, Profile(3, kA4), false, false, true, false, true},
      {"no fixed size", 2, 358, 0, 0, Profile(3, kA4), false, false, false, false, false},
      {"by profile", 2, 359, 0, 0, Profile(3, kA4), false, false, false, false, false},
      {"by profile, none chosen", 2, 359, 0, 0, Profile(0, 0), false, false, false, true, false},
      {"no profile chosen", 2, kA3, 0, 0, Profile(0, kA4), false, false, false, false, false},
      {"same as the document, none chosen", 2, 357, 0, 0, Profile(0, 0), false, false, true, false,
       false},
      {"model naming entry papers", 1, kA3, 0, 0, Profile(3, kA4), false, false, false, false,
       false},
      {"entry papers, by profile", 1, 359, 0, 0, Profile(0, 0), false, false, false, false, false},
      // Sizes near the 32-bit limit still round without overflow.
      {"a huge profile size", 2, kUser, 2100, 2970, Profile(3, kUser, 0x7FFFFFFF, 297000), false,
       true, false, false, true},
  };
  config_->EntryPaperName = 1;
  OEMDEV& s = Settings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config_->EntryPaperType = c.paperType;
    s.nOutPaperSize = c.outPaper;
    s.sizOutUserDefPaperMM.cx = c.userWidth;
    s.sizOutUserDefPaperMM.cy = c.userLength;
    s.InTrayPPFValue = c.chosen;
    // Whether a profile fits is asked only when one is chosen; the other tests have to cope with
    // number 0 themselves.
    if (c.chosen.nPPFIndex != 0) {
      EXPECT_EQ(Pop_ProfileFitsOutputPaper(&s, &c.chosen) != FALSE, c.fits);
    }
    EXPECT_EQ(Pop_ProfileMismatchesOutput(&s, &c.chosen) != FALSE, c.mismatches);
    EXPECT_EQ(Pop_OutputSizeIs357(&s) != FALSE, c.is357);
    EXPECT_EQ(Pop_OutputWantsProfileButNone(&s) != FALSE, c.wantsProfile);
    EXPECT_EQ(Pop_OutputProfileConflict(&s) != FALSE, c.conflict);
  }
  // Without the model's entry paper switch no test holds.
  config_->EntryPaperName = 0;
  // The other settings would make a conflict, so the switch alone is what turns the tests off.
  config_->EntryPaperType = 2;
  s.nOutPaperSize = kA3;
  s.InTrayPPFValue = Profile(3, kA4);
  EXPECT_FALSE(Pop_OutputProfileConflict(&s));
  EXPECT_FALSE(Pop_ProfileMismatchesOutput(&s, &s.InTrayPPFValue));
  // A null record is answered with no conflict.
  EXPECT_FALSE(Pop_OutputProfileConflict(nullptr));
}

// Choosing a profile that does not fit the output paper is refused;
// choosing an output paper the profile does not fit drops the profile.
TEST_F(BuiltinRuleTest, a_profile_that_does_not_fit_the_output_paper_is_refused_or_dropped) {
  constexpr SHORT kA4 = 9, kA3 = 8;
  config_->EntryPaperName = 1;
  OEMDEV& s = Settings();
  // The same conflict ends in one of two ways, depending on what the user changed. Choosing the
  // profile (3339) is refused with message 150, and choosing the output paper (1040) drops the
  // profile with 175. In no case do both happen.
  struct Case {
    const char* name;
    int paperType;
    int32_t changed;
    SHORT outPaper;
    SHORT profile;
    std::vector<int> refused, changes;
    bool dropped;
  } cases[] = {
      {"a profile of another paper chosen", 2, 3339, kA3, 3, {150}, {}, false},
      {"another output paper chosen", 2, 1040, kA3, 3, {}, {175}, true},
      {"output same as the document chosen", 2, 1040, 357, 3, {}, {175}, true},
      {"the profile's own paper", 2, 1040, kA4, 3, {}, {}, false},
      {"a profile of its own paper chosen", 2, 3339, kA4, 3, {}, {}, false},
      {"output by profile", 2, 3339, 359, 3, {}, {}, false},
      {"no profile chosen", 2, 1040, kA3, 0, {}, {}, false},
      {"another control", 2, 1000, kA3, 3, {}, {}, false},
      {"model naming entry papers", 1, 1040, kA3, 3, {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config_->EntryPaperType = c.paperType;
    s.nOutPaperSize = c.outPaper;
    s.InTrayPPFValue = Profile(c.profile, kA4);
    // Both checks run on the same settings. Neither writes to them, so the second sees the same
    // conflict as the first.
    const Forbid f = Layout(c.changed);
    EXPECT_EQ(Slots(f.text), c.refused);
    EXPECT_EQ(f.result, c.refused.empty() ? 0 : 1);
    const Change ch = Changes(c.changed);
    EXPECT_EQ(Slots(ch.text), c.changes);
    // The row points at the whole profile record with value 0, which means no profile.
    const std::vector<Row> drop = {{3339, &s.InTrayPPFValue, 0}};
    EXPECT_EQ(ch.rows, c.dropped ? drop : std::vector<Row>{});
  }
  // Written as the pass writes deferred values: no profile is left.
  config_->EntryPaperType = 2;
  s.nOutPaperSize = kA3;
  // The size is filled in here, so the check below can show that the write clears the whole record
  // and not just its number.
  s.InTrayPPFValue = Profile(3, kA4, 210000, 297000);
  Bind(1040);
  Cst_DeferredValue* rows = nullptr;
  int hasRows = 0;
  Cst_CheckDeviceOptionRules(page_, 1040, &rows, nullptr, 0, 0, &hasRows);
  ASSERT_NE(rows, nullptr);
  Cst_ApplyDeferredValues(page_, 1040, rows);
  LocalFree(rows);
  // The record is packed: its fields are read into values first.
  const SHORT number = s.InTrayPPFValue.nPPFIndex;
  const LONG width = s.InTrayPPFValue.szPPFPaperSize.cx;
  EXPECT_EQ(number, 0);
  EXPECT_EQ(width, 0);
  EXPECT_FALSE(Pop_OutputProfileConflict(&s));
}

// Interleaved OHP sheets cannot go with uncollated copies: the change is
// asked and written like every other, not made behind the user's back.
TEST_F(BuiltinRuleTest, ohp_interleave_goes_off_with_uncollated_copies) {
  config_->OHP_Interleave = 1;
  config_->OHPPrint = 1;
  config_->MediaTypeDetail = 0;
  OEMDEV& s = Settings();
  // Sets the source to the automatic tray, the one the medium of these cases applies to.
  s.nDefaultSource = static_cast<SHORT>(Cst_AutoTrayId(config_));
  // The rule needs more than one copy, no collation, medium 2 and the interleave switched on, and
  // one of the controls 1011, 1014, 1214 or 1006 as the change. The later cases each break one of
  // these conditions.
  struct Case {
    const char* name;
    int32_t changed;
    int copies, collate, medium, ohp;
    bool changes;
  } cases[] = {
      {"copies raised", 1011, 2, 0, 2, 1, true},     {"collation cleared", 1014, 3, 0, 2, 1, true},
      {"interleave chosen", 1214, 2, 0, 2, 1, true}, {"tray changed", 1006, 2, 0, 2, 1, true},
      {"collated", 1011, 2, 1, 2, 1, false},         {"one copy", 1011, 1, 0, 2, 1, false},
      {"plain paper", 1011, 2, 0, 1, 1, false},      {"interleave off", 1011, 2, 0, 2, 0, false},
      {"another control", 1040, 2, 0, 2, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.nCopies = static_cast<WORD>(c.copies);
    s.bCollate = static_cast<BYTE>(c.collate);
    s.nMediaType = static_cast<SHORT>(c.medium);
    s.bOHP = static_cast<BYTE>(c.ohp);
    const Change ch = Changes(c.changed);
    EXPECT_EQ(Slots(ch.text), c.changes ? std::vector<int>{132} : std::vector<int>{});
    const std::vector<Row> off = {{1214, &s.bOHP, 0}};
    EXPECT_EQ(ch.rows, c.changes ? off : std::vector<Row>{});
  }
}

// The whole pass: the change of copies asks, Yes turns the interleave off
// and No keeps everything as it was.
TEST_F(BuiltinRuleTest, the_pass_asks_before_it_turns_the_ohp_interleave_off) {
  config_->OHP_Interleave = 1;
  config_->OHPPrint = 1;
  config_->MediaTypeDetail = 0;
  // Lets the pass show its questions; the queued answers below depend on that.
  sheet_->options().nShowConstraintMsg = 1;
  // Slot 0 gives the caption of the question box, which is checked further down.
  quarten_test::SetPoolSlot(Ui_GetChangeMessagePool(), 0, u"Settings");
  OEMDEV& s = Settings();
  s.nDefaultSource = static_cast<SHORT>(Cst_AutoTrayId(config_));
  s.nMediaType = 2;
  s.nCopies = 2;
  s.bCollate = 0;
  s.bOHP = 1;
  // The answer is queued before the pass runs, because the box is answered from the queue and not
  // by a user.
  Plat_PushMessageBoxAnswer(IDNO);
  EXPECT_EQ(DoConstraints(0, page_, nullptr, 1011, -1, 0), CST_RESULT_DECLINED);
  // After No the interleave is still on, so the second run starts from the same settings.
  EXPECT_EQ(s.bOHP, 1);
  Plat_PushMessageBoxAnswer(IDYES);
  EXPECT_EQ(DoConstraints(0, page_, nullptr, 1011, -1, 0), CST_RESULT_DONE);
  EXPECT_EQ(s.bOHP, 0);
  // One box for each run: neither pass asked twice.
  ASSERT_EQ(Plat_GetMessageBoxCount(), 2);
  PLAT_MESSAGEBOX box{};
  // Boxes are counted from 0, so this is the one that was answered with Yes.
  Plat_GetMessageBox(1, &box);
  EXPECT_EQ(std::u16string(box.caption), u"Settings");
  EXPECT_EQ(Slots(box.text), std::vector<int>{132});
  // A full refresh asks nothing and changes nothing.
  s.bOHP = 1;
  // Control 0 means that nothing was chosen by the user. The interleave and the copies still clash
  // here, yet the pass must leave them alone.
  EXPECT_EQ(DoConstraints(0, page_, nullptr, 0, -1, 0), CST_RESULT_DONE);
  EXPECT_EQ(Plat_GetMessageBoxCount(), 2);
  EXPECT_EQ(s.bOHP, 1);
}

}  // namespace
