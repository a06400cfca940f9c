// The FeatureSetting section: values used when it is missing, the rules of
// its keywords (one table of cases), and rows the file gets wrong.
#include <functional>

#include "platform/win_locale.h"
#include "tests/common/kpd_fixture.h"

namespace quarten_test {
namespace {

// Builds device configurations from small file images made in memory and compares selected fields
// with expected values. A check pairs a field's name with a reader that widens it to int64_t, so
// one table can hold fields of different types. The fixture's Build turns an image into a
// configuration and Expect runs a list of checks on it. The absent values serve as the baseline
// for a missing section and again for damaged row tables, which must end up the same. The last
// test covers the country text of the platform layer.
struct Check {
  const char* field;
  std::function<int64_t(const Cfg_DeviceConfig&)> read;
  int64_t expected;
};
// Label and reader come from the same token, so they cannot drift apart, and a misspelt field
// fails to compile. The lambda captures nothing; the configuration is passed in when the check
// runs.
#define FIELD(name, value)                                                    \
  Check {                                                                     \
#name, [](const Cfg_DeviceConfig& c) -> int64_t { return c.name; }, value \
  }

using Rows = std::vector<std::pair<std::string, std::string>>;

// The user country is shared state that outlives a test, so it is set to 1 on both sides of each
// one; otherwise a case run with country 81 could change the result of a later test.
class FeatureSettingTest : public KpdTest {
 protected:
  void SetUp() override {
    KpdTest::SetUp();
    Plat_SetUserCountry(1);
  }
  // Resets the country even when a test stopped early at a failed ASSERT, since TearDown still
  // runs then.
  void TearDown() override {
    Plat_SetUserCountry(1);
    KpdTest::TearDown();
  }

  // reads: the reads the build made of the file.
  // A file the open refuses is built from memory: the builder bounds its
  // reads on any image.
  ConfigPtr Build(const Bytes& image, DWORD* reads = nullptr) {
    // Open returns null for an image it refuses. Falling back to the in-memory form still sends
    // that image through the builder, which lets the damaged-file tests check the builder's own
    // bounds.
    KpdPtr file = Open(image);
    if (!file) file = OpenInMemory(image);
    ConfigPtr config(Kpd_BuildDeviceConfig(file.get()));
    // The count has to be taken here, after the build and before the file object goes away on
    // return. The returned configuration outlives that file.
    if (reads != nullptr) *reads = file->ReadCount;
    return config;
  }

  // Uses EXPECT, not ASSERT, so one wrong field does not hide the others; the label and field name
  // identify the failing row of a table.
  static void Expect(const Cfg_DeviceConfig& config, const std::vector<Check>& checks,
                     const std::string& label) {
    for (const Check& check : checks)
      EXPECT_EQ(check.read(config), check.expected) << label << ": " << check.field;
  }
};

// What a model without the section (or without the keyword) gets.
const std::vector<Check>& AbsentValues() {
  // Built once, on the first call, and shared by the tests. The list does not cover the whole
  // configuration: HolePunch, Smoothing and CopyProtect, for example, are missing from it, so a
  // test that cares about such a field must check it separately.
  static const std::vector<Check> checks = {
      FIELD(SeparatePagePrint, 0),
      FIELD(Separator_HostName, 1),
      FIELD(Separator_AccessNum, 1),
      FIELD(Dlg_ColorAdjust, 0),
      FIELD(Dlg_ColorAdjust_Type, 1),
      FIELD(SpareSwitch1, 0),
      FIELD(Pattern, 1),
      FIELD(Dlg_ColorSetting, 1),
      FIELD(ColorSetting_DLMgr, 1),
      FIELD(ColAdj_MngProf, 1),
      FIELD(SpareSwitch2, 1),
      FIELD(ColorProfile_FileName, 1),
      FIELD(Staple, 0),
      FIELD(ChapterMaxCnt, 30),
      FIELD(ImageShiftType, 1),
      FIELD(PBCoverSize, 1),
      FIELD(Dlg_MediaType_DevStatus, 1),
      FIELD(PPS_TabTextColor, 1),
      FIELD(FCover_PaperProfile, 1),
      FIELD(PPS_PaperProfile, 1),
      FIELD(Overlay_DlgType, 1),
      FIELD(SoftOverlay_DlgType, 1),
      FIELD(PrinterOverlay_DLMgr, 1),
      FIELD(PrinterOverlay_FileName, 1),
      FIELD(DPE_PN_ChapterNum, 1),
      FIELD(PageNumberType, 1),
      FIELD(AutoAcquireCustomPaper, 1),
      FIELD(FixUserNamePasswordTargetAuth, 0),
      FIELD(MediaTypeInfo, 1),
      FIELD(VerifyAuthentic, 1),
      FIELD(UserAuthentication_M, 1),
      FIELD(ColAdj_Smoothing, 1),
      FIELD(SaveBlankPaper, 1),
      FIELD(PublicUserAuthentication, 1),
      FIELD(Dlg_MediaType, 1),
      FIELD(PPS_LVEditLines, 20),
      FIELD(MyTab_Open, 0),
      FIELD(MyTab_Management, 0),
      FIELD(MyTab_Open_Copy, 0),
      FIELD(JobRetention, 1),
      FIELD(Collate, 1),
      FIELD(SelectColorUI, 1),
      FIELD(Dlg_EasySet, 1),
      FIELD(SnmpSetting, 1),
      FIELD(WatermarkColor, 1),
      FIELD(SpareColorSwitch1, 1),
      FIELD(DateTimePageColor, 1),
      FIELD(SpareColorSwitch3, 1),
      FIELD(OverlayInfoColor, 1),
      FIELD(EntryPaperType, 1),
      FIELD(Dlg_DefaultMediaType, 1),
      FIELD(DeviceCustomPaperDlgOpen, 1),
      FIELD(SpareSwitch6, 0),
      FIELD(ChapterNumMax, 100),
      FIELD(ChapterNumMin, 1),
      FIELD(SNMP_MIBResendTime, 7),
      FIELD(SNMP_MIBResend, 0),
      FIELD(Crease, 0),
      FIELD(CopyProtect_DlgType, 0),
      FIELD(UserAuthenticationSetting, 0),
  };
  return checks;
}

TEST_F(FeatureSettingTest, missing_section_gives_the_absent_values) {
  // Staple is enabled under another section's name. The baseline expects Staple 0, so a builder
  // that ignored section names would fail here.
  kpdw::SectionFile other;
  other.AddRows("DevInfo").AddRow("Staple", "Enable");  // rows, but not the switches
  // Three ways to have no switches: a file without the section, an empty file, and the section
  // with no rows.
  for (const Bytes& image : {other.Build(), Bytes{}, FeatureImage({})}) {
    ConfigPtr config = Build(image);
    ASSERT_TRUE(config);
    Expect(*config, AbsentValues(), "image of " + std::to_string(image.size()) + " bytes");
  }
  // A null file is valid input and yields a full configuration, not a null result.
  ConfigPtr without_file(Kpd_BuildDeviceConfig(nullptr));
  ASSERT_TRUE(without_file);
  Expect(*without_file, AbsentValues(), "no file");
}

// Each case builds its own file, so nothing carries over between cases. Numeric keywords differ in
// how they treat bad input: ChapterMaxCnt "100" falls back to 30, while PPS_LVEditLines "300" is
// cut to 256 and "5" gives 20. A number too large for 32 bits, 99999999999, also ends at 256
// instead of wrapping.
TEST_F(FeatureSettingTest, keywords_follow_their_rules) {
  struct Case {
    const char* name;
    // Rows stay in file order because order can matter. CopyProtect TYPE2 sets Watermark_DrawType
    // to 1 and a later TYPE4 row replaces it with 4. Overlay_Shared takes effect when both dialog
    // types come before it and stays 0 when one follows. FixUserNamePassword is different: it
    // needs a target, but the target's row may come later.
    Rows rows;
    // Lists just the fields a case is about, side effects included: Dlg_ColorAdjust TYPE5 sets the
    // switch to 1 and the type to 5, and a later Disable puts the type back to 1. Target names add
    // bits: GeneralSV alone gives 2, both names give 3, and an unknown name afterwards clears
    // nothing.
    std::vector<Check> checks;
    // Matters for Enable_JALocale, which turns Smoothing on in country 81 and leaves it off in
    // country 1. Cases that omit it run with 1.
    int country = 1;
  } cases[] = {
      {"keyword and value ignore case", {{"staple", "enable"}}, {FIELD(Staple, 1)}},
      {"a longer keyword is another keyword",
       {{"Staple1", "Enable"}, {"Stapl", "Enable"}},
       {FIELD(Staple, 0)}},
      {"later row overrides", {{"Staple", "Enable"}, {"STAPLE", "Disable"}}, {FIELD(Staple, 0)}},
      {"ChapterMaxCnt 30", {{"ChapterMaxCnt", "30"}}, {FIELD(ChapterMaxCnt, 30)}},
      {"ChapterMaxCnt 31", {{"ChapterMaxCnt", "31"}}, {FIELD(ChapterMaxCnt, 31)}},
      {"ChapterMaxCnt 100", {{"ChapterMaxCnt", "100"}}, {FIELD(ChapterMaxCnt, 30)}},
      {"ChapterMaxCnt abc", {{"ChapterMaxCnt", "abc"}}, {FIELD(ChapterMaxCnt, 30)}},
      {"PPS_LVEditLines 5", {{"PPS_LVEditLines", "5"}}, {FIELD(PPS_LVEditLines, 20)}},
      {"PPS_LVEditLines 300", {{"PPS_LVEditLines", "300"}}, {FIELD(PPS_LVEditLines, 256)}},
      {"PPS_LVEditLines empty", {{"PPS_LVEditLines", ""}}, {FIELD(PPS_LVEditLines, 20)}},
      {"PPS_LVEditLines 99999999999",
       {{"PPS_LVEditLines", "99999999999"}},
       {FIELD(PPS_LVEditLines, 256)}},
      {"CopyProtect TYPE3",
       {{"CopyProtect", "TYPE3"}},
       {FIELD(CopyProtect, 0), FIELD(Watermark_DrawType, 1)}},
      {"CopyProtect TYPE2",
       {{"CopyProtect", "TYPE2"}},
       {FIELD(CopyProtect, 2), FIELD(Watermark_DrawType, 1)}},
      {"CopyProtect TYPE2 then Watermark_DrawType TYPE4",
       {{"CopyProtect", "TYPE2"}, {"Watermark_DrawType", "TYPE4"}},
       {FIELD(CopyProtect, 2), FIELD(Watermark_DrawType, 4)}},
      {"CopyProtect Driver",
       {{"CopyProtect", "Driver"}},
       {FIELD(CopyProtect, 256), FIELD(Watermark_DrawType, 0)}},
      {"Overlay_Shared before the dialog types",
       {{"Overlay_Shared", "Enable"}},
       {FIELD(Overlay_Shared, 0)}},
      {"Overlay_Shared after both dialog types",
       {{"Overlay_DlgType", "SoftAndPrinter2Overlay"},
        {"SoftOverlay_DlgType", "TYPE2"},
        {"Overlay_Shared", "Enable"}},
       {FIELD(Overlay_Shared, 1), FIELD(Overlay_DlgType, 2), FIELD(SoftOverlay_DlgType, 2)}},
      {"Overlay_Shared before the second dialog type",
       {{"Overlay_DlgType", "SoftAndPrinter2Overlay"},
        {"Overlay_Shared", "Enable"},
        {"SoftOverlay_DlgType", "TYPE2"}},
       {FIELD(Overlay_Shared, 0)}},
      {"FixUserNamePassword without a target",
       {{"FixUserNamePassword", "Enable"}},
       {FIELD(FixUserNamePassword, 0)}},
      {"FixUserNamePassword with both targets",
       {{"FixUserNamePassword", "Enable"}, {"FixUserNamePasswordTargetAuth", "Engin, GeneralSV"}},
       {FIELD(FixUserNamePassword, 1), FIELD(FixUserNamePasswordTargetAuth, 3)}},
      {"target bits only add up",
       {{"FixUserNamePasswordTargetAuth", "GeneralSV"}, {"FixUserNamePasswordTargetAuth", "Other"}},
       {FIELD(FixUserNamePasswordTargetAuth, 2)}},
      {"SoftOverlay_DlgType TYPE3",
       {{"SoftOverlay_DlgType", "TYPE3"}},
       {FIELD(SoftOverlay_DlgType, 1)}},
      {"Dlg_EasySet TYPE3", {{"Dlg_EasySet", "TYPE3"}}, {FIELD(Dlg_EasySet, 3)}},
      {"Dlg_ColorSetting keeps its value for a non-type",
       {{"Dlg_ColorSetting", "Enable"}},
       {FIELD(Dlg_ColorSetting, 1)}},
      {"Dlg_ColorSetting TYPE7", {{"Dlg_ColorSetting", "TYPE7"}}, {FIELD(Dlg_ColorSetting, 7)}},
      {"Smoothing Enable_JALocale in country 81",
       {{"Smoothing", "Enable_JALocale"}},
       {FIELD(Smoothing, 1)},
       81},
      {"Smoothing Enable_JALocale elsewhere",
       {{"Smoothing", "Enable_JALocale"}},
       {FIELD(Smoothing, 0)},
       1},
      {"MyTab_Open ONLY",
       {{"MyTab_Open", "ONLY"}},
       {FIELD(MyTab_Open, 2), FIELD(MyTab_Open_Copy, 2)}},
      {"MyTab_Edit_User on",
       {{"MyTab_Edit_User", "on"}, {"MyTab_Edit", "yes"}},
       {FIELD(MyTab_Edit_User, 1), FIELD(MyTab_Edit, 0)}},
      {"MyTab_Management Enable", {{"MyTab_Management", "Enable"}}, {FIELD(MyTab_Management, 1)}},
      {"SeparatePagePrint Driver",
       {{"SeparatePagePrint", "Driver"}},
       {FIELD(SeparatePagePrint, 1), FIELD(SeparatePagePrint_Driver, 1)}},
      {"SeparatePagePrint other",
       {{"SeparatePagePrint", "Yes"}},
       {FIELD(SeparatePagePrint, 1), FIELD(SeparatePagePrint_Driver, 0)}},
      {"Dlg_ColorAdjust TYPE5",
       {{"Dlg_ColorAdjust", "TYPE5"}},
       {FIELD(Dlg_ColorAdjust, 1), FIELD(Dlg_ColorAdjust_Type, 5)}},
      {"Dlg_ColorAdjust Disable after TYPE5",
       {{"Dlg_ColorAdjust", "TYPE5"}, {"Dlg_ColorAdjust", "Disable"}},
       {FIELD(Dlg_ColorAdjust, 0), FIELD(Dlg_ColorAdjust_Type, 1)}},
      {"CopyProtect_DlgType DriverTYPE3",
       {{"CopyProtect_DlgType", "DriverTYPE3"}},
       {FIELD(CopyProtect_DlgType, 3), FIELD(CopyProtect_Driver, 1)}},
      {"CopyProtect_DlgType TYPE4",
       {{"CopyProtect_DlgType", "TYPE4"}},
       {FIELD(CopyProtect_DlgType, 4), FIELD(CopyProtect_Driver, 0)}},
      {"CopyProtect_DlgType other",
       {{"CopyProtect_DlgType", "Driver"}},
       {FIELD(CopyProtect_DlgType, 1)}},
      {"OHP_Interleave_op starts from OHP_Interleave",
       {{"OHP_Interleave", "Enable"}, {"OHP_Interleave_op", "Maybe"}},
       {FIELD(OHP_Interleave_op, 1)}},
      {"UserAuthentication sets its setting too",
       {{"UserAuthentication", "Enable"}},
       {FIELD(UserAuthentication, 1), FIELD(UserAuthenticationSetting, 1)}},
      {"NotDisable",
       {{"Separator_HostName", "Disable"}, {"BookletCentering", "Anything"}},
       {FIELD(Separator_HostName, 0), FIELD(BookletCentering, 1)}},
      {"DisableOnly",
       {{"JobRetention", "Disable"}, {"Collate", "Enable"}, {"SaveBlankPaper", "No"}},
       {FIELD(JobRetention, 0), FIELD(Collate, 1), FIELD(SaveBlankPaper, 1)}},
      {"EnableDisable and EnableOnly",
       {{"CropMark", "Enable"}, {"FCover_PaperProfile", "x"}, {"UseLongLengthPaper", "Disable"}},
       {FIELD(CropMark, 1), FIELD(FCover_PaperProfile, 1), FIELD(UseLongLengthPaper, 0)}},
      {"Driver class",
       {{"BookletPrint", "Driver"}, {"PrintWithBlack", "Enable"}},
       {FIELD(BookletPrint, 1), FIELD(PrintWithBlack, 0)}},
      {"Type255 without a type",
       {{"PageNumberType", "Enable"}, {"CustomPaperType", "TYPE255"}},
       {FIELD(PageNumberType, 1), FIELD(CustomPaperType, 255)}},
      {"ZLPJLVer", {{"ZLPJLVer", "-3"}}, {FIELD(ZLPJLVer, 0)}},
      {"PPS_TabPaperSetting", {{"PPS_TabPaperSetting", "TYPE9"}}, {FIELD(PPS_TabPaperSetting, 9)}},
      {"HeaderFooterNumber",
       {{"HeaderFooterNumber", "number"}},
       {FIELD(HeaderFooterNumber_HeaderFooter, 0), FIELD(HeaderFooterNumber_Number, 1)}},
      {"ColorProfileSource and BindingEdge",
       {{"ColorProfileSource", "crossapi"}, {"BindingEdge", "2Bind"}},
       {FIELD(ColorProfileSource, 1), FIELD(BindingEdge, 0)}},
      {"second-pass own rules",
       {{"SelectColorUI", "RadioButton"},
        {"FixSecurePrint", "TYPE3"},
        {"SnmpSetting", "Other"},
        {"WatermarkColor", "TypeMono"},
        {"DateTimePageColor", "Disable"},
        {"Rotate180", "Printer"},
        {"SNMP-MIBResendTime", " 45s"}},
       {FIELD(SelectColorUI, 2), FIELD(FixSecurePrint, 3), FIELD(SnmpSetting, 1),
        FIELD(WatermarkColor, 2), FIELD(DateTimePageColor, 0), FIELD(Rotate180, 2),
        FIELD(SNMP_MIBResendTime, 45)}},
      {"switches kept beside the tables",
       {{"Crease", "Enable"}, {"SNMP-MIBResend", "enable"}, {"PPS_GlossyMode", "Enable"}},
       {FIELD(Crease, 1), FIELD(SNMP_MIBResend, 1), FIELD(PPS_GlossyMode, 1)}},
  };
  for (const Case& c : cases) {
    // Set for each case and before the build, because the build's result depends on it and the
    // previous case's country would otherwise remain.
    Plat_SetUserCountry(c.country);
    ConfigPtr config = Build(FeatureImage(c.rows));
    ASSERT_TRUE(config) << c.name;
    Expect(*config, c.checks, c.name);
  }
}

// A keyword or value may use all 32 bytes of its field and then has no terminator. Reading on to
// the next NUL would join the keyword to its value, and the value to the next row.
TEST_F(FeatureSettingTest, texts_filling_their_field_end_with_it) {
  Bytes image = FeatureImage({{"Placeholder", "Placeholder"}, {"Staple", "Enable"}});
  // Locate the first row through the section's table and overwrite it with
  // a keyword and value of 32 characters each and no NUL.
  const uint32_t table = U32At(image, U32At(image, 8 + 52 + 8));
  // The row table holds the offset of its rows at +8. A row is 64 bytes, a 32-byte keyword
  // followed by a 32-byte value.
  const uint32_t row = U32At(image, table + 8);
  std::memcpy(image.data() + row, "HolePunchHolePunchHolePunchHoleP", 32);
  std::memcpy(image.data() + row + 32, "EnableEnableEnableEnableEnableEn", 32);
  ConfigPtr config = Build(image);
  // The text begins with "HolePunch" but is compared over its full 32 characters, so it is a
  // different keyword and the switch stays off.
  EXPECT_EQ(config->HolePunch, 0);
  EXPECT_EQ(config->Staple, 1);  // the next row is still read
}

TEST_F(FeatureSettingTest, corrupt_row_tables_leave_the_absent_values) {
  // Both rows ask for something other than the absent values, 0 instead of 1 and 50 instead of 30,
  // so a row that is still applied shows up.
  Bytes image = FeatureImage({{"Separator_HostName", "Disable"}, {"ChapterMaxCnt", "50"}});
  // Offsets form a chain: the word at 8 + 52 + 8 = 68 leads to the section's entry table, whose
  // first word leads to the row table. That table starts with the row count and has the offset of
  // the rows at +8. The cases below break one link each.
  const size_t slotAt = U32At(image, 8 + 52 + 8);
  const uint32_t table = U32At(image, slotAt);
  struct Case {
    const char* what;
    size_t at;
    // Values are chosen near the 32-bit limit, where careless arithmetic wraps: 0xFFFFFFFF rows of
    // 64 bytes come to 0xFFFFFFC0 in 32 bits, and 0xFFFFFF00 plus 256 comes to 0.
    uint32_t value;
  } cases[] = {
      {"row count beyond the file", table, 0x7FFFFFFF},
      {"row count at the 32-bit limit", table, 0xFFFFFFFF},
      {"rows outside the file", table + 8, 0xFFFFFF00},
      {"row table outside the file", slotAt, 0x10000000},
      {"entry table outside the file", 8 + 52 + 8, 0xFFFFFFF0},
  };
  // The intact image sets the upper limit for reads; a loop that trusted a huge row count would go
  // far beyond it.
  DWORD wholeReads = 0;
  ASSERT_TRUE(Build(image, &wholeReads));
  for (const Case& c : cases) {
    // Patching a fresh copy keeps the damage of one case out of the next.
    Bytes patched = image;
    SetU32(patched, c.at, c.value);
    // The open refuses the section's entry table outside the file.
    EXPECT_EQ(Open(patched) == nullptr, c.at == 8 + 52 + 8) << c.what;
    DWORD reads = 0;
    ConfigPtr config = Build(patched, &reads);
    // A damaged count is not walked: the build reads no more than the whole
    // file's build does.
    EXPECT_LE(reads, wholeReads) << c.what;
    ASSERT_TRUE(config) << c.what;
    Expect(*config, AbsentValues(), c.what);
  }
}

// Here the row count stays at 2 but the file ends inside the second row, so the first must still
// count.
TEST_F(FeatureSettingTest, file_cut_inside_the_rows_keeps_the_rows_before_the_cut) {
  Bytes image = FeatureImage({{"Staple", "Enable"}, {"HolePunch", "Enable"}});
  const uint32_t table = U32At(image, U32At(image, 8 + 52 + 8));
  const uint32_t row = U32At(image, table + 8);
  // Move the rows to the end of the file, the second one cut short.
  Bytes cut = image;
  // Appends 64 + 10 = 74 bytes: the whole Staple row, then the nine letters of HolePunch and one
  // more byte, with none of its value. The source is the untouched image, because inserting a
  // vector's own range into itself is not allowed.
  cut.insert(cut.end(), image.begin() + row, image.begin() + row + 64 + 10);
  // The old image size is where the appended rows begin, so the table now points at the shortened
  // copy.
  SetU32(cut, table + 8, static_cast<uint32_t>(image.size()));
  ConfigPtr config = Build(cut);
  EXPECT_EQ(config->Staple, 1);
  // A complete keyword without its value must not switch anything on.
  EXPECT_EQ(config->HolePunch, 0);
  EXPECT_EQ(config->ChapterMaxCnt, 30);
}

// The result counts the terminating NUL, so "81" gives 3. A size of 0 asks for the needed length
// without writing. Country 358 needs four characters, so a buffer of three fails with 0 and leaves
// the text empty.
TEST_F(FeatureSettingTest, user_country_is_answered_as_decimal_text) {
  struct Case {
    int country;
    int size;
    int result;
    DWORD error;
    const char16_t* text;
  } cases[] = {
      {81, 16, 3, NO_ERROR, u"81"}, {1, 16, 2, NO_ERROR, u"1"},
      {81, 0, 3, NO_ERROR, u""},    {358, 3, 0, ERROR_INSUFFICIENT_BUFFER, u""},
      {-7, 16, 3, NO_ERROR, u"-7"},
  };
  for (const Case& c : cases) {
    Plat_SetUserCountry(c.country);
    // Zeroed so that a call that writes nothing compares equal to the empty text in the table.
    WCHAR text[16] = {};
    // Cleared first, because a successful call need not reset the last error and a value from the
    // previous case could remain.
    SetLastError(NO_ERROR);
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, c.size ? text : nullptr, c.size),
              c.result)
        << c.country;
    EXPECT_EQ(GetLastError(), c.error) << c.country;
    EXPECT_EQ(std::u16string(text), c.text) << c.country;
  }
  WCHAR text[16];
  // An information type that is not supported here returns 0 with ERROR_INVALID_FLAGS, which
  // callers can tell apart from a buffer that is too small.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, 0x1001, text, 16), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}

}  // namespace
}  // namespace quarten_test
