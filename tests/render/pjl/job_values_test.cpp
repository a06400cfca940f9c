// Job values: the user (the spooler's own account replaced by the job's
// owner), the host name, the date, and the wide-to-8-bit conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "render/pjl/job_values.h"
#include "render/pjl/placeholder.h"
#include "tests/render/pjl/pjl_fixture.h"

namespace quarten_test {
namespace {

constexpr char16_t kSid[] = u"S-1-5-21-100-200-300-1001";

// StartJob runs while the SID still means bob, so bob stays the job's owner. A test that renames
// the SID afterwards changes the thread's user alone, which is how the two are told apart.
class JobValuesTest : public PjlTest {
 protected:
  void SetUp() override {
    PjlTest::SetUp();
    ASSERT_TRUE(Plat_SetProcessUser(kSid));
    ASSERT_TRUE(Plat_SetUserName(kSid, u"bob"));
    StartJob();  // the job's owner is bob
  }
  void TearDown() override {
    Plat_SetUserName(kSid, nullptr);
    Plat_SetProcessUser(nullptr);
    PjlTest::TearDown();
  }
  // Clears eight characters beyond the limit before copying, so that a shorter name keeps nothing
  // of the one before it and a name over the limit can be stored.
  void SetHostName(const std::u16string& name) {
    BYTE* tail =
        reinterpret_cast<BYTE*>(&Rdr_GetSettings(pdev_)->DevSettings) + PJL_HOST_NAME_OFFSET;
    std::memset(tail, 0, (PJL_HOST_NAME_CHARS + 8) * sizeof(WCHAR));
    std::memcpy(tail, name.data(),
                std::min<size_t>(name.size(), PJL_HOST_NAME_CHARS + 8) * sizeof(WCHAR));
  }
  // A refused placeholder comes back as "<dropped>", which sets it apart from one that expands to
  // an empty text.
  std::string Value(const char* placeholder) {
    char value[PJL_VALUE_CAPACITY] = {};
    DWORD length = 0;
    BYTE cipher = 0;
    if (!Pjl_ExpandPlaceholder(pdev_, placeholder, value, sizeof value, &length, &cipher))
      return "<dropped>";
    return std::string(value, length);
  }
};

// The spelling must match exactly, so "System" goes out unchanged. UserName answers to API and is
// refused under VAL.
TEST_F(JobValuesTest, only_the_two_spellings_of_the_service_account_are_replaced) {
  const struct {
    const char16_t* threadUser;
    const char* sent;
  } cases[] = {{u"system", "bob"}, {u"SYSTEM", "bob"}, {u"System", "System"}, {u"alice", "alice"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.threadUser));
    ASSERT_TRUE(Plat_SetUserName(kSid, c.threadUser));
    EXPECT_EQ(Value("%s{API(UserName),64,UTF8,}"), c.sent);
    EXPECT_EQ(Value("%s{VAL(UserName),64,UTF8,}"), "<dropped>");
  }
}

TEST_F(JobValuesTest, user_names_are_converted_cut_and_made_safe) {
  // Quotes and line ends are removed because they would close the quoted value or the PJL line.
  ASSERT_TRUE(Plat_SetUserName(kSid, u"M\u00fcller \"admin\"\r\n"));
  EXPECT_EQ(Value("%s{API(UserName),64,UTF8,}"), "M\xC3\xBCller admin");
  EXPECT_EQ(Value("%s{API(UserName),64,,}"), "M\xFCller admin");
  // The limit counts output bytes, not characters: M takes one and the umlaut takes two in UTF-8.
  EXPECT_EQ(Value("%s{API(UserName),3,UTF8,}"), "M\xC3\xBC");

  // A name longer than the buffer fills it without a terminator.
  ASSERT_TRUE(Plat_SetUserName(kSid, std::u16string(30, u'u').c_str()));
  // The 17th byte lies outside the size passed below and must keep its Z.
  char out[17];
  std::memset(out, 'Z', sizeof out);
  EXPECT_EQ(Pjl_GetUserNameAnsi(printer(), jobId(), out, 16), 1);
  EXPECT_EQ(std::string(out, 17), std::string(16, 'u') + "Z");
}

TEST_F(JobValuesTest, host_name_is_at_most_17_characters_and_safe) {
  SetHostName(u"WORKSTATION-ABCDEFGH");  // 20 characters
  EXPECT_EQ(Value("%s{VAL(HostName),64,UTF8,}"), "WORKSTATION-ABCDE");
  // With the line break gone, "@PJL" stays plain text inside the value.
  SetHostName(u"PC\"7\r\n@PJL");
  EXPECT_EQ(Value("%s{VAL(HostName),64,,}"), "PC7@PJL");
  SetHostName(u"");
  // The preset "x" shows that an empty host name succeeds and still writes a terminator.
  char out[8] = "x";
  EXPECT_EQ(Pjl_GetHostNameText(pdev_, sizeof out, out, PJL_ENCODING_UTF8), 1);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(Pjl_GetHostNameText(pdev_, sizeof out, out, 3), 0);
  EXPECT_EQ(Value("%s{API(HostName),64,,}"), "<dropped>");
}

TEST_F(JobValuesTest, date_is_year_month_day_with_leading_zeros) {
  SYSTEMTIME day = {};
  day.wYear = 2014;
  day.wMonth = 3;
  day.wDay = 9;
  day.wHour = 23;
  Plat_SetClock(&day);
  EXPECT_EQ(Value("%s{API(DateStamp),8,,}"), "20140309");
  EXPECT_EQ(Value("%s{VAL(DateStamp),8,,}"), "<dropped>");
  // The printing application's date, when its document events sent one.
  std::memcpy(pdev_->szDate, "20131231", 9);
  EXPECT_EQ(Value("%s{API(DateStamp),8,,}"), "20131231");
  // One character that is not a digit rejects the whole date, and the clock's date is used
  // instead.
  std::memcpy(pdev_->szDate, "2013123x", 9);
  EXPECT_EQ(Value("%s{API(DateStamp),8,,}"), "20140309");
  Plat_SetClock(nullptr);
}

TEST(JobValueConversion, code_page_output_is_cleared_and_cut) {
  char out[6];
  std::memset(out, 'Z', sizeof out);
  EXPECT_EQ(Pjl_WideToCodePage(u"ab", -1, out, 5, CP_ACP), 1);
  EXPECT_EQ(std::string(out, 6), std::string("ab\0\0\0Z", 6));
  // Three characters need six bytes; five bytes hold two of them, and the last byte stays zero.
  EXPECT_EQ(Pjl_WideToUtf8(u"\u00e9\u00e9\u00e9", 3, out, 5), 1);
  EXPECT_EQ(std::string(out, 5), std::string("\xC3\xA9\xC3\xA9\0", 5));  // whole characters
  EXPECT_EQ(Pjl_WideToUtf8(u"", 0, out, 5), 1);
  EXPECT_EQ(out[0], 0);
}

}  // namespace
}  // namespace quarten_test
