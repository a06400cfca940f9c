// The DEVMODE exports of QUARTENC, driven as the spooler and applications
// call them: sizes and argument checks, the driver default with its header
// and checksum, round trips through the public part, damaged and foreign
// DEVMODEs, the printer's stored settings and their fallback, and the
// public-field rules.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/devmode_reset.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_compstui.h"
#include "platform/win_devcaps.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "platform/win_version.h"
#include "tests/uicore/uicore_fixture.h"

namespace {

using uicore_test::ChecksumOf;
using uicore_test::UicoreTest;

// The whole DEVMODE is 220 public bytes followed by 11420 driver bytes, 220 + 11420 = 11640. The
// tests use it both as the room offered to a call and as the limit given to DMode_IsValidDevMode.
constexpr DWORD kDevModeSize = 11640;

// A DEVMODE in a heap block of exactly `bytes` bytes, so that a read past
// its end is caught by the address sanitizer.
struct ExactBlock {
  // The block starts zeroed, so a test that copies in fewer bytes than it allocated still reads
  // defined values.
  explicit ExactBlock(size_t bytes) : data(new BYTE[bytes]), size(bytes) {
    std::memset(data.get(), 0, bytes);
  }
  // This is only a view of the bytes. Some tests make blocks of 72 or 156 bytes, smaller than a
  // DEVMODEW, so a caller may touch only the fields that lie inside `size`.
  DEVMODEW* devmode() { return reinterpret_cast<DEVMODEW*>(data.get()); }
  std::unique_ptr<BYTE[]> data;
  size_t size;
};

// Whether two built DEVMODEs hold the same bytes, but for the printer handle
// of the call, which each conversion opens anew (and the checksum over it).
bool SameSettings(const DMode_DriverDevMode& a, const DMode_DriverDevMode& b) {
  // The comparison works on a copy of `a` that takes over b's handle and then gets a fresh
  // checksum, in that order, since the checksum covers the handle. b's checksum is compared as it
  // stands, so a `b` with a stale checksum does not match even when all its settings agree. The
  // copy lives on the heap because the structure is over 11 KB.
  auto copy = std::make_unique<DMode_DriverDevMode>(a);
  copy->oemPrivate.hPrinter = b.oemPrivate.hPrinter;
  DMode_StoreChecksum(&copy->oemPrivate);
  return std::memcmp(copy.get(), &b, sizeof b) == 0;
}

// The public part of a DEVMODE alone, as an application keeps it.
DEVMODEW PublicOnly(const DMode_DriverDevMode& whole) {
  // The assignment copies the first 220 bytes and leaves the private part behind. dmDriverExtra
  // must then go to zero, or the header would still declare 11420 bytes after a structure that has
  // nothing behind it.
  DEVMODEW pub = whole.dmPublic;
  pub.dmDriverExtra = 0;
  return pub;
}

// Mode 0 is the size query and needs no buffers. DM_COPY needs an output and DM_MODIFY an input;
// without them the call answers -1. The last error is cleared before each failing call, so the
// code read afterwards belongs to that call and not to an earlier one.
TEST_F(UicoreTest, sizes_and_argument_checks) {
  Load();
  EXPECT_EQ(core().DocumentProperties(nullptr, printer(), name(), nullptr, nullptr, 0), 11640);
  DMode_DriverDevMode devmode{};
  SetLastError(0);
  EXPECT_EQ(core().DocumentProperties(nullptr, printer(), name(), nullptr, nullptr, DM_COPY), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(core().DocumentProperties(nullptr, printer(), name(), &devmode.dmPublic, nullptr,
                                      DM_COPY | DM_MODIFY),
            -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // DM_UPDATE without DM_COPY is no size query: with an output buffer given it answers 1, not
  // 11640.
  EXPECT_EQ(
      core().DocumentProperties(nullptr, printer(), name(), &devmode.dmPublic, nullptr, DM_UPDATE),
      1);
  // The sheet shows; nobody presses OK, so it is cancelled.
  EXPECT_EQ(core().AdvancedDocumentProperties(nullptr, printer(), name(), &devmode.dmPublic,
                                              &devmode.dmPublic),
            CPSUI_CANCEL);

  // CDM_CONVERT into room for the public part only.
  LONG size = 220;
  // The buffer behind the pointer is large enough, but the call has to go by the size it is told.
  // 220 is less than 11640, so it fails and writes the needed size back for the caller to retry
  // with.
  SetLastError(0);
  EXPECT_FALSE(
      core().ConvertDevMode(name(), &devmode.dmPublic, &devmode.dmPublic, &size, CDM_CONVERT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, 11640);
  size = 100;
  // The output pointer is null here as well, yet the short size decides the error:
  // ERROR_INSUFFICIENT_BUFFER with 11640 written back, so a caller can ask for the size without
  // having a buffer. With enough room, a null output is an invalid parameter, as the \"no output\"
  // case below shows for CDM_CONVERT.
  EXPECT_FALSE(core().ConvertDevMode(name(), nullptr, nullptr, &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, 11640);

  // Each row spoils one thing in an otherwise complete call. The flags tell which pointers are
  // passed; a false one becomes null.
  struct Case {
    const char* what;
    LPWSTR printerName;
    bool input, output, size;
    DWORD mode;
  } cases[] = {
      {"CDM_CONVERT351", name(), true, true, true, CDM_CONVERT351},
      {"mode 0", name(), true, true, true, 0},
      {"unknown mode", name(), true, true, true, 0x40},
      {"no input", name(), false, true, true, CDM_CONVERT},
      {"no output", name(), true, false, true, CDM_CONVERT},
      {"no size", name(), true, true, false, CDM_CONVERT},
      {"default without size", name(), true, true, false, CDM_DRIVER_DEFAULT},
      {"unknown printer", const_cast<LPWSTR>(u"Nobody"), true, true, true, CDM_CONVERT},
  };
  for (const Case& c : cases) {
    // The room is set to the full size again for each case, because the call may write through the
    // pointer and because a short size would give ERROR_INSUFFICIENT_BUFFER instead of the error
    // expected here.
    LONG room = kDevModeSize;
    SetLastError(0);
    EXPECT_FALSE(core().ConvertDevMode(c.printerName, c.input ? &devmode.dmPublic : nullptr,
                                       c.output ? &devmode.dmPublic : nullptr,
                                       c.size ? &room : nullptr, c.mode))
        << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
  }
}

// With a null first argument there is no sheet to add pages to, so the header behind the LPARAM
// alone drives the call. A zero LPARAM has no header and fails; a header with mode 0 answers the
// size, both as the result and in cbOut.
TEST_F(UicoreTest, document_property_sheets_without_a_sheet_take_the_no_prompt_path) {
  Load();
  SetLastError(0);
  EXPECT_EQ(core().DocumentPropertySheets(nullptr, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer();
  header.pszPrinterName = name();
  EXPECT_EQ(core().DocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 11640);
  EXPECT_EQ(header.cbOut, 11640u);

  auto defaults = DriverDefault();
  DEVMODEW pub = PublicOnly(*defaults);
  pub.dmCopies = 4;
  // dmFields is assigned, not or-ed, so the copies are the one public field the input claims to
  // set.
  pub.dmFields = DM_COPIES;
  auto out = std::make_unique<DMode_DriverDevMode>();
  // The output declares its own extent, 220 + 11420 = 11640 bytes, while cbOut stays zero in the
  // header cleared below. The public round trip test does the reverse and states the room in
  // cbOut.
  out->dmPublic.dmSize = 220;
  out->dmPublic.dmDriverExtra = 11420;
  header = {};
  header.cbSize = sizeof header;
  header.hPrinter = printer();
  header.pszPrinterName = name();
  header.pdmIn = &pub;
  header.pdmOut = &out->dmPublic;
  header.fMode = DM_IN_BUFFER | DM_OUT_BUFFER;
  EXPECT_EQ(core().DocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 1);
  EXPECT_EQ(header.cbOut, 11640u);
  EXPECT_TRUE(DMode_IsValidDevMode(&out->dmPublic, kDevModeSize, true));
  EXPECT_EQ(out->oemPrivate.nCopies, 4);
}

TEST_F(UicoreTest, driver_default_carries_the_drivers_header_signature_and_checksum) {
  Load();
  auto devmode = DriverDefault();
  const DEVMODEW& pub = devmode->dmPublic;
  EXPECT_EQ(pub.dmSpecVersion, 0x401);
  EXPECT_EQ(pub.dmDriverVersion, 256);
  EXPECT_EQ(pub.dmSize, 220);
  EXPECT_EQ(pub.dmDriverExtra, 11420);
  // The mask is applied before comparing, so these bits must all be set while further field bits
  // may be set too.
  EXPECT_EQ(pub.dmFields & 0x2003F0Fu, 0x2003F0Fu);
  DWORD signature = 0;
  // The signature is read at its byte offset and not through the member, which pins the layout
  // itself: it takes bytes 11632 to 11635, with four more bytes up to the end at 11640. A member
  // moved within the structure would show here.
  std::memcpy(&signature, reinterpret_cast<const BYTE*>(devmode.get()) + 11632, 4);
  EXPECT_EQ(signature, 0x28116119u);
  EXPECT_EQ(devmode->oemPrivate.dwChecksum, ChecksumOf(devmode->oemPrivate));
  EXPECT_EQ(std::string(devmode->oemPrivate.szModelCode), "KT601");
  EXPECT_EQ(std::string(devmode->oemPrivate.szPDL), "PCLXL");
  EXPECT_TRUE(DMode_IsValidDevMode(&devmode->dmPublic, kDevModeSize, true));
  // The model's defaults: one copy, portrait.
  EXPECT_EQ(devmode->oemPrivate.nCopies, 1);
  EXPECT_EQ(pub.dmCopies, 1);
  EXPECT_EQ(pub.dmOrientation, DMORIENT_PORTRAIT);
}

TEST_F(UicoreTest, running_program_and_its_version_are_recorded) {
  Load();
  // The recorded name is the last part of the path, cut to 15 characters:
  // \"averyverylongname.exe\" becomes \"averyverylongna\". The recorded version is the high word
  // of versionMS, so 0x000E0003 gives 14 and 0x00100000 gives 16. The last row sets no file
  // version and expects 0.
  struct Case {
    const char16_t* path;
    DWORD versionMS;
    const char16_t* name;
    DWORD version;
  } cases[] = {
      {u"C:\\Office\\WINWORD.EXE", 0x000E0003, u"WINWORD.EXE", 14},
      {u"C:\\Office\\EXCEL.EXE", 0x00100000, u"EXCEL.EXE", 16},
      {u"C:\\Tools\\averyverylongname.exe", 0, u"averyverylongna", 0},
  };
  for (const Case& c : cases) {
    Plat_SetHostProcessName(c.path);
    if (c.versionMS) Plat_SetFileVersion(c.path, c.versionMS, 0);
    auto devmode = DriverDefault();
    EXPECT_EQ(std::u16string(devmode->oemPrivate.wszAppName), c.name);
    EXPECT_EQ(devmode->oemPrivate.dwAppVersion, c.version) << quarten_test::U8(c.path);
    EXPECT_EQ(devmode->oemPrivate.dwChecksum, ChecksumOf(devmode->oemPrivate));
    // The version is set back to zero so that it does not outlive its case.
    Plat_SetFileVersion(c.path, 0, 0);
  }
}

TEST_F(UicoreTest, whole_devmode_round_trip_keeps_the_private_settings) {
  Load();
  auto edited = DriverDefault();
  OEMDEV& oem = edited->oemPrivate;
  oem.bNup = 1;
  oem.nNup = 4;
  oem.bStaple = 1;
  oem.nStapleMode = 2;
  oem.bWmk = 1;
  // The private part was edited by hand, so its checksum must be stored again before the trip.
  // With the old one the DEVMODE would count as damaged and the N-up, staple and watermark values
  // would be dropped for the base settings.
  DMode_StoreChecksum(&oem);
  auto back = Convert(&edited->dmPublic);
  EXPECT_TRUE(DMode_IsValidDevMode(&back->dmPublic, kDevModeSize, true));
  EXPECT_EQ(back->oemPrivate.bNup, 1);
  EXPECT_EQ(back->oemPrivate.nNup, 4);
  EXPECT_EQ(back->oemPrivate.bStaple, 1);
  EXPECT_EQ(back->oemPrivate.nStapleMode, 2);
  EXPECT_EQ(back->oemPrivate.bWmk, 1);
  EXPECT_EQ(back->oemPrivate.dwChecksum, ChecksumOf(back->oemPrivate));
  // Nothing else moved: a second trip gives the same settings.
  EXPECT_TRUE(SameSettings(*Convert(&back->dmPublic), *back));
}

TEST_F(UicoreTest, public_devmode_round_trip_merges_the_public_fields) {
  Load();
  auto defaults = DriverDefault();
  // An application's 220-byte DEVMODE: landscape, A3, three copies.
  DEVMODEW pub = PublicOnly(*defaults);
  pub.dmOrientation = DMORIENT_LANDSCAPE;
  pub.dmPaperSize = DMPAPER_A3;
  pub.dmCopies = 3;
  // Only fields named in dmFields are meant to be merged, so the three edited members need their
  // bits here.
  pub.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
  // The input block ends right after the 220 public bytes, so a conversion that looks for a
  // private part despite dmDriverExtra being 0 reads past the allocation.
  ExactBlock block(sizeof pub);
  std::memcpy(block.data.get(), &pub, sizeof pub);
  auto whole = Convert(block.devmode());
  EXPECT_TRUE(DMode_IsValidDevMode(&whole->dmPublic, kDevModeSize, true));
  EXPECT_EQ(whole->oemPrivate.nOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(whole->oemPrivate.nPaperSize, DMPAPER_A3);
  EXPECT_EQ(whole->oemPrivate.nCopies, 3);
  EXPECT_EQ(whole->dmPublic.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(whole->dmPublic.dmPaperSize, DMPAPER_A3);
  EXPECT_EQ(whole->dmPublic.dmCopies, 3);
  EXPECT_EQ(whole->oemPrivate.dwChecksum, ChecksumOf(whole->oemPrivate));

  // Into 220 bytes: the caller says the output holds the public part only,
  // so the private part stays out of it, whatever the input is.
  for (const DEVMODEW* input :
       {static_cast<const DEVMODEW*>(&whole->dmPublic), static_cast<const DEVMODEW*>(&pub)}) {
    // The output block is exactly 220 bytes, so a single private byte written to it lands outside
    // the allocation.
    ExactBlock out(220);
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer();
    header.pszPrinterName = name();
    header.pdmIn = const_cast<DEVMODEW*>(input);
    header.pdmOut = out.devmode();
    // cbOut has two roles: going in it states the room of the output, 220, and coming back it
    // holds the full size, 11640. It must be set again for each call, which the fresh header in
    // every pass takes care of.
    header.cbOut = 220;
    header.fMode = DM_COPY | DM_MODIFY;
    ASSERT_EQ(core().DocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 1);
    EXPECT_EQ(header.cbOut, 11640u);
    EXPECT_EQ(out.devmode()->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(out.devmode()->dmPaperSize, DMPAPER_A3);
    EXPECT_EQ(out.devmode()->dmCopies, 3);
    EXPECT_EQ(out.devmode()->dmSize, 220);
    // And back again from those 220 bytes.
    out.devmode()->dmDriverExtra = 0;
    // dmDriverExtra was cleared just before, whatever the call had left in it, so these 220 bytes
    // declare no private part. The private values checked below are therefore rebuilt from the
    // public fields alone.
    auto back = Convert(out.devmode());
    EXPECT_EQ(back->dmPublic.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(back->oemPrivate.nPaperSize, DMPAPER_A3);
    EXPECT_EQ(back->oemPrivate.nCopies, 3);
    EXPECT_EQ(back->oemPrivate.dwChecksum, ChecksumOf(back->oemPrivate));
  }
}

// Each input is run into three equally large buffers with different earlier contents. Equal
// results mean that every byte of the 11640 was written, padding and unused members included, and
// that nothing from the old contents steered the call. A dmSize of 0xA5A5 left in the output, for
// instance, must not be taken as its size.
TEST_F(UicoreTest, document_properties_fill_the_whole_output_whatever_it_held_before) {
  Load();
  auto defaults = DriverDefault();
  DEVMODEW pub = PublicOnly(*defaults);
  pub.dmCopies = 5;
  pub.dmFields = DM_COPIES;
  auto own = std::make_unique<DMode_DriverDevMode>(*defaults);
  own->oemPrivate.bNup = 1;
  own->oemPrivate.nNup = 4;
  DMode_StoreChecksum(&own->oemPrivate);

  struct Input {
    const char* what;
    DEVMODEW* devmode;
    DWORD mode;
  } inputs[] = {
      {"no input", nullptr, DM_COPY},
      {"an application's public part", &pub, DM_COPY | DM_MODIFY},
      {"the driver's own DEVMODE", &own->dmPublic, DM_COPY | DM_MODIFY},
  };
  // What a buffer of the size the driver asked for may hold before the call.
  std::mt19937 random(85);
  // The generator has a fixed seed, so a run can be repeated. The third fill captures it by
  // reference and draws on through the inputs, so each input meets different random bytes.
  const std::function<BYTE()> fills[] = {
      [] { return BYTE{0}; },
      [] { return BYTE{0xA5}; },
      [&random] { return static_cast<BYTE>(random()); },
  };
  for (const Input& input : inputs) {
    SCOPED_TRACE(input.what);
    std::vector<std::vector<BYTE>> results;
    for (const auto& fill : fills) {
      ExactBlock out(kDevModeSize);
      for (size_t i = 0; i < out.size; ++i) out.data[i] = fill();
      ASSERT_EQ(core().DocumentProperties(nullptr, printer(), name(), out.devmode(), input.devmode,
                                          input.mode),
                1);
      // The bytes are copied out because the block is freed at the end of each pass.
      results.emplace_back(out.data.get(), out.data.get() + out.size);
    }
    // The bytes are compared raw, without SameSettings, so the printer handle and the checksum
    // have to agree as well. That holds because each call is passed printer() instead of opening a
    // handle of its own by name.
    EXPECT_EQ(results[1], results[0]) << "0xA5 against zero";
    EXPECT_EQ(results[2], results[0]) << "random against zero";
    const auto* built = reinterpret_cast<const DMode_DriverDevMode*>(results[0].data());
    EXPECT_TRUE(DMode_IsValidDevMode(&built->dmPublic, kDevModeSize, true));
    EXPECT_EQ(built->oemPrivate.dwChecksum, ChecksumOf(built->oemPrivate));
    // Agreement between the buffers alone would also pass if the input were ignored, so a value
    // particular to each input is checked: five copies from the public part, and four-up from the
    // private part of the driver's own DEVMODE.
    if (input.devmode == &pub) {
      EXPECT_EQ(built->oemPrivate.nCopies, 5);
    }
    if (input.devmode == &own->dmPublic) {
      EXPECT_EQ(built->oemPrivate.nNup, 4);
    }
  }
}

TEST_F(UicoreTest, damaged_or_foreign_devmodes_fall_back_without_reading_past_their_end) {
  Load();
  auto defaults = DriverDefault();
  DEVMODEW pub = PublicOnly(*defaults);
  pub.dmOrientation = DMORIENT_LANDSCAPE;
  pub.dmCopies = 2;
  pub.dmFields = DM_ORIENTATION | DM_COPIES;
  // What a clean public DEVMODE of the same fields gives.
  auto expected = Convert(&pub);

  // Each case breaks one mark by which the driver knows its own DEVMODE. The private part must
  // then be dropped as a whole while the public fields are still merged, so every result equals
  // the conversion of `pub`.
  struct Case {
    const char* what;
    void (*damage)(DMode_DriverDevMode*);
    size_t bytes;  // the block handed in; 0: what the header declares
  } cases[] = {
      {"public part shorter than declared",
       [](DMode_DriverDevMode* d) { d->dmPublic.dmSize = 200; }, 0},
      {"longer public part", [](DMode_DriverDevMode* d) { d->dmPublic.dmSize = 230; }, 0},
      {"no private part", [](DMode_DriverDevMode* d) { d->dmPublic.dmDriverExtra = 0; }, 0},
      {"short private part", [](DMode_DriverDevMode* d) { d->dmPublic.dmDriverExtra = 4000; }, 0},
      {"other spec version", [](DMode_DriverDevMode* d) { d->dmPublic.dmSpecVersion = 0x320; }, 0},
      {"other driver version", [](DMode_DriverDevMode* d) { d->dmPublic.dmDriverVersion = 0x300; },
       0},
      {"wrong signature", [](DMode_DriverDevMode* d) { d->dwSignature = 0x12345678; }, 0},
      {"bad checksum", [](DMode_DriverDevMode* d) { d->oemPrivate.dwChecksum ^= 1; }, 0},
      {"another model",
       [](DMode_DriverDevMode* d) {
         // Six bytes take the terminator along with the five characters. The checksum is stored
         // again afterwards so that the model code is the only thing wrong; otherwise the case
         // would merely repeat \"bad checksum\".
         std::memcpy(d->oemPrivate.szModelCode, "KT999", 6);
         DMode_StoreChecksum(&d->oemPrivate);
       },
       0},
      {"another language",
       [](DMode_DriverDevMode* d) {
         // The five bytes include the terminator, which lands on the last letter of \"PCLXL\" and
         // leaves \"PCL6\" with nothing of the old name behind it.
         std::memcpy(d->oemPrivate.szPDL, "PCL6", 5);
         DMode_StoreChecksum(&d->oemPrivate);
       },
       0},
      {"private size word",
       [](DMode_DriverDevMode* d) {
         d->oemPrivate.dwSize2 = 11000;
         DMode_StoreChecksum(&d->oemPrivate);
       },
       0},
  };
  for (const Case& c : cases) {
    auto damaged = std::make_unique<DMode_DriverDevMode>(*defaults);
    damaged->dmPublic.dmOrientation = DMORIENT_LANDSCAPE;
    damaged->dmPublic.dmCopies = 2;
    damaged->dmPublic.dmFields = DM_ORIENTATION | DM_COPIES;
    // Private settings that must not come through.
    damaged->oemPrivate.bNup = 1;
    // Nine-up is a private setting that `expected` does not have, so any leak from the damaged
    // private part makes the comparison below fail.
    damaged->oemPrivate.nNup = 9;
    DMode_StoreChecksum(&damaged->oemPrivate);
    // The damage comes after the checksum is stored. In the other order the \"bad checksum\" case
    // would be repaired again and test nothing.
    c.damage(damaged.get());
    const size_t declared = damaged->dmPublic.dmSize + damaged->dmPublic.dmDriverExtra;
    // The block is as long as the damaged header declares, but no longer than the structure it is
    // copied from. \"short private part\" gives 220 + 4000 = 4220 bytes. \"longer public part\"
    // declares 230 + 11420 = 11650 and is cut to 11640, so there the header promises ten bytes
    // that do not exist.
    ExactBlock block(c.bytes ? c.bytes : std::min<size_t>(declared, sizeof *damaged));
    std::memcpy(block.data.get(), damaged.get(), block.size);
    auto result = Convert(block.devmode());
    EXPECT_TRUE(SameSettings(*result, *expected)) << c.what;
    EXPECT_TRUE(DMode_IsValidDevMode(&result->dmPublic, kDevModeSize, true)) << c.what;
  }

  // A public part too short to carry even its dmFields is not merged at all.
  ExactBlock tiny(72);
  // In a DEVMODEW dmSize lies at offset 68, dmDriverExtra at 70 and dmFields at 72. The block
  // holds the first two and ends exactly where dmFields would begin, so merely looking at dmFields
  // is a read past the end.
  std::memcpy(tiny.data.get(), &pub, 72);
  tiny.devmode()->dmSize = 70;
  auto result = Convert(tiny.devmode());
  // `pub` asks for landscape, so the default orientation here shows that its fields were not used.
  EXPECT_EQ(result->oemPrivate.nOrientation, defaults->oemPrivate.nOrientation);
}

TEST_F(UicoreTest, a_short_public_part_loses_the_fields_it_does_not_hold) {
  Load();
  auto defaults = DriverDefault();
  DEVMODEW pub = PublicOnly(*defaults);
  pub.dmOrientation = DMORIENT_LANDSCAPE;
  pub.dmMediaType = 0x7777;
  // Both bits are set although the structure is about to be cut short: dmFields goes on claiming a
  // media type that the bytes no longer contain.
  pub.dmFields = DM_ORIENTATION | DM_MEDIATYPE;
  // An older DEVMODE of 156 bytes ends before dmMediaType.
  pub.dmSize = 156;
  // dmOrientation lies at offset 76 and survives the cut. dmMediaType lies at offset 196, beyond
  // the 156 bytes, so its bit must be ignored and the default kept, while a read of it would leave
  // the block.
  ExactBlock block(156);
  std::memcpy(block.data.get(), &pub, 156);
  auto result = Convert(block.devmode());
  EXPECT_EQ(result->oemPrivate.nOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(result->oemPrivate.nMediaType, defaults->oemPrivate.nMediaType);
}

TEST_F(UicoreTest, stored_settings_are_the_base_and_a_missing_piece_drops_them_all) {
  Load();
  auto stored = DriverDefault();
  // The copies are set in both the private and the public part so that the two agree, and the
  // checksum is stored last, over the final private bytes.
  stored->oemPrivate.nCopies = 7;
  stored->dmPublic.dmCopies = 7;
  DMode_StoreChecksum(&stored->oemPrivate);
  DMode_DeviceSettings device{};
  DMode_ResetDeviceSettings(&device);
  StoreSettings(*stored, device);
  LONG size = kDevModeSize;
  auto built = std::make_unique<DMode_DriverDevMode>();
  ASSERT_TRUE(core().ConvertDevMode(name(), nullptr, &built->dmPublic, &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(built->oemPrivate.nCopies, 7) << "the printer's own settings";

  // One stored value is removed and the stored DEVMODE is not among what is deleted here, yet the
  // copies fall from 7 back to 1: the stored pieces count together or not at all.
  ASSERT_EQ(DeletePrinterDataW(printer(), u"Private DevMode05"), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_TRUE(core().ConvertDevMode(name(), nullptr, &built->dmPublic, &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(built->oemPrivate.nCopies, 1) << "defaults, the stored DEVMODE included";

  // A stored DEVMODE of another driver counts as none.
  StoreSettings(*stored, device);
  // The copy still holds seven copies and a correct checksum; only its model code differs. A
  // result of 1 therefore comes from the refusal of the model and not from damaged data.
  auto foreign = std::make_unique<DMode_DriverDevMode>(*stored);
  std::memcpy(foreign->oemPrivate.szModelCode, "KT999", 6);
  DMode_StoreChecksum(&foreign->oemPrivate);
  StoreSettings(*foreign, device);
  ASSERT_TRUE(core().ConvertDevMode(name(), nullptr, &built->dmPublic, &size, CDM_DRIVER_DEFAULT));
  EXPECT_EQ(built->oemPrivate.nCopies, 1);
}

TEST_F(UicoreTest, first_easy_set_settings_are_consumed_by_the_first_default) {
  Load();
  std::vector<BYTE> preset(sizeof(OEMDEV), 0);
  ASSERT_EQ(SetPrinterDataW(printer(), u"EasySetFirstOEMDev", REG_BINARY, preset.data(),
                            static_cast<DWORD>(preset.size())),
            static_cast<DWORD>(ERROR_SUCCESS));
  // The first pass shows that the preset is replaced by a single zero byte, and not deleted: the
  // value must still be readable as REG_BINARY. The second pass shows that a further default
  // leaves this mark as it is.
  for (int call = 0; call < 2; ++call) {
    DriverDefault();
    std::vector<BYTE> value;
    DWORD type = 0;
    ASSERT_TRUE(ReadData(u"EasySetFirstOEMDev", &value, &type)) << call;
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(value, std::vector<BYTE>{0}) << call;
  }
}

TEST_F(UicoreTest, device_capabilities_answer_from_the_built_settings) {
  Load();
  EXPECT_EQ(core().DeviceCapabilities(printer(), name(), DC_COPIES, nullptr, nullptr), 9999u);
  // A printer that cannot be read still answers from the defaults.
  EXPECT_EQ(core().DeviceCapabilities(nullptr, name(), DC_COPIES, nullptr, nullptr), 9999u);
  // The answer comes through this export of QUARTENU. Once it cannot be found the call gives -1,
  // unlike an unreadable printer, which falls back to the defaults.
  Plat_HideExport(u"QUARTENU.DLL", "Prc_DeviceCapabilities", TRUE);
  EXPECT_EQ(core().DeviceCapabilities(printer(), name(), DC_COPIES, nullptr, nullptr),
            static_cast<DWORD>(-1));
}

TEST_F(UicoreTest, device_capabilities_give_the_bins_of_the_installed_trays) {
  Load();
  auto stored = DriverDefault();
  DMode_DeviceSettings device{};
  DMode_ResetDeviceSettings(&device);
  // The shipped model's options 6 and 7 tell whether trays 3 and 4 are
  // there: value 0 installed, 1 not.
  const auto bins = [&](std::vector<std::u16string>* names) {
    // The lambda captures `device` by reference and stores it first on every call, so an option
    // changed between two calls takes effect in the next one.
    StoreSettings(*stored, device);
    // A null output asks for the count, which then sizes both buffers: one WORD for each bin id
    // and CCHBINNAME characters for each name. The filling calls must return the same count.
    const DWORD count = core().DeviceCapabilities(printer(), name(), DC_BINS, nullptr, nullptr);
    std::vector<WORD> ids(count);
    EXPECT_EQ(core().DeviceCapabilities(printer(), name(), DC_BINS, ids.data(), nullptr), count);
    std::vector<WCHAR> text(count * CCHBINNAME);
    EXPECT_EQ(core().DeviceCapabilities(printer(), name(), DC_BINNAMES, text.data(), nullptr),
              count);
    names->clear();
    // Names sit at a fixed stride of CCHBINNAME characters, so entry i starts at i * CCHBINNAME.
    // Each string is read up to its terminator, which drops the rest of its slot.
    for (DWORD i = 0; i < count; ++i) names->emplace_back(text.data() + i * CCHBINNAME);
    return ids;
  };
  std::vector<std::u16string> names;
  EXPECT_EQ(bins(&names), (std::vector<WORD>{7, 257, 258, 259, 260, 1000, 4, 1001, 1002}));
  EXPECT_EQ(names[3], u"Tray 3");
  EXPECT_EQ(names[4], u"Tray 4");

  // Option 7 takes away id 260, Tray 4, and option 6 then takes away id 259, Tray 3. The list
  // shrinks from nine to eight to seven entries and the others keep their order.
  device.OptionBlock.nOptionValue[7] = 1;
  EXPECT_EQ(bins(&names), (std::vector<WORD>{7, 257, 258, 259, 1000, 4, 1001, 1002}));
  device.OptionBlock.nOptionValue[6] = 1;
  EXPECT_EQ(bins(&names), (std::vector<WORD>{7, 257, 258, 1000, 4, 1001, 1002}));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Auto Select", u"Tray 1", u"Tray 2",
                                                u"Large Capacity Tray", u"Bypass Tray",
                                                u"Post Inserter Tray 1", u"Post Inserter Tray 2"}));
  // The stapler follows the finisher option (option 10: none, the finisher).
  EXPECT_EQ(core().DeviceCapabilities(printer(), name(), DC_STAPLE, nullptr, nullptr), 0u);
  device.OptionBlock.nOptionValue[10] = 1;
  // This check does not go through `bins`, so the changed option has to be stored here before the
  // question is asked.
  StoreSettings(*stored, device);
  EXPECT_EQ(core().DeviceCapabilities(printer(), name(), DC_STAPLE, nullptr, nullptr), 1u);
}

TEST_F(UicoreTest, reset_needs_the_user_interface_library) {
  Load();
  auto work = std::make_unique<Udc_WorkDevMode>();
  // The structure is filled with 0xEE so that a member the reset leaves untouched cannot pass for
  // a zero or a default in the checks below.
  std::memset(work.get(), 0xEE, sizeof *work);
  ASSERT_TRUE(core().ResetSelf(work.get(), printer(), name()));
  EXPECT_EQ(work->DevMode.dmPublic.dmSize, 220);
  EXPECT_EQ(work->DevSettings.dwHead[0], 2u);
  EXPECT_EQ(work->DevSettings.dwHead[1], 7u);
  EXPECT_EQ(work->DevMode.oemPrivate.nCopies, 1);
  Plat_HideExport(u"QUARTENU.DLL", "Prc_ResetDocDMode", TRUE);
  EXPECT_FALSE(core().ResetSelf(work.get(), printer(), name()));
}

// ---- the public-field rules ----

TEST_F(UicoreTest, a_single_copy_model_reports_collate_off) {
  std::string model = uicore_test::ModelSource();
  uicore_test::Replace(&model, "section Copies range\n  min 1\n  max 9999",
                       "section Copies range\n  min 1\n  max 1");
  // The changed model is put in place before Load, so that the library works from a maximum of one
  // copy from the start.
  UseModel(model);
  Load();
  auto defaults = DriverDefault();
  EXPECT_TRUE(defaults->dmPublic.dmFields & DM_COLLATE);
  EXPECT_EQ(defaults->dmPublic.dmCollate, 0);
  DEVMODEW pub = PublicOnly(*defaults);
  pub.dmCollate = 1;
  // Collate is requested on top of the fields already set. The field must stay reported while its
  // value is turned back to 0, since a single copy has nothing to collate.
  pub.dmFields |= DM_COLLATE;
  auto converted = Convert(&pub);
  EXPECT_TRUE(converted->dmPublic.dmFields & DM_COLLATE);
  EXPECT_EQ(converted->dmPublic.dmCollate, 0);
}

// The duplex field is dropped when two things hold together: the running program is EXCEL.EXE, in
// any letter case, and ExcelJobCtrl is 1. The last two rows each take one of them away and expect
// the field to stay.
TEST_F(UicoreTest, spreadsheet_program_with_excel_job_ctrl_loses_the_duplex_field) {
  Load();
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, uicore_test::kUserKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  DWORD on = 1;
  RegSetValueExW(key, u"ExcelJobCtrl", 0, REG_DWORD, reinterpret_cast<BYTE*>(&on), 4);
  struct Case {
    const char16_t* program;
    DWORD excelJobCtrl;
    bool duplexField;
  } cases[] = {
      {u"C:\\Office\\EXCEL.EXE", 1, false},
      {u"C:\\Office\\excel.exe", 1, false},
      {u"C:\\Office\\EXCEL.EXE", 0, true},
      {u"C:\\Office\\WINWORD.EXE", 1, true},
  };
  for (const Case& c : cases) {
    // The setting and the program name are both written before each default is built. The rows run
    // within one load, so the third row, which turns the value from 1 to 0, also shows that the
    // setting is read anew each time.
    RegSetValueExW(key, u"ExcelJobCtrl", 0, REG_DWORD,
                   reinterpret_cast<const BYTE*>(&c.excelJobCtrl), 4);
    Plat_SetHostProcessName(c.program);
    auto devmode = DriverDefault();
    EXPECT_EQ((devmode->dmPublic.dmFields & DM_DUPLEX) != 0, c.duplexField)
        << quarten_test::U8(c.program) << " " << c.excelJobCtrl;
  }
  RegCloseKey(key);
}

}  // namespace
