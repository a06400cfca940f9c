// The drop lists of the document pages open on the stored choice: each
// page of the shipped model, opened on the model's defaults with the list
// texts loaded as the library's start-up loads them, shows the row of its
// stored setting. The finishing lists that a check box switches on offer
// no "off" row, so ticking the box leaves a real position or mode chosen.
// Pictures are kept when QUARTEN_KEEP_PICTURES names a folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/option_catalogue.h"
#include "common/option_lists.h"
#include "tests/uiproc/pages/fixtures/model_page_fixture.h"
#include "uiproc/pages/page_procs.h"
#include "uiproc/stores/paper/paper_profile_store.h"

namespace pages_test {
namespace stored_choice_test {

constexpr int kBasics = 200, kFinish = 202, kCover = 203, kQuality = 205;

class StoredChoiceTest : public ModelPageTest {
 protected:
  void SetUp() override {
    ModelPageTest::SetUp();
    // The library holds the image library the list pictures come from.
    ui_ = LoadLibraryW(quarten_test::DriverPath("QUARTENU.DLL").c_str());
    ASSERT_NE(ui_, nullptr);
    ASSERT_NO_FATAL_FAILURE(LoadShippedDefaults([](Kpd_File* file) {
      for (const char* name : {"FrontCover", "BackCover", "ImageCompression", "PaperProFileNoSet",
                               "FCover_PaperProfile", "BCover_PaperProfile"}) {
        const Cfg_BuiltinList* list = Cfg_FindBuiltinList(name);
        ASSERT_NE(list, nullptr) << name;
        Kpd_RelabelOptionRows(file, name, list->Rows, list->RowSize);
      }
    }));
  }
  void TearDown() override {
    ModelPageTest::TearDown();
    Cfg_ResetBuiltinLists();
    if (ui_) FreeLibrary(ui_);
  }

  static DLGPROC ProcOf(int templateId) {
    switch (templateId) {
      case kBasics:
        return Prc_DocPaper1Proc;
      case kFinish:
        return Prc_DocFinishingProc_T2;
      case kCover:
        return Prc_DocCoverPageProc_T3;
      default:
        return Prc_DocQualityMonoProc;
    }
  }
  HWND Open(int templateId) { return OpenInFront(templateId, ProcOf(templateId)); }
  void Close() {
    DestroyWindow(sheet);
    sheet = nullptr;
  }

  std::u16string ItemText(int listId, int index) const {
    WCHAR text[256] = {};
    SendDlgItemMessageW(page, listId, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
  }
  const Cfg_OptionRow* Row(int listId, int index) const {
    const LRESULT data = SendDlgItemMessageW(page, listId, CB_GETITEMDATA, index, 0);
    return data == CB_ERR ? nullptr : reinterpret_cast<const Cfg_OptionRow*>(data);
  }
  std::vector<std::u16string> Items(int listId) const {
    std::vector<std::u16string> items;
    for (int i = 0; i < Count(listId); ++i) items.push_back(ItemText(listId, i));
    return items;
  }

  HMODULE ui_ = nullptr;
};

// The option lists: the selected row is the one whose value the settings
// hold (modes compared as the byte they are stored in).
TEST_F(StoredChoiceTest, option_lists_open_on_the_stored_row) {
  struct Case {
    const char* name;
    int templateId;
    int listId;
    int32_t (*stored)(const OEMDEV&);
  };
  const Case cases[] = {
      {"front cover mode", kCover, 1305, [](const OEMDEV& s) { return +s.nFrontCoverMode; }},
      {"back cover mode", kCover, 1314, [](const OEMDEV& s) { return +s.nBackCoverMode; }},
      {"slip sheets", kCover, 1320, [](const OEMDEV& s) { return +s.nOHPMode; }},
      {"image compression", kQuality, 1300, [](const OEMDEV& s) { return +s.nCompressMode; }},
      {"staple position", kFinish, 1047, [](const OEMDEV& s) { return +s.nStapleMode; }},
      {"hole punch", kFinish, 1050, [](const OEMDEV& s) { return +s.nPunchNum; }},
      {"folding", kFinish, 1053, [](const OEMDEV& s) { return +s.nFoldingMode; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Open(c.templateId), nullptr);
    ASSERT_GT(Count(c.listId), 0);
    const int chosen = Selection(c.listId);
    ASSERT_GE(chosen, 0) << "nothing selected for the stored " << c.stored(Settings());
    ASSERT_NE(Row(c.listId, chosen), nullptr);
    EXPECT_EQ(static_cast<BYTE>(Row(c.listId, chosen)->Value),
              static_cast<BYTE>(c.stored(Settings())));
    EXPECT_FALSE(ItemText(c.listId, chosen).empty());
    Close();
  }
}

// The paper profile lists start with their "no profile" row, which a
// document without a profile shows by its name.
TEST_F(StoredChoiceTest, paper_profile_lists_show_the_no_profile_row_by_name) {
  struct Case {
    const char* name;
    int templateId;
    int listId;
  };
  const Case cases[] = {
      {"basics", kBasics, 3339},
      {"front cover", kCover, 3307},
      {"back cover", kCover, 3310},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Open(c.templateId), nullptr);
    ASSERT_GT(Count(c.listId), 0);
    EXPECT_EQ(Selection(c.listId), 0);
    EXPECT_EQ(ItemText(c.listId, 0), u"Not set");
    Close();
  }
}

// Ticking a finishing box keeps the list's real choice; unticking stores
// the finishing off, the position kept for the next time.
TEST_F(StoredChoiceTest, ticking_a_finishing_box_leaves_a_real_choice) {
  struct Case {
    const char* name;
    int templateId;
    int box, listId;
    BYTE OEMDEV::*on;
    BYTE OEMDEV::*mode;
  };
  const Case cases[] = {
      {"staple", kFinish, 1026, 1047, &OEMDEV::bStaple, &OEMDEV::nStapleMode},
      {"hole punch", kFinish, 1029, 1050, &OEMDEV::bPunch, &OEMDEV::nPunchNum},
      {"folding", kFinish, 1037, 1053, &OEMDEV::bFolding, &OEMDEV::nFoldingMode},
      {"slip sheets", kCover, 1214, 1320, &OEMDEV::bOHP, &OEMDEV::nOHPMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Settings().*c.on, 0);
    ASSERT_NE(Open(c.templateId), nullptr);
    for (const std::u16string& item : Items(c.listId)) EXPECT_NE(item, u"Off");
    ASSERT_TRUE(Plat_UserClick(Control(c.box)));
    EXPECT_EQ(Settings().*c.on, 1);
    EXPECT_TRUE(Enabled(page, c.listId));
    const int chosen = Selection(c.listId);
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(Row(c.listId, chosen)->Value, Settings().*c.mode);
    EXPECT_NE(ItemText(c.listId, chosen), u"Off");
    EXPECT_TRUE(Picture(page, std::string("ticked-") + c.name));
    const BYTE mode = Settings().*c.mode;
    ASSERT_TRUE(Plat_UserClick(Control(c.box)));
    EXPECT_EQ(Settings().*c.on, 0);
    EXPECT_EQ(Settings().*c.mode, mode);
    Close();
  }
}

// Ticking a cover enables its lists on what the settings hold: the cover
// type on its stored row, the paper profile on its "no profile" row.
TEST_F(StoredChoiceTest, ticking_a_cover_enables_its_lists_on_their_stored_rows) {
  struct Case {
    const char* name;
    int box, modeList, profileList;
    BYTE OEMDEV::*on;
    BYTE OEMDEV::*mode;
  };
  const Case cases[] = {
      {"front cover", 1148, 1305, 3307, &OEMDEV::bFrontCover, &OEMDEV::nFrontCoverMode},
      {"back cover", 1150, 1314, 3310, &OEMDEV::bBackCover, &OEMDEV::nBackCoverMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Settings().*c.on, 0);
    ASSERT_NE(Open(kCover), nullptr);
    EXPECT_FALSE(Enabled(page, c.modeList));
    ASSERT_TRUE(Plat_UserClick(Control(c.box)));
    EXPECT_EQ(Settings().*c.on, 1);
    EXPECT_TRUE(Enabled(page, c.modeList));
    const int chosen = Selection(c.modeList);
    ASSERT_GE(chosen, 0) << "no cover type for the stored " << +(Settings().*c.mode);
    EXPECT_EQ(static_cast<BYTE>(Row(c.modeList, chosen)->Value), Settings().*c.mode);
    EXPECT_FALSE(ItemText(c.modeList, chosen).empty());
    EXPECT_TRUE(Enabled(page, c.profileList));
    EXPECT_EQ(Selection(c.profileList), 0);
    EXPECT_EQ(ItemText(c.profileList, 0), u"Not set");
    EXPECT_TRUE(Picture(page, std::string("ticked-") + c.name));
    ASSERT_TRUE(Plat_UserClick(Control(c.box)));
    Close();
  }
}

// A position stored before the lists lost their "off" row is not among
// their rows: the list shows its first row, which leaving the page stores,
// and the page can be left.
TEST_F(StoredChoiceTest, a_finishing_value_no_row_has_shows_the_first_row_and_leaves) {
  Settings().bStaple = 1;
  Settings().nStapleMode = 0;
  Settings().nPunchNum = 0;
  Settings().nFoldingMode = 0;
  ASSERT_NE(Open(kFinish), nullptr);
  for (int id : {1047, 1050, 1053}) EXPECT_EQ(Selection(id), 0) << id;
  ASSERT_TRUE(Leave());
  EXPECT_EQ(Settings().nStapleMode, Row(1047, 0)->Value);
  EXPECT_EQ(Settings().nPunchNum, Row(1050, 0)->Value);
  EXPECT_EQ(Settings().nFoldingMode, Row(1053, 0)->Value);
}

}  // namespace stored_choice_test
}  // namespace pages_test
