// The private escapes as the printer-interface library sends them: what
// each code answers and changes, the sizes it needs, and what it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/device_settings_data.h"
#include "common/devmode_reset.h"
#include "platform/gdi_session.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "render/core/ddi_entries.h"
#include "render/core/private_escapes.h"
#include "render/core/tab_paper.h"
#include "render/device/render_config.h"
#include "render/device/spool_store.h"
#include "render/draw/draw_entries.h"
#include "tests/render/core/sequence/sequence_fixture.h"

namespace {

using pdev_test::At;
using sequence_test::ConfigEdit;
using sequence_test::Count;
using sequence_test::SequenceTest;

class EscapeTest : public SequenceTest {
 protected:
  void SetUp() override {
    SequenceTest::SetUp();
    ASSERT_NE(OpenRecord(), nullptr);
    ASSERT_NE(EnableSurface(), nullptr);
  }
  void TearDown() override {
    if (pdev_ != nullptr) {
      Spl_FreePartList(static_cast<Spl_Part*>(Rdr_LiveOf(pdev_)->pPageParts));
      Rdr_SetSlot(pdev_->pPageParts, Rdr_LiveOf(pdev_)->pPageParts, static_cast<void*>(nullptr));
      pdev_->dwPagePartCount = 0;
    }
    SequenceTest::TearDown();
  }

  ULONG Esc(ULONG code, const void* in, size_t inSize, void* out = nullptr, size_t outSize = 0) {
    return DrvEscape(surface_, code, static_cast<ULONG>(inSize), const_cast<void*>(in),
                     static_cast<ULONG>(outSize), out);
  }
  template <typename T>
  ULONG EscValue(ULONG code, T value) {
    return Esc(code, &value, sizeof value);
  }
  OEMDEV& Private() { return pdev_->Settings.DevMode.oemPrivate; }
  const BYTE* PrivateBytes() { return reinterpret_cast<const BYTE*>(&Private()); }

  // Page parts as a held job leaves them: `count` records, record i with
  // paper size 100 + i.
  void GiveParts(DWORD count) {
    Spl_Part* list = nullptr;
    for (DWORD i = 0; i < count; ++i) {
      Spl_Part part{};
      const SHORT paper = static_cast<SHORT>(100 + i);
      std::memcpy(part.Info, &paper, sizeof paper);
      part.dwNumber = i + 1;
      list = Spl_AppendPart(list, i, &part, nullptr, i + 1);
      ASSERT_NE(list, nullptr);
    }
    Rdr_SetSlot(pdev_->pPageParts, Rdr_LiveOf(pdev_)->pPageParts, list);
    pdev_->dwPagePartCount = count;
  }
};

// A per-page block as the printer-interface library sends it.
std::vector<BYTE> PerPageBlock(uint32_t rows) {
  std::vector<BYTE> block(POP_PER_PAGE_HEAD_SIZE +
                          static_cast<size_t>(rows) * POP_PER_PAGE_ROW_SIZE);
  std::memcpy(block.data() + offsetof(Pop_PerPageHead, nRowCount), &rows, sizeof rows);
  for (size_t i = POP_PER_PAGE_HEAD_SIZE; i < block.size(); ++i)
    block[i] = static_cast<BYTE>(i * 7);
  return block;
}

TEST_F(EscapeTest, query_escape_support_names_only_the_two_standard_codes) {
  struct Case {
    const char* name;
    std::vector<BYTE> input;
    ULONG answer;
  };
  const Case cases[] = {
      {"query", {8, 0}, 1},
      {"set_copy_count", {17, 0}, 1},
      {"passthrough", {19, 0}, 0},
      {"get_technology", {20, 0}, 0},
      {"private_low_word", {0x01, 0x00, 0x01, 0x00}, 0},
      {"one_byte", {17}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Esc(RDR_ESC_QUERYESCSUPPORT, c.input.data(), c.input.size()), c.answer) << c.name;
  EXPECT_EQ(Esc(RDR_ESC_QUERYESCSUPPORT, nullptr, 2), 0u);
}

TEST_F(EscapeTest, an_invalid_record_or_unknown_code_answers_zero) {
  SURFOBJ stranger{};
  std::vector<BYTE> garbage(RDR_PDEV_SIZE, 0x5A);
  stranger.dhpdev = garbage.data();
  const WORD query = 17;
  SetLastError(0);
  EXPECT_EQ(DrvEscape(&stranger, RDR_ESC_QUERYESCSUPPORT, 2, const_cast<WORD*>(&query), 0, nullptr),
            0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(DrvEscape(nullptr, RDR_ESC_DISCARD, 0, nullptr, 0, nullptr), 0u);
  for (ULONG code : {19u, 20u, 0x10002u, 0x20003u, 0x50001u, 0x70002u})
    EXPECT_EQ(Esc(code, &query, sizeof query), 0u) << std::hex << code;
}

TEST_F(EscapeTest, set_copy_count_reads_and_writes_the_copy_count) {
  pdev_->nCopies = 3;
  DWORD out = 0;
  EXPECT_EQ(Esc(RDR_ESC_SETCOPYCOUNT, nullptr, 0, &out, sizeof out), 1u);
  EXPECT_EQ(out, 3u);
  EXPECT_EQ(pdev_->nCopies, 3u);
  const DWORD copies = 7;
  EXPECT_EQ(Esc(RDR_ESC_SETCOPYCOUNT, &copies, sizeof copies, &out, sizeof out), 1u);
  EXPECT_EQ(pdev_->nCopies, 7u);
  EXPECT_EQ(out, 7u);
}

TEST_F(EscapeTest, per_page_list_needs_every_row_it_claims) {
  std::vector<BYTE> block = PerPageBlock(2);
  ASSERT_EQ(block.size(), 2586u);
  EXPECT_EQ(Esc(RDR_ESC_PER_PAGE_LIST, block.data(), 2585), 0u);
  EXPECT_EQ(Rdr_LiveOf(pdev_)->pPerPageList, nullptr);
  EXPECT_EQ(Esc(RDR_ESC_PER_PAGE_LIST, block.data(), block.size()), 1u);
  const auto* list = static_cast<const Pop_PerPageList*>(Rdr_LiveOf(pdev_)->pPerPageList);
  ASSERT_NE(list, nullptr);
  EXPECT_NE(pdev_->pPerPageList, 0u);
  EXPECT_EQ(+list->Head.nRowCount, 2u);
  // The rows follow the head in the kept block.
  EXPECT_EQ(+list->Head.RowsSlot, static_cast<uint32_t>(POP_PER_PAGE_HEAD_SIZE));
  EXPECT_EQ(0, std::memcmp(list->pRows, block.data() + POP_PER_PAGE_HEAD_SIZE,
                           2 * POP_PER_PAGE_ROW_SIZE));

  // A second list replaces the first (the sanitizer build sees a leak
  // otherwise); a count that no input can hold is refused.
  std::vector<BYTE> one = PerPageBlock(1);
  EXPECT_EQ(Esc(RDR_ESC_PER_PAGE_LIST, one.data(), one.size()), 1u);
  list = static_cast<const Pop_PerPageList*>(Rdr_LiveOf(pdev_)->pPerPageList);
  EXPECT_EQ(+list->Head.nRowCount, 1u);
  for (uint32_t huge : {0x7FFFFFFFu, 0xFFFFFFFFu, 3474841u, 257u}) {
    std::vector<BYTE> lying = PerPageBlock(1);
    std::memcpy(lying.data() + 34, &huge, sizeof huge);
    EXPECT_EQ(Esc(RDR_ESC_PER_PAGE_LIST, lying.data(), lying.size()), 0u) << huge;
  }
  EXPECT_EQ(Rdr_LiveOf(pdev_)->pPerPageList, list);

  // Freed once; the second call answers the input size.
  const DWORD anything = 0;
  EXPECT_EQ(Esc(RDR_ESC_FREE_PER_PAGE_LIST, nullptr, 0), 1u);
  EXPECT_EQ(Rdr_LiveOf(pdev_)->pPerPageList, nullptr);
  EXPECT_EQ(Esc(RDR_ESC_FREE_PER_PAGE_LIST, &anything, 3), 3u);
  EXPECT_EQ(Esc(RDR_ESC_FREE_PER_PAGE_LIST, nullptr, 0), 0u);

  // A list still held when the record goes is freed with it.
  EXPECT_EQ(Esc(RDR_ESC_PER_PAGE_LIST, block.data(), block.size()), 1u);
}

TEST_F(EscapeTest, page_part_records_are_read_by_a_checked_index) {
  GiveParts(2);
  std::vector<BYTE> out(SPL_PART_SIZE);
  const SHORT first = 1;
  EXPECT_EQ(Esc(RDR_ESC_GET_PAGE_PART, &first, sizeof first, out.data(), SPL_PART_SIZE - 1), 0u);
  EXPECT_EQ(Esc(RDR_ESC_GET_PAGE_PART, &first, sizeof first, out.data(), out.size()), 1u);
  EXPECT_EQ(At<SHORT>(out.data(), offsetof(Spl_Part, Info)), 101);
  for (SHORT index : {SHORT{-1}, SHORT{2}, SHORT{-32768}})
    EXPECT_EQ(Esc(RDR_ESC_GET_PAGE_PART, &index, sizeof index, out.data(), out.size()), 0u)
        << index;

  // 0x2000d: a part's tab kind, or the current page's when the index is the
  // part count (the page not yet stored).
  BYTE kind[5] = {1, 0, 0, 0, 0};
  EXPECT_EQ(Esc(RDR_ESC_PART_TAB_KIND, kind, sizeof kind), 1u);
  auto* parts = static_cast<Spl_Part*>(Rdr_LiveOf(pdev_)->pPageParts);
  EXPECT_EQ(parts[1].Info[515], 0);
  const BYTE current[5] = {2, 0, 0, 0, 1};
  pdev_->PageInfo[515] = 255;
  EXPECT_EQ(Esc(RDR_ESC_PART_TAB_KIND, current, sizeof current), 1u);
  EXPECT_EQ(At<BYTE>(pdev_, 37723), 1);
  EXPECT_EQ(Esc(RDR_ESC_PART_TAB_KIND, current, 4), 0u);
}

TEST_F(EscapeTest, watermark_escape_swaps_only_with_room_for_the_old_one) {
  Private().wWmkListPos = 4;
  std::memset(&Private().WmkInfo, 'o', sizeof Private().WmkInfo);
  std::vector<BYTE> in(RDR_ESC_WATERMARK_SIZE, 'n');
  in[0] = 9;
  in[1] = 0;
  std::vector<BYTE> out(RDR_ESC_WATERMARK_SIZE, 0);

  EXPECT_EQ(Esc(RDR_ESC_WATERMARK, in.data(), in.size(), out.data(), out.size() - 1), 0u);
  EXPECT_EQ(Private().wWmkListPos, 4);
  EXPECT_EQ(At<BYTE>(&Private().WmkInfo, 0), 'o');

  EXPECT_EQ(Esc(RDR_ESC_WATERMARK, in.data(), in.size(), out.data(), out.size()), 1u);
  EXPECT_EQ(At<WORD>(out.data(), 0), 4);
  EXPECT_EQ(out[2], 'o');
  EXPECT_EQ(out[450], 'o');
  EXPECT_EQ(Private().wWmkListPos, 9);
  EXPECT_EQ(At<BYTE>(PrivateBytes(), 3794 + 448), 'n');

  in[0] = 2;
  EXPECT_EQ(Esc(RDR_ESC_WATERMARK, in.data(), in.size()), 1u);
  EXPECT_EQ(Private().wWmkListPos, 2);
  EXPECT_EQ(Esc(RDR_ESC_WATERMARK, in.data(), in.size() - 1), 0u);
}

TEST_F(EscapeTest, document_name_keeps_259_characters_in_both_places) {
  std::vector<WCHAR> text(300, u'd');
  text[0] = u'N';
  EXPECT_EQ(Esc(RDR_ESC_DOC_NAME, text.data(), text.size() * sizeof(WCHAR)), 1u);
  EXPECT_EQ(std::char_traits<char16_t>::length(pdev_->szDocName), 259u);
  EXPECT_EQ(std::char_traits<char16_t>::length(Private().szDocName), 259u);
  EXPECT_EQ(pdev_->szDocName[0], u'N');
  EXPECT_EQ(At<WCHAR>(pdev_, 23960 + 258 * 2), u'd');
  EXPECT_EQ(Esc(RDR_ESC_DOC_NAME, text.data(), RDR_ESC_DOC_NAME_SIZE - 1), 0u);
}

TEST_F(EscapeTest, user_and_account_fields_land_where_the_map_says) {
  std::vector<BYTE> in(RDR_ESC_USER_FIELDS_SIZE);
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<BYTE>(i % 251 + 1);
  EXPECT_EQ(Esc(RDR_ESC_USER_FIELDS, in.data(), in.size() - 1), 0u);
  EXPECT_EQ(Esc(RDR_ESC_USER_FIELDS, in.data(), in.size()), 1u);
  struct Field {
    size_t from, size, to;
    bool text;
  };
  const Field map[] = {
      {0, 1, 9164, false},    {1, 160, 9166, true},   {163, 81, 9328, false}, {244, 2, 9410, false},
      {246, 24, 9412, true},  {272, 73, 9438, false}, {345, 2, 9512, false},  {347, 2, 1858, false},
      {349, 160, 1860, true}, {511, 16, 2022, true},  {529, 73, 2040, false}, {602, 2, 2114, false},
  };
  for (const Field& f : map) {
    EXPECT_EQ(0, std::memcmp(PrivateBytes() + f.to, in.data() + f.from, f.size)) << f.to;
    if (f.text) {
      EXPECT_EQ(At<WCHAR>(PrivateBytes(), f.to + f.size), 0) << f.to;
    }
  }
}

TEST_F(EscapeTest, no_output_codes_set_and_report_one_flag) {
  for (ULONG set : {0x40002u, 0x40011u, 0x40013u, 0x40016u, 0x40030u}) {
    pdev_->dwNoOutput = 0;
    EXPECT_EQ(Esc(set, nullptr, 0), 1u);
    EXPECT_EQ(At<DWORD>(pdev_, 38160), 1u) << std::hex << set;
  }
  for (ULONG get : {0x40003u, 0x40012u, 0x40014u, 0x40017u, 0x40031u}) {
    DWORD out = 7;
    EXPECT_EQ(Esc(get, nullptr, 0, &out, 3), 0u);
    EXPECT_EQ(Esc(get, nullptr, 0, &out, sizeof out), 1u);
    EXPECT_EQ(out, 1u) << std::hex << get;
  }
  // Codes with no effect answer 1.
  for (ULONG code : {0x30008u, 0x30009u, 0x3000Au, 0x3000Fu, 0x30010u})
    EXPECT_EQ(Esc(code, nullptr, 0), 1u) << std::hex << code;
}

// The position of a value of a device option, as the model lists them.
int ValueIndex(const char* option, const char* value) {
  const Cfg_DeviceOptionRow* list = Rdr_GetDeviceOptionList();
  for (int i = 0; list != nullptr && list[i].Keyword[0] != 0; ++i) {
    if (std::strcmp(list[i].Keyword, option) != 0) continue;
    for (int v = 0; list[i].Values != nullptr && list[i].Values[v].Head.Keyword[0] != 0; ++v)
      if (std::strcmp(list[i].Values[v].Head.Keyword, value) == 0) return v;
  }
  return -1;
}

int OptionPosition(const char* option) {
  const Cfg_DeviceOptionRow* list = Rdr_GetDeviceOptionList();
  for (int i = 0; list != nullptr && list[i].Keyword[0] != 0; ++i)
    if (std::strcmp(list[i].Keyword, option) == 0) return i;
  return -1;
}

TEST_F(EscapeTest, clearing_device_authentication_needs_emf_spooling_on_both_sides) {
  const int user = OptionPosition("DevUserAuthentication");
  const int account = OptionPosition("DevAccountTrack");
  const int userOff = ValueIndex("DevUserAuthentication", "DevUserAuthentic_Dis");
  const int accountOff = ValueIndex("DevAccountTrack", "DevAccountTrack_Dis");
  ASSERT_GE(user, 0);
  ASSERT_GE(account, 0);
  ASSERT_GE(userOff, 0);
  ASSERT_GE(accountOff, 0);
  struct Case {
    int configured, device, popupUser;
    bool cleared;
  };
  const Case cases[] = {{1, 1, 1, true}, {1, 1, 0, true}, {0, 1, 1, false}, {1, 0, 1, false}};
  for (const Case& c : cases) {
    ConfigEdit config;
    config->EMFSpool = c.configured;
    config->UserAuthenticationSetting = 1;
    config->AccountTrackSetting = 1;
    config->VerifyAuthentic = 1;
    config->PopupUserSettingDlg = c.popupUser;
    DMode_DeviceOptionBlock& block = pdev_->Settings.DevSettings.OptionBlock;
    block.nEMFSpool = static_cast<SHORT>(c.device);
    block.nOptionValue[user] = 99;
    block.nOptionValue[account] = 99;
    block.nVerifyAuthentic = 1;
    block.nPopupAuthenticDlg = 1;
    block.nPopupUserSettingDlg = 1;
    EXPECT_EQ(Esc(RDR_ESC_CLEAR_DEVICE_AUTH, nullptr, 0), 1u);
    const std::string what = std::to_string(c.configured) + std::to_string(c.device);
    EXPECT_EQ(block.nOptionValue[user], c.cleared ? static_cast<DWORD>(userOff) : 99u) << what;
    EXPECT_EQ(block.nOptionValue[account], c.cleared ? static_cast<DWORD>(accountOff) : 99u)
        << what;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&block);
    EXPECT_EQ(At<SHORT>(bytes, 7250), c.cleared ? 0 : 1) << what;
    EXPECT_EQ(At<SHORT>(bytes, 7252), c.cleared ? 0 : 1) << what;
    EXPECT_EQ(At<SHORT>(bytes, 7258), c.cleared && c.popupUser ? 0 : 1) << what;
  }
  // 0x20016 sets the user-authentication choice by number.
  EXPECT_EQ(EscValue<DWORD>(RDR_ESC_USER_AUTH_OPTION, 2), 1u);
  EXPECT_EQ(pdev_->Settings.DevSettings.OptionBlock.nOptionValue[user], 2u);
}

TEST_F(EscapeTest, replacing_records_checks_them_first) {
  // Private settings: this driver's record with its checksum, nothing else.
  OEMDEV image = Private();
  image.nCopies = 42;
  DMode_StoreChecksum(&image);
  OEMDEV badSum = image;
  badSum.dwChecksum += 1;
  OEMDEV foreign = image;
  std::memcpy(foreign.szSignature, "XXXX", 4);
  DMode_StoreChecksum(&foreign);
  for (ULONG code : {RDR_ESC_SET_PRIVATE_SETTINGS, RDR_ESC_SET_PRIVATE_SETTINGS_2}) {
    Private().nCopies = 1;
    EXPECT_EQ(Esc(code, &badSum, sizeof badSum), 0u);
    EXPECT_EQ(Esc(code, &foreign, sizeof foreign), 0u);
    EXPECT_EQ(Esc(code, &image, sizeof image - 1), 0u);
    EXPECT_EQ(Private().nCopies, 1);
    EXPECT_EQ(Esc(code, &image, sizeof image), 1u);
    EXPECT_EQ(Private().nCopies, 42);
  }
  // Device options: the count must fit the table of chosen values.
  DMode_DeviceOptionBlock block = pdev_->Settings.DevSettings.OptionBlock;
  block.nDeviceOptionCount = 65;
  block.nEMFSpool = 5;
  EXPECT_EQ(Esc(RDR_ESC_SET_DEVICE_OPTIONS, &block, sizeof block), 0u);
  EXPECT_NE(pdev_->Settings.DevSettings.OptionBlock.nEMFSpool, 5);
  block.nDeviceOptionCount = 64;
  EXPECT_EQ(Esc(RDR_ESC_SET_DEVICE_OPTIONS, &block, sizeof block), 1u);
  EXPECT_EQ(At<SHORT>(pdev_, 11788 + 7240), 5);
  // Copy protection from an image only reads its switch.
  std::vector<BYTE> copyImage(OEMDEV_SIZE, 0);
  copyImage[4278] = 1;
  EXPECT_EQ(Esc(RDR_ESC_COPY_PROTECT, copyImage.data(), copyImage.size()), 1u);
  EXPECT_EQ(Private().bCopyProtect, 1);
  EXPECT_EQ(Esc(RDR_ESC_COPY_PROTECT, copyImage.data(), copyImage.size() - 1), 0u);
}

TEST_F(EscapeTest, record_copies_leave_the_stored_passwords_behind) {
  std::memset(Private().szUserPassword, 'p', sizeof Private().szUserPassword);
  Private().nUserPasswordLen = 8;
  std::memset(Private().bySecurePrintPass, 's', sizeof Private().bySecurePrintPass);
  std::memset(Private().byExpenseCodePass, 'e', sizeof Private().byExpenseCodePass);
  std::memset(Private().szDeptPassword, 'd', sizeof Private().szDeptPassword);
  std::memset(pdev_->AuthRecord, 'a', sizeof pdev_->AuthRecord);
  Private().nCopies = 5;
  GiveParts(1);
  for (ULONG code : {RDR_ESC_GET_RECORD, RDR_ESC_GET_RECORD_FIRST_PAGE}) {
    auto copy = std::make_unique<Rdr_Pdev>();
    EXPECT_EQ(Esc(code, nullptr, 0, copy.get(), RDR_PDEV_SIZE - 1), 0u);
    EXPECT_EQ(Esc(code, nullptr, 0, copy.get(), RDR_PDEV_SIZE), 1u);
    EXPECT_EQ(At<WORD>(copy.get(), 0), RDR_PDEV_MARK);
    EXPECT_EQ(At<DWORD>(copy.get(), 4), RDR_PDEV_SIZE);
    const OEMDEV& o = copy->Settings.DevMode.oemPrivate;
    EXPECT_EQ(o.nCopies, 5);
    for (BYTE b : o.szUserPassword) EXPECT_EQ(b, 0);
    for (BYTE b : o.bySecurePrintPass) EXPECT_EQ(b, 0);
    for (BYTE b : o.byExpenseCodePass) EXPECT_EQ(b, 0);
    for (BYTE b : o.szDeptPassword) EXPECT_EQ(b, 0);
    EXPECT_EQ(o.nUserPasswordLen, 0);
    for (BYTE b : copy->AuthRecord) EXPECT_EQ(b, 0);
    EXPECT_EQ(DMode_ComputeChecksum(&o), o.dwChecksum);
    if (code == RDR_ESC_GET_RECORD_FIRST_PAGE) {
      // The copy's own settings, with the first page's paper.
      EXPECT_EQ(At<uint32_t>(copy.get(), 19760), 8u);
      EXPECT_EQ(o.nPaperSize, 100);
    }
  }
  // The record itself keeps them.
  EXPECT_EQ(Private().szUserPassword[0], 'p');
  EXPECT_EQ(pdev_->AuthRecord[0], 'a');
}

TEST_F(EscapeTest, texts_are_bounded_by_their_input) {
  // Stream names: missing or empty inputs answer 0.
  EXPECT_EQ(Esc(RDR_ESC_BEGIN_TAB_RECORDING, nullptr, 8), 0u);
  const char empty[1] = {0};
  EXPECT_EQ(Esc(RDR_ESC_BEGIN_TAB_RECORDING, empty, 1), 0u);
  EXPECT_EQ(Esc(RDR_ESC_END_TAB_RECORDING, empty, 1), 0u);
  // The short text: at most 7 characters, no more than the input holds.
  const WCHAR two[2] = {u'A', u'B'};
  std::memset(pdev_->szEscapeText, 0x7F, sizeof pdev_->szEscapeText);
  EXPECT_EQ(Esc(RDR_ESC_SHORT_TEXT, two, sizeof two), 1u);
  EXPECT_EQ(pdev_->szEscapeText[0], u'A');
  EXPECT_EQ(pdev_->szEscapeText[1], u'B');
  for (int i = 2; i < 7; ++i) EXPECT_EQ(pdev_->szEscapeText[i], 0) << i;
  const std::u16string ten = u"0123456789";
  EXPECT_EQ(Esc(RDR_ESC_SHORT_TEXT, ten.data(), ten.size() * 2), 1u);
  EXPECT_EQ(std::u16string(pdev_->szEscapeText, 7), u"0123456");
  EXPECT_EQ(Esc(RDR_ESC_SHORT_TEXT, ten.data(), 3), 0u);
  // Host id and date end inside their fields.
  std::vector<char> host(40, 'h');
  EXPECT_EQ(Esc(RDR_ESC_HOST_ID, host.data(), 26), 0u);
  EXPECT_EQ(Esc(RDR_ESC_HOST_ID, host.data(), host.size()), 1u);
  EXPECT_EQ(std::strlen(pdev_->szHostId), 26u);
  EXPECT_EQ(At<BYTE>(pdev_, 38152), 0);
  // The host identifier lands in a quoted PJL value: only printable ASCII
  // without a quote is taken; the identifier stays as it was otherwise.
  for (const std::string& bad :
       {std::string("0A1B2C\xC3\x28"), std::string("0A1B2C\xFF"), std::string("0A\"@PJL X"),
        std::string("0A\r\n@PJL X"), std::string("\x1B%-12345X")}) {
    std::vector<char> id(RDR_ESC_HOST_ID_SIZE, 0);
    std::memcpy(id.data(), bad.data(), bad.size());
    EXPECT_EQ(Esc(RDR_ESC_HOST_ID, id.data(), id.size()), 0u) << bad;
    EXPECT_EQ(std::string(pdev_->szHostId), std::string(26, 'h'));
  }
  std::vector<char> good(RDR_ESC_HOST_ID_SIZE, 0);
  std::memcpy(good.data(), "00155D01020320261216171500", 26);
  EXPECT_EQ(Esc(RDR_ESC_HOST_ID, good.data(), good.size()), 1u);
  EXPECT_EQ(std::string(pdev_->szHostId), "00155D01020320261216171500");
  EXPECT_EQ(Esc(RDR_ESC_DATE, "2026121499", 10), 1u);
  EXPECT_EQ(std::string(pdev_->szDate), "20261214");
}

TEST_F(EscapeTest, authentication_record_brings_output_method_and_box) {
  std::vector<BYTE> record(RDR_ESC_AUTH_RECORD_SIZE, 0);
  record[538] = 3;
  for (size_t i = 540; i < 602; i += 2) record[i] = 'F';
  for (size_t i = 602; i < 636; i += 2) record[i] = '7';
  EXPECT_EQ(Esc(RDR_ESC_AUTH_RECORD, record.data(), record.size() - 1), 0u);
  EXPECT_EQ(Esc(RDR_ESC_AUTH_RECORD, record.data(), record.size()), 1u);
  EXPECT_EQ(Private().nOutputMethod, 3);
  EXPECT_EQ(std::char_traits<char16_t>::length(Private().szBoxFileName), 30u);
  EXPECT_EQ(Private().szBoxFileName[0], u'F');
  EXPECT_EQ(std::char_traits<char16_t>::length(Private().szBoxNumber), 16u);
  EXPECT_EQ(Private().szBoxNumber[0], u'7');
}

// The user's stored authentication values come to the job twice: before
// the print-time dialogs ask, and again at the first page. A secret given
// by a dialog for this document outlasts the second coming; the next
// document takes the stored values again.
TEST_F(EscapeTest, secrets_given_for_the_document_outlast_the_stored_records) {
  // The stored values: the user's own password and the secure print PIN.
  std::vector<BYTE> stored(RDR_ESC_AUTH_RECORD_SIZE, 0);
  std::memset(stored.data() + 164, 'u', 8);
  stored[246] = 8;
  std::memset(stored.data() + 274, 'd', 8);
  stored[348] = 8;
  std::memset(stored.data() + 386, 's', 16);
  stored[460] = 16;
  stored[538] = 3;
  std::vector<BYTE> storedUser(RDR_ESC_USER_FIELDS_SIZE, 0);
  std::memset(storedUser.data() + 163, 'u', 8);
  storedUser[244] = 8;
  std::memset(storedUser.data() + 272, 'd', 8);
  storedUser[345] = 8;
  auto storedComeAgain = [&] {
    EXPECT_EQ(Esc(RDR_ESC_USER_FIELDS, storedUser.data(), storedUser.size()), 1u);
    EXPECT_EQ(Esc(RDR_ESC_AUTH_RECORD, stored.data(), stored.size()), 1u);
  };
  EXPECT_EQ(Esc(RDR_ESC_AUTH_RECORD, stored.data(), stored.size()), 1u);

  // The dialogs give the PIN and the user's password for this document, as
  // settings images made from a copy without secrets; the department
  // password is not asked.
  for (ULONG code : {RDR_ESC_SET_PRIVATE_SETTINGS, RDR_ESC_SET_PRIVATE_SETTINGS_2}) {
    auto copy = std::make_unique<Rdr_Pdev>();
    ASSERT_EQ(Esc(RDR_ESC_GET_RECORD, nullptr, 0, copy.get(), RDR_PDEV_SIZE), 1u);
    OEMDEV image = copy->Settings.DevMode.oemPrivate;
    if (code == RDR_ESC_SET_PRIVATE_SETTINGS) {
      std::memset(image.szUserPassword, 'U', 16);
      image.nUserPasswordLen = 16;
    } else {
      std::memset(image.bySecurePrintPass, 'S', 32);
      image.nSecurePrintPassLen = 32;
    }
    DMode_StoreChecksum(&image);
    EXPECT_EQ(Esc(code, &image, sizeof image), 1u);
  }
  storedComeAgain();
  EXPECT_EQ(Private().nSecurePrintPassLen, 32);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Private().bySecurePrintPass), 32),
            std::string(32, 'S'));
  EXPECT_EQ(Private().nUserPasswordLen, 16);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Private().szUserPassword), 16),
            std::string(16, 'U'));
  EXPECT_EQ(Private().nDeptPasswordLen, 8);
  EXPECT_EQ(Private().szDeptPassword[0], 'd');

  // The next document asks anew: until then the stored values count.
  StartDoc();
  EndDoc();
  storedComeAgain();
  EXPECT_EQ(Private().nSecurePrintPassLen, 16);
  EXPECT_EQ(Private().bySecurePrintPass[0], 's');
  EXPECT_EQ(Private().nUserPasswordLen, 8);
  EXPECT_EQ(Private().szUserPassword[0], 'u');
}

// The output method and secure print ID that the User Setting dialog sets
// for a document outlast the stored record at the first page; those of the
// Authentication dialog's settings are the job copy's, which the stored
// record replaces, as it does in the next document.
TEST_F(EscapeTest, the_user_setting_answers_outlast_the_stored_record) {
  std::vector<BYTE> stored(RDR_ESC_AUTH_RECORD_SIZE, 0);
  stored[352] = '7';  // the secure print ID "7"
  stored[538] = 0;    // print
  auto give = [&](ULONG code, const char16_t* id) {
    auto copy = std::make_unique<Rdr_Pdev>();
    ASSERT_EQ(Esc(RDR_ESC_GET_RECORD, nullptr, 0, copy.get(), RDR_PDEV_SIZE), 1u);
    OEMDEV image = copy->Settings.DevMode.oemPrivate;
    image.nOutputMethod = 3;
    std::memset(image.szSecurePrintID, 0, sizeof image.szSecurePrintID);
    std::char_traits<char16_t>::copy(image.szSecurePrintID, id,
                                     std::char_traits<char16_t>::length(id));
    DMode_StoreChecksum(&image);
    EXPECT_EQ(Esc(code, &image, sizeof image), 1u);
  };
  const std::u16string storedId = u"7";
  for (const bool userSetting : {false, true}) {
    SCOPED_TRACE(userSetting ? "User Setting" : "Authentication");
    StartDoc();
    EXPECT_EQ(Esc(RDR_ESC_AUTH_RECORD, stored.data(), stored.size()), 1u);
    ASSERT_NO_FATAL_FAILURE(
        give(userSetting ? RDR_ESC_SET_PRIVATE_SETTINGS_2 : RDR_ESC_SET_PRIVATE_SETTINGS, u"4321"));
    EXPECT_EQ(Esc(RDR_ESC_AUTH_RECORD, stored.data(), stored.size()), 1u);
    EXPECT_EQ(Private().nOutputMethod, userSetting ? 3 : 0);
    EXPECT_EQ(std::u16string(Private().szSecurePrintID), userSetting ? u"4321" : storedId);
    EndDoc();
  }
  StartDoc();
  EXPECT_EQ(Esc(RDR_ESC_AUTH_RECORD, stored.data(), stored.size()), 1u);
  EXPECT_EQ(Private().nOutputMethod, 0);
  EXPECT_EQ(std::u16string(Private().szSecurePrintID), storedId);
  EndDoc();
}

TEST_F(EscapeTest, value_escapes_fill_their_fields) {
  struct Case {
    ULONG code;
    size_t offset;
  };
  const Case cases[] = {
      {RDR_ESC_HOST_DRAWING, 37744},      {RDR_ESC_INSERTED_SHEET, 37748},
      {RDR_ESC_HOST_TAB_COUNTER, 38072},  {RDR_ESC_TABPROC_ARMED, 38092},
      {RDR_ESC_TABPROC_RECORDED, 38096},  {RDR_ESC_TABPROCPOST_RECORDED, 38100},
      {RDR_ESC_TAB_SHEET_PENDING, 38104},
  };
  DWORD value = 0x11;
  for (const Case& c : cases) {
    ++value;
    EXPECT_EQ(Esc(c.code, &value, 3), 0u) << std::hex << c.code;
    EXPECT_EQ(Esc(c.code, &value, sizeof value), 1u) << std::hex << c.code;
    EXPECT_EQ(At<DWORD>(pdev_, c.offset), value) << std::hex << c.code;
  }
  pdev_->hOverlayFile = -1;
  EXPECT_EQ(Esc(RDR_ESC_DISCARD, nullptr, 0), 1u);
  EXPECT_EQ(At<DWORD>(pdev_, 41116), 1u);
}

// The overlay form file is named by its path, which is checked before the
// file is opened here; the handle stays in the record, at the end of the
// file's header.
TEST_F(EscapeTest, the_overlay_form_file_comes_by_its_checked_path) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Forms", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  struct Case {
    const char16_t* path;
    bool taken;
  };
  const Case cases[] = {
      {u"C:\\Forms\\letter.zfo", true},
      {u"C:\\Forms\\LETTER2.ZFO", true},
      {u"C:\\Forms\\letter.txt", false},
      {u"C:\\Forms\\..\\letter.zfo", false},
      {u"letter.zfo", false},
      {u"C:\\Missing\\letter.zfo", false},
      {u"C:\\Forms\\a.zfo:stream.zfo", false},
  };
  for (const Case& c : cases) {
    pdev_->hOverlayFile = -1;
    std::u16string path = c.path;
    const ULONG size = static_cast<ULONG>((path.size() + 1) * sizeof(char16_t));
    EXPECT_EQ(Esc(RDR_ESC_OVERLAY_FILE, path.data(), size), c.taken ? 1u : 0u)
        << quarten_test::U8(path);
    if (!c.taken) {
      EXPECT_EQ(pdev_->hOverlayFile, -1);
      continue;
    }
    ASSERT_NE(pdev_->hOverlayFile, -1);
    HANDLE file = reinterpret_cast<HANDLE>(static_cast<intptr_t>(pdev_->hOverlayFile));
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 224u);
    CloseHandle(file);
    pdev_->hOverlayFile = -1;
  }
  // A path without its NUL inside the input is cut at the input's end.
  std::u16string path = u"C:\\Forms\\cut.zfoXYZ";
  EXPECT_EQ(Esc(RDR_ESC_OVERLAY_FILE, path.data(), 16 * sizeof(char16_t)), 1u);
  EXPECT_NE(GetFileAttributesW(u"C:\\Forms\\cut.zfo"), INVALID_FILE_ATTRIBUTES);
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(pdev_->hOverlayFile)));
  pdev_->hOverlayFile = -1;
}

// A device-option block that comes through the escape names the shared form
// folder the printer's stored settings name, or it is refused; the overlay
// form escape then cannot create a file in a folder the escape brought in.
TEST_F(EscapeTest, a_device_option_block_keeps_the_printers_shared_folder) {
  auto withFolder = [&](const std::u16string& folder) {
    DMode_DeviceOptionBlock block = pdev_->Settings.DevSettings.OptionBlock;
    std::memset(block.szSharedFolder, 0, sizeof block.szSharedFolder);
    std::memcpy(block.szSharedFolder, folder.data(), folder.size() * sizeof(char16_t));
    block.nEMFSpool = 7;
    return block;
  };
  const std::u16string own = pdev_->Settings.DevSettings.OptionBlock.szSharedFolder;
  const std::u16string foreign = u"\\\\elsewhere\\forms";
  DMode_DeviceOptionBlock block = withFolder(foreign);
  EXPECT_EQ(Esc(RDR_ESC_SET_DEVICE_OPTIONS, &block, sizeof block), 0u);
  EXPECT_EQ(std::u16string(pdev_->Settings.DevSettings.OptionBlock.szSharedFolder), own);
  std::u16string form = foreign + u"\\form.zfo";
  pdev_->hOverlayFile = -1;
  EXPECT_EQ(Esc(RDR_ESC_OVERLAY_FILE, form.data(), (form.size() + 1) * sizeof(char16_t)), 0u);
  EXPECT_EQ(pdev_->hOverlayFile, -1);
  // A folder differing only in case or by a trailing separator is another.
  for (const std::u16string& near : {own + u"\\", own + u"x"}) {
    block = withFolder(near);
    EXPECT_EQ(Esc(RDR_ESC_SET_DEVICE_OPTIONS, &block, sizeof block), 0u) << quarten_test::U8(near);
  }
  block = withFolder(own);
  EXPECT_EQ(Esc(RDR_ESC_SET_DEVICE_OPTIONS, &block, sizeof block), 1u);
  EXPECT_EQ(pdev_->Settings.DevSettings.OptionBlock.nEMFSpool, 7);

  // With stored settings, theirs is the folder.
  auto stored = std::make_unique<DMode_DeviceSettings>(pdev_->Settings.DevSettings);
  const std::u16string storedFolder = u"C:\\SharedForms";
  std::memset(stored->OptionBlock.szSharedFolder, 0, sizeof stored->OptionBlock.szSharedFolder);
  std::memcpy(stored->OptionBlock.szSharedFolder, storedFolder.data(),
              storedFolder.size() * sizeof(char16_t));
  ASSERT_TRUE(DMode_WriteDeviceSettingsData(printer(), stored.get(), 1024));
  block = withFolder(storedFolder);
  EXPECT_EQ(Esc(RDR_ESC_SET_DEVICE_OPTIONS, &block, sizeof block), 1u);
  if (own != storedFolder) {
    block = withFolder(own);
    EXPECT_EQ(Esc(RDR_ESC_SET_DEVICE_OPTIONS, &block, sizeof block), 0u);
  }
}

// ---- escapes that write to the job ----

// One escape of a sequence: its code and, for the tab-recording codes, the
// stream name as input.
struct Step {
  ULONG code;
  const char* stream = nullptr;
};

class EscapeJobTest : public EscapeTest {
 public:
  ULONG Send(const Step& step) {
    if (step.stream == nullptr) return Esc(step.code, nullptr, 0);
    return Esc(step.code, step.stream, std::strlen(step.stream) + 1);
  }
  // A rectangle, told apart by its left edge.
  void Box(SHORT left) {
    const SHORT box[4] = {left, 20, static_cast<SHORT>(left + 5), 40};
    Draw_EmitRectangle(pdev_, 2, box, 0);
  }

 protected:
  // A job of two pages with a rectangle each (left edges 10 and 20, and 15
  // after `onPage` on the first page); `before` runs after the document
  // starts and before the first page. The job's bytes.
  std::vector<uint8_t> Job(const std::function<void()>& before,
                           const std::function<void()>& onPage) {
    CloseRecord();
    EXPECT_NE(OpenRecord(), nullptr);
    EXPECT_NE(EnableSurface(), nullptr);
    StartDoc();
    if (before) before();
    Page([&] {
      Box(10);
      if (onPage) onPage();
      Box(15);
    });
    Page([&] { Box(20); });
    std::vector<uint8_t> bytes = EndDoc();
    EXPECT_TRUE(endDocResult_);
    return bytes;
  }
};

std::vector<SHORT> Lefts(const xl::Operators& ops) {
  std::vector<SHORT> lefts;
  for (const auto* rect : xl::FindAll(ops, "Rectangle"))
    lefts.push_back(static_cast<SHORT>(rect->Ints("BoundingBox")[0]));
  return lefts;
}

// What the job must be whatever the escapes: it begins with the universal
// exit and the job line, decodes whole, has both pages with their drawing,
// and pops exactly the graphics states it pushes.
void ExpectWholeJob(const std::vector<uint8_t>& bytes, size_t pages = 2) {
  const std::string head = "\x1B%-12345X@PJL JOB";
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head.size())),
            head);
  const sequence_test::Job job = sequence_test::DecodeJob(bytes);
  EXPECT_EQ(Count(job.ops, "BeginPage"), pages);
  EXPECT_EQ(Count(job.ops, "EndPage"), pages);
  // Every pop has its push, and every page ends with the stack it began.
  int depth = 0, deepest = 0;
  for (const auto& op : job.ops) {
    if (op.name == "PushGS") deepest = std::max(deepest, ++depth);
    if (op.name == "PopGS") {
      EXPECT_GE(--depth, 0) << "a pop without its push";
    }
    if (op.name == "EndPage") {
      EXPECT_EQ(depth, 0) << "a page ends with states pushed";
    }
  }
  // The host's pushes and the few of the page's own.
  EXPECT_LE(deepest, static_cast<int>(RDR_ESC_MAX_HOST_PUSHES) + 4);
  EXPECT_EQ(Lefts(job.ops), (std::vector<SHORT>{10, 15, 20}));
}

// Before the first page nothing may reach the output ahead of the job
// header: an escape that would write is refused and writes nothing, except
// a tab sheet the host records, which is held and printed as the first
// page begins.
TEST_F(EscapeJobTest, escapes_before_the_first_page_write_nothing_ahead_of_the_job) {
  const struct Case {
    const char* what;
    std::vector<Step> steps;
    bool tabSheetPending;  // the host records a tab sheet for the first page
  } cases[] = {
      {"page default transformation", {{RDR_ESC_PAGE_DEFAULT_CTM}}, false},
      {"clip to the page", {{RDR_ESC_CLIP_TO_PAGE}}, false},
      {"an inserted tab sheet", {{RDR_ESC_BEGIN_TAB_PART}, {RDR_ESC_END_TAB_PART}}, false},
      {"a graphics state pushed and popped", {{RDR_ESC_PUSH_GS}, {RDR_ESC_POP_GS}}, false},
      {"a tab stream recorded",
       {{RDR_ESC_BEGIN_TAB_RECORDING, RDR_TABPROC_STREAM},
        {RDR_ESC_END_TAB_RECORDING, RDR_TABPROC_STREAM}},
       false},
      {"the sheet after the page", {{RDR_ESC_PRINT_TABPROCPOST}}, false},
      {"fonts removed", {{RDR_ESC_REMOVE_FONTS}}, false},
      {"a recorded tab sheet",
       {{RDR_ESC_BEGIN_TAB_PART},
        {RDR_ESC_PAGE_DEFAULT_CTM},
        {RDR_ESC_CLIP_TO_PAGE},
        {RDR_ESC_PUSH_GS},
        {RDR_ESC_POP_GS},
        {RDR_ESC_END_TAB_PART}},
       true},
  };
  // The host draws the tab text.
  ConfigEdit config;
  config->PPS_TabPaperSetting = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ULONG answer = c.tabSheetPending ? 1u : 0u;
    const std::vector<uint8_t> bytes = Job(
        [&] {
          if (c.tabSheetPending) {
            EXPECT_EQ(EscValue<DWORD>(RDR_ESC_TAB_SHEET_PENDING, 1), 1u);
          }
          for (const Step& step : c.steps) {
            EXPECT_EQ(Send(step), answer) << std::hex << step.code;
          }
          const SHORT origin[2] = {30, 40};
          EXPECT_EQ(Esc(RDR_ESC_PAGE_ORIGIN, origin, sizeof origin), 0u);
        },
        {});
    ExpectWholeJob(bytes, c.tabSheetPending ? 3 : 2);
  }
}

// On a page the host's graphics states stay balanced and bounded, and a
// recording it leaves open does not take the rest of the job with it.
TEST_F(EscapeJobTest, escape_sequences_on_a_page_keep_the_job_whole) {
  const struct Case {
    const char* what;
    std::function<void(EscapeJobTest&)> steps;
  } cases[] = {
      {"pops without pushes",
       [](EscapeJobTest& t) {
         for (int i = 0; i < 3; ++i) EXPECT_EQ(t.Send({RDR_ESC_POP_GS}), 0u);
       }},
      {"pushes left open",
       [](EscapeJobTest& t) {
         for (int i = 0; i < 3; ++i) EXPECT_EQ(t.Send({RDR_ESC_PUSH_GS}), 1u);
         EXPECT_EQ(t.Send({RDR_ESC_POP_GS}), 1u);
       }},
      {"100,000 pushes",
       [](EscapeJobTest& t) {
         ULONG taken = 0;
         for (int i = 0; i < 100000; ++i) taken += t.Send({RDR_ESC_PUSH_GS});
         EXPECT_EQ(taken, RDR_ESC_MAX_HOST_PUSHES);
         ULONG popped = 0;
         for (int i = 0; i < 100000; ++i) popped += t.Send({RDR_ESC_POP_GS});
         EXPECT_EQ(popped, RDR_ESC_MAX_HOST_PUSHES);
         for (int i = 0; i < 100000; ++i) t.Send({RDR_ESC_PUSH_GS});
       }},
      {"a tab stream recording never ended",
       [](EscapeJobTest& t) {
         EXPECT_EQ(t.Send({RDR_ESC_BEGIN_TAB_RECORDING, RDR_TABPROC_STREAM}), 1u);
       }},
      {"a tab stream ended that never began",
       [](EscapeJobTest& t) {
         t.Send({RDR_ESC_END_TAB_RECORDING, RDR_TABPROC_STREAM});
         t.Send({RDR_ESC_END_TAB_RECORDING, RDR_TABPROC_STREAM});
       }},
      {"a pushed state inside a recording never ended",
       [](EscapeJobTest& t) {
         EXPECT_EQ(t.Send({RDR_ESC_PUSH_GS}), 1u);
         EXPECT_EQ(t.Send({RDR_ESC_BEGIN_TAB_RECORDING, RDR_TABPROCPOST_STREAM}), 1u);
         EXPECT_EQ(t.Send({RDR_ESC_PUSH_GS}), 1u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> bytes = Job({}, [&] { c.steps(*this); });
    ExpectWholeJob(bytes);
  }
}

TEST_F(EscapeTest, sheet_orientation_of_a_plain_job_is_the_page_orientation) {
  Private().bNup = 0;
  Private().nOrientation = 2;
  BYTE out = 0;
  EXPECT_EQ(Esc(RDR_ESC_GET_SHEET_ORIENTATION, nullptr, 0, &out, 1), 1u);
  EXPECT_EQ(out, 2);
  EXPECT_EQ(Esc(RDR_ESC_GET_SHEET_ORIENTATION, nullptr, 0, nullptr, 1), 0u);
}

TEST_F(EscapeTest, the_printer_dc_of_an_application_reaches_the_escapes) {
  CloseRecord();
  HDC dc = CreateDCW(nullptr, pdev_test::kPrinter, nullptr, nullptr);
  ASSERT_NE(dc, nullptr) << GetLastError();
  const WORD copyCount = RDR_ESC_SETCOPYCOUNT;
  EXPECT_EQ(
      ExtEscape(dc, RDR_ESC_QUERYESCSUPPORT, 2, reinterpret_cast<LPCSTR>(&copyCount), 0, nullptr),
      1);
  auto copy = std::make_unique<Rdr_Pdev>();
  EXPECT_EQ(ExtEscape(dc, RDR_ESC_GET_RECORD, 0, nullptr, RDR_PDEV_SIZE,
                      reinterpret_cast<LPSTR>(copy.get())),
            1);
  EXPECT_EQ(At<WORD>(copy.get(), 42400), RDR_PDEV_MARK);
  EXPECT_EQ(ExtEscape(dc, RDR_ESC_GET_RECORD, 0, nullptr, 100, reinterpret_cast<LPSTR>(copy.get())),
            0);
  DeleteDC(dc);
}

}  // namespace
