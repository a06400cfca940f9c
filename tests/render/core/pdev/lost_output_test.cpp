// A job that loses output is never reported printed. The driver is driven
// by the graphics engine stand-in as an application's job drives it; the
// faults come from the platform (a folder that fills up, a spooler that
// refuses or stalls, temporary names all taken). Each case checks what the
// application is told, the job's status in the spooler and the bytes left
// behind: the job's file (decoded when printed, absent when failed) and the
// temporary folder (empty).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/devmode_reset.h"
#include "platform/files_control.h"
#include "platform/gdi_session.h"
#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "render/device/spool_store.h"
#include "tests/render/core/pdev/pdev_fixture.h"
#include "tools/pclxl_reader/pclxl_reader.h"

namespace {

namespace fs = std::filesystem;
using pdev_test::PdevTest;

constexpr int kPages = 2;
constexpr int kPosterTiles = 4;  // nNup 7: a 2x2 poster

struct LostCase {
  const char* name;
  bool hold;  // pages held back (blank pages dropped) rather than written directly
  std::function<void(const std::string& root)> fault;
  DWORD error;  // 0: the job is printed
};

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

// Two pages with a filled rectangle each, through the engine. The whole
// job is some 500 bytes: PJL header and trailer, and the pages.
struct Printed {
  DWORD job = 0;
  BOOL ended = FALSE;
  DWORD error = 0;
};

Printed PrintTwoPages() {
  Printed out;
  HDC dc = Gdi_OpenPrinterDC(nullptr, pdev_test::kPrinter, nullptr);
  EXPECT_NE(dc, nullptr) << GetLastError();
  if (dc == nullptr) return out;
  out.job = Gdi_StartDoc(dc, u"Lost output");
  EXPECT_NE(out.job, 0u) << GetLastError();
  for (int page = 0; page < kPages && out.job != 0; ++page) {
    Gdi_StartPage(dc);
    Gdi_Brush brush{GDI_BRUSH_SOLID, RGB(0, 0, 200), 0, 0, nullptr};
    Gdi_SetBrush(dc, &brush);
    RECTL rect{300, 300, 2400, 1800};
    Gdi_FillRect(dc, &rect);
    Gdi_SendPage(dc);
  }
  if (out.job != 0) {
    out.ended = Gdi_EndDoc(dc);
    out.error = out.ended ? 0 : GetLastError();
  }
  Gdi_Close(dc);
  return out;
}

const LostCase kCases[] = {
    {"direct, no fault", false, {}, 0},
    {"held, no fault", true, {}, 0},
    {"held, temporary folder full at once", true,
     [](const std::string& root) { Plat_SetFolderWriteFault((root + "/temp").c_str(), 0); },
     ERROR_DISK_FULL},
    {"held, temporary folder full after 300 bytes", true,
     [](const std::string& root) { Plat_SetFolderWriteFault((root + "/temp").c_str(), 300); },
     ERROR_DISK_FULL},
    {"direct, spool folder full at once", false,
     [](const std::string& root) { Plat_SetFolderWriteFault((root + "/spool").c_str(), 0); },
     ERROR_DISK_FULL},
    {"direct, spool folder full after 300 bytes", false,
     [](const std::string& root) { Plat_SetFolderWriteFault((root + "/spool").c_str(), 300); },
     ERROR_DISK_FULL},
    {"held, spool folder full after 300 bytes", true,
     [](const std::string& root) { Plat_SetFolderWriteFault((root + "/spool").c_str(), 300); },
     ERROR_DISK_FULL},
    {"direct, the spooler refuses after 300 bytes", false,
     [](const std::string&) { Plat_SetWritePrinterFault(PLAT_WRITE_FAIL, 300); },
     ERROR_WRITE_FAULT},
    {"held, the spooler takes nothing after 300 bytes", true,
     [](const std::string&) { Plat_SetWritePrinterFault(PLAT_WRITE_TAKE_NOTHING, 300); },
     ERROR_WRITE_FAULT},
    {"held, every temporary name taken", true,
     [](const std::string& root) {
       // The job's store names start at its job id (the first job: 1).
       for (DWORD id = 1; id <= SPL_NAME_TRIES; ++id) {
         char name[32];
         std::snprintf(name, sizeof name, "/temp/kp%06x.tmp", id);
         fs::create_symlink(root + "/elsewhere", root + name);
       }
     },
     ERROR_FILE_EXISTS},
};

void PrintTo(const LostCase& c, std::ostream* out) {
  *out << c.name;
}

class LostOutput : public PdevTest, public ::testing::WithParamInterface<LostCase> {};

// Each case runs on a fresh state root: its job is job 1.
TEST_P(LostOutput, a_job_that_loses_output_ends_failed_without_its_bytes) {
  const LostCase& c = GetParam();
  auto devmode = pdev_test::MakeDevMode();
  // A poster job holds its pages for the assembly at the job's end; each
  // page prints as four tiles of a 2x2 poster.
  devmode->oemPrivate.bNup = c.hold ? 1 : 0;
  devmode->oemPrivate.nNup = c.hold ? 7 : 0;
  pdev_test::Seal(devmode.get());
  DMode_DeviceSettings device{};
  DMode_ResetDeviceSettings(&device);
  StoreSettings(*devmode, device);
  if (c.fault) c.fault(root());

  const Printed printed = PrintTwoPages();
  Plat_ResetFileControls();
  Plat_ResetSpoolerControls();
  ASSERT_EQ(printed.job, 1u);

  DWORD status = 0, size = 0;
  ASSERT_TRUE(Plat_GetJobStatus(printed.job, &status, &size));
  const fs::path file = fs::path(root()) / "spool" / "1.spl";
  if (c.error == 0) {
    EXPECT_TRUE(printed.ended);
    EXPECT_EQ(status, static_cast<DWORD>(JOB_STATUS_PRINTED));
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), size);
    std::vector<uint8_t> bytes(size);
    FILE* in = std::fopen(file.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), in), bytes.size());
    std::fclose(in);
    try {
      const xl::JobParts parts = xl::SplitJob(bytes);
      EXPECT_FALSE(parts.header_lines.empty());
      EXPECT_FALSE(parts.trailer_lines.empty());
      size_t pages = 0;
      for (const auto& op : xl::Decode(parts.stream)) pages += op.name == "BeginPage";
      EXPECT_EQ(pages, static_cast<size_t>(c.hold ? kPages * kPosterTiles : kPages));
    } catch (const xl::DecodeError& e) {
      ADD_FAILURE() << "the printed job does not decode at " << e.offset() << ": " << e.reason();
    }
  } else {
    EXPECT_FALSE(printed.ended);
    EXPECT_EQ(printed.error, c.error);
    EXPECT_EQ(status & (JOB_STATUS_PRINTED | JOB_STATUS_ERROR | JOB_STATUS_SPOOLING),
              static_cast<DWORD>(JOB_STATUS_ERROR));
    EXPECT_FALSE(fs::exists(file)) << "a failed job keeps no bytes";
  }
  // The held pages' temporary file is gone with the job; planted names stay.
  size_t stores = 0;
  for (const std::string& name : Names(fs::path(root()) / "temp"))
    stores += !fs::is_symlink(fs::path(root()) / "temp" / name);
  EXPECT_EQ(stores, 0u);
}

INSTANTIATE_TEST_SUITE_P(Faults, LostOutput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LostCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

}  // namespace
