// The document reset: template copy, monochrome values, the printer's first
// preset, and the public fields that follow.
#include <gtest/gtest.h>

#include <cstring>

#include "common/devmode_reset.h"
#include "tests/common/devmode/devmode_fixture.h"
#include "uiproc/devmode_exports.h"

namespace devmode_test {
namespace {

// Runs Prc_ResetDocDMode against printers whose driver name and first-preset data the test sets,
// then compares whole records byte for byte. Expected records come from the shared template as it
// stands after the reset, with the monochrome values laid over it where that rule applies.
// Template edits reach later resets in the same test, and the fixture restores the template
// afterwards. The last test follows the full build order, resets first, then signature and
// checksum, and checks fixed byte offsets.
constexpr char16_t kPrinter[] = u"Office MFP";

// Call this after the reset under test: a reset may rewrite the template's paper fields, so an
// earlier copy could differ from the result.
OEMDEV TemplateNow() {
  OEMDEV copy;
  DMode_CopyDefaultOemDev(&copy);
  return copy;
}

// Colour values that no monochrome rule writes, so each rule shows.
void SetColourTemplate() {
  // The two overlay colours get 0 and 1 because their monochrome value is 2; the other fields
  // avoid 1 for the same reason.
  DMode_EditDefaultOemDev(
      [](OEMDEV* o, void*) {
        o->nColorMode = 2;
        o->nCPE_CP_Color = 7;
        o->nCPE_SS_Color = 6;
        o->DateTimePageNo.nDT_Color = 3;
        o->DateTimePageNo.nPN_PrintNumColor = 4;
        o->nHFE_TextColor = 5;
        o->DevOvlInfo.DevOvlSurface.nDevOvlColor = 0;
        o->DevOvlInfo.DevOvlBack.nDevOvlColor = 1;
      },
      nullptr);
}

// Spells out the expected rule by hand instead of calling the driver's code, so a change to the
// monochrome values there must be repeated here.
void ApplyMonoValues(OEMDEV& o) {
  o.nColorMode = 1;
  o.nCPE_CP_Color = 1;
  o.nCPE_SS_Color = 1;
  o.DateTimePageNo.nDT_Color = 1;
  o.DateTimePageNo.nPN_PrintNumColor = 1;
  o.nHFE_TextColor = 1;
  o.DevOvlInfo.DevOvlSurface.nDevOvlColor = 2;
  o.DevOvlInfo.DevOvlBack.nDevOvlColor = 2;
}

using DocResetTest = DevModeTest;

TEST_F(DocResetTest, null_private_part_changes_nothing) {
  AddPrinter(kPrinter, u"Quarten PCL XL");
  DEVMODEW pub;
  // The fill pattern makes a write to the public record show up in the byte comparison.
  std::memset(&pub, 0x3C, sizeof(pub));
  const std::vector<BYTE> before = BytesOf(pub);
  EXPECT_EQ(Prc_ResetDocDMode(&pub, nullptr, nullptr, kPrinter), TRUE);
  EXPECT_EQ(BytesOf(pub), before);
  EXPECT_EQ(Prc_ResetDocDMode(nullptr, nullptr, nullptr, kPrinter), TRUE);
}

TEST_F(DocResetTest, unknown_printer_gets_the_template_with_a_cleared_handle_slot) {
  auto oemdev = std::make_unique<OEMDEV>();
  // A byte the reset failed to write would keep 0xEE and differ from the template.
  std::memset(oemdev.get(), 0xEE, sizeof(OEMDEV));
  oemdev->hPrinter = 0x77;
  EXPECT_EQ(Prc_ResetDocDMode(nullptr, oemdev.get(), nullptr, u"No Such Printer"), TRUE);
  EXPECT_EQ(BytesOf(*oemdev), BytesOf(TemplateNow()));
  EXPECT_EQ(+oemdev->hPrinter, 0u);
  EXPECT_EQ(+oemdev->dwChecksum, 0u) << "the reset leaves the checksum to its caller";
}

// The match is case-sensitive and needs "Mono" as the last four characters, so a bare "Mono"
// counts while "Monochrome" and "MONO" do not.
TEST_F(DocResetTest, monochrome_values_follow_a_driver_name_ending_in_Mono) {
  struct Case {
    const char16_t* driver;
    bool mono;
  };
  const Case cases[] = {
      {u"Quarten PCL XL Mono", true},  {u"Mono", true},
      {u"Quarten Mono PCL XL", false}, {u"Quarten PCL XL Monochrome", false},
      {u"Quarten PCL XL mono", false}, {u"Quarten PCL XL MONO", false},
      {u"Quarten PCL XL", false},
  };
  SetColourTemplate();
  int n = 0;
  for (const Case& c : cases) {
    // A new printer per case keeps one driver name from affecting the next.
    std::u16string printer = u"Printer " + quarten_test::W(std::to_string(++n));
    AddPrinter(printer, c.driver);
    OEMDEV result;
    ASSERT_EQ(Prc_ResetDocDMode(nullptr, &result, nullptr, printer.c_str()), TRUE);
    OEMDEV expected = TemplateNow();
    if (c.mono) ApplyMonoValues(expected);
    EXPECT_EQ(BytesOf(result), BytesOf(expected)) << quarten_test::U8(c.driver);
    EXPECT_EQ(DMode_IsMonoDriver(nullptr, printer.c_str()), c.mono) << quarten_test::U8(c.driver);
    HANDLE handle = nullptr;
    ASSERT_TRUE(OpenPrinterW(printer.c_str(), &handle, nullptr));
    EXPECT_EQ(DMode_IsMonoDriver(handle, nullptr), c.mono)
        << "through an open handle: " << quarten_test::U8(c.driver);
    ClosePrinter(handle);
  }
}

// The driver is a monochrome one on purpose: an accepted preset must keep its colour mode 2, while
// a refused one falls back to the template with the monochrome values applied.
TEST_F(DocResetTest, first_preset_of_exactly_one_record_replaces_everything) {
  AddPrinter(kPrinter, u"Quarten PCL XL Mono");
  SetColourTemplate();
  // Colour values and settings of its own, so that neither the template nor
  // the monochrome rule can be mistaken for it.
  const OEMDEV preset = OemDevBuilder()
                            .With([](OEMDEV& o) {
                              o.nCopies = 5;
                              o.nColorMode = 2;
                              o.nCPE_CP_Color = 7;
                              o.DevOvlInfo.DevOvlBack.nDevOvlColor = 1;
                              // With a zero handle slot the byte comparison holds whether or not
                              // the reset clears the slot after copying the preset.
                              o.hPrinter = 0;
                            })
                            .Build(false);
  const std::vector<BYTE> whole = BytesOf(preset);
  // Same length as an accepted record, so the model code alone has to rule it out.
  std::vector<BYTE> foreign = BytesOf(OemDevBuilder().ModelCode("KT602").Build(false));

  struct Case {
    const char* name;
    std::vector<BYTE> value;
    bool taken;
  };
  // Length must match exactly and the content must belong to this model; the zero-filled record
  // passes the first condition and fails the second.
  const Case cases[] = {
      {"whole record", whole, true},
      {"one byte short", std::vector<BYTE>(whole.begin(), whole.end() - 1), false},
      {"one byte long",
       [&] {
         auto v = whole;
         v.push_back(0);
         return v;
       }(),
       false},
      {"consumed marker of one zero byte", std::vector<BYTE>(1, 0), false},
      {"empty value", std::vector<BYTE>(), false},
      {"another model's record", foreign, false},
      {"zero-filled record", std::vector<BYTE>(sizeof(OEMDEV), 0), false},
  };
  for (const Case& c : cases) {
    SetPrinterData(kPrinter, DMODE_EASYSET_FIRST_VALUE, c.value);
    OEMDEV result;
    ASSERT_EQ(Prc_ResetDocDMode(nullptr, &result, nullptr, kPrinter), TRUE);
    OEMDEV expected = TemplateNow();
    ApplyMonoValues(expected);
    EXPECT_EQ(BytesOf(result), c.taken ? whole : BytesOf(expected)) << c.name;
  }
}

TEST_F(DocResetTest, both_records_get_public_fields_from_the_private_part) {
  AddPrinter(kPrinter, u"Quarten PCL XL");
  DEVMODEW pub{};
  OEMDEV oemdev;
  ASSERT_EQ(Prc_ResetDocDMode(&pub, &oemdev, nullptr, kPrinter), TRUE);
  EXPECT_EQ(std::u16string(pub.dmDeviceName), kPrinter);
  EXPECT_EQ(pub.dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(pub.dmPaperSize, +oemdev.nPaperSize);
  EXPECT_EQ(pub.dmPaperWidth, +oemdev.sizPaper.cx);
  EXPECT_EQ(pub.dmPaperLength, +oemdev.sizPaper.cy);
  EXPECT_EQ(pub.dmCopies, 1);
  EXPECT_EQ(pub.dmDefaultSource, DMBIN_AUTO);
  EXPECT_EQ(pub.dmPrintQuality, 600);
  EXPECT_EQ(pub.dmYResolution, 600);
  EXPECT_EQ(pub.dmDuplex, DMDUP_SIMPLEX);
  EXPECT_EQ(pub.dmMediaType, 257u);
  EXPECT_EQ(pub.dmICMMethod, 1u);
  EXPECT_EQ(pub.dmICMIntent, 2u);
  EXPECT_NE(pub.dmFields & DM_COLLATE, 0u);
}

// The order the printer-interface library follows when it makes a new
// DEVMODE; the result must pass its own validity test.
TEST_F(DocResetTest, devmode_built_like_the_interface_library_is_valid_with_its_header_bytes) {
  AddPrinter(kPrinter, u"Quarten PCL XL");
  auto work = std::make_unique<Udc_WorkDevMode>();
  // Zeroing first gives the bytes that no later step writes a known value.
  std::memset(work.get(), 0, sizeof(Udc_WorkDevMode));
  DEVMODEW& pub = work->DevMode.dmPublic;
  pub.dmSpecVersion = DMODE_SPEC_VERSION;
  pub.dmDriverVersion = static_cast<WORD>(Prc_GetDriverVersion());
  pub.dmSize = DMODE_PUBLIC_SIZE;
  pub.dmDriverExtra = DMODE_DRIVER_EXTRA;
  pub.dmFields = DMODE_DEFAULT_FIELDS;
  // A nonzero handle is planted so that the zero expected at offset 288 proves the reset cleared
  // it.
  work->DevMode.oemPrivate.hPrinter = 0x42;
  ASSERT_EQ(Prc_ResetDocDMode(&pub, &work->DevMode.oemPrivate, nullptr, kPrinter), TRUE);
  ASSERT_EQ(Prc_ResetDevDMode(&work->DevSettings, nullptr, kPrinter), TRUE);
  work->DevMode.dwSignature = DMODE_SIGNATURE;
  // The checksum goes in after the reset, which rewrites the private part and does not store a sum
  // itself.
  DMode_StoreChecksum(&work->DevMode.oemPrivate);

  EXPECT_TRUE(DMode_IsValidDevMode(&pub, sizeof(DMode_DriverDevMode), true));
  const std::vector<BYTE> bytes = BytesOf(work->DevMode);
  auto word = [&](size_t at) {
    uint16_t v;
    std::memcpy(&v, &bytes[at], 2);
    return v;
  };
  auto dword = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, &bytes[at], 4);
    return v;
  };
  // Offset 64 follows the 32 two-byte characters of the device name. The private part starts at
  // 224 and is 11408 bytes long, so the signature is expected at 224 + 11408 = 11632.
  EXPECT_EQ(word(64), 0x401);
  EXPECT_EQ(word(66), 256);
  EXPECT_EQ(word(68), 220);
  EXPECT_EQ(word(70), 11420);
  EXPECT_EQ(dword(224), 11408u);
  EXPECT_EQ(std::memcmp(&bytes[228], "SPLX", 4), 0);
  EXPECT_EQ(dword(232), 1u);
  EXPECT_EQ(dword(236), 11408u);
  EXPECT_EQ(std::memcmp(&bytes[240], "KT601\0\0\0\0\0\0\0\0\0\0\0", 16), 0);
  EXPECT_EQ(std::memcmp(&bytes[256], "PCLXL\0", 6), 0);
  EXPECT_EQ(dword(224 + 64), 0u) << "handle slot cleared by the reset";
  EXPECT_EQ(dword(11632), DMODE_SIGNATURE);
  uint32_t sum = 0;
  // Adds the 2851 DWORDs before the checksum, 2851 * 4 = 11404 bytes, letting the sum wrap at 32
  // bits; the stored value is the DWORD right after them.
  for (size_t i = 0; i < 2851; ++i) sum += dword(224 + 4 * i);
  EXPECT_EQ(dword(224 + 11404), sum);
}

}  // namespace
}  // namespace devmode_test
