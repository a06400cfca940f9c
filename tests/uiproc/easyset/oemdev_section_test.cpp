// The OEMDEV section: where each key lands in the record, which keys the
// mode, the model and the restore flags carry, the rules applied on the
// way, and round trips through files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/device_config.h"
#include "common/devmode_reset.h"
#include "common/kpd_reader.h"
#include "common/model_defaults.h"
#include "platform/win_base.h"
#include "tests/uiproc/easyset/easyset_fixture.h"
#include "uiproc/easyset/oemdev_section.h"
#include "uiproc/framework/loaded_config.h"

namespace {

using namespace easyset_test;
using quarten_test::DriverPath;

using Record = std::unique_ptr<OEMDEV>;

// Lets a preset bring its paper settings, copies and tray table, which entries 0, 1 and 2 govern.
const BYTE kAllFlags[8] = {1, 1, 1, 1, 1, 1, 1, 1};
// With no flag set, a preset leaves those three groups as they are in the record.
const BYTE kNoFlags[8] = {};

// Copies bytes, padding included, so that a copy counts as equal under Same.
Record Copy(const OEMDEV& from) {
  Record r = std::make_unique<OEMDEV>();
  std::memcpy(r.get(), &from, sizeof(OEMDEV));
  return r;
}

// Compares each byte of the record, so it also notices a change in fields the test does not name.
// Records compared with it must start from zeroed or copied memory, as make_unique with empty
// parentheses and Copy provide.
bool Same(const OEMDEV& a, const OEMDEV& b) {
  return std::memcmp(&a, &b, sizeof(OEMDEV)) == 0;
}

// The model's default private settings, from the shipped description file.
Record ModelDefault() {
  Record r = std::make_unique<OEMDEV>();
  // The general defaults go in first and the values from the description file are laid over them,
  // so the order matters.
  DMode_CopyDefaultOemDev(r.get());
  Kpd_File* file = Kpd_OpenFileW(DriverPath("QUARTEND.KPD").c_str());
  EXPECT_NE(file, nullptr);
  // EXPECT_NE does not end the function, so without this return a null file would be used below.
  // The caller then gets the general defaults and the test is marked as failed.
  if (!file) return r;
  // This configuration is built from the file and freed here. It is separate from the fixture's
  // config_, so SetModelVariant has no influence on the defaults.
  Cfg_DeviceConfig* config = Kpd_BuildDeviceConfig(file);
  // The fill also has a per-page row as a target; this buffer receives it and is dropped.
  std::vector<BYTE> row(KPD_PPROW_SIZE);
  Kpd_DefaultTargets targets = {};
  targets.oemdev = r.get();
  targets.perPageRow = row.data();
  Kpd_FillDefaultSettings(file, config, nullptr, targets);
  Cfg_FreeDeviceConfig(config);
  Kpd_CloseFile(file);
  return r;
}

// Reads by raw offset without a bounds check, so offset + count must stay within the record.
std::string Bytes(const OEMDEV& r, size_t offset, size_t count) {
  return std::string(reinterpret_cast<const char*>(&r) + offset, count);
}
// Gives the low width bytes, lowest first. Negative numbers come out in two's complement: -2 in
// two bytes is FE FF, and 258 in four is 02 01 00 00. The 64-bit parameter takes both 65535 and
// -70000 without a cast.
std::string LittleEndian(int64_t value, size_t width) {
  std::string out;
  for (size_t i = 0; i < width; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}
// Pads with zeros, or cuts, to exactly units code units: "1-3,5" with 512 units gives 1024 bytes,
// of which the first ten carry the text. The zero tail makes the test demand a cleared field.
std::string Utf16Bytes(const std::u16string& s, size_t units) {
  std::u16string padded = s;
  padded.resize(units, u'\0');
  return std::string(reinterpret_cast<const char*>(padded.data()), units * 2);
}

// Installs a configuration as the loaded one, which is where the section code finds the model's
// switches. Tests change the switches through config_ and then call the section functions, which
// need no configuration argument.
class OemDevSectionTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    // Built without a description file, so the tests set for themselves the switches they depend
    // on.
    config_ = Kpd_BuildDeviceConfig(nullptr);
    ASSERT_NE(config_, nullptr);
    Ui_SetLoadedConfig(config_, nullptr);
  }
  void TearDown() override {
    // The loaded configuration goes before the base fixture is taken down, the reverse of SetUp.
    // config_ must not be used after this.
    Ui_FreeLoadedConfig();
    StateRootTest::TearDown();
  }

  // Image shift layout B and colour adjustment of type 2, or neither.
  void SetModelVariant(bool alternative) {
    // Type 2 stands for layout B of the image shift. Must be called before the read or write it is
    // meant for, since the switches are looked up during the call.
    config_->ImageShiftType = alternative ? 2 : 1;
    config_->Dlg_ColorAdjust = alternative ? 1 : 0;
    config_->Dlg_ColorAdjust_Type = alternative ? 2 : 1;
  }

  // Writes from a copy because the section function takes a record it may change, while the
  // caller's is const. A failed write is reported, but the text is returned all the same.
  TextPtr Written(const OEMDEV& r, int mode) {
    TextPtr text = NewText();
    Record work = Copy(r);
    EXPECT_TRUE(
        SetFile_OEMDevSection(text.get(), work.get(), SETFILE_WRITE, mode, nullptr, nullptr));
    return text;
  }

  // The same object that is installed as loaded, so a change here takes effect with the next
  // section call.
  Cfg_DeviceConfig* config_ = nullptr;
};

// ---- where keys land ----

struct Landing {
  std::u16string key;
  // The value as it stands in the file, so texts bring their own quotes and escapes.
  std::u16string value;
  // Counted in bytes from the start of OEMDEV. These numbers pin the record's layout, so moving a
  // field breaks the test even if writing and reading still agree.
  size_t offset;
  std::string bytes;  // what the record holds there afterwards
};

// For each case a text with a single key is read into a record filled with a pattern. The bytes at
// the offset are checked first, then the whole record, so a field stored too wide or beside its
// place is found as well.
TEST_F(OemDevSectionTest, each_key_lands_at_its_offset_with_its_width) {
  // Array offsets are base plus index times entry size: tray entries are 45 bytes apart, so the
  // value of entry 3 lies at 212 + 135 = 347. Texts cover their whole field: 40 letters for
  // szCPText are cut to 31 and a terminator, and the ë of szZLUserName becomes the single byte EB.
  const Landing cases[] = {
      {u"nOrientation", u"255", 72, LittleEndian(255, 1)},
      {u"nPaperSize", u"-2", 74, LittleEndian(-2, 2)},
      {u"sizInUserDefPaperIN.cy", u"-70000", 100, LittleEndian(-70000, 4)},
      {u"InTrayPPFValue.nPPFHole", u"200", 825, LittleEndian(200, 1)},
      {u"PTInfoEach[3].nValue", u"258", 212 + 3 * 45, LittleEndian(258, 4)},
      {u"PTInfoEach[10].nPaperPrePunched", u"7", 224 + 10 * 45, LittleEndian(7, 1)},
      {u"nCopies", u"65535", 826, LittleEndian(65535, 2)},
      {u"Offset_SortOffSheets", u"65535", 11326, LittleEndian(65535, 2)},
      {u"bSquareFold", u"2147483647", 11340, LittleEndian(INT32_MAX, 4)},
      {u"TrayEntryNameSetInfo.BCTaryEntryName[nIndex].nValueMediaPunch", u"3", 10748,
       LittleEndian(3, 1)},
      {u"TrayEntryNameSetInfo.PBTaryEntryName[nIndex].nEntryNameIndex", u"-1", 9946,
       LittleEndian(-1, 2)},
      {u"ColorAdjustMFP.EachEtc.nScreenSmooth", u"-3", 5551, LittleEndian(-3, 1)},
      {u"SubTTFontNameNumber[26]", u"-1", 8780 + 26 * 4, LittleEndian(-1, 4)},
      {u"bySubPrnFontIndex[9]", u"5", 7884 + 9, LittleEndian(5, 1)},
      {u"nOutlineArea", u"12", 8888, LittleEndian(12, 2)},
      {u"nCrease_For_Pos_MM", u"40", 11396, LittleEndian(40, 2)},
      {u"sizServerPaper.cy", u"2970", 9568, LittleEndian(2970, 2)},
      {u"szChapterPage", u"\"1-3,5\"", 2128, Utf16Bytes(u"1-3,5", 512)},
      {u"WmkInfo.szWmkStr", u"\"Draft \\\"A\\\"\"", 3890, Utf16Bytes(u"Draft \"A\"", 129)},
      {u"szCPText", u"\"" + std::u16string(40, u'x') + u"\"", 4456,
       Utf16Bytes(std::u16string(31, u'x'), 32)},
      {u"SubTTFontName[10]", u"\"Arial\"", 7020 + 10 * 32,
       std::string("Arial") + std::string(27, '\0')},
      {u"PTInfoEach[0].szKey", u"\"Tray1\"", 180, std::string("Tray1") + std::string(27, '\0')},
      {u"szZLUserName", u"\"Zoë\"", 1564, std::string("Zo\xEB") + std::string(190, '\0')},
  };
  for (const Landing& c : cases) {
    TextPtr text = Parse(u"[OEMDEV]\r\n" + c.key + u"=" + c.value + u"\r\n");
    Record r = std::make_unique<OEMDEV>();
    // A pattern other than zero shows a tail that was not cleared and a missing key that was
    // reset. It also keeps the output paper size away from 356 and 357, which would make the read
    // copy the paper size.
    std::memset(r.get(), 0xAA, sizeof(OEMDEV));
    Record before = Copy(*r);
    ASSERT_TRUE(SetFile_OEMDevSection(text.get(), r.get(), SETFILE_READ, SETFILE_MODE_SETTINGS,
                                      nullptr, nullptr))
        << U8(c.key);
    EXPECT_EQ(Bytes(*r, c.offset, c.bytes.size()), c.bytes) << U8(c.key);
    // Nothing else moved.
    std::memcpy(reinterpret_cast<BYTE*>(before.get()) + c.offset, c.bytes.data(), c.bytes.size());
    EXPECT_TRUE(Same(*r, *before)) << U8(c.key);
  }
}

// The same check for keys that exist only in the other image shift layout. The last key of the
// text belongs to layout A and must be passed over without failing the read.
TEST_F(OemDevSectionTest, layout_b_keys_land_at_their_offsets) {
  SetModelVariant(true);
  TextPtr text = Parse(
      u"[OEMDEV]\r\nImgShiftFronSide.nInterval2_Inch=-5\r\nImgShiftBackSide.nInterval2=9\r\n"
      u"ImgShiftFronSide.bImgShiftPOD_Precision=1\r\nnImgShiftSetting=4\r\n");
  Record r = std::make_unique<OEMDEV>();
  ASSERT_TRUE(SetFile_OEMDevSection(text.get(), r.get(), SETFILE_READ, SETFILE_MODE_SETTINGS,
                                    nullptr, nullptr));
  // A four-byte number at the odd offset 3205 shows that the record is packed. Moving such bytes
  // with memcpy, as Bytes and Copy do, needs no alignment.
  EXPECT_EQ(Bytes(*r, 3205, 4), LittleEndian(-5, 4));
  EXPECT_EQ(Bytes(*r, 3228, 2), LittleEndian(9, 2));
  EXPECT_EQ(Bytes(*r, 3202, 1), LittleEndian(1, 1));
  // The unary plus yields a temporary int; EXPECT_EQ takes its arguments by reference, and a
  // packed field cannot be bound to one.
  EXPECT_EQ(+r->nImgShiftSetting, 0);  // layout A only
}

// ---- what is written ----

TEST_F(OemDevSectionTest, the_two_forms_differ_in_their_first_and_output_keys) {
  Record r = ModelDefault();
  std::vector<std::string> file = KeysOf(Written(*r, SETFILE_MODE_SETTINGS).get(), u"OEMDEV");
  std::vector<std::string> preset = KeysOf(Written(*r, SETFILE_MODE_PRESET).get(), u"OEMDEV");
  ASSERT_FALSE(file.empty());
  ASSERT_FALSE(preset.empty());
  EXPECT_EQ(file.front(), "nOrientation");
  EXPECT_EQ(preset.front(), "bPassthruOff");
  EXPECT_NE(std::find(file.begin(), file.end(), "nOutputMethod"), file.end());
  EXPECT_EQ(std::find(preset.begin(), preset.end(), "nOutputMethod"), preset.end());
  EXPECT_EQ(std::find(file.begin(), file.end(), "bPassthruOff"), file.end());
  // 572 keys: 11 only with colour adjustment of type 2, one only in presets;
  // the seven tray keys stand for 11 indexes, the four font keys for 27.
  EXPECT_EQ(file.size(), 572u - 11 - 1 + 7 * 10 + 4 * 26);
  // The sizes match because the forms trade one key: presets have bPassthruOff and lack
  // nOutputMethod.
  EXPECT_EQ(preset.size(), file.size());
}

TEST_F(OemDevSectionTest, array_keys_are_written_in_their_order_without_leading_zeros) {
  std::vector<std::string> keys =
      KeysOf(Written(*ModelDefault(), SETFILE_MODE_SETTINGS).get(), u"OEMDEV");
  // Gives the key's position, or keys.size() when it is missing. A missing key therefore must not
  // be used as an index, which the first assertion rules out for its key.
  auto at = [&](const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) - keys.begin();
  };
  // The seven tray keys of one index before those of the next.
  ASSERT_LT(at("PTInfoAuto.nPaperPrePunched"), static_cast<long>(keys.size()));
  // The last key of one tray is followed by the first key of the next, and after index 10 the
  // section goes on with nCopies.
  EXPECT_EQ(keys[at("PTInfoAuto.nPaperPrePunched") + 1], "PTInfoEach[0].szKey");
  EXPECT_EQ(keys[at("PTInfoEach[0].nPaperPrePunched") + 1], "PTInfoEach[1].szKey");
  EXPECT_EQ(keys[at("PTInfoEach[10].nPaperPrePunched") + 1], "nCopies");
  // Each font array whole before the next key.
  EXPECT_EQ(keys[at("SubTTFontName[9]") + 1], "SubTTFontName[10]");
  EXPECT_EQ(keys[at("SubTTFontName[26]") + 1], "bySubPrnFontIndex[0]");
  // A position equal to the size means that the key is absent: index 9 is written as 9, not 09.
  EXPECT_EQ(at("SubTTFontName[09]"), static_cast<long>(keys.size()));
}

TEST_F(OemDevSectionTest, layout_b_replaces_the_image_shift_keys_in_place) {
  SetModelVariant(true);
  std::vector<std::string> keys =
      KeysOf(Written(*ModelDefault(), SETFILE_MODE_SETTINGS).get(), u"OEMDEV");
  auto start = std::find(keys.begin(), keys.end(), "byImageShiftUnit");
  ASSERT_NE(start, keys.end());
  // Takes the 21 keys right behind byImageShiftUnit, so the comparison checks their order and
  // place, not just their presence.
  std::vector<std::string> shift(start + 1, start + 22);
  EXPECT_EQ(shift, (std::vector<std::string>{"ImgShiftFronSide.nX",
                                             "ImgShiftFronSide.nX_Inch",
                                             "ImgShiftFronSide.nY",
                                             "ImgShiftFronSide.nY_Inch",
                                             "ImgShiftBackSide.nX",
                                             "ImgShiftBackSide.nX_Inch",
                                             "ImgShiftBackSide.nY",
                                             "ImgShiftBackSide.nY_Inch",
                                             "bImgShiftBackAuto",
                                             "ImgShiftFronSide.nInterval",
                                             "ImgShiftFronSide.nInterval_Inch",
                                             "ImgShiftBackSide.nInterval",
                                             "ImgShiftBackSide.nInterval_Inch",
                                             "ImgShiftFronSide.nInterval2",
                                             "ImgShiftFronSide.nInterval2_Inch",
                                             "ImgShiftFronSide.bImgShiftPOD_Precision",
                                             "ImgShiftFronSide.nOffset",
                                             "ImgShiftFronSide.nOffset_Inch",
                                             "ImgShiftBackSide.nInterval2",
                                             "ImgShiftBackSide.nInterval2_Inch",
                                             "nFrontImgShiftGap"}));
  // These belong to layout A only and must not be written beside those of layout B.
  for (const char* gone :
       {"nImgShiftSetting", "ImgShiftFronSide.byHShift", "ImgShiftBackSide.byVShift"})
    EXPECT_EQ(std::find(keys.begin(), keys.end(), gone), keys.end()) << gone;
  // Colour adjustment of type 2 adds its eleven keys.
  EXPECT_NE(std::find(keys.begin(), keys.end(), "ColorAdjustMFP.EachEtcType2.Others.nSmoothing"),
            keys.end());
}

// The same bits have to come out differently by type: 0x80 is 128 in nLowDensity but -128 in
// nBrightness, and 0x8000 is 32768 in nCopies but -32768 in nScale. A wrong sign or width in the
// key table shows here.
TEST_F(OemDevSectionTest, numbers_are_written_in_the_range_of_their_type) {
  Record r = std::make_unique<OEMDEV>();
  // All bits set give -1 for signed fields and the top value for unsigned ones. The text fields
  // then hold no terminator, and the write must succeed nevertheless.
  std::memset(r.get(), 0xFF, sizeof(OEMDEV));
  r->nLowDensity = 0x80;
  r->ColorAdjustMFP.MatchAll.nBrightness = -128;
  r->nCopies = 0x8000;
  r->nScale = -32768;
  r->dwStartNumber = INT32_MIN;
  TextPtr text = Written(*r, SETFILE_MODE_SETTINGS);
  const struct {
    const char16_t* key;
    const char* written;
  } cases[] = {
      {u"nOrientation", "255"},  // U1
      {u"nLowDensity", "128"},
      {u"nMonoDensity", "-1"},  // S1
      {u"ColorAdjustMFP.MatchAll.nBrightness", "-128"},
      {u"wWmkListPos", "65535"},  // U2
      {u"nCopies", "32768"},
      {u"nPaperSize", "-1"},  // S2
      {u"nScale", "-32768"},
      {u"bSquareFold", "-1"},  // S4
      {u"dwStartNumber", "-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(Raw(text.get(), u"OEMDEV", c.key), c.written) << U8(c.key);
}

// Only the pair of model type 2 and operation 2 turns the written value to 0. With type 256 the
// value 3 goes out unchanged, so it is not reduced to 0 or 1 either.
TEST_F(OemDevSectionTest, copy_protection_by_operation_2_is_written_off_on_type_2_models) {
  struct {
    int32_t modelType;
    BYTE protect, operation;
    const char* written;
  } cases[] = {{2, 1, 2, "0"}, {2, 1, 1, "1"}, {2, 0, 2, "0"}, {1, 1, 2, "1"}, {256, 3, 2, "3"}};
  for (const auto& c : cases) {
    config_->CopyProtect = c.modelType;
    Record r = ModelDefault();
    r->bCopyProtect = c.protect;
    r->nCSE_CopyProtectOp = c.operation;
    // Kept to show that the 0 goes into the text only: the caller's record must be the same after
    // the write, bCopyProtect included.
    Record before = Copy(*r);
    TextPtr text = NewText();
    ASSERT_TRUE(SetFile_OEMDevSection(text.get(), r.get(), SETFILE_WRITE, SETFILE_MODE_SETTINGS,
                                      nullptr, nullptr));
    EXPECT_EQ(Raw(text.get(), u"OEMDEV", u"bCopyProtect"), c.written) << c.modelType;
    // The operation itself is written as it stands, even where the protection is written as off.
    EXPECT_EQ(Raw(text.get(), u"OEMDEV", u"nCSE_CopyProtectOp"), std::to_string(c.operation));
    EXPECT_TRUE(Same(*r, *before));
  }
}

// ---- what is read ----

TEST_F(OemDevSectionTest, restore_flags_keep_paper_copies_and_tray_types_of_a_preset) {
  // The text has keys from each governed group and bCollate, which belongs to none. The record
  // starts at zero, so a key that was held back is seen as a missing value.
  TextPtr text = Parse(
      u"[OEMDEV]\r\nnOrientation=2\r\nnPaperSize=9\r\nrcMargin.bottom=55\r\nnCopies=12\r\n"
      u"PTInfoEach[4].nPaperColor=3\r\nPTInfoAuto.szKey=\"Auto\"\r\nbCollate=1\r\n");
  struct {
    int flag;  // the flag set, -1 none
    bool paper, copies, trays;
  } cases[] = {{-1, false, false, false},
               {0, true, false, false},
               {1, false, true, false},
               {2, false, false, true}};
  for (const auto& c : cases) {
    // One flag at a time is set, which shows that it lets in its own group and neither of the
    // others.
    BYTE flags[8] = {};
    if (c.flag >= 0) flags[c.flag] = 1;
    Record r = std::make_unique<OEMDEV>();
    ASSERT_TRUE(SetFile_ReadOEMDev(text.get(), r.get(), flags, nullptr));
    EXPECT_EQ(r->nOrientation == 2 && r->nPaperSize == 9 && r->rcMargin.bottom == 55, c.paper);
    EXPECT_EQ(r->nCopies == 12, c.copies);
    EXPECT_EQ(r->PTInfoEach[4].nPaperColor == 3 && std::string(r->PTInfoAuto.szKey) == "Auto",
              c.trays);
    EXPECT_EQ(+r->bCollate, 1);  // no flag governs it
  }
  // A settings file takes everything, whatever the flags say.
  Record r = std::make_unique<OEMDEV>();
  // The flags reach the function here too, but in settings mode they must have no effect.
  ASSERT_TRUE(SetFile_OEMDevSection(text.get(), r.get(), SETFILE_READ, SETFILE_MODE_SETTINGS,
                                    kNoFlags, nullptr));
  EXPECT_EQ(+r->nCopies, 12);
  EXPECT_EQ(+r->nOrientation, 2);
}

// With the tray table kept, the media type comes from the table entry whose nValue equals the new
// source, not from the key. Source 258 finds entry 2 and gives 33. This applies only without media
// detail and with per-tray types; otherwise the key's 5 is taken.
TEST_F(OemDevSectionTest, media_type_follows_the_tray_when_the_preset_keeps_the_tray_table) {
  struct {
    const char* name;
    bool detail, perTray;
    const BYTE* flags;
    int source;
    int mediaType;
  } cases[] = {
      {"fixed_tray", false, true, kNoFlags, 258, 33},
      {"second_match_not_taken", false, true, kNoFlags, 260, 44},
      {"automatic_source_reads_key", false, true, kNoFlags, 7, 5},
      {"tray_table_restored_reads_key", false, true, kAllFlags, 258, 5},
      {"media_detail_reads_key", true, true, kNoFlags, 258, 5},
      {"no_per_tray_types_reads_key", false, false, kNoFlags, 258, 5},
      {"unknown_tray_keeps_value", false, true, kNoFlags, 999, 1},
  };
  for (const auto& c : cases) {
    config_->MediaTypeDetail = c.detail;
    config_->PaperSourceTraySetting = c.perTray;
    Record r = std::make_unique<OEMDEV>();
    // The starting value 1 differs from the key's 5 and from the table's types, so the result
    // tells which path was taken. Source 999 has no entry and leaves the 1 in place.
    r->nMediaType = 1;
    r->PTInfoEach[2].nValue = 258;
    r->PTInfoEach[2].nPaperType2 = 33;
    // Entries 5 and 6 share the value 260, so the lookup has to stop at the first one: 44, not 66.
    r->PTInfoEach[5].nValue = 260;
    r->PTInfoEach[5].nPaperType2 = 44;
    r->PTInfoEach[6].nValue = 260;
    r->PTInfoEach[6].nPaperType2 = 66;
    TextPtr text = Parse(u"[OEMDEV]\r\nnDefaultSource=" + W(std::to_string(c.source)) +
                         u"\r\nnMediaType=5\r\n");
    ASSERT_TRUE(SetFile_ReadOEMDev(text.get(), r.get(), c.flags, nullptr));
    EXPECT_EQ(+r->nDefaultSource, c.source) << c.name;
    EXPECT_EQ(+r->nMediaType, c.mediaType) << c.name;
  }
}

// The fixed settings are a list of names, and selectcolor among them shields nColorMode from the
// preset. The neighbouring nColorMatch is still read.
TEST_F(OemDevSectionTest, fixed_colour_choice_keeps_the_colour_mode) {
  TextPtr text = Parse(u"[OEMDEV]\r\nnColorMode=2\r\nnColorMatch=3\r\n");
  Cfg_FixSettingList fixed = {};
  // The name that matters is second, so a lookup that tested only the first would fail.
  fixed.Count = 2;
  std::strcpy(fixed.Names[0], "OutputMethod");
  std::strcpy(fixed.Names[1], "selectcolor");
  Record r = std::make_unique<OEMDEV>();
  r->nColorMode = 1;
  ASSERT_TRUE(SetFile_ReadOEMDev(text.get(), r.get(), kAllFlags, &fixed));
  EXPECT_EQ(+r->nColorMode, 1);
  EXPECT_EQ(+r->nColorMatch, 3);
  // The name stays in the array but now lies beyond the count, so it must no longer be found and
  // the preset's colour mode is taken.
  fixed.Count = 1;
  ASSERT_TRUE(SetFile_ReadOEMDev(text.get(), r.get(), kAllFlags, &fixed));
  EXPECT_EQ(+r->nColorMode, 2);
}

// One text holds keys of both models. Keys the current model does not carry are passed over, not
// refused, so a file from another model can still be read.
TEST_F(OemDevSectionTest, model_switches_choose_the_keys_read) {
  TextPtr text = Parse(
      u"[OEMDEV]\r\nColorAdjustMFP.EachEtcType2.Match.nType=4\r\nnImgShiftSetting=3\r\n"
      u"ImgShiftFronSide.nInterval2=8\r\n");
  for (bool alternative : {false, true}) {
    SetModelVariant(alternative);
    Record r = std::make_unique<OEMDEV>();
    ASSERT_TRUE(SetFile_OEMDevSection(text.get(), r.get(), SETFILE_READ, SETFILE_MODE_SETTINGS,
                                      nullptr, nullptr));
    EXPECT_EQ(+r->ColorAdjustMFP.EachEtcType2.Match.nType, alternative ? 4 : 0);
    EXPECT_EQ(+r->nImgShiftSetting, alternative ? 0 : 3);
    EXPECT_EQ(+r->ImgShiftFronSide.nInterval2, alternative ? 8 : 0);
  }
}

TEST_F(OemDevSectionTest, output_paper_that_follows_the_document_takes_its_size) {
  // 356 and 357 make the output size follow the paper: 2100 by 2970 replaces the 10 by 20 given in
  // the text. 355, right beside them, keeps its own size.
  for (int id : {356, 357, 355}) {
    TextPtr text = Parse(u"[OEMDEV]\r\nnOutPaperSize=" + W(std::to_string(id)) +
                         u"\r\nsizPaper.cx=2100\r\nsizPaper.cy=2970\r\nsizOutPaper.cx=10\r\n"
                         u"sizOutPaper.cy=20\r\n");
    Record r = std::make_unique<OEMDEV>();
    ASSERT_TRUE(SetFile_OEMDevSection(text.get(), r.get(), SETFILE_READ, SETFILE_MODE_SETTINGS,
                                      nullptr, nullptr));
    bool follows = id != 355;
    EXPECT_EQ(+r->sizOutPaper.cx, follows ? 2100 : 10) << id;
    EXPECT_EQ(+r->sizOutPaper.cy, follows ? 2970 : 20) << id;
  }
}

TEST_F(OemDevSectionTest, a_failed_read_leaves_the_record_as_it_was) {
  // Every key before and after the one that cannot be read.
  Record source = ModelDefault();
  // Two settings get values of their own, so that a read applied only in part can show in the
  // record.
  source->nCopies = 7;
  source->nColorMode = 2;
  TextPtr text = Written(*source, SETFILE_MODE_SETTINGS);
  // Twelve characters do not fit this field, and the read fails instead of cutting the text as it
  // does for szCPText. The whole section is then dropped, unlike the watermark sections, which
  // keep what they could read.
  ASSERT_TRUE(SetFile_SetString(text.get(), u"OEMDEV", u"szZLSectionName", u"123456789012"));
  Record r = ModelDefault();
  Record before = Copy(*r);
  SetLastError(0);
  EXPECT_FALSE(SetFile_OEMDevSection(text.get(), r.get(), SETFILE_READ, SETFILE_MODE_SETTINGS,
                                     nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_TRUE(Same(*r, *before));
}

TEST_F(OemDevSectionTest, missing_arguments_are_refused) {
  TextPtr text = NewText();
  Record r = std::make_unique<OEMDEV>();
  SetLastError(0);
  // Flags are required for a preset, although the settings form accepts null for them.
  EXPECT_FALSE(SetFile_ReadOEMDev(text.get(), r.get(), nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(SetFile_WriteOEMDev(nullptr, r.get()));
  EXPECT_FALSE(SetFile_WriteOEMDev(text.get(), nullptr));
  // 2 is neither of the two modes.
  EXPECT_FALSE(SetFile_OEMDevSection(text.get(), r.get(), SETFILE_READ, 2, kAllFlags, nullptr));
  // The refused calls must not leave even an empty section in the text.
  EXPECT_EQ(text->firstSection, nullptr);
}

// ---- round trips ----

struct RoundTripCase {
  const char* name;
  bool alternativeModel;
  int mode;
};

// Adds the two halves of the round trip: a record changed through the text form, and the trip
// through two files. The model variant has to be set before either is used.
class OemDevRoundTripTest : public OemDevSectionTest,
                            public ::testing::WithParamInterface<RoundTripCase> {
 protected:
  // A record that differs from the model default in every field the form
  // carries: every number one less, or one more where it stands at 0 or 1
  // (the output paper size kept from following the document), every text
  // replaced.
  Record ChangedEverywhere(const OEMDEV& base, int mode) {
    TextPtr text = Written(base, mode);
    // Numbers the replaced texts so that neighbours differ. The remainder keeps each at three
    // characters or fewer, short enough for narrow fields, and the é tests characters outside
    // ASCII.
    int n = 0;
    for (SetFile_Line* line = text->firstSection->firstLine; line; line = line->next) {
      std::u16string value;
      // A size of 356 or 357 would make the read overwrite the output measurements with those of
      // the paper, and these would then not carry their changed values.
      if (line->key == u"nOutPaperSize") {
        value = u"1";
      } else if (!line->value.empty() && line->value[0] == u'"') {
        value = u"\"é" + W(std::to_string(n++ % 100)) + u"\"";
      } else {
        // Examples of the step below: 5 becomes 4, 1 becomes 2, 0 becomes 1 and -1 becomes 0.
        int32_t v = 0;
        EXPECT_TRUE(SetFile_GetInt(text.get(), u"OEMDEV", line->key.c_str(), &v));
        // Within the field: a field at its lowest (0, or the one copy
        // the model allows at least) goes up instead.
        value = W(std::to_string(static_cast<int64_t>(v) + (v > 1 ? -1 : 1)));
      }
      // A copy is needed because setting the value replaces the line, and with it the string that
      // line->key refers to.
      std::u16string key = line->key;
      EXPECT_TRUE(SetFile_SetValue(text.get(), u"OEMDEV", key.c_str(), value.c_str()));
      line = text->firstSection->keyLines.at(key);  // the set replaced the line
    }
    // Starts from the base, so fields the form does not carry stay equal in both records. The byte
    // comparison of whole records in ExpectRoundTrip depends on that.
    Record changed = Copy(base);
    EXPECT_TRUE(
        SetFile_OEMDevSection(text.get(), changed.get(), SETFILE_READ, mode, kAllFlags, nullptr));
    return changed;
  }

  // Writes the record to a file, loads it into a copy of `start`, and
  // writes that to a second file: both records and both files must agree.
  void ExpectRoundTrip(const OEMDEV& record, const OEMDEV& start, const char* tag) {
    // start must differ from record in the keys being tested: a key that was lost on the way then
    // keeps start's value and shows up as a difference.
    const int mode = GetParam().mode;
    const std::string first = root() + "/" + tag + "1.ini", second = root() + "/" + tag + "2.ini";
    ASSERT_TRUE(SetFile_Save(Written(record, mode).get(), W(first).c_str()));
    TextPtr loaded(SetFile_Load(W(first).c_str()));
    ASSERT_TRUE(loaded);
    Record read = Copy(start);
    ASSERT_TRUE(
        SetFile_OEMDevSection(loaded.get(), read.get(), SETFILE_READ, mode, kAllFlags, nullptr));
    // Looks for the first differing byte instead of using Same, because its offset leads to the
    // field concerned. One report is enough, so the loop ends there.
    for (size_t i = 0; i < sizeof(OEMDEV); ++i) {
      if (reinterpret_cast<const BYTE*>(&record)[i] !=
          reinterpret_cast<const BYTE*>(read.get())[i]) {
        ADD_FAILURE() << tag << ": records differ first at byte " << i;
        break;
      }
    }
    // Writing what was read must give the same file byte for byte, which also covers key order and
    // the way values are spelled.
    ASSERT_TRUE(SetFile_Save(Written(*read, mode).get(), W(second).c_str()));
    EXPECT_EQ(ReadBytes(first), ReadBytes(second)) << tag;
  }
};

// First proves that the changed record really differs in each key, since a round trip between
// equal values would prove nothing. Then it runs the trip in both directions.
TEST_P(OemDevRoundTripTest, default_and_changed_records_come_back_identical) {
  SetModelVariant(GetParam().alternativeModel);
  const int mode = GetParam().mode;
  Record model = ModelDefault();
  Record changed = ChangedEverywhere(*model, mode);

  // Every key of the form now carries another value.
  TextPtr before = Written(*model, mode), after = Written(*changed, mode);
  std::vector<std::string> keys = KeysOf(before.get(), u"OEMDEV");
  // Both texts must have the same keys in the same order before their values can be compared one
  // by one.
  ASSERT_EQ(keys, KeysOf(after.get(), u"OEMDEV"));
  for (const std::string& key : keys) {
    std::u16string k = W(key);
    EXPECT_NE(Raw(before.get(), u"OEMDEV", k.c_str()), Raw(after.get(), u"OEMDEV", k.c_str()))
        << key;
  }

  // Each record is read into a copy of the other, so that every value of the form has to come from
  // the file.
  ExpectRoundTrip(*model, *changed, "default");
  ExpectRoundTrip(*changed, *model, "changed");
}

// Covers both forms on both model variants, four combinations in all. The function at the end
// turns each case's name into the suffix of its test.
INSTANTIATE_TEST_SUITE_P(
    Forms, OemDevRoundTripTest,
    ::testing::Values(RoundTripCase{"settings_file", false, SETFILE_MODE_SETTINGS},
                      RoundTripCase{"preset", false, SETFILE_MODE_PRESET},
                      RoundTripCase{"settings_file_other_model", true, SETFILE_MODE_SETTINGS},
                      RoundTripCase{"preset_other_model", true, SETFILE_MODE_PRESET}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
