// Private settings on the rendering side: the driver's own DEVMODE, the
// resolution that keeps the page in 16-bit device coordinates, and the
// device settings stored in printer data in pieces the spooler accepts.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/devinfo_sections.h"
#include "common/devmode_reset.h"
#include "platform/spool_control.h"
#include "platform/win_spool.h"
#include "render/core/core_kit.h"
#include "render/core/private_settings.h"
#include "tests/render/device/render_fixture.h"

namespace quarten_test {
namespace {

using PrivateSettingsTest = RenderTest;

// Builds the record every validity case starts from. make_unique zeroes it, so whatever is not set
// here is 0, and the check accepts it as it stands.
std::unique_ptr<DMode_DriverDevMode> DriverDevMode() {
  auto devmode = std::make_unique<DMode_DriverDevMode>();
  devmode->dmPublic.dmSpecVersion = 0x401;
  devmode->dmPublic.dmSize = sizeof(DEVMODEW);
  devmode->dmPublic.dmDriverExtra = DMODE_DRIVER_EXTRA;
  devmode->dwSignature = DMODE_SIGNATURE;
  DMode_CopyDefaultOemDev(&devmode->oemPrivate);
  // Comes last because the checksum covers the private part: a field changed after this call makes
  // the record invalid until the call is repeated, as the "checksum" case shows by flipping one
  // bit of nCopies.
  Rdr_CompletePrivateSettings(&devmode->oemPrivate);
  return devmode;
}

TEST_F(PrivateSettingsTest, only_the_drivers_own_devmode_passes) {
  struct Case {
    const char* name;
    void (*change)(DMode_DriverDevMode*);
    int answer;
  } cases[] = {
      {"as made", [](DMode_DriverDevMode*) {}, 1},
      {"any driver version", [](DMode_DriverDevMode* d) { d->dmPublic.dmDriverVersion = 0x7777; },
       1},
      {"dmSpecVersion", [](DMode_DriverDevMode* d) { d->dmPublic.dmSpecVersion = 0x400; }, 0},
      {"public size", [](DMode_DriverDevMode* d) { d->dmPublic.dmSize = 156; }, 0},
      {"extra size", [](DMode_DriverDevMode* d) { d->dmPublic.dmDriverExtra = 100; }, 0},
      {"signature", [](DMode_DriverDevMode* d) { d->dwSignature = 0x12345678; }, 0},
      {"model code",
       [](DMode_DriverDevMode* d) {
         // Overwrites five bytes at offset 16 of the private part and completes it again, so the
         // checksum matches and the refusal can only come from the changed model code.
         std::memcpy(reinterpret_cast<BYTE*>(&d->oemPrivate) + 16, "kt601", 5);
         Rdr_CompletePrivateSettings(&d->oemPrivate);
       },
       0},
      {"checksum", [](DMode_DriverDevMode* d) { d->oemPrivate.nCopies ^= 1; }, 0},
  };
  // Each case changes a fresh record, so an answer of 0 has a single cause.
  for (const Case& c : cases) {
    auto devmode = DriverDevMode();
    c.change(devmode.get());
    EXPECT_EQ(Rdr_IsValidDriverDevMode(&devmode->dmPublic), c.answer) << c.name;
  }
  EXPECT_EQ(Rdr_IsValidDriverDevMode(nullptr), 0);
  EXPECT_EQ(Rdr_IsPrivateChecksumValid(nullptr), 0);

  auto source = DriverDevMode();
  // Changed without completing the checksum again: the copy is a plain transfer of bytes and does
  // not ask for a valid source.
  source->oemPrivate.nCopies = 42;
  source->dwTail = 0xABCD;
  // Starts zeroed, so the dmSize of 0 expected below proves that neither copy call touches the
  // public part.
  auto destination = std::make_unique<DMode_DriverDevMode>();
  Rdr_CopyPrivateSettings(destination.get(), source.get());
  Rdr_CopyPrivateTail(destination.get(), source.get());
  EXPECT_EQ(std::memcmp(&destination->oemPrivate, &source->oemPrivate, sizeof(OEMDEV)), 0);
  EXPECT_EQ(destination->dwSignature, DMODE_SIGNATURE);
  EXPECT_EQ(destination->dwTail, 0xABCDu);
  EXPECT_EQ(destination->dmPublic.dmSize, 0) << "the public part is not copied";
}

TEST_F(PrivateSettingsTest, resolution_falls_to_the_first_row_that_keeps_the_page_in_range) {
  ConfigPtr config(Kpd_BuildDeviceConfig(nullptr));
  ASSERT_TRUE(config);
  struct Res {
    int number;
    WORD h, v, hv, bits;
  } rows[] = {{3, 2400, 2400, 2424, 1}, {1, 600, 600, 606, 24}, {2, 1200, 1200, 1212, 24}};
  // The configuration owns this block, so the old one is freed before the pointer is replaced. The
  // new block has room for four rows with three filled; no count is handed over, and the unfilled
  // row ends the list.
  Cfg_FreeBlock(config->Resolution);
  config->Resolution =
      static_cast<Cfg_ResolutionRow*>(Cfg_AllocBlock(4 * sizeof(Cfg_ResolutionRow)));
  for (int i = 0; i < 3; ++i) {
    std::string name = "R";
    name += std::to_string(i);
    Cfg_SetRowHead(&config->Resolution[i].Head, sizeof(Cfg_ResolutionRow), name.c_str(),
                   rows[i].number);
    config->Resolution[i].Horizontal = rows[i].h;
    config->Resolution[i].Vertical = rows[i].v;
    config->Resolution[i].Combined = rows[i].hv;
    config->Resolution[i].BitsPerPixel = rows[i].bits;
  }
  // The second argument is a position from 0, not the number in the row head: position 3 lies past
  // the end and gives 0, although a row numbered 3 with 2400 dpi exists.
  EXPECT_EQ(Rdr_GetResolutionCount(config.get()), 3);
  EXPECT_EQ(Rdr_GetResolutionX(config.get(), 1), 600);
  EXPECT_EQ(Rdr_GetResolutionCode(config.get(), 2), 1212);
  EXPECT_EQ(Rdr_GetResolutionY(config.get(), 3), 0);

  // The limit is 32,767 dots, the largest signed 16-bit value. At 2400 dpi a width of 4200 tenths
  // of a millimetre exceeds it, so the rows are tried in list order: 2400 fails, 600 gives about
  // 9,921 x 14,031 dots and is taken, although 1200 would fit too.
  struct Case {
    SHORT cx, cy;
    SHORT reso;
    SHORT expected;
    BYTE number;
  } cases[] = {
      {4200, 5940, 1200, 1200, 0},  // 19,843 x 28,063 dots fit
      {4200, 5940, 2400, 600, 1},   // 39,685 dots across do not
      {2100, 2970, 2400, 2400, 0},
  };
  for (const Case& c : cases) {
    // Zeroed, so a byResolution of 0 afterwards means that the fit left the settings alone; a
    // fallback writes the number of the row it took.
    auto oemdev = std::make_unique<OEMDEV>();
    oemdev->sizPaper = {c.cx, c.cy};
    oemdev->nResoH = oemdev->nResoV = c.reso;
    Rdr_FitResolution(config.get(), oemdev.get());
    EXPECT_EQ(oemdev->nResoH, c.expected) << c.cx << " at " << c.reso;
    EXPECT_EQ(oemdev->nResoV, c.expected);
    EXPECT_EQ(oemdev->byResolution, c.number);
    // The combined code and the colour depth are written only together with a fallback; otherwise
    // they keep the zeros from the allocation.
    if (c.number) {
      EXPECT_EQ(oemdev->nResoHV, 606);
      EXPECT_EQ(oemdev->nBitsPixel, 24);
    }
  }
  // Dots are tenths of a millimetre times dpi divided by 254, rounded to the nearest: 19,842.52
  // becomes 19,843 and 39,685.04 becomes 39,685.
  EXPECT_EQ(Rdr_TenthMmToDots(4200, 1200), 19843u);
  EXPECT_EQ(Rdr_TenthMmToDots(4200, 2400), 39685u);
}

TEST_F(PrivateSettingsTest, nup_mode_of_the_settings_copy) {
  auto settings = std::make_unique<Udc_WorkDevMode>();
  // bNup switches the mode on and nNup gives it. With the switch off a stored 3 counts for
  // nothing, and the values 7 and 9 give 0 even with it on.
  struct Case {
    BYTE bNup, nNup;
    int mode;
  } cases[] = {{0, 3, 0}, {1, 1, 1}, {1, 5, 5}, {1, 7, 0}, {1, 9, 0}};
  for (const Case& c : cases) {
    settings->DevMode.oemPrivate.bNup = c.bNup;
    settings->DevMode.oemPrivate.nNup = c.nNup;
    EXPECT_EQ(Rdr_GetNupMode(settings.get()), c.mode);
  }
  // Pins the byte offset of the device settings inside the settings copy; a change in the size of
  // what lies before them shows here.
  EXPECT_EQ(reinterpret_cast<BYTE*>(Rdr_GetDeviceSettings(settings.get())) -
                reinterpret_cast<BYTE*>(settings.get()),
            11648);
}

// Reads a value in one call: 9,000 bytes are more than the 8,100 of the whole record, so no size
// query is needed. A failed read gives an empty vector and leaves the reason in status.
std::vector<BYTE> ReadValue(HANDLE printer, const std::u16string& name, DWORD* status) {
  DWORD needed = 0, type = 0;
  std::vector<BYTE> bytes(9000);
  *status = GetPrinterDataW(printer, name.c_str(), &type, bytes.data(),
                            static_cast<DWORD>(bytes.size()), &needed);
  bytes.resize(*status == ERROR_SUCCESS ? needed : 0);
  return bytes;
}

TEST_F(PrivateSettingsTest, device_settings_are_stored_in_eight_values_the_last_of_932_bytes) {
  HANDLE printer = AddPrinter(u"Office");
  auto settings = std::make_unique<Udc_WorkDevMode>();
  BYTE* record = reinterpret_cast<BYTE*>(&settings->DevSettings);
  for (size_t i = 0; i < sizeof(DMode_DeviceSettings); ++i) record[i] = static_cast<BYTE>(i * 7);
  // With this limit the record of 8,100 bytes cannot go into one value. It is split into seven
  // pieces of 1,024 bytes, 7,168 together, and a rest of 932.
  Plat_SetPrinterDataLimit(1024);
  ASSERT_EQ(Rdr_StoreDeviceSettings(settings.get(), printer), 1);
  std::vector<BYTE> joined;
  for (int n = 1; n <= 8; ++n) {
    DWORD status = 0;
    std::vector<BYTE> piece =
        ReadValue(printer, u"Private DevMode0" + std::u16string(1, u'0' + n), &status);
    ASSERT_EQ(status, static_cast<DWORD>(ERROR_SUCCESS)) << n;
    EXPECT_EQ(piece.size(), n < 8 ? 1024u : 932u) << n;
    joined.insert(joined.end(), piece.begin(), piece.end());
  }
  EXPECT_EQ(joined, std::vector<BYTE>(record, record + sizeof(DMode_DeviceSettings)));
  DWORD status = 0;
  // Neither a ninth piece nor the name without a number may exist: a split record uses the
  // numbered names only.
  ReadValue(printer, u"Private DevMode09", &status);
  EXPECT_EQ(status, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ReadValue(printer, u"Private DevMode", &status);
  EXPECT_EQ(status, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(PrivateSettingsTest, without_a_limit_one_value_holds_the_record) {
  HANDLE printer = AddPrinter(u"Office");
  auto settings = std::make_unique<Udc_WorkDevMode>();
  settings->DevSettings.dwHead[0] = 2;
  // Both limits lead to the same single value, so the second pass overwrites the first. The
  // numbered names stay unused here, the reverse of the split case.
  for (DWORD limit : {0u, 1001u}) {  // 1,001 is no multiple of 8: no limit
    ASSERT_EQ(Rdr_StoreDeviceSettingsLimited(settings.get(), printer, limit), 1) << limit;
    DWORD status = 0;
    EXPECT_EQ(ReadValue(printer, u"Private DevMode", &status).size(), 8100u) << limit;
    ReadValue(printer, u"Private DevMode01", &status);
    EXPECT_EQ(status, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  }
}

TEST_F(PrivateSettingsTest, a_refused_write_stops_the_store) {
  HANDLE printer = AddPrinter(u"Office");
  auto settings = std::make_unique<Udc_WorkDevMode>();
  // The default pieces of 1,024 bytes are refused from the first on, so the store answers 0 and no
  // value is left under 01.
  Plat_SetPrinterDataLimit(1000);  // the spooler takes less than the pieces
  EXPECT_EQ(Rdr_StoreDeviceSettings(settings.get(), printer), 0);
  DWORD status = 0;
  ReadValue(printer, u"Private DevMode01", &status);
  EXPECT_EQ(status, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Pieces that fit: nine values, the last of 100 bytes.
  ASSERT_EQ(Rdr_StoreDeviceSettingsLimited(settings.get(), printer, 1000), 1);
  // Eight pieces of 1,000 bytes hold 8,000 of the 8,100, which leaves 100 for the ninth. A piece
  // exactly as large as the spooler's limit is accepted.
  EXPECT_EQ(ReadValue(printer, u"Private DevMode09", &status).size(), 100u);
  // The printer is opened again with the right to use it only. The same record and piece size have
  // just been stored, so the failure below comes from the access right alone.
  ClosePrinter(printer);
  HANDLE readOnly = nullptr;
  PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
  ASSERT_TRUE(OpenPrinterW(u"Office", &readOnly, &use));
  EXPECT_EQ(Rdr_StoreDeviceSettingsLimited(settings.get(), readOnly, 1000), 0)
      << "no right to write";
  ClosePrinter(readOnly);
}

}  // namespace
}  // namespace quarten_test
