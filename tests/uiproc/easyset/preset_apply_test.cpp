// Applying a preset to a sheet (a sheet record and its page state, no
// window): which lists the restore flags bring, how a watermark order from
// elsewhere is rebuilt against the sheet's lists, what an overlay without
// forms becomes, and the state the Default entry leaves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/devmode_reset.h"
#include "common/oemdev.h"
#include "common/watermark_order.h"
#include "platform/win_base.h"
#include "tests/uiproc/easyset/preset_fixture.h"
#include "tools/sheet_session/sheet_session.h"
#include "uiproc/easyset/easyset_bar.h"
#include "uiproc/stores/easyset/preset_apply.h"

namespace preset_apply_test {

using preset_test::PresetTest;

Tab_WatermarkRecord Mark(const char* key, const char16_t* title) {
  Tab_WatermarkRecord mark = {};
  std::strncpy(mark.szKey, key, sizeof mark.szKey - 1);
  std::char_traits<char16_t>::copy(mark.szWmkTitle, title,
                                   std::char_traits<char16_t>::length(title));
  std::char_traits<char16_t>::copy(mark.szFontName, u"Arial", 5);
  mark.wSize = 36;
  return mark;
}
Tab_WatermarkOrder Order(const char* key, BOOL shared, const char16_t* name) {
  Tab_WatermarkOrder row = {};
  std::strncpy(row.szKey, key, sizeof row.szKey - 1);
  row.bPublic = shared;
  std::char_traits<char16_t>::copy(row.szName, name, std::char_traits<char16_t>::length(name));
  return row;
}
// A block the page state owns (LocalAlloc, one spare zero record).
template <typename T>
T* Owned(const std::vector<T>& rows) {
  auto* block = static_cast<T*>(LocalAlloc(LPTR, (rows.size() + 1) * sizeof(T)));
  if (!rows.empty()) std::memcpy(block, rows.data(), rows.size() * sizeof(T));
  return block;
}
std::string Keys(const Tab_WatermarkOrder* order, DWORD count) {
  std::string keys;
  for (DWORD i = 0; i < count; ++i)
    keys += std::string(order[i].bPublic ? "s:" : "p:") + order[i].szKey + " ";
  return keys;
}

class PresetApplyTest : public PresetTest {
 protected:
  void SetUp() override {
    PresetTest::SetUp();
    session_ = std::make_unique<quarten_test::SheetSession>(printer_);
    Settings() = DMode_DefaultOemDev;
  }
  void TearDown() override {
    Ui_PageState& state = session_->state();
    LocalFree(state.pSharedWatermarks);
    LocalFree(state.pUserWatermarks);
    LocalFree(state.pWatermarkOrder);
    state.pSharedWatermarks = state.pUserWatermarks = nullptr;
    state.pWatermarkOrder = nullptr;
    session_.reset();
    PresetTest::TearDown();
  }
  OEMDEV& Settings() { return session_->settings(); }
  Ui_PageState& State() { return session_->state(); }
  void SetLists(const std::vector<Tab_WatermarkRecord>& shared,
                const std::vector<Tab_WatermarkRecord>& user,
                const std::vector<Tab_WatermarkOrder>& order) {
    Ui_PageState& s = State();
    LocalFree(s.pSharedWatermarks);
    LocalFree(s.pUserWatermarks);
    LocalFree(s.pWatermarkOrder);
    s.pSharedWatermarks = Owned(shared);
    s.nSharedWatermarks = static_cast<DWORD>(shared.size());
    s.pUserWatermarks = Owned(user);
    s.nUserWatermarks = static_cast<DWORD>(user.size());
    s.pWatermarkOrder = Owned(order);
    s.nWatermarkOrder = static_cast<DWORD>(order.size());
  }
  // A preset built from the settings and the sheet's lists as they are now.
  EasySet_Preset* Build(const char16_t* name, std::vector<BYTE> flags) {
    flags.resize(8);
    return EasySet_BuildPresetRecord(name, nullptr, flags.data(), 0, 0, 0, printer_,
                                     printerName_.c_str(), &Settings(), session_->context());
  }
  std::unique_ptr<quarten_test::SheetSession> session_;
};

TEST_F(PresetApplyTest, watermark_lists_come_only_with_their_flag_and_positions_are_clamped) {
  SetLists({Mark("s1", u"Shared")},
           {Mark("a", u"A"), Mark("b", u"B"), Mark("c", u"C"), Mark("d", u"D")},
           {Order("s1", 1, u"Shared"), Order("a", 0, u"A"), Order("b", 0, u"B"),
            Order("c", 0, u"C"), Order("d", 0, u"D")});
  Settings().wWmkListPos = 4;
  EasySet_Preset* without = Build(u"Without", {});
  EasySet_Preset* with = Build(u"With", {0, 0, 0, 0, 0, 1});
  ASSERT_NE(without, nullptr);
  ASSERT_NE(with, nullptr);

  // The sheet now holds fewer watermarks: flag 5 clear keeps them, and the
  // position the preset brings is held to them.
  SetLists({Mark("s1", u"Shared")}, {Mark("a", u"A")},
           {Order("s1", 1, u"Shared"), Order("a", 0, u"A")});
  ASSERT_TRUE(EasySet_ApplyPreset(without, session_->context()));
  EXPECT_EQ(State().nUserWatermarks, 1u);
  EXPECT_EQ(Keys(State().pWatermarkOrder, State().nWatermarkOrder), "s:s1 p:a ");
  EXPECT_EQ(preset_test::V(Settings().wWmkListPos), 0);

  // With flag 5 the private list and its order come back.
  ASSERT_TRUE(EasySet_ApplyPreset(with, session_->context()));
  EXPECT_EQ(State().nUserWatermarks, 4u);
  EXPECT_EQ(Keys(State().pWatermarkOrder, State().nWatermarkOrder), "s:s1 p:a p:b p:c p:d ");
  EXPECT_EQ(preset_test::V(Settings().wWmkListPos), 4);
  EasySet_FreePreset(without);
  EasySet_FreePreset(with);
}

TEST_F(PresetApplyTest, an_order_from_elsewhere_keeps_what_matches_and_appends_the_rest) {
  // Made elsewhere: its order names a watermark this sheet's shared list
  // lacks ("gone") before its own ones, backwards.
  SetLists({Mark("gone", u"Gone")}, {Mark("a", u"A"), Mark("b", u"B")},
           {Order("b", 0, u"B"), Order("gone", 1, u"Gone"), Order("a", 0, u"A")});
  EasySet_Preset* foreign = Build(u"Foreign", {0, 0, 0, 0, 0, 1});
  ASSERT_NE(foreign, nullptr);
  SetLists({Mark("s1", u"Here"), Mark("s2", u"There")}, {}, {});
  ASSERT_TRUE(EasySet_ApplyPreset(foreign, session_->context()));
  EXPECT_EQ(Keys(State().pWatermarkOrder, State().nWatermarkOrder), "p:b p:a s:s1 s:s2 ");
  EasySet_FreePreset(foreign);
}

TEST_F(PresetApplyTest, the_state_follows_the_entry_and_an_overlay_without_forms_goes_off) {
  Settings().bOverlay = 1;
  Settings().nFormListPos = 3;
  Settings().nOverlay_Switch_op = 2;
  EasySet_Preset* entry = Build(u"Overlay", {});
  ASSERT_NE(entry, nullptr);
  entry->Scope = EASYSET_SCOPE_SHARED;
  // No form registered in this sheet.
  ASSERT_TRUE(EasySet_ApplyPreset(entry, session_->context()));
  EXPECT_EQ(Settings().bOverlay, 0);
  EXPECT_EQ(preset_test::V(Settings().nFormListPos), -1);
  EXPECT_EQ(Settings().nOverlay_Switch_op, 0);
  EXPECT_EQ(Settings().nEasySetState, EASYSET_STATE_SHARED);
  EXPECT_EQ(std::u16string(Settings().szEasySetName), u"Overlay");

  // The Default entry: state 0, no name, the default output method.
  entry->Builtin = 1;
  Settings().nOutputMethod = 5;
  ASSERT_TRUE(EasySet_ApplyPreset(entry, session_->context()));
  EXPECT_EQ(Settings().nEasySetState, EASYSET_STATE_DEFAULT);
  EXPECT_EQ(std::u16string(Settings().szEasySetName), u"");
  EXPECT_EQ(Settings().nOutputMethod, DMode_DefaultOemDev.nOutputMethod);

  // A preset without a text changes nothing.
  const OEMDEV before = Settings();
  entry->Header.TextSize = 0;
  EXPECT_FALSE(EasySet_ApplyPreset(entry, session_->context()));
  EXPECT_EQ(std::memcmp(&before, &Settings(), sizeof before), 0);
  EasySet_FreePreset(entry);
}

}  // namespace preset_apply_test
