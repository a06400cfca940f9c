// The list and store sections: the per-page lists with their tab-paper
// settings, the overlay forms by the model's overlay kind, the watermark
// lists under their restore flags, counts held to their rooms, and the
// driver's account and SNMP community as hexadecimal text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/inter_sheet_list.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "tests/uiproc/easyset/easyset_fixture.h"
#include "tests/uiproc/easyset/preset_fixture.h"
#include "uiproc/easyset/list_sections.h"

namespace list_sections_test {

using namespace preset_test;
using easyset_test::KeysOf;
using easyset_test::NewText;
using easyset_test::Parse;
using easyset_test::Raw;
using easyset_test::Serialized;
using easyset_test::TextPtr;

// With all eight restore flags set, no list is held back on reading. Index 3 governs the overlay
// forms, 4 the per-page lists, 5 and 6 the watermarks; tests about those entries build their own
// arrays.
const BYTE kAllFlags[8] = {1, 1, 1, 1, 1, 1, 1, 1};

// Copies at most units - 1 units into a field cleared beforehand, so the text stays terminated and
// its tail is zero. The tests compare whole records with memcmp, which would trip over leftovers
// in the tail. units must be at least 1, since units - 1 would wrap at 0.
void PutWide(WCHAR* field, size_t units, const std::u16string& value) {
  std::memset(field, 0, units * sizeof(WCHAR));
  std::memcpy(field, value.data(), std::min(value.size(), units - 1) * sizeof(WCHAR));
}

// A list with two rows and two different tab-paper settings.
Pop_PerPageList* SampleList() {
  // GPTR zeroes the block, so members and padding not set below are the same on both sides of a
  // memcmp. The rows are a second allocation reached through pRows, separate from the list itself.
  auto* list = static_cast<Pop_PerPageList*>(GlobalAlloc(GPTR, sizeof(Pop_PerPageList)));
  PutWide(list->Head.szName, 17, u"Chapters");
  list->Head.nRowCount = 2;
  list->pRows = static_cast<Pop_PerPageRow*>(GlobalAlloc(GPTR, 2 * sizeof(Pop_PerPageRow)));
  // The rows differ in page text, paper source, staple, tab-paper value and index, so a row read
  // twice or in the wrong place shows: row 0 gets 32767 and -1, row 1 gets 32766 and -2.
  for (int r = 0; r < 2; ++r) {
    Pop_PerPageRow& row = list->pRows[r];
    PutWide(row.szPageNumber, 33, r ? u"4-9" : u"1,3");
    row.nPrintType = 2;
    row.nPaperSource = 32767 - r;
    row.nStaple = static_cast<int16_t>(-1 - r);
    row.nHolePunch = 3;
    row.fgUseTabPaper = r + 1;
    row.nOutPaperSize = 256;
    row.byPPS_UserPaperUnit = 1;
    row.sizPPS_UserPaperMM.cx = 2100;
    row.sizPPS_UserPaperIN.cy = -5;
    // The quotes inside the name have to be escaped in the text form, where quotes also enclose
    // the value, and must come back unescaped.
    PutWide(row.nPPSPPFValue.szPPFName, 64, u"Glossy \"heavy\"");
    row.nPPSPPFValue.nPPFHole = 200;
    row.nPPSGlossyMode = 255;
    // A carriage return within a value must not end its line in the text, so this checks that it
    // is carried in some other form and restored.
    PutWide(row.TabText.szText, 301, u"Part\rOne");
    row.TabText.TextColor = 0x00FF8040;
    row.nIndex = 7 + r;
  }
  // The two settings differ in each of their nine members, so a read that swaps them, or fills
  // both from one, fails the comparison of the heads.
  Pop_TabSetting first = {9, 2230, 2970, 2100, 5, 12, 13, 2, 4};
  Pop_TabSetting second = {10, 2160, 2794, 2000, 8, 11, 10, 1, 3};
  std::memcpy(&list->Head.TabSetting1, &first, sizeof first);
  std::memcpy(&list->Head.TabSetting2, &second, sizeof second);
  return list;
}

class ListSectionsTest : public PresetTest {};

// Slot 2 alone is filled and lands in section InterSheet3, because section numbers count from 1
// and slots from 0. The text is then read into a fresh record, and head and rows are compared byte
// by byte.
TEST_F(ListSectionsTest, per_page_lists_round_trip_with_both_tab_paper_settings) {
  RecordPtr written = NewRecord();
  written->pPerPageLists[2] = SampleList();
  TextPtr text = NewText();
  ASSERT_TRUE(SetFile_PerPageListsSection(text.get(), written.get(), SETFILE_WRITE, nullptr));
  // Only the list that is there is written.
  EXPECT_EQ(KeysOf(text.get(), u"InterSheet1").size(), 0u);
  const std::vector<std::string> keys = KeysOf(text.get(), u"InterSheet3");
  // Two keys for the list, 39 for each of two rows and 9 for each of two tab-paper settings: 2 +
  // 78 + 18 = 98. A field added to the row or to the setting changes this sum and the positions
  // below.
  ASSERT_EQ(keys.size(), 2u + 2 * 39 + 2 * 9);
  EXPECT_EQ(keys[0], "InterSheetListName");
  EXPECT_EQ(keys[1], "ISPerPageNum");
  // Row 1 takes positions 2 to 40 and row 2 takes 41 to 79. The first tab-paper setting follows at
  // 80 to 88 and the second at 89 to 97.
  EXPECT_EQ(keys[2], "ISPerPage1.szPageNumber");
  EXPECT_EQ(keys[40], "ISPerPage1.nIndex");
  EXPECT_EQ(keys[80], "TabPaper[0].nPaperSize");
  EXPECT_EQ(keys[89], "TabPaper[1].nPaperSize");
  // Rows are numbered from 1 in the keys but from 0 in memory, so ISPerPage2 is pRows[1].
  EXPECT_EQ(Raw(text.get(), u"InterSheet3", u"ISPerPage2.szPageNumber"), "\"4-9\"");

  RecordPtr read = NewRecord();
  ASSERT_TRUE(SetFile_PerPageListsSection(text.get(), read.get(), SETFILE_READ, kAllFlags));
  // Every slot gets a list; those without a section are empty.
  for (int n = 0; n < 10; ++n) {
    ASSERT_NE(read->pPerPageLists[n], nullptr) << n;
    if (n != 2) {
      EXPECT_EQ(V(read->pPerPageLists[n]->Head.nRowCount), 0u);
    }
  }
  const Pop_PerPageList& a = *written->pPerPageLists[2];
  const Pop_PerPageList& b = *read->pPerPageLists[2];
  // The head holds the name, the row count and both tab-paper settings but only a pointer's worth
  // of nothing else: the rows lie in their own block and need the second comparison below.
  EXPECT_EQ(std::memcmp(&a.Head, &b.Head, sizeof a.Head), 0);
  // Has to stop the test on a wrong count, since the next line reads two whole rows from the
  // block.
  ASSERT_EQ(V(b.Head.nRowCount), 2u);
  EXPECT_EQ(std::memcmp(a.pRows, b.pRows, 2 * sizeof(Pop_PerPageRow)), 0);
}

// The same text is read twice into the same record, first with entry 4 clear and then with it set,
// so the flag is the only thing that differs between the two outcomes.
TEST_F(ListSectionsTest, per_page_lists_need_restore_flag_4_and_read_the_shared_tab_paper_keys) {
  TextPtr text = Parse(
      u"[InterSheet1]\r\nInterSheetListName=\"Old\"\r\nISPerPageNum=1\r\n"
      u"ISPerPage1.nPrintType=4\r\nTabPaper[j].nPaperSize=9\r\nTabPaper[j].nGap=3\r\n");
  BYTE flags[8] = {1, 1, 1, 1, 0, 1, 1, 1};
  RecordPtr record = NewRecord();
  ASSERT_TRUE(SetFile_PerPageListsSection(text.get(), record.get(), SETFILE_READ, flags));
  // A section held back by its flag is a success and leaves the slots null. That differs from a
  // permitted read, which gives even a slot without a section an empty list.
  for (Pop_PerPageList* list : record->pPerPageLists) EXPECT_EQ(list, nullptr);

  // This index has to be the entry cleared above, or the second read would leave the slots null as
  // well.
  flags[SETFILE_RESTORE_PER_PAGE] = 1;
  ASSERT_TRUE(SetFile_PerPageListsSection(text.get(), record.get(), SETFILE_READ, flags));
  const Pop_PerPageList* list = record->pPerPageLists[0];
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(V(list->Head.nRowCount), 1u);
  EXPECT_EQ(V(list->pRows[0].nPrintType), 4);
  // The text spells the key with a literal j instead of an index, and that one set of keys fills
  // both settings.
  for (const Pop_TabSetting* tab : {&list->Head.TabSetting1, &list->Head.TabSetting2}) {
    Pop_TabSetting copy;
    std::memcpy(&copy, tab, sizeof copy);
    // The key says nPaperSize while the member that receives it is nPaperCode.
    EXPECT_EQ(V(copy.nPaperCode), 9);
    EXPECT_EQ(V(copy.nGap), 3);
  }
}

// Each case gives a text with a count outside its list's room and a function that picks the
// resulting count from the record. All go through SetFile_AllSections, so the limits are checked
// on the path that reads the sections together.
TEST_F(ListSectionsTest, counts_are_held_to_the_room_of_what_they_count) {
  struct Case {
    const char* what;
    std::u16string text;
    int expected;
    int (*count)(const EasySet_Record&);
  };
  std::u16string options = u"[DeviceOption]\r\nOptionCount=70\r\n";
  // Option u holds the value u, so the 64th entry can be recognised by its value and the last six
  // have no room.
  for (int u = 1; u <= 70; ++u)
    options += u"Option" + W(std::to_string(u)) + u"=" + W(std::to_string(u)) + u"\r\n";
  const Case cases[] = {
      {"options", options, 64,
       [](const EasySet_Record& r) {
         return static_cast<int>(r.DeviceOptions.nDeviceOptionCount);
       }},
      {"no options", u"[DeviceOption]\r\nOptionCount=-3\r\n", 0,
       [](const EasySet_Record& r) {
         // A negative count has to end as 0; converted to unsigned first, -3 would become a huge
         // number and be held to 64.
         return static_cast<int>(r.DeviceOptions.nDeviceOptionCount);
       }},
      {"papers", u"[CustomPaper]\r\nPaperCount=40\r\nname29=\"Last\"\r\nname30=\"Past\"\r\n", 29,
       [](const EasySet_Record& r) { return static_cast<int>(r.CustomPaper.nUserCount); }},
      {"private watermarks", u"[Watermark_Private]\r\nWMInfoCnt=2000000000\r\n", 20,
       [](const EasySet_Record& r) { return static_cast<int>(r.nPrivateWatermarks); }},
      {"shared watermarks", u"[Watermark_Public]\r\nWMInfoCnt=31\r\n", 30,
       [](const EasySet_Record& r) { return static_cast<int>(r.nSharedWatermarks); }},
      {"order", u"[Watermark_Order]\r\nWMOrderCnt=51\r\n", 50,
       [](const EasySet_Record& r) { return static_cast<int>(r.nWatermarkOrder); }},
      {"per-page rows", u"[InterSheet2]\r\nISPerPageNum=100000\r\n", 256,
       [](const EasySet_Record& r) {
         // InterSheet2 is slot 1. The pointer is followed without a check, which relies on the
         // read giving that slot a list.
         return static_cast<int>(r.pPerPageLists[1]->Head.nRowCount);
       }},
      {"forms", u"[Overlay]\r\nFormListNum=99999\r\n", EASYSET_FORM_ROWS_MAX,
       [](const EasySet_Record& r) { return static_cast<int>(r.nForms); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextPtr text = Parse(c.text);
    RecordPtr record = NewRecord();
    // The record points at these settings for the length of one case; they are there because
    // SetFile_AllSections also deals with the private settings.
    OEMDEV settings = {};
    record->pSettings = &settings;
    EXPECT_TRUE(SetFile_AllSections(SETFILE_READ, text.get(), printer_, record.get()) ||
                GetLastError() == ERROR_INVALID_DATA);  // no OEMDEV section
    EXPECT_EQ(c.count(*record), c.expected);
    // The bool multiplies 64: in the options case the product is 64, the value of Option64 in the
    // last slot. With an expected count such as 29 it is 0, as no option was given.
    EXPECT_EQ(V(record->DeviceOptions.nOptionValue[63]), 64u * (c.expected == 64));
  }
}

TEST_F(ListSectionsTest, overlay_forms_follow_the_models_overlay_kind) {
  // Forms kept by the printer: a text holding only a form's path reads as
  // a row with empty names and type 0.
  config_->Overlay_DlgType = 0;
  // The path key belongs to the kinds that name files, so under kind 0 it is passed over. The row
  // itself still exists because FormListNum asks for one.
  TextPtr pathOnly = Parse(u"[Overlay]\r\nFormListNum=1\r\nForm1.szPath=\"C:\\\\f.zfo\"\r\n");
  RecordPtr record = NewRecord();
  ASSERT_TRUE(SetFile_OverlaySection(pathOnly.get(), record.get(), SETFILE_READ, kAllFlags));
  ASSERT_EQ(record->nForms, 1u);
  const EasySet_FormRow zero = {};
  EXPECT_EQ(std::memcmp(&record->pForms[0], &zero, sizeof zero), 0);

  // Both kinds round trip; a form name is carried to 64 bytes.
  for (int kind : {0, 1, 2}) {
    SCOPED_TRACE(kind);
    // The kind is looked up in the configuration, not in the record or the text, so it must be set
    // before both the write and the read.
    config_->Overlay_DlgType = kind;
    RecordPtr written = NewRecord();
    // Row 0 stays zero and only row 1 is filled, so an empty row has to survive the trip and keep
    // its place.
    written->nForms = 2;
    written->pForms = static_cast<EasySet_FormRow*>(GlobalAlloc(GPTR, 2 * sizeof(EasySet_FormRow)));
    if (kind == 0) {
      std::strcpy(written->pForms[1].Printer.szFname, "FORM0001");
      // 63 characters fill a 64-byte name up to its terminator, which the zeroed allocation
      // supplies.
      std::memset(written->pForms[1].Printer.szFormName, 'n', 63);
      written->pForms[1].Printer.dwSrcType = 3;
    } else {
      PutWide(written->pForms[1].szPath, 520, u"C:\\Forms\\Letter head.ZFO");
    }
    TextPtr text = NewText();
    ASSERT_TRUE(SetFile_OverlaySection(text.get(), written.get(), SETFILE_WRITE, nullptr));
    RecordPtr read = NewRecord();
    ASSERT_TRUE(SetFile_OverlaySection(text.get(), read.get(), SETFILE_READ, kAllFlags));
    // Guards the comparison below, which reads two rows.
    ASSERT_EQ(read->nForms, 2u);
    EXPECT_EQ(std::memcmp(read->pForms, written->pForms, 2 * sizeof(EasySet_FormRow)), 0);
    // Without restore flag 3 nothing is read.
    RecordPtr skipped = NewRecord();
    const BYTE noOverlay[8] = {1, 1, 1, 0, 1, 1, 1, 1};
    ASSERT_TRUE(SetFile_OverlaySection(text.get(), skipped.get(), SETFILE_READ, noOverlay));
    EXPECT_EQ(skipped->nForms, 0u);
  }
}

// The lists have different lengths, one shared and two private watermarks, so mixing them up shows
// in the counts. One text is written once and then read under three pairs of flags.
TEST_F(ListSectionsTest, watermark_lists_follow_restore_flags_5_and_6) {
  RecordPtr written = NewRecord();
  written->nSharedWatermarks = 1;
  written->pSharedWatermarks =
      static_cast<Tab_WatermarkRecord*>(GlobalAlloc(GPTR, sizeof(Tab_WatermarkRecord)));
  std::strcpy(written->pSharedWatermarks[0].szKey, "CONFIDENTIAL");
  written->pSharedWatermarks[0].nAngle = -45;
  written->pSharedWatermarks[0].bMultiStamp = 1;
  written->nPrivateWatermarks = 2;
  written->pPrivateWatermarks =
      static_cast<Tab_WatermarkRecord*>(GlobalAlloc(GPTR, 2 * sizeof(Tab_WatermarkRecord)));
  // Only the second private watermark is filled, with letters outside ASCII, the highest unsigned
  // 16-bit size and a negative position. The first stays zero and must come back so.
  PutWide(written->pPrivateWatermarks[1].szWmkStr, 129, u"Draft \u00e9t\u00e9");
  written->pPrivateWatermarks[1].wSize = 65535;
  written->pPrivateWatermarks[1].ptStrPOS.y = -1200;
  written->nWatermarkOrder = 1;
  written->pWatermarkOrder =
      static_cast<Tab_WatermarkOrder*>(GlobalAlloc(GPTR, sizeof(Tab_WatermarkOrder)));
  written->pWatermarkOrder[0].bPublic = 1;
  PutWide(written->pWatermarkOrder[0].szName, 32, u"Draft");
  TextPtr text = NewText();
  // The last argument selects the list: 0 the private watermarks, 1 the shared ones.
  for (int shared : {0, 1})
    ASSERT_TRUE(
        SetFile_WatermarkSection(text.get(), written.get(), SETFILE_WRITE, nullptr, shared));
  ASSERT_TRUE(SetFile_WatermarkOrderSection(text.get(), written.get(), SETFILE_WRITE, nullptr));

  struct Case {
    BYTE flag5, flag6;
    DWORD shared, priv, order;
  };
  // Flag 5 governs all three lists and flag 6 only adds the shared one to it. With 5 alone the
  // private list and the order are read; with 6 alone nothing is.
  for (const Case& c : {Case{1, 1, 1, 2, 1}, Case{1, 0, 0, 2, 1}, Case{0, 1, 0, 0, 0}}) {
    SCOPED_TRACE(int{c.flag5} * 10 + c.flag6);
    const BYTE flags[8] = {0, 0, 0, 0, 0, c.flag5, c.flag6, 0};
    RecordPtr read = NewRecord();
    for (int shared : {0, 1})
      ASSERT_TRUE(SetFile_WatermarkSection(text.get(), read.get(), SETFILE_READ, flags, shared));
    ASSERT_TRUE(SetFile_WatermarkOrderSection(text.get(), read.get(), SETFILE_READ, flags));
    EXPECT_EQ(read->nSharedWatermarks, c.shared);
    EXPECT_EQ(read->nPrivateWatermarks, c.priv);
    EXPECT_EQ(read->nWatermarkOrder, c.order);
    // The lists are compared only where one is expected, because a list that was held back has no
    // rows to read.
    if (c.shared) {
      EXPECT_EQ(std::memcmp(read->pSharedWatermarks, written->pSharedWatermarks,
                            sizeof(Tab_WatermarkRecord)),
                0);
    }
    if (c.priv) {
      EXPECT_EQ(std::memcmp(read->pPrivateWatermarks, written->pPrivateWatermarks,
                            2 * sizeof(Tab_WatermarkRecord)),
                0);
    }
    if (c.order) {
      EXPECT_EQ(
          std::memcmp(read->pWatermarkOrder, written->pWatermarkOrder, sizeof(Tab_WatermarkOrder)),
          0);
    }
  }
}

// Here a FALSE result does not mean an untouched record: the row is created, the style that does
// not fit stays 0, and the angle after it is taken.
TEST_F(ListSectionsTest, a_value_past_its_field_fails_the_section_and_the_rest_is_still_read) {
  TextPtr text =
      Parse(u"[Watermark_Private]\r\nWMInfoCnt=1\r\nWMInfo1.nStyle=40000\r\nWMInfo1.nAngle=30\r\n");
  RecordPtr record = NewRecord();
  EXPECT_FALSE(SetFile_WatermarkSection(text.get(), record.get(), SETFILE_READ, kAllFlags, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  ASSERT_EQ(record->nPrivateWatermarks, 1u);
  EXPECT_EQ(V(record->pPrivateWatermarks[0].nStyle), 0);
  EXPECT_EQ(V(record->pPrivateWatermarks[0].nAngle), 30);
}

class AcquisitionTest : public ListSectionsTest {
 protected:
  // Builds the printer's fixed-size account value: the bytes at the front and a 16-bit length at
  // its own position. The length is given apart from the bytes so that a test can store one that
  // does not match them. bytes must fit in EASYSET_ACCOUNT_BYTES.
  void StoreAccount(const std::vector<BYTE>& bytes, int16_t length) {
    BYTE record[EASYSET_ACCOUNT_BYTES] = {};
    // An empty vector may give a null pointer, which memcpy does not allow even for a count of 0.
    if (!bytes.empty()) std::memcpy(record, bytes.data(), bytes.size());
    std::memcpy(record + EASYSET_ACCOUNT_LENGTH_AT, &length, sizeof length);
    ASSERT_EQ(SetPrinterDataW(printer_, EASYSET_ACCOUNT_VALUE, REG_BINARY, record, sizeof record),
              ERROR_SUCCESS);
  }
  // Returns the value's exact bytes, zeros included, or a marker when it cannot be had. The marker
  // keeps a missing value apart from one that is stored with no bytes.
  std::string Stored(LPCWSTR value) {
    BYTE bytes[256] = {};
    DWORD type = 0, size = 0;
    if (GetPrinterDataW(printer_, value, &type, bytes, sizeof bytes, &size) != ERROR_SUCCESS)
      return "<missing>";
    return std::string(reinterpret_cast<const char*>(bytes), size);
  }
  // The record is fresh, so what appears in the text comes from the printer. Returns both raw
  // values, account first, with a space between them.
  std::string Written() {
    TextPtr text = NewText();
    RecordPtr record = NewRecord();
    EXPECT_TRUE(SetFile_AcquisitionSection(text.get(), record.get(), SETFILE_WRITE, printer_));
    return Raw(text.get(), u"AcquistionSetting", u"CrossAPIDrvUserPass") + " " +
           Raw(text.get(), u"AcquistionSetting", u"ReadCommunityName");
  }
};

TEST_F(AcquisitionTest, stored_secrets_are_written_as_upper_case_hexadecimal) {
  EXPECT_EQ(Written(), "\"\" \"\"");
  // Two digits stand for each byte, so 0x0A gives 0A with its leading zero and five bytes give ten
  // digits.
  StoreAccount({0x0A, 0x1B, 0x2C, 0x3D, 0xFE}, 5);
  // The community has no length field; the size of the stored value, 3 here, is its length.
  const BYTE community[] = {'p', 'u', 0xB1};
  ASSERT_EQ(SetPrinterDataW(printer_, EASYSET_COMMUNITY_VALUE, REG_BINARY, community, 3),
            ERROR_SUCCESS);
  EXPECT_EQ(Written(), "\"0A1B2C3DFE\" \"7075B1\"");
  // Lengths past the key's room: no key, and no failure.
  StoreAccount({}, 74);
  const std::vector<BYTE> long82(82, 0x41);
  ASSERT_EQ(SetPrinterDataW(printer_, EASYSET_COMMUNITY_VALUE, REG_BINARY, long82.data(), 82),
            ERROR_SUCCESS);
  EXPECT_EQ(Written(), "<missing> <missing>");
  StoreAccount({}, -1);
  // The marker has nine characters, so this looks at the account alone.
  EXPECT_EQ(Written().substr(0, 9), "<missing>");
}

// A value that does not decode marks the section as damaged and is not
// taken: the printer keeps what it has. Two quotes are the export's form of
// a secret the printer did not have.
TEST_F(AcquisitionTest, read_secrets_reach_the_printer_only_when_stored) {
  // The same digits go to both keys, so one row covers the account and the community.
  struct Case {
    std::u16string digits;
    std::vector<BYTE> account;  // the bytes decoded
    bool refused;
  };
  // Both letter cases are accepted. An odd number of digits and a character outside hexadecimal
  // are refused, and so are 164 digits, which make 82 bytes; 146 digits make 73 bytes and are
  // taken. An empty text counts as read, with no bytes.
  const Case cases[] = {
      {u"abcdef", {0xAB, 0xCD, 0xEF}, false},
      {u"0A1b", {0x0A, 0x1B}, false},
      {u"abc", {}, true},
      {u"", {}, false},
      {u"zz", {}, true},
      {std::u16string(146, u'f'), std::vector<BYTE>(73, 0xFF), false},
      {std::u16string(164, u'f'), {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.digits));
    // Known old values come first, so that keeping them and replacing them can be told apart.
    StoreAccount({1, 2, 3}, 3);
    const BYTE community[] = {7, 8};
    ASSERT_EQ(SetPrinterDataW(printer_, EASYSET_COMMUNITY_VALUE, REG_BINARY,
                              const_cast<BYTE*>(community), sizeof community),
              ERROR_SUCCESS);
    const std::string account = Stored(EASYSET_ACCOUNT_VALUE);
    TextPtr text = Parse(
        u"[AcquistionSetting]\r\nAutoAcquisition=2\r\nIPAddress=\"mfp.local\"\r\n"
        u"CrossAPIDrvUserPass=\"" +
        c.digits + u"\"\r\nReadCommunityName=\"" + c.digits + u"\"\r\n");
    RecordPtr record = NewRecord();
    // Clears the error so that one left by an earlier call cannot satisfy the check below.
    SetLastError(0);
    EXPECT_EQ(SetFile_AcquisitionSection(text.get(), record.get(), SETFILE_READ, printer_),
              c.refused ? FALSE : TRUE);
    if (c.refused) EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_EQ(V(record->DeviceOptions.nAutoAcquisition), 2);
    // Nothing reaches the printer while reading.
    EXPECT_EQ(Stored(EASYSET_ACCOUNT_VALUE), account);
    // These marks carry the decision from the read to SetFile_StoreDeviceSecrets, which writes to
    // the printer as a separate step. An accepted empty text sets them too.
    EXPECT_EQ(record->Secrets.bAccountRead, c.refused ? FALSE : TRUE);
    EXPECT_EQ(record->Secrets.bCommunityRead, c.refused ? FALSE : TRUE);
    ASSERT_TRUE(SetFile_StoreDeviceSecrets(printer_, record.get()));
    if (c.refused) {
      EXPECT_EQ(Stored(EASYSET_ACCOUNT_VALUE), account);
      EXPECT_EQ(Stored(EASYSET_COMMUNITY_VALUE), std::string("\x07\x08"));
      continue;
    }
    // Rebuilds the whole account value: decoded bytes, zeros behind them, then the length. Setting
    // only the low byte of the length is enough, as the largest accepted case is 73. The old bytes
    // 1, 2, 3 must not remain behind a shorter secret.
    std::vector<BYTE> expected(EASYSET_ACCOUNT_BYTES, 0);
    std::copy(c.account.begin(), c.account.end(), expected.begin());
    expected[EASYSET_ACCOUNT_LENGTH_AT] = static_cast<BYTE>(c.account.size());
    EXPECT_EQ(
        std::vector<BYTE>(record->Secrets.Account, record->Secrets.Account + EASYSET_ACCOUNT_BYTES),
        expected);
    EXPECT_EQ(record->Secrets.nCommunityBytes, c.account.size());
    EXPECT_EQ(Stored(EASYSET_ACCOUNT_VALUE),
              std::string(reinterpret_cast<const char*>(expected.data()), expected.size()));
    // For the empty text this expects a value of no bytes, not the missing marker.
    EXPECT_EQ(Stored(EASYSET_COMMUNITY_VALUE), std::string(c.account.begin(), c.account.end()));
  }
  // A text without the keys leaves the printer's values alone.
  StoreAccount({9}, 1);
  const std::string kept = Stored(EASYSET_ACCOUNT_VALUE);
  TextPtr text = Parse(u"[AcquistionSetting]\r\nAutoAcquisition=1\r\n");
  RecordPtr record = NewRecord();
  ASSERT_TRUE(SetFile_AcquisitionSection(text.get(), record.get(), SETFILE_READ, printer_));
  ASSERT_TRUE(SetFile_StoreDeviceSecrets(printer_, record.get()));
  EXPECT_EQ(Stored(EASYSET_ACCOUNT_VALUE), kept);
}

}  // namespace list_sections_test
