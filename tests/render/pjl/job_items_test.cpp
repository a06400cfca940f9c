// Header items of the job: which rows of a group the header writes for the
// output method, user authentication with its middle-server answers,
// account track, collation and the driver's language.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/auth_record.h"
#include "render/pjl/job_header.h"
#include "render/pjl/value_functions.h"
#include "tests/render/pjl/pjl_fixture.h"

namespace quarten_test {
namespace {

// Two device options of their own, with every value the header tells apart.
class TestOptions {
 public:
  // Builds both option lists in the form the header reads: rows with a keyword and a value, closed
  // by an empty row. Each value equals the row's position, so the User constants serve as device
  // settings.
  TestOptions() {
    auto fill = [](std::vector<Cfg_TextRow>& rows, std::vector<const char*> keywords) {
      // The additional row stays zeroed and ends the list. Since all rows start as zeros, copying
      // at most CFG_KEYWORD_SIZE - 1 characters also leaves each keyword terminated.
      rows.assign(keywords.size() + 1, Cfg_TextRow{});
      for (size_t i = 0; i < keywords.size(); ++i) {
        std::strncpy(rows[i].Head.Keyword, keywords[i], CFG_KEYWORD_SIZE - 1);
        rows[i].Head.Value = static_cast<int32_t>(i);
      }
    };
    fill(user_, {"DevUserAuthentic_Dis", "DevUserAuthentic_Engin", "DevUserAuthentic_GeneralSV",
                 "DevUserAuthentic_InterSV"});
    fill(account_, {"DevAccountTrack_Dis", "DevAccountTrack_Ena"});
    // The order matters: user authentication is option 0 and account track option 1, and the tests
    // set their values at the same positions of nOptionValue.
    std::strcpy(list_[0].Keyword, "DevUserAuthentication");
    // The list points into the vectors' own storage. The vectors must not grow after this, and a
    // copied object would still point at the rows of the first one.
    list_[0].Values = user_.data();
    std::strcpy(list_[1].Keyword, "DevAccountTrack");
    list_[1].Values = account_.data();
  }
  const Cfg_DeviceOptionRow* list() const { return list_; }
  // Positions in the lists above.
  enum User { kUserOff, kEngine, kGeneral, kInterim };

 private:
  std::vector<Cfg_TextRow> user_, account_;
  // Two options and an empty row that ends the list.
  Cfg_DeviceOptionRow list_[3] = {};
};

// Runs single header items against a state that points at this fixture's own options and values.
// Because the state holds pointers, a test can change block_ and the next Item call sees the new
// value.
class JobItemsTest : public PjlTest {
 protected:
  void SetUp() override {
    PjlTest::SetUp();
    // The base state is taken first and its option pointers are replaced afterwards; in the other
    // order the assignment would overwrite them.
    state_ = HeaderState();
    state_.OptionList = options_.list();
    state_.OptionBlock = &block_;
  }
  // Offers the item a group with the given rows, each of which writes its own name and a line end.
  // The returned text therefore shows which rows were chosen and in what order.
  std::string Item(const std::string& group, const std::vector<std::string>& rows) {
    return WriteItem(group, rows, state_);
  }

  TestOptions options_;
  DMode_DeviceOptionBlock block_ = {};
  Pjl_HeaderState state_ = {};
};

// The row lists offer more than any one method uses, so a row chosen by mistake shows up in the
// output.
const std::vector<std::string> kRetentionRows = {"NormalPrint",    "StoreJob",   "PrintHold",
                                                 "SecurePrint",    "ProofPrint", "SaveBox",
                                                 "SaveBoxAndPrint"};
const std::vector<std::string> kMethodRows = {
    "NormalPrint",     "SecurePrint", "SecurePrintId", "SecPassword",   "SaveBox",
    "SaveBoxAndPrint", "WaitMode",    "ProofAndPrint", "TouchAndPrint", "ProofAndPrint_1stSheet",
    "HoldPrint"};

// Three groups share one output method. Methods 5 and 6 appear only in JobRetention, 7 and 8 only
// in OutputMethod together with the box rows, and 14 writes nothing at all. For method 3 the
// SecurePrintId setting adds the ID row, and HidePasswords takes away the password row,
// independently of each other.
TEST_F(JobItemsTest, output_method_rows) {
  const struct {
    BYTE method;
    int securePrintId;
    int hide;
    const char* retention;
    const char* output;
    const char* box;
  } cases[] = {
      {0, 1, 0, "NormalPrint\n", "NormalPrint\n", ""},
      {3, 1, 0, "SecurePrint\n", "SecurePrint\nSecurePrintId\nSecPassword\n", ""},
      {3, 0, 1, "SecurePrint\n", "SecurePrint\n", ""},
      {3, 1, 1, "SecurePrint\n", "SecurePrint\nSecurePrintId\n", ""},
      {5, 1, 0, "SaveBox\n", "", ""},
      {6, 1, 0, "SaveBoxAndPrint\n", "", ""},
      {7, 1, 0, "", "SaveBox\n", "BoxNum\nBoxFileName\n"},
      {8, 1, 0, "", "SaveBoxAndPrint\n", "BoxNum\nBoxFileName\n"},
      {9, 1, 0, "", "WaitMode\n", ""},
      {11, 1, 0, "", "TouchAndPrint\n", ""},
      {12, 1, 0, "", "ProofAndPrint_1stSheet\n", ""},
      {13, 1, 0, "", "HoldPrint\n", ""},
      {14, 1, 0, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.method));
    settings()->nOutputMethod = c.method;
    config()->SecurePrintId = c.securePrintId;
    state_.HidePasswords = c.hide;
    EXPECT_EQ(Item("JobRetention", kRetentionRows), c.retention);
    EXPECT_EQ(Item("OutputMethod", kMethodRows), c.output);
    EXPECT_EQ(Item("BoxHold", {"BoxNum", "BoxFileName"}), c.box);
  }
}

// Secure print fixed by the administrator: the job is a secure print job
// whatever its settings say.
TEST_F(JobItemsTest, fixed_secure_print_writes_secure_print_rows) {
  config()->FixSecurePrint = 1;
  config()->SecurePrintId = 0;
  Rdr_GetSettings(pdev_)->DevSettings.OptionBlock.nFixSecurePrint = 1;
  // Method 5 by itself would write SaveBox. The whole header is written here, not a single item,
  // because the walk replaces the method before its groups are reached.
  settings()->nOutputMethod = 5;
  // SecurePrint appears twice because both JobRetention and OutputMethod write a row of that name.
  // The ID row is missing since SecurePrintId is 0, and BoxHold adds nothing for method 3.
  EXPECT_EQ(
      Header({NamedRows("JobRetention", kRetentionRows), NamedRows("OutputMethod", kMethodRows),
              NamedRows("BoxHold", {"BoxNum", "BoxFileName"})}),
      "SecurePrint\nSecurePrint\nSecPassword\n");
}

// The cases run in order on one record, and what one sets stays in force for the next. The second
// AccessNumber case relies on this: it sets only MultiDepartmentMng and keeps the account track
// setting of the case before it.
TEST_F(JobItemsTest, small_switches) {
  const struct {
    const char* group;
    std::vector<std::string> rows;
    std::function<void()> setUp;
    const char* written;
  } cases[] = {
      {"ZlDriver", {"ZlDriver"}, [&] { config()->ZLPJLVer = 1; }, ""},
      {"ZlDriver", {"ZlDriver"}, [&] { config()->ZLPJLVer = 2; }, "ZlDriver\n"},
      {"EmailNotify",
       {"EmailNotifyON", "EmailNotifyOFF"},
       [&] { settings()->bEmailNotify = 1; },
       "EmailNotifyON\n"},
      {"EmailNotify",
       {"EmailNotifyON", "EmailNotifyOFF"},
       [&] { settings()->bEmailNotify = 0; },
       "EmailNotifyOFF\n"},
      {"AccessNumber",
       {"AccessNumber"},
       [&] {
         // The access number is written with account track switched on and the management of
         // several departments switched off.
         config()->AccountTrackSetting = 1;
         config()->MultiDepartmentMng = 0;
       },
       "AccessNumber\n"},
      {"AccessNumber", {"AccessNumber"}, [&] { config()->MultiDepartmentMng = 1; }, ""},
      {"AccountTrack",
       {"DepartmentName", "DepartmentPassword"},
       [&] { block_.nOptionValue[1] = 0; },
       ""},
      {"AccountTrack",
       {"DepartmentName", "DepartmentPassword"},
       [&] { block_.nOptionValue[1] = 1; },
       "DepartmentName\nDepartmentPassword\n"},
      {"WithHeaderPage", {"WithHeaderPage"}, [] {}, ""},
  };
  for (const auto& c : cases) {
    c.setUp();
    EXPECT_EQ(Item(c.group, c.rows), c.written) << c.group;
  }
}

// Collation counts as on when either field asks for it, but it takes effect only with more than
// one copy. The last case has both fields set and a single copy, so it is on and not effective.
TEST_F(JobItemsTest, collation_asked_and_effective) {
  DEVMODEW& devmode = Rdr_GetSettings(pdev_)->DevMode.dmPublic;
  const struct {
    SHORT dmCollate;
    BYTE bCollate;
    SHORT dmCopies;
    int on;
    int effective;
  } cases[] = {
      {DMCOLLATE_TRUE, 0, 3, 1, 1}, {0, 1, 3, 1, 1}, {0, 0, 3, 0, 0}, {DMCOLLATE_TRUE, 1, 1, 1, 0}};
  for (const auto& c : cases) {
    devmode.dmCollate = c.dmCollate;
    devmode.dmCopies = c.dmCopies;
    settings()->bCollate = c.bCollate;
    EXPECT_EQ(Pjl_IsCollateOn(pdev_), c.on);
    EXPECT_EQ(Pjl_IsCollateEffective(pdev_), c.effective);
  }
}

// One list of rows serves all the cases below, so rows of the recipient, the public user and the
// interim server are on offer each time and the item has to choose.
const std::vector<std::string> kAuthRows = {
    "UserAuthenticationOFF",   "RecipientUser",        "RecipientUserName",
    "RecipientPassword",       "PublicUser",           "PublicUserPassword",
    "UserAuthSVType_None",     "UserAuthSVType_Numb",  "ServerSetting",
    "Interim_SelectType_Flex", "Interim_ControlCount", "Interim_ScreenID"};

// The item first decides whether authentication is in use: the driver's switch, the device option
// and, for the interim server, its own switch must all allow it. If not, the OFF row is written,
// except for methods 3 and 13, which write nothing. Otherwise the user kind picks recipient or
// public user. The general server adds its rows for a recipient only, and hidden passwords remove
// just the password rows.
TEST_F(JobItemsTest, user_authentication_rows) {
  const struct {
    const char* what;
    int authentication;  // UserAuthentication_M
    DWORD device;        // DevUserAuthentication
    int interimSwitch;
    BYTE userKind;
    int hide;
    BYTE method;
    const char* written;
  } cases[] = {
      {"switch off", 0, TestOptions::kEngine, 0, 1, 0, 0, "UserAuthenticationOFF\n"},
      {"off on the device", 1, TestOptions::kUserOff, 0, 1, 0, 0, "UserAuthenticationOFF\n"},
      {"off, secure print", 1, TestOptions::kUserOff, 0, 1, 0, 3, ""},
      {"off, hold print", 0, TestOptions::kEngine, 0, 1, 0, 13, ""},
      {"interim server without its switch", 1, TestOptions::kInterim, 0, 1, 0, 0,
       "UserAuthenticationOFF\n"},
      {"recipient, device", 1, TestOptions::kEngine, 0, 1, 0, 0,
       "RecipientUser\nRecipientUserName\nRecipientPassword\nUserAuthSVType_None\n"},
      {"recipient, general server", 1, TestOptions::kGeneral, 0, 1, 0, 0,
       "RecipientUser\nRecipientUserName\nRecipientPassword\nUserAuthSVType_Numb\nServerSetting\n"},
      {"recipient, general server, passwords hidden", 1, TestOptions::kGeneral, 0, 1, 1, 0,
       "RecipientUser\nRecipientUserName\nUserAuthSVType_Numb\nServerSetting\n"},
      {"recipient, interim server", 1, TestOptions::kInterim, 1, 1, 0, 0,
       "RecipientUser\nInterim_SelectType_Flex\nInterim_ControlCount\nInterim_ScreenID\n"},
      {"public user", 1, TestOptions::kGeneral, 0, 0, 0, 0,
       "PublicUser\nPublicUserPassword\nUserAuthSVType_None\n"},
      {"public user, passwords hidden", 1, TestOptions::kEngine, 0, 0, 1, 0,
       "PublicUser\nUserAuthSVType_None\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    config()->UserAuthentication_M = c.authentication;
    config()->InterimAuthenticSetting = c.interimSwitch;
    block_.nOptionValue[0] = c.device;
    settings()->byUserKind = c.userKind;
    settings()->nOutputMethod = c.method;
    state_.HidePasswords = c.hide;
    // Without answers the interim server case writes its count and screen rows but no control
    // rows.
    Pjl_GetInterimAnswers(pdev_)->nCount = 0;
    EXPECT_EQ(Item("UserAuthentication", kAuthRows), c.written);
  }
}

// Each answer names itself through the current item; at most ten are sent.
TEST_F(JobItemsTest, middle_server_answers) {
  config()->UserAuthentication_M = 1;
  config()->InterimAuthenticSetting = 1;
  block_.nOptionValue[0] = TestOptions::kInterim;
  settings()->byUserKind = 1;
  InterimUI* answers = Pjl_GetInterimAnswers(pdev_);
  // The type decides which value rows an answer writes, and for type 4 the form decides which
  // parts of date and time. Form 2 gives the date, form 3 hour and minute, form 1 both, and form 4
  // both with the time zone. Type 7 writes its control type and no value row.
  const BYTE types[] = {1, 2, 3, 4, 4, 4, 4, 6, 7, 10, 5, 9};
  const BYTE forms[] = {0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 0};
  // The count claims 12 answers while the loop fills 10. The expected text stops at ID10, so the
  // last two types in the array are never used.
  answers->nCount = 12;
  for (int i = 0; i < 10; ++i) {
    answers->Answers[i].byType = types[i];
    answers->Answers[i].Value.DateTime.byForm = forms[i];
  }
  // RecipientUser stands last in the template but is written first: the order of the output comes
  // from the item, not from the order of the rows.
  std::vector<std::string> rows = {"Interim_SelectType_Flex",
                                   "Interim_ControlCount",
                                   "Interim_ControlType",
                                   "Interim_String",
                                   "Interim_Numeric",
                                   "Interim_Toggle",
                                   "Interim_Year",
                                   "Interim_Month",
                                   "Interim_Day",
                                   "Interim_Hour",
                                   "Interim_Minute",
                                   "Interim_TimeZoneHour",
                                   "Interim_TimeZoneMinute",
                                   "Interim_Select",
                                   "Interim_ScreenID",
                                   "RecipientUser"};
  // This row prints the number of the current answer instead of its own name. The numbers start at
  // 1, so the answer at index 0 writes ID1.
  std::vector<std::pair<std::string, std::string>> texts = {
      {"Interim_ControlID", R"("ID%s{VAL(InpControlNumber),2,,}\n")"}};
  std::string expected =
      "RecipientUser\nInterim_SelectType_Flex\nInterim_ControlCount\n"
      "ID1\nInterim_ControlType\nInterim_String\n"
      "ID2\nInterim_ControlType\nInterim_Numeric\n"
      "ID3\nInterim_ControlType\nInterim_Toggle\n"
      "ID4\nInterim_ControlType\nInterim_Year\nInterim_Month\nInterim_Day\nInterim_Hour\n"
      "Interim_Minute\n"
      "ID5\nInterim_ControlType\nInterim_Year\nInterim_Month\nInterim_Day\n"
      "ID6\nInterim_ControlType\nInterim_Hour\nInterim_Minute\n"
      "ID7\nInterim_ControlType\nInterim_Year\nInterim_Month\nInterim_Day\nInterim_Hour\n"
      "Interim_Minute\nInterim_TimeZoneHour\nInterim_TimeZoneMinute\n"
      "ID8\nInterim_ControlType\nInterim_Select\n"
      "ID9\nInterim_ControlType\n"
      "ID10\nInterim_ControlType\nInterim_String\n"
      "Interim_ScreenID\n";
  EXPECT_EQ(WriteItem("UserAuthentication", rows, state_, texts), expected);
  // The field is back at 0 once the answers are written, so nothing of the last answer is left for
  // the items that follow.
  EXPECT_EQ(pdev_->wInterimScratch, 0);
}

}  // namespace
}  // namespace quarten_test
