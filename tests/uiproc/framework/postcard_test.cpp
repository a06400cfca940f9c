// The postcard feeder: whether the unit is there (asked of a model-specific
// library that answers as each case tells it), and the paper check with
// its messages.
#include <cstring>
#include <string>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "tests/support/test_printer.h"
#include "tests/uiproc/framework/framework_fixture.h"
#include "uiproc/devcomm/postcard_status.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/page_paper_rows.h"
#include "uiproc/framework/settings_normalizers.h"
#include "uiproc/framework/small_kit.h"

namespace framework_test {
namespace {

// Drives the paper check and the two unit readers by writing into the sheet's page state and the
// settings, then reading back the message, the ok flag and the full-bleed switch. The page state
// points at two paper lists owned by the fixture, so the sizes compared are those given in SetUp.
// Device loads an answering library, binds it and sets its answers; the unit readers go through
// that binding, and TearDown undoes it. Outputs are seeded with odd values such as 7 and 999, so a
// field the code leaves unwritten shows up.
struct ListPaper {
  int id;
  int width, length;
};

class PostcardTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    papers_ = List({{600, 1100, 1500}, {601, 1200, 1700}, {602, 1000, 1480}, {9, 2100, 2970}});
    outPapers_ = List({{700, 1050, 1490}, {701, 1100, 1600}, {702, 1000, 1480}});
    Ui_PageState& s = sheet_.state();
    // The state keeps bare pointers into the vectors' storage, so neither vector may grow or be
    // reassigned while a test runs.
    s.pPaperList = papers_.data();
    // The blank end row is left out of the count: four papers make a vector of five rows and a
    // count of 4.
    s.nPaperListCount = static_cast<int>(papers_.size()) - 1;
    s.pOutPaperList = outPapers_.data();
    s.nOutPaperListCount = static_cast<int>(outPapers_.size()) - 1;
  }
  void TearDown() override {
    // Unbinding comes before FreeLibrary, so that the binding does not outlive the code it points
    // to. A case that made no call to Device has a null handle here.
    Cfg_UnbindDeviceLib();
    if (device_) FreeLibrary(device_);
    FrameworkTest::TearDown();
  }

  // Makes one row more than there are papers. The last row stays value-initialized and ends the
  // list.
  static std::vector<Cfg_PaperListRow> List(std::initializer_list<ListPaper> papers) {
    std::vector<Cfg_PaperListRow> rows(papers.size() + 1);
    size_t i = 0;
    for (const ListPaper& p : papers) {
      std::string keyword = "P";
      keyword += std::to_string(p.id);
      // The keyword is derived from the id, so paper 600 gets "P600".
      Cfg_SetRowHead(&rows[i].Head, CFG_PAPER_LIST_ROW_SIZE, keyword.c_str(), p.id);
      rows[i].nPaperId = p.id;
      rows[i].nWidth = p.width;
      rows[i].nLength = p.length;
      ++i;
    }
    return rows;
  }

  // Binds the answering library and tells it what to answer.
  void Device(int usb, int request, int feeder) {
    // The library is loaded and bound on the first call of a test; later calls change just its
    // answers. A failed ASSERT leaves Device but not the test that called it.
    if (!device_) {
      device_ = LoadLibraryW(quarten_test::W(QUARTEN_POSTCARD_FIXTURE).c_str());
      ASSERT_NE(device_, nullptr);
      Cfg_BindDeviceLib(device_);
    }
    // The export is found by name and cast by hand, so this signature has to match the library's
    // own.
    auto set =
        reinterpret_cast<void (*)(int, int, int)>(GetProcAddress(device_, "Fixture_SetPostcard"));
    ASSERT_NE(set, nullptr);
    set(usb, request, feeder);
  }
  // Needs an earlier call to Device, which loads the library asked here.
  DWORD LastRequest() {
    auto last = reinterpret_cast<DWORD (*)()>(GetProcAddress(device_, "Fixture_LastRequest"));
    return last ? last() : 0;
  }

  std::vector<Cfg_PaperListRow> papers_;
  std::vector<Cfg_PaperListRow> outPapers_;
  HMODULE device_ = nullptr;
};

TEST_F(PostcardTest, the_paper_check_gives_each_failure_its_message) {
  // A message of 0 marks a case that must pass. Paper 600 is 1100 by 1500 and is accepted as a
  // document, while 601 at 1200 by 1700 is too large. Output 701 is 1100 wide, as wide as document
  // 600, and is refused for its size; 602 and 702 are both 1000 by 1480, so that output is not
  // smaller.
  struct Case {
    const char* name;
    int paper, out;
    const char16_t* profileName;
    int profilePaper;
    // A profile of 100000 by 148000 is 1000 by 1480 in list units, the size of output paper 702,
    // so that case is refused. 103960 by 148970 matches no listed output size and passes.
    LONG profileWidth, profileLength;  // hundredths of the list's unit
    WORD message;
  } cases[] = {
      {"postcard on a smaller postcard", 600, 700, u"", 0, 0, 0, 0},
      {"output paper of the model table", 600, 43, u"", 0, 0, 0, UI_POSTCARD_MSG_TABLE_PAPER},
      {"same-as-document of a model paper", 9, 357, u"", 0, 0, 0, UI_POSTCARD_MSG_TABLE_PAPER},
      {"same-as-document is never smaller", 600, 357, u"", 0, 0, 0, UI_POSTCARD_MSG_NOT_SMALLER},
      {"profile without a name", 600, 359, u"", 256, 105000, 150000, UI_POSTCARD_MSG_PROFILE},
      {"profile of a listed output size", 600, 359, u"Card", 256, 100000, 148000,
       UI_POSTCARD_MSG_PROFILE},
      {"profile of a model paper", 600, 359, u"Card", 9, 105000, 150000, UI_POSTCARD_MSG_PROFILE},
      {"profile of its own size", 600, 359, u"Card", 256, 103960, 148970, 0},
      {"document too large", 601, 700, u"", 0, 0, 0, UI_POSTCARD_MSG_DOCUMENT_SIZE},
      {"document of A4", 9, 700, u"", 0, 0, 0, UI_POSTCARD_MSG_DOCUMENT_SIZE},
      {"output too wide", 600, 701, u"", 0, 0, 0, UI_POSTCARD_MSG_OUTPUT_SIZE},
      {"output as large as the document", 602, 702, u"", 0, 0, 0, UI_POSTCARD_MSG_NOT_SMALLER},
  };
  for (const Case& c : cases) {
    Ui_PageState& s = sheet_.state();
    // With the unit marked as present the check goes on to the papers; without it, it would stop
    // before them.
    s.bPostcardUnit = 1;
    s.bPostcardOk = 7;
    s.nPostcardMessage = 999;
    // Switched on again for each case, because a failing case turns it off.
    oem().bFullBleed_PostCard = 1;
    oem().nPaperSize = static_cast<SHORT>(c.paper);
    oem().nOutPaperSize = static_cast<SHORT>(c.out);
    // The name is copied without its terminator, so clearing the whole field first ends the string
    // and removes the tail of an earlier, longer name.
    std::memset(oem().InTrayPPFValue.szPPFName, 0, sizeof oem().InTrayPPFValue.szPPFName);
    std::memcpy(oem().InTrayPPFValue.szPPFName, c.profileName,
                std::char_traits<char16_t>::length(c.profileName) * 2);
    oem().InTrayPPFValue.nPPFPaper = static_cast<SHORT>(c.profilePaper);
    oem().InTrayPPFValue.szPPFPaperSize.cx = c.profileWidth;
    oem().InTrayPPFValue.szPPFPaperSize.cy = c.profileLength;
    const bool ok = c.message == 0;
    EXPECT_EQ(UiKit_CheckPostcardUnitPaper(context(), &s), ok ? 1 : 0) << c.name;
    EXPECT_EQ(s.nPostcardMessage, c.message) << c.name;
    EXPECT_EQ(s.bPostcardOk, ok ? 1u : 0u) << c.name;
    EXPECT_EQ(oem().bFullBleed_PostCard, ok ? 1 : 0) << c.name;
  }
}

TEST_F(PostcardTest, user_sizes_and_a_missing_unit) {
  Ui_PageState& s = sheet_.state();
  s.bPostcardUnit = 1;
  // Paper 256 takes its size from the user-defined fields, not from the lists.
  oem().nPaperSize = oem().nOutPaperSize = 256;
  oem().sizInUserDefPaperMM = {1100, 1500};
  oem().sizOutUserDefPaperMM = {1050, 1490};
  EXPECT_EQ(UiKit_CheckPostcardUnitPaper(context(), &s), 1);
  // The width stays at 1050, so the length of 1550 against the document's 1500 is what brings the
  // message.
  oem().sizOutUserDefPaperMM = {1050, 1550};
  EXPECT_EQ(UiKit_CheckPostcardUnitPaper(context(), &s), 0);
  EXPECT_EQ(s.nPostcardMessage, UI_POSTCARD_MSG_OUTPUT_SIZE);

  // Without the unit nothing is checked and full bleed goes off.
  s.bPostcardUnit = 0;
  // A planted 5 must survive, which shows that the check leaves the message alone here.
  s.nPostcardMessage = 5;
  oem().bFullBleed_PostCard = 1;
  EXPECT_EQ(UiKit_CheckPostcardUnitPaper(context(), &s), 0);
  EXPECT_EQ(s.nPostcardMessage, 5);
  EXPECT_EQ(oem().bFullBleed_PostCard, 0);
}

TEST_F(PostcardTest, the_unit_is_read_over_usb_and_the_network) {
  struct Case {
    const char* name;
    bool network;
    int usb, request, feeder;
    WORD message;
  } cases[] = {
      {"usb: no status table", false, 0, 0, 0, UI_POSTCARD_MSG_NO_UNIT},
      {"usb: unit enabled", false, 1, 0, 0, 0},
      {"usb: unit disabled", false, 2, 0, 0, UI_POSTCARD_MSG_NO_UNIT},
      {"network: no answer", true, 0, 0, 1, UI_POSTCARD_MSG_NO_ANSWER},
      {"network: answer 0", true, 0, 1, 1, UI_POSTCARD_MSG_NO_UNIT},
      {"network: no feeder", true, 0, 2, 0, UI_POSTCARD_MSG_NO_UNIT},
      {"network: feeder there", true, 0, 2, 1, 0},
  };
  for (const Case& c : cases) {
    // Just two sets of answers pass: 1 over USB, and request answer 2 together with feeder 1 over
    // the network.
    Device(c.usb, c.request, c.feeder);
    Ui_PageState& s = sheet_.state();
    s.bPostcardOk = 7;
    s.bPostcardUnit = 7;
    oem().bFullBleed_PostCard = 1;
    if (c.network)
      Ui_ReadPostcardUnitNetwork(&s, "192.0.2.10", &oem(), "public");
    else
      Ui_ReadPostcardUnitUsb(&s, nullptr, &oem());
    const bool ok = c.message == 0;
    EXPECT_EQ(s.nPostcardMessage, c.message) << c.name;
    EXPECT_EQ(s.bPostcardOk, ok ? 1u : 0u) << c.name;
    EXPECT_EQ(s.bPostcardUnit, ok ? 1u : 0u) << c.name;
    EXPECT_EQ(oem().bFullBleed_PostCard, ok ? 1 : 0) << c.name;
    if (c.network) {
      EXPECT_EQ(LastRequest(), static_cast<DWORD>(UI_POSTCARD_REQUEST)) << c.name;
    }
  }
}

TEST_F(PostcardTest, first_showing_asks_the_printer_at_its_address) {
  HANDLE printer = quarten_test::OpenTestPrinter({.name = u"Office MFP"});
  ASSERT_NE(printer, nullptr);
  sheet_->hPrinter = printer;
  // The USB answer is 0, which would report no unit, so a result of 1 shows that the network was
  // asked.
  Device(0, 2, 1);
  oem().nPaperSize = 600;
  oem().nOutPaperSize = 700;
  oem().bFullBleed_PostCard = 1;
  Ui_PageState& s = sheet_.state();
  s.bUsbConnection = 7;
  EXPECT_EQ(UiKit_AcquirePostcardUnitStatus(context()), 1);
  // The test did not write this address; the call found it through the printer handle.
  EXPECT_STREQ(s.szPrinterAddress, "127.1.2.3");
  EXPECT_EQ(s.bUsbConnection, 0u);
  EXPECT_EQ(s.bPostcardOk, 1u);
  EXPECT_EQ(oem().bFullBleed_PostCard, 1);

  // The feeder is there but the paper does not pass: the check's answer.
  oem().nOutPaperSize = 701;
  EXPECT_EQ(UiKit_AcquirePostcardUnitStatus(context()), 0);
  EXPECT_EQ(s.nPostcardMessage, UI_POSTCARD_MSG_OUTPUT_SIZE);
  // No feeder: the paper is not looked at.
  Device(0, 2, 0);
  // Back to a paper that passed before, so the message can come only from the missing feeder.
  oem().nOutPaperSize = 700;
  EXPECT_EQ(UiKit_AcquirePostcardUnitStatus(context()), 0);
  EXPECT_EQ(s.nPostcardMessage, UI_POSTCARD_MSG_NO_UNIT);
  ClosePrinter(printer);
}

TEST_F(PostcardTest, a_printer_without_an_address_has_no_feeder) {
  // The library would report a feeder, so the refusal below comes from the sheet having no printer
  // handle.
  Device(0, 2, 1);
  oem().bFullBleed_PostCard = 1;
  Ui_PageState& s = sheet_.state();
  s.bPostcardOk = 1;
  EXPECT_EQ(UiKit_AcquirePostcardUnitStatus(context()), 0) << "no printer at all";
  EXPECT_EQ(s.nPostcardMessage, UI_POSTCARD_MSG_NO_ANSWER);
  EXPECT_EQ(s.bPostcardOk, 0u);
  EXPECT_EQ(oem().bFullBleed_PostCard, 0);
  // A null context is accepted and gives 0.
  EXPECT_EQ(UiKit_AcquirePostcardUnitStatus(nullptr), 0);
}

// Device is not called, so no library is bound. The USB reader then reports no unit, while the
// network reader reports no answer.
TEST_F(PostcardTest, without_the_model_library_nothing_is_there) {
  Ui_PageState& s = sheet_.state();
  Ui_ReadPostcardUnitUsb(&s, nullptr, &oem());
  EXPECT_EQ(s.nPostcardMessage, UI_POSTCARD_MSG_NO_UNIT);
  Ui_ReadPostcardUnitNetwork(&s, "192.0.2.10", &oem(), "public");
  EXPECT_EQ(s.nPostcardMessage, UI_POSTCARD_MSG_NO_ANSWER);
  EXPECT_EQ(s.bPostcardOk, 0u);
}

}  // namespace
}  // namespace framework_test
