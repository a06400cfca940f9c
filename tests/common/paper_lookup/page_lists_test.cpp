// The paper and output-paper lists a property page builds when it opens and
// frees when it closes, driven through real dialog messages.
#include <cstring>
#include <vector>

#include "common/custom_paper.h"
#include "common/page_context.h"
#include "common/paper_lookup.h"
#include "platform/spool_control.h"
#include "platform/win_user.h"
#include "tests/common/paper_lookup/paper_fixture.h"
#include "tools/sheet_session/sheet_session.h"
#include "uiproc/constraints/constraint_items.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/pages/page_paper_lists.h"

namespace {

using paper_test::ConfigBuilder;
using paper_test::CustomEntry;
using paper_test::DeviceRow;

// Every page procedure runs the paper-list hook first.
INT_PTR CALLBACK PageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The hook's own result is not used. It builds the lists when the dialog opens and frees them
  // when it is destroyed, so it has to see each message.
  Cfg_PaperListsDlgHook(dialog, message, wParam, lParam);
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

// An empty page template: no items, no menu, class or title.
struct PageTemplate {
  // Windows needs a dialog template aligned to four bytes. The zero words behind the copied header
  // are read as no menu, the default class and an empty title, so the array must be larger than
  // the header.
  alignas(4) WORD words[32] = {};
  PageTemplate() {
    DLGTEMPLATE head{WS_POPUP, 0, 0, 0, 0, 200, 100};
    std::memcpy(words, &head, sizeof(head));
  }
  LPCDLGTEMPLATEW get() const { return reinterpret_cast<LPCDLGTEMPLATEW>(words); }
};

class PageListsTest : public paper_test::PaperPrinterTest {
 protected:
  void SetUp() override {
    // The base class comes first because the sheet below takes its printer handle.
    PaperPrinterTest::SetUp();
    paper_test::UseSmallModel(config_);
    config_.OutPapers({{"OutSRA4", 30, u"SRA4", 0, 0}, {"OutSRA3", 31, u"SRA3", 0, 0}});
    sheet_.options().nUseServerForms = 1;
    sheet_->hPrinter = printer();
    // The library reads its own configuration record: this one, lent.
    Ui_SetLoadedConfig(config_.get(), nullptr);
    // The constraint code starts out on the model's own rows. Closing a page has to bring it back
    // to exactly these two pointers.
    Cst_SetPaperItemLists(config_->PaperSize, config_->OutPaperSize);
  }
  void TearDown() override {
    // Several tests end with the page still open. Destroying it here runs the closing path while
    // the configuration, whose rows the item lists return to, still exists.
    if (page_) DestroyWindow(page_);
    Ui_FreeLoadedConfig();
    config_.Disown();
    // Drops the pointers into config_, which would otherwise outlast the fixture.
    Cst_SetPaperItemLists(nullptr, nullptr);
    PaperPrinterTest::TearDown();
  }
  void OpenPage() {
    // The context travels as the lParam of WM_INITDIALOG, which is where the hook receives it.
    page_ = CreateDialogIndirectParamW(nullptr, template_.get(), nullptr, PageProc,
                                       reinterpret_cast<LPARAM>(&context_));
    ASSERT_NE(page_, nullptr);
  }
  void ClosePage() {
    ASSERT_TRUE(DestroyWindow(page_));
    // Cleared so that TearDown does not destroy the same window again.
    page_ = nullptr;
  }
  std::vector<int> Ids(const Cfg_PaperListRow* rows, int count) {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) ids.push_back(rows[i].nPaperId);
    return ids;
  }

  ConfigBuilder config_;
  quarten_test::SheetSession sheet_;
  // Both references are bound to parts of sheet_, so sheet_ must stay declared before them:
  // members are initialised in the order of declaration.
  Ui_PageState& state_ = sheet_.state();
  Ui_PageContext& context_ = *sheet_.context();
  PageTemplate template_;
  HWND page_ = nullptr;
};

TEST_F(PageListsTest, OpeningListsModelCustomAndFittingFormsAndClosingRestoresTheItems) {
  Cfg_CustomPaperData data{};
  data.nUserCount = 1;
  data.Entries[0] = CustomEntry(u"Mine", 512, 100049, 148000, 0x0203);
  WriteCustomData(data);
  const int builtIn = static_cast<int>(BuiltInForms());
  AddForm(u"Same width form", 100049, 104000);  // plain range
  AddForm(u"Long form", 300000, 1000000);       // fits no range of this model
  // A form's id is the base plus its position in the spooler's list, counted from 1. The built-in
  // forms come first, so the first added form is number builtIn + 1.
  const int formId = CFG_PAPER_ID_FORM_BASE + builtIn + 1;

  OpenPage();
  ASSERT_TRUE(state_.bPaperListsBuilt);
  const Cfg_PaperListRow* papers = Cfg_GetPaperSizeList(&context_);
  ASSERT_NE(papers, nullptr);
  ASSERT_EQ(Cfg_GetPaperSizeListCount(&context_), 5);
  // Model papers come first, then custom papers, then forms. The long form is left out because it
  // fits no range.
  EXPECT_EQ(Ids(papers, 5), (std::vector<int>{30, 31, 256, 512, formId}));
  EXPECT_EQ(papers[5].Head.Keyword[0], 0);  // the list ends behind its rows
  EXPECT_EQ(papers[0].Head.RowSize, 164u);
  EXPECT_STREQ(papers[0].Head.Keyword, "SRA4");
  EXPECT_EQ(std::u16string(papers[0].szName), u"SRA4 (225 x 320 mm)");
  EXPECT_EQ(papers[0].nWidth, 2250);
  EXPECT_EQ(papers[0].nMargins[3], 42);

  const Cfg_PaperListRow& mine = papers[3];
  EXPECT_STREQ(mine.Head.Keyword, "CustomPaper");
  // Custom rows share one keyword, so the value has to carry the id that tells them apart.
  EXPECT_EQ(mine.Head.Value, 512);
  EXPECT_EQ(mine.nWidth, 1000);  // truncated
  EXPECT_EQ(mine.nWidthMicro, 100049);
  EXPECT_EQ(mine.nLength, 1480);
  EXPECT_EQ(
      (std::vector<int>{mine.nMargins[0], mine.nMargins[1], mine.nMargins[2], mine.nMargins[3]}),
      (std::vector<int>{10, 20, 30, 40}));
  EXPECT_EQ(mine.wValue, 0x0203);

  const Cfg_PaperListRow& form = papers[4];
  EXPECT_STREQ(form.Head.Keyword, "OutServerPaper");
  // The form and the custom paper have the same width of 100049, or 1000.49 tenths. The custom row
  // cuts it to 1000 while the form row gives 1001.
  EXPECT_EQ(form.nWidth, 1001);  // rounded up
  EXPECT_EQ(form.nMargins[0], 5);
  EXPECT_EQ(form.bFitsPlain, 1);

  const Cfg_PaperListRow* out = Cfg_GetOutPaperSizeList(&context_);
  ASSERT_EQ(Cfg_GetOutPaperSizeListCount(&context_), 4);
  // The user size 256 is missing here because the model has no output row for it. The custom paper
  // and the form are listed under the same ids as in the paper list.
  EXPECT_EQ(Ids(out, 4), (std::vector<int>{30, 31, 512, formId}));
  EXPECT_STREQ(out[2].Head.Keyword, "OutCustomPaper");
  EXPECT_EQ(out[2].Head.Value, 512);
  EXPECT_EQ(std::u16string(out[3].szName), u"Same width form");

  // While the page is open the constraint code uses the page's lists themselves, not copies. They
  // must be taken out of use before closing frees them.
  EXPECT_EQ(Cst_GetPaperSizeItemList(), papers);
  EXPECT_EQ(Cst_GetOutPaperSizeItemList(), out);

  ClosePage();
  EXPECT_FALSE(state_.bPaperListsBuilt);
  EXPECT_EQ(state_.pPaperList, nullptr);
  EXPECT_EQ(state_.nOutPaperListCount, 0);
  EXPECT_EQ(Cst_GetPaperSizeItemList(), config_->PaperSize);
  EXPECT_EQ(Cst_GetOutPaperSizeItemList(), config_->OutPaperSize);
}

TEST_F(PageListsTest, FormsOnlyWhenTheSessionIsNotReadyAndServerFormsAreAllowed) {
  AddForm(u"Square", 105000, 105000);
  sheet_->HostNotify = 1;
  OpenPage();
  EXPECT_EQ(Cfg_GetPaperSizeListCount(&context_), 3);
  ClosePage();
  // Put back to 0 so that the next opening tests the server-form option alone. In both cases just
  // the three model papers remain.
  sheet_->HostNotify = 0;
  sheet_.options().nUseServerForms = 0;
  OpenPage();
  EXPECT_EQ(Cfg_GetPaperSizeListCount(&context_), 3);
  ClosePage();
  // No sheet record behind the context: nothing is built and the accessors
  // answer nothing.
  context_.lParam = 0;
  OpenPage();
  EXPECT_EQ(Cfg_GetPaperSizeList(&context_), nullptr);
  EXPECT_EQ(Cfg_GetPaperSizeListCount(&context_), 0);
}

TEST_F(PageListsTest, DevicePaperModelWritesTheRegisterIntoCustomPaperDataWhenAPageOpens) {
  config_->SetCustomPaper_Device = 1;
  // Mode 1 lets the register be merged into the record; in mode 2 the merge leaves the record as
  // it is.
  config_->DeviceCustomPaperDlgOpen = 1;
  Cfg_CustomPaperData data{};
  data.nUserCount = 1;
  data.Entries[0] = CustomEntry(u"Mine", 512, 105000, 105000);
  WriteCustomData(data);
  WriteDevicePapers(
      {DeviceRow("Device A", 521, 1200, 1800), DeviceRow("Device B", 522, 1300, 1900)});

  OpenPage();
  // Reads the value stored at the printer, not the page's copy, which shows that opening the page
  // was enough to write it.
  Cfg_CustomPaperData stored = ReadBack();
  EXPECT_EQ(stored.nUserCount, 1);
  ASSERT_EQ(stored.nDeviceCount, 2);
  EXPECT_EQ(std::u16string(stored.Entries[0].szName), u"Mine");
  EXPECT_EQ(std::u16string(stored.Entries[2].szName), u"Device B");
  // One user paper puts the second register row at entry 2, with 1300 tenths stored as 130000
  // thousandths.
  EXPECT_EQ(stored.Entries[2].nWidth, 130000);
  EXPECT_EQ(stored.Entries[2].wPaperId, 522);

  // The register's papers are listed once, from the register.
  EXPECT_EQ(Ids(Cfg_GetPaperSizeList(&context_), Cfg_GetPaperSizeListCount(&context_)),
            (std::vector<int>{30, 31, 256, 512, 521, 522}));
  // Row 4 follows the three model papers and the user's one. Its width is back in tenths, 1200 as
  // in the register.
  EXPECT_EQ(Cfg_GetPaperSizeList(&context_)[4].nWidth, 1200);
  EXPECT_EQ(Ids(Cfg_GetOutPaperSizeList(&context_), Cfg_GetOutPaperSizeListCount(&context_)),
            (std::vector<int>{30, 31, 512, 521, 522}));
  EXPECT_STREQ(Cfg_GetOutPaperSizeList(&context_)[3].Head.Keyword, "OutCustomPaper");
}

TEST_F(PageListsTest, ACopyThatWasNeverReadIsNotWrittenOverTheUsersPapers) {
  config_->SetCustomPaper_Device = 1;
  config_->DeviceCustomPaperDlgOpen = 1;
  sheet_->LayoutWord = 1;  // another core's session: the page works without custom papers
  Cfg_CustomPaperData data{};
  data.nUserCount = 3;
  for (int i = 0; i < 3; ++i) data.Entries[i] = CustomEntry(u"User", 512 + i, 105000, 105000);
  WriteCustomData(data);
  WriteDevicePapers({DeviceRow("Device A", 521, 1200, 1800)});

  OpenPage();
  // The page's own copy is empty in this session. Writing it back with the register's paper added
  // would have replaced the three user papers with none.
  EXPECT_EQ(ReadBack().nUserCount, 3);
  EXPECT_EQ(ReadBack().nDeviceCount, 0);
  EXPECT_EQ(Cfg_GetPaperSizeListCount(&context_), 3);
}

// Forty fitting forms appear while the page asks for the form list.
struct PageFormsAdder {
  HANDLE printer;
  int calls = 0;
};

void AddPageFormsOnSecondCall(void* context) {
  auto* adder = static_cast<PageFormsAdder*>(context);
  // Spooler lists are usually fetched with one call for the size and a second for the data. Adding
  // the forms at the second call makes the measured buffer too small. Later calls add nothing, so
  // a repeated attempt can finish.
  if (++adder->calls != 2) return;
  for (int i = 0; i < 40; ++i) {
    std::u16string name = u"Late form ";
    // Two digits keep the forty names distinct, from 00 to 39.
    name += static_cast<char16_t>(u'0' + i / 10);
    name += static_cast<char16_t>(u'0' + i % 10);
    FORM_INFO_1W form{FORM_USER, name.data(), SIZEL{104000, 104000}, RECTL{0, 0, 104000, 104000}};
    AddFormW(adder->printer, 1, reinterpret_cast<LPBYTE>(&form));
  }
}

TEST_F(PageListsTest, FormsAddedWhileThePageReadsTheListAreListedWithoutOverrun) {
  PageFormsAdder adder{printer()};
  Plat_SetEnumFormsHook(AddPageFormsOnSecondCall, &adder);
  OpenPage();
  // The hook holds a pointer to the local adder, so it must be removed before this test returns.
  Plat_SetEnumFormsHook(nullptr, nullptr);
  const Cfg_PaperListRow* papers = Cfg_GetPaperSizeList(&context_);
  ASSERT_EQ(Cfg_GetPaperSizeListCount(&context_), 3 + 40);
  // Three model papers and forty forms fill rows 0 to 42, so the last form is in row 42. The end
  // mark needs one more row, which the list must have room for even after growing.
  EXPECT_EQ(std::u16string(papers[42].szName), u"Late form 39");
  EXPECT_EQ(papers[43].Head.Keyword[0], 0);
  EXPECT_EQ(Cfg_GetOutPaperSizeListCount(&context_), 2 + 40);
}

}  // namespace
