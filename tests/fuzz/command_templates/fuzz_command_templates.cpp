// Fuzz target: the PJL command template file QUARTENM.KPD. The bytes are
// loaded as a device record's templates (directory, command groups, the
// encryption settings and model key tables) and then used the way a job
// uses them: the job header and trailer are written from them, placeholders
// and all, and a page is begun and ended with the begin-page groups. The
// version text of the file is read as the user-interface library reads it.
// A file the check a device record makes accepts must load with every
// section. The record's output is switched off: what it writes is dropped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/crypt/cipher.h"
#include "common/devmode_reset.h"
#include "common/version_strings.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "render/core/page_ops.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "render/pjl/command_templates.h"
#include "render/pjl/job_header.h"
#include "tests/fuzz/support/fuzz_support.h"

namespace {

struct Job {
  std::u16string path;
  Rdr_Pdev* pdev;
};

const Job& TheJob() {
  static const Job job = [] {
    const std::string& folder = quarten_fuzz::WorkDriverDir();
    std::vector<uint8_t> model =
        quarten_fuzz::ReadFile(quarten_fuzz::DriverDir() + "/QUARTEND.KPD");
    quarten_fuzz::WriteFile(folder + "/QUARTEND.KPD", model.data(), model.size());
    quarten_fuzz::PlaceProgramIn(folder);
    Rdr_AcquireConfig();
    Rdr_Pdev* pdev = Rdr_AllocPdev();
    Udc_WorkDevMode* work = Rdr_GetSettings(pdev);
    DMode_CopyDefaultOemDev(&work->DevMode.oemPrivate);
    DMode_ResetDeviceSettings(&work->DevSettings);
    HANDLE printer = nullptr;
    OpenPrinterW(quarten_fuzz::FuzzPrinterName(), &printer, nullptr);
    pdev->hPrinter = printer;
    pdev->dwNoOutput = 1;
    return Job{quarten_fuzz::Wide(folder + "/QUARTENM.KPD"), pdev};
  }();
  return job;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Job& job = TheJob();
  if (!quarten_fuzz::WriteFile(quarten_fuzz::WorkDriverDir() + "/QUARTENM.KPD", data, size))
    return 0;
  Pjl_ResetTemplateDefaults();
  const DWORD check = Pjl_CheckTemplateFile(job.path.c_str());
  Pjl_LoadCommandTemplatesFrom(job.pdev, job.path.c_str());
  // A file the device record's check accepts loads with every section.
  if (check == 0 &&
      (!Pjl_GetBeginPageTemplates(job.pdev) || !Pjl_GetStartCommandTemplates(job.pdev) ||
       !Pjl_GetEndCommandTemplates(job.pdev)))
    abort();
  Pjl_WriteJobHeader(job.pdev);
  Xl_BeginPageFromSettings(job.pdev);
  Xl_EndPageFromSettings(job.pdev);
  Pjl_WriteJobTrailer(job.pdev);
  Pjl_FreeCommandTemplates(job.pdev);
  Ver_ResetTexts();
  Ver_LoadCommandVersion(nullptr);
  return 0;
}
