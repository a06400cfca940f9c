// The inputs of a login to the device's web service: language codes of the
// form request, date-and-time answers in the library's form, the login item
// list of stored answers, and the credential texts cleared as the device
// asks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/crypt/library_cipher.h"
#include "uiproc/devcomm/login_inputs.h"

namespace {

// Pins down the texts a login request is given for a language, a date answer, a stored form record
// and a set of credentials. Put, Key and DateItem build stored answers by hand as bytes plus a
// length. A date built this way goes straight to XAPI_FormatDateTimeItem in one test and into
// XAPI_BuildLoginItemList in another, and both must give the same comma-separated form. Buffers
// for language codes and dates are filled with 'x' first, so a missing terminator shows.
TEST(LoginInputs, language_codes) {
  const struct {
    const char16_t* tag;
    const char* code;
  } cases[] = {
      {u"ZH-TW", "Zh_Tw"}, {u"zh-cn", "Zh_Cn"},         {u"JA", "Ja"}, {u"en", "En"}, {u"SK", "sk"},
      {u"PT-BR", "PT-BR"}, {u"x-klingon", "X-KLINGON"}, {u"", ""},
  };
  // Known tags match in either case and get a fixed spelling: "zh-cn" gives "Zh_Cn", "SK" gives
  // "sk". An unknown tag such as "x-klingon" comes out in capitals.
  for (const auto& c : cases) {
    CHAR code[XAPI_LANGUAGE_CODE_BYTES];
    std::memset(code, 'x', sizeof code);
    XAPI_LanguageCodeOf(c.tag, code, sizeof code);
    EXPECT_STREQ(code, c.code);
  }
  CHAR shortBuffer[3];
  // Three bytes hold two characters and the terminator, so "Zh_Tw" is cut to "Zh".
  XAPI_LanguageCodeOf(u"ZH-TW", shortBuffer, sizeof shortBuffer);
  EXPECT_STREQ(shortBuffer, "Zh");
}

void Put(InterimUIShortText& field, const char* text) {
  std::memset(field.byText, 0, sizeof field.byText);
  std::memcpy(field.byText, text, std::strlen(text));
  field.nTextLen = static_cast<WORD>(std::strlen(text));
}

// format, year, month, day, hour, minute, zone hours, zone minutes.
InterimUIAnswer DateItem(int format, const std::vector<const char*>& texts) {
  InterimUIAnswer item = {};
  item.nType = MS_ITEM_TYPE_DATE_TIME;
  item.Value.Date.nDateFormat = static_cast<BYTE>(format);
  std::memcpy(item.Value.Date.byYear, texts[0], std::strlen(texts[0]));
  item.Value.Date.nYearLen = static_cast<WORD>(std::strlen(texts[0]));
  // The year has a field of its own, so the other texts move down by one: texts[1], the month,
  // goes to Fields[0] and texts[6] to Fields[5]. The vector must hold seven entries.
  for (int i = 0; i < 6; ++i) Put(item.Value.Date.Fields[i], texts[i + 1]);
  return item;
}

TEST(LoginInputs, date_and_time_answers) {
  const struct {
    const char* what;
    InterimUIAnswer item;
    const char* text;
  } cases[] = {
      {"date and time", DateItem(1, {"2026", "3", "7", "9", "5", "", ""}), "2026,03,07,09,05,,"},
      {"date", DateItem(2, {"2026", "12", "31", "9", "5", "", ""}), "2026,12,31,,,,"},
      {"time", DateItem(3, {"2026", "12", "31", "23", "59", "", ""}), ",,,23,59,,"},
      {"zone west with minutes", DateItem(4, {"2026", "3", "7", "9", "5", "-5", "30"}),
       "2026,03,07,09,05,-05,-30"},
      {"zone west on the hour", DateItem(4, {"2026", "3", "7", "9", "5", "-5", "0"}),
       "2026,03,07,09,05,-05,00"},
      {"zone minus zero with minutes", DateItem(4, {"2026", "3", "7", "9", "5", "-0", "30"}),
       "2026,03,07,09,05,00,-30"},
      {"zone east", DateItem(4, {"2026", "3", "7", "9", "5", "9", "0"}), "2026,03,07,09,05,09,00"},
      {"empty day", DateItem(2, {"2026", "3", "", "", "", "", ""}), "2026,03,,,,,"},
      {"unknown format", DateItem(5, {"2026", "3", "7", "9", "5", "", ""}), ""},
  };
  // Formats 1 to 4 give seven places with six commas; the format decides which are filled, so
  // format 2 drops the hour 9 and minute 5 it is given. The sign of the zone hours passes to the
  // minutes: "-5" and "30" give -05,-30, while "-0" and "30" give 00,-30, where the minutes alone
  // still show west.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CHAR text[XAPI_DATE_TIME_BYTES];
    std::memset(text, 'x', sizeof text);
    const int n = XAPI_FormatDateTimeItem(&c.item, text, sizeof text);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.text)));
  }
}

void Key(InterimUIAnswer& a, const char* key, int type) {
  std::memcpy(a.szKey, key, std::strlen(key));
  a.nType = static_cast<BYTE>(type);
}

// The texts are stored as they are (no encoding configured), so the list
// shows the conversion of each kind.
TEST(LoginInputs, login_item_list_converts_each_kind) {
  Crypt_ResetEncryptionConfig();
  InterimUIRecord record = {};
  std::memcpy(record.szSettingId, "MS-42", 5);
  record.nCount = 7;
  Key(record.Answers[0], "Cost", MS_ITEM_TYPE_NUMBER);
  Put(record.Answers[0].Value.Number, "0042");
  Key(record.Answers[1], "Agree", MS_ITEM_TYPE_CHOICE);
  Put(record.Answers[1].Value.Number, "0");
  record.Answers[2] = DateItem(2, {"2026", "3", "7", "", "", "", ""});
  // Key follows the assignment, which replaces the whole answer and would wipe a key set earlier.
  Key(record.Answers[2], "Due", MS_ITEM_TYPE_DATE_TIME);
  Key(record.Answers[3], "Table", MS_ITEM_TYPE_TABLE);
  Key(record.Answers[4], "Nothing", MS_ITEM_TYPE_NONE);
  Key(record.Answers[5], "Project", MS_ITEM_TYPE_TEXT);
  std::memcpy(record.Answers[5].Value.Text.byText, "Apollo", 6);
  record.Answers[5].Value.Text.nTextLen = 6;
  Key(record.Answers[6], "Seventh", MS_ITEM_TYPE_TEXT);

  XapiLoginItems* list = XAPI_BuildLoginItemList(nullptr, &record);
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->MiddleServerId, "MS-42");
  ASSERT_EQ(list->Count, XAPI_LOGIN_MOST_ITEMS) << "a seventh answer has no room";
  const struct {
    const char* name;
    const char* value;  // null: no value
  } expected[] = {{"Cost", "42"},     {"Agree", "false"},   {"Due", "2026,03,07,,,,"},
                  {"Table", nullptr}, {"Nothing", nullptr}, {"Project", "Apollo"}};
  for (int i = 0; i < XAPI_LOGIN_MOST_ITEMS; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_STREQ(list->Items[i].Name, expected[i].name);
    // Table and none items keep their name but carry no value. "0042" loses its leading zeros, and
    // the choice "0" becomes "false".
    EXPECT_EQ(list->Items[i].ValueCount, expected[i].value ? 1 : 0);
    if (expected[i].value) {
      EXPECT_STREQ(list->Items[i].Values[0], expected[i].value);
    }
  }
  XAPI_FreeLoginItemList(list);
  XAPI_FreeLoginItemList(nullptr);
}

TEST(LoginInputs, credentials_are_cleared_as_the_device_asks) {
  const struct {
    int userNotWanted, userAuth, accountTrack, serverWanted;
    bool userKept, departmentKept, serverKept;
  } cases[] = {
      {0, 1, 1, 1, true, true, true},  {1, 1, 1, 1, false, true, true},
      {0, 0, 1, 1, false, true, true}, {0, 1, 0, 1, true, false, true},
      {0, 1, 1, 0, true, true, false},
  };
  // User name and password are cleared together when the user is not wanted or user authentication
  // is off; the department pair hangs on account tracking. The buffers are set anew for each case
  // because the call clears them in place.
  for (const auto& c : cases) {
    CHAR user[16] = "alice", password[16] = "secret", department[16] = "sales",
         departmentPassword[16] = "1234";
    WORD server = 3;
    XAPI_ClearCredentials(c.userNotWanted, c.userAuth, c.accountTrack, c.serverWanted, user,
                          password, department, departmentPassword, &server);
    EXPECT_EQ(std::string(user), c.userKept ? "alice" : "");
    EXPECT_EQ(std::string(password), c.userKept ? "secret" : "");
    EXPECT_EQ(std::string(department), c.departmentKept ? "sales" : "");
    EXPECT_EQ(std::string(departmentPassword), c.departmentKept ? "1234" : "");
    EXPECT_EQ(server, c.serverKept ? 3 : 0);
  }
  // All clearing conditions hold here, so each null pointer has to be passed over, not written.
  XAPI_ClearCredentials(1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace
