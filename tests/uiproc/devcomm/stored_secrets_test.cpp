// The user-interface library's stored secrets: the key-material export,
// the device's print-encryption key, and the default middle-server answers
// with the clamps of their date and time fields.
#include <cstring>
#include <string>
#include <vector>

#include "tests/common/auth/auth_fixture.h"
#include "tests/common/auth/form_builder.h"
#include "uiproc/devcomm/middle_server_answers.h"
#include "uiproc/devcomm/stored_secrets.h"

namespace auth_test {
namespace {

// The registry key below the test printer's own key, looked up under HKEY_CURRENT_USER. One test
// searches all its values for clear text, another checks that no InterimUI value is left in it.
const std::u16string kStoreKey = std::u16string(kPrinterKey) + u"\\Middle Server Setting";

class StoredSecretsTest : public AuthTest {};

// True only for a binary value of exactly CRYPT_PRINTER_MATERIAL_BYTES. A value of another size is
// told apart by needed, and one larger than the buffer makes the read itself fail. The copy is
// made before type and size are checked, so a caller may use bytes only after a true result, and
// must give room for the full material.
bool HasMaterial(HANDLE printer, BYTE* bytes = nullptr) {
  BYTE buffer[128];
  DWORD type = 0, needed = 0;
  if (GetPrinterDataW(printer, CRYPT_PRINTER_MATERIAL_VALUE, &type, buffer, sizeof buffer,
                      &needed) != ERROR_SUCCESS)
    return false;
  if (bytes) std::memcpy(bytes, buffer, CRYPT_PRINTER_MATERIAL_BYTES);
  return type == REG_BINARY && needed == CRYPT_PRINTER_MATERIAL_BYTES;
}

TEST_F(StoredSecretsTest, key_material_is_made_only_for_key_id_zero) {
  UseCipher({});  // no section: key id 1
  SetUIAesKeyInfo(printer());
  EXPECT_FALSE(HasMaterial(printer()));
  // A configured cipher with a key id other than zero makes no material either, so the id decides
  // and not the presence of a section.
  UseCipher("AES", 3);
  SetUIAesKeyInfo(printer());
  EXPECT_FALSE(HasMaterial(printer()));

  UseCipher("AES", 0);
  SetUIAesKeyInfo(printer());
  BYTE first[CRYPT_PRINTER_MATERIAL_BYTES], second[CRYPT_PRINTER_MATERIAL_BYTES];
  ASSERT_TRUE(HasMaterial(printer(), first));
  // A second initialisation keeps it: secrets stored under it stay readable.
  SetUIAesKeyInfo(printer());
  ASSERT_TRUE(HasMaterial(printer(), second));
  EXPECT_EQ(std::memcmp(first, second, sizeof first), 0);
  // Without a printer there is nothing to read back; the call only has to return.
  SetUIAesKeyInfo(nullptr);
}

// One key and its expected outcome. The field stored is both the return value and the length left
// in the block, with 0 for a refused key; userDefined is the flag expected in nEncryptionKey.
struct DeviceKeyCase {
  const char* what;
  const char* mode;  // nullptr: no encoding
  std::string key;
  int kind;
  DWORD stored;
  SHORT userDefined;
};

TEST_F(StoredSecretsTest, device_key_is_stored_encoded_with_its_kind) {
  // The AES lengths show padding to whole 16-byte blocks, with a further block when the key
  // already fills one: 12 characters give 16 bytes, 16 give 32. 72 characters would need 80 bytes
  // and are refused. Under DES the 80 characters are cut to 64, and one 8-byte block of padding
  // makes 72.
  const DeviceKeyCase cases[] = {
      {"factory default", "AES", "FACTORY-0001", CRYPT_KEY_KIND_FACTORY_DEFAULT, 16, 0},
      {"user defined", "AES", "MyOwnKey-2024-XY", CRYPT_KEY_KIND_USER_DEFINED, 32, 1},
      {"unidentified", "AES", "K", 3, 16, 0},
      {"DES takes 72 bytes", "DES", std::string(80, 'k'), CRYPT_KEY_KIND_USER_DEFINED, 72, 1},
      {"too long for AES", "AES", std::string(72, 'k'), CRYPT_KEY_KIND_USER_DEFINED, 0, 0},
      {"not encoded", nullptr, "plain-key", CRYPT_KEY_KIND_USER_DEFINED, 9, 1},
  };
  for (const DeviceKeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.mode)
      UseCipher(c.mode, 3);
    else
      UseCipher({});
    DMode_DeviceOptionBlock block{};
    // The block starts with recognisable contents, so a refused key can be seen to leave key and
    // length alone. The flag starts at 1 because a refusal still clears it: the case that is too
    // long for AES expects 0.
    std::memset(block.szEncryptionKey, 0x33, sizeof block.szEncryptionKey);
    block.nEncryptionKeyLen = 5;
    block.nEncryptionKey = 1;
    EXPECT_EQ(Crypt_StoreEncryptedKey(printer(), c.key.c_str(), static_cast<DWORD>(c.key.size()),
                                      c.kind, &block),
              c.stored);
    EXPECT_EQ(block.nEncryptionKey, c.userDefined);
    if (c.stored == 0) {
      EXPECT_EQ(block.nEncryptionKeyLen, 5);  // the earlier key stays
      EXPECT_EQ(block.szEncryptionKey[0], 0x33);
      continue;
    }
    ASSERT_EQ(block.nEncryptionKeyLen, c.stored);
    BYTE clear[73];
    // Decryption overwrites its buffer, so it gets a copy and the block keeps the encoded key.
    std::memcpy(clear, block.szEncryptionKey, sizeof clear);
    DWORD length = Crypt_DecryptSecret(printer(), clear, block.nEncryptionKeyLen, sizeof clear);
    // Only DES shortens a key here, to 64 characters; the limit of 72 cuts none of the other keys
    // in the table.
    const std::string expected = c.key.substr(0, c.mode && std::string(c.mode) == "DES" ? 64 : 72);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(clear), length), expected);
  }
  // With no block to fill, the result is 0.
  EXPECT_EQ(Crypt_StoreEncryptedKey(printer(), "k", 1, 2, nullptr), 0u);
}

// The decoded text of an encoded answer field.
template <size_t C>
std::string Clear(HANDLE printer, const BYTE (&field)[C], WORD length) {
  // The field is const, so a copy is decoded. The text buffer has one byte more than the field,
  // for the terminator.
  BYTE copy[C];
  std::memcpy(copy, field, C);
  CHAR text[C + 1];
  Auth_DecodeTextField(printer, copy, C, length, text, sizeof text);
  return text;
}

TEST_F(StoredSecretsTest, default_answers_of_every_item_type) {
  UseCipher("AES", 3);
  FormPtr form = NewForm("FORM-7", "SET-2024");
  // Item i gets type i + 1, so an index into the answers below is always one less than the item
  // type it checks.
  for (BYTE type = 1; type <= 10; ++type) AddItem(form.get(), type, "item" + std::to_string(type));
  ASSERT_EQ(Auth_CacheMiddleServerForm(printer(), nullptr, form.get()), 1);

  InterimUIRecord answers{}, perJob{};
  ASSERT_EQ(Auth_ReadInterimUI(printer(), nullptr, &answers), 1);
  ASSERT_EQ(Auth_ReadInterimUITmp(printer(), nullptr, &perJob), 1);
  // Both records were zeroed before reading, so whole records can be compared.
  EXPECT_EQ(std::memcmp(&answers, &perJob, sizeof answers), 0);
  EXPECT_EQ(answers.nRenewal, 0u);
  EXPECT_STREQ(answers.szFormId, "FORM-7");
  EXPECT_STREQ(answers.szSettingId, "SET-2024");
  ASSERT_EQ(answers.nCount, 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(answers.Answers[i].nType, i + 1);
    EXPECT_EQ(std::string(answers.Answers[i].szKey), "item" + std::to_string(i + 1));
  }
  auto text = [&](int i) {
    const auto& t = answers.Answers[i].Value.Text;
    return Clear(printer(), t.byText, t.nTextLen);
  };
  auto number = [&](int i) {
    const auto& n = answers.Answers[i].Value.Number;
    return Clear(printer(), n.byText, n.nTextLen);
  };
  EXPECT_EQ(text(0), "default text");
  EXPECT_EQ(number(1), "-1234567");
  EXPECT_EQ(number(2), "1");
  const InterimUIDateValue& date = answers.Answers[3].Value.Date;
  EXPECT_EQ(date.nDateFormat, 4);
  // The year has a field of its own; the other six follow as month, day, hour, minute, zone hours
  // and zone minutes.
  std::vector<std::string> fields = {Clear(printer(), date.byYear, date.nYearLen)};
  for (const InterimUIShortText& field : date.Fields)
    fields.push_back(Clear(printer(), field.byText, field.nTextLen));
  EXPECT_EQ(fields, (std::vector<std::string>{"2024", "7", "31", "23", "59", "9", "30"}));
  EXPECT_EQ(text(4), "Please enter the project code.");
  const InterimUIListValue& list = answers.Answers[5].Value.List;
  // The default matches without regard to case, and the answer holds the key as the list spells
  // it.
  EXPECT_EQ(Clear(printer(), list.byKey, list.nKeyLen), "key-1");  // default "KEY-1"
  EXPECT_EQ(list.bChosen, 1);
  // Types 7 and 8 take no answer, so their whole value stays zero.
  for (int empty : {6, 7}) {
    const auto& raw = answers.Answers[empty].Value.Raw;
    EXPECT_EQ(std::count(raw, raw + sizeof raw, 0), static_cast<long>(sizeof raw));
  }
  EXPECT_EQ(text(8), "ana");
  EXPECT_EQ(text(9), "S3rver-pw");

  // The answers decoded above must not be readable in the registry, whichever value holds them.
  std::vector<Bytes> values;
  CollectValues(HKEY_CURRENT_USER, kStoreKey, &values);
  for (const char* clear : {"S3rver-pw", "default text", "project code", "key-1"})
    EXPECT_FALSE(AppearsIn(values, clear)) << clear;
}

// One default date and the texts it becomes. The first expected text is the year, so fields[i] is
// compared with expected[i + 1].
struct DateCase {
  const char* what;
  int16_t year;
  const char* fields[6];  // month, day, hour, minute, zone hours, zone minutes
  BYTE noDefault;
  const char* expected[7];
};

TEST_F(StoredSecretsTest, default_dates_are_clamped_to_their_ranges) {
  UseCipher("AES", 3);
  // Zone minutes become 30 or 0 by size, without their sign: 20 and 45 give 30, while 10, 15 and
  // 46 give 0. Negative minutes beside zero hours move their sign to the hours, giving "-0" even
  // where the minutes end as 0. A leading plus is dropped, so "+5" becomes "5".
  const DateCase cases[] = {
      {"past the top",
       12000,
       {"13", "32", "24", "60", "+14", "-20"},
       0,
       {"9999", "12", "31", "23", "59", "13", "30"}},
      {"below the bottom",
       -5,
       {"0", "0", "-1", "-1", "-13", "45"},
       0,
       {"0", "1", "1", "0", "0", "-12", "30"}},
      {"empty fields", 2024, {"", "", "", "", "", ""}, 0, {"2024", "1", "1", "0", "0", "0", "0"}},
      {"negative half hour",
       2024,
       {"1", "1", "0", "0", "0", "-20"},
       0,
       {"2024", "1", "1", "0", "0", "-0", "30"}},
      {"negative small minutes",
       2024,
       {"1", "1", "0", "0", "0", "-10"},
       0,
       {"2024", "1", "1", "0", "0", "-0", "0"}},
      {"minutes out of the band",
       2024,
       {"1", "1", "0", "0", "+5", "15"},
       0,
       {"2024", "1", "1", "0", "0", "5", "0"}},
      {"negative zone keeps its hours",
       2024,
       {"1", "1", "0", "0", "-5", "-46"},
       0,
       {"2024", "1", "1", "0", "0", "-5", "0"}},
      {"no default", 2024, {"1", "1", "0", "0", "+5", "15"}, 1, {"", "", "", "", "", "", ""}},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.what);
    FormPtr form = NewForm();
    MiddleServerFormItem& item = AddItem(form.get(), MS_ITEM_TYPE_DATE_TIME, "when");
    item.Date.nYear = c.year;
    // The order must match DateCase::fields.
    CHAR* targets[6] = {item.Date.szMonth,  item.Date.szDay,       item.Date.szHour,
                        item.Date.szMinute, item.Date.szZoneHours, item.Date.szZoneMinutes};
    for (int i = 0; i < 6; ++i) {
      // Clearing removes the default set by AddItem and supplies the terminator, which the copy
      // leaves out.
      std::memset(targets[i], 0, 8);
      std::memcpy(targets[i], c.fields[i], std::strlen(c.fields[i]));
    }
    item.bNoDefault = c.noDefault;
    item.nDateFormat = 2;
    ASSERT_EQ(Auth_CacheMiddleServerForm(printer(), nullptr, form.get()), 1);
    InterimUIRecord answers{};
    ASSERT_EQ(Auth_ReadInterimUI(printer(), nullptr, &answers), 1);
    const InterimUIDateValue& date = answers.Answers[0].Value.Date;
    // The format is kept even when the item has no default and its date fields are empty.
    EXPECT_EQ(date.nDateFormat, 2);
    EXPECT_EQ(Clear(printer(), date.byYear, date.nYearLen), c.expected[0]);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(Clear(printer(), date.Fields[i].byText, date.Fields[i].nTextLen), c.expected[i + 1])
          << "field " << i + 1;
  }
}

TEST_F(StoredSecretsTest, lists_without_a_matching_key_and_forms_without_items) {
  UseCipher("AES", 3);
  FormPtr form = NewForm();
  MiddleServerFormItem& item = AddItem(form.get(), MS_ITEM_TYPE_LIST, "pick");
  // A default key that is not in the list chooses nothing, rather than falling back to the first
  // entry.
  std::strcpy(item.List.szDefaultKey, "missing");
  ASSERT_EQ(Auth_CacheMiddleServerForm(printer(), nullptr, form.get()), 1);
  InterimUIRecord answers{};
  ASSERT_EQ(Auth_ReadInterimUI(printer(), nullptr, &answers), 1);
  EXPECT_EQ(answers.Answers[0].Value.List.nKeyLen, 0);
  EXPECT_EQ(answers.Answers[0].Value.List.bChosen, 0);

  // The record cached above has to go first, or the check below would find it. Caching a form
  // without items succeeds but writes no record.
  Auth_DeleteInterimUI(printer(), nullptr);
  EXPECT_EQ(Auth_CacheMiddleServerForm(printer(), nullptr, NewForm().get()), 1);
  EXPECT_FALSE(ValueExists(HKEY_CURRENT_USER, kStoreKey, u"InterimUI"));
  EXPECT_EQ(Auth_CacheMiddleServerForm(nullptr, nullptr, form.get()), 0);
}

TEST_F(StoredSecretsTest, item_list_has_a_node_for_each_kept_item) {
  FormPtr form = NewForm();
  // Two items more than the list keeps, their types running from 1 to 10 and then starting again
  // at 1.
  for (int i = 0; i < 12; ++i) AddItem(form.get(), static_cast<BYTE>(i % 10 + 1), "k");
  Auth_ItemNode* list = nullptr;
  ASSERT_EQ(Auth_BuildItemList(form.get(), &list), 1);
  int count = 0;
  for (const Auth_ItemNode* node = list; node; node = node->pNext, ++count) {
    const MiddleServerFormItem& item = form->Items[count];
    // Nodes point into the form instead of copying it, so the form must outlive the list.
    EXPECT_EQ(node->pItem, &item);
    EXPECT_EQ(node->nType, item.nType);
    EXPECT_EQ(node->pszLabel, item.szLabel);
    const bool noBlock = item.nType == MS_ITEM_TYPE_TABLE || item.nType == MS_ITEM_TYPE_NONE;
    EXPECT_EQ(node->pBlock == nullptr, noBlock) << "type " << int(item.nType);
    EXPECT_EQ(node->nInputId, 0);
  }
  EXPECT_EQ(count, 10);
  EXPECT_EQ(static_cast<const void*>(list->pBlock), static_cast<const void*>(&form->Items[0].Text));
  Auth_FreeItemList(list);
  // The variable still holds the freed list, so an empty form must set it to null as well as
  // succeed.
  ASSERT_EQ(Auth_BuildItemList(NewForm().get(), &list), 1);
  EXPECT_EQ(list, nullptr);
}

}  // namespace
}  // namespace auth_test
