// The photograph printed through the whole print path gives the same job
// bytes as it always has, with the printer's settings and with JPEG for
// every image (the source large enough to be halved first): the speed of
// the print path is no reason for a job to change. The clock is fixed, so
// the job header's date and time are the same in every run.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "tests/support/state_root.h"
#include "tools/common/printer_setup.h"
#include "tools/photojob/photo_print.h"

namespace {

class PhotoJob : public quarten_test::StateRootTest {};

// FNV-1a over the job's bytes.
uint64_t Fingerprint(const std::vector<char>& bytes) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001B3ull;
  return hash;
}

TEST_F(PhotoJob, job_bytes_stay_as_they_were) {
  ASSERT_TRUE(Tool_SetUpPrinter(
      {"photo_job_test", "Office Colour MFP", "127.0.0.1", quarten_test::DriverDir()}));
  const SYSTEMTIME noon{2026, 12, 3, 16, 12, 0, 0, 0};
  Plat_SetClock(&noon);
  const Photo_Bitmap bitmap = Photo_MakeBitmap(2400, 1600);
  struct Case {
    const char* name;
    Photo_Compression compression;
    int pages;
    size_t size;
    uint64_t fingerprint;
  };
  const Case cases[] = {
      {"printer's settings", Photo_Compression::kPrinterDefault, 2, 10471865,
       8282907433280068655ull},
      {"JPEG for every image", Photo_Compression::kJpeg, 1, 191568, 5794012206531098672ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const DWORD job = Photo_Print("Office Colour MFP", bitmap, c.pages, c.compression, &error);
    ASSERT_NE(job, 0u) << error;
    char path[4096];
    ASSERT_TRUE(Plat_GetJobFile(job, path, sizeof path));
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.size(), c.size);
    EXPECT_EQ(Fingerprint(bytes), c.fingerprint) << std::hex << Fingerprint(bytes);
  }
}

}  // namespace
