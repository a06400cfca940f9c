// Drives one device record through the DDI in this process, the way the
// engine does for a print job: enable, complete, surface, document, pages,
// end. The spooled job is read back from the spooler's job file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/device_config.h"
#include "platform/win_ddi.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "tests/render/core/pdev/pdev_fixture.h"
#include "tools/pclxl_reader/pclxl_reader.h"

namespace sequence_test {

class SequenceTest : public pdev_test::PdevTest {
 protected:
  void TearDown() override;

  // DrvEnablePDEV and DrvCompletePDEV with an engine device; `edit` may
  // change the record before the surface is enabled. Null on failure.
  Rdr_Pdev* OpenRecord(const std::function<void(Rdr_Pdev*)>& edit = {});
  // DrvEnableSurface and the locked surface; null when the driver refused.
  SURFOBJ* EnableSurface();
  // A spooler job and DrvStartDoc.
  void StartDoc(const char16_t* name = u"Sequence");
  // DrvEndDoc (its answer is kept in endDocResult_), the spooler job ended
  // and its bytes read.
  std::vector<uint8_t> EndDoc();
  // A page with `during` run between DrvStartPage and DrvSendPage.
  void Page(const std::function<void()>& during = {});
  // Surface, PDEV and engine device released.
  void CloseRecord();
  // New settings between pages, in the engine's order: a new record (`edit`
  // may change it first), DrvResetPDEV(old, new), the old surface and
  // record disabled, the new one completed and given a surface. Null on
  // failure.
  Rdr_Pdev* ResetRecord(const std::function<void(Rdr_Pdev*)>& edit = {});

  Rdr_Pdev* pdev_ = nullptr;
  HDEV device_ = nullptr;
  HSURF surfaceHandle_ = nullptr;
  SURFOBJ* surface_ = nullptr;
  DWORD job_ = 0;
  BOOL endDocResult_ = FALSE;
};

// Configuration values a case changes, put back afterwards.
class ConfigEdit {
 public:
  ConfigEdit() : config_(Rdr_GetConfig()), saved_(*config_) {}
  ~ConfigEdit() { *config_ = saved_; }
  Cfg_DeviceConfig* operator->() { return config_; }

 private:
  Cfg_DeviceConfig* config_;
  Cfg_DeviceConfig saved_;
};

// What the record writes while fn runs, caught in a memory store (the
// output sink sends held output there).
std::vector<uint8_t> Capture(Rdr_Pdev* pdev, const std::function<void()>& fn);

// The names of the decoded operators, in order; with `only` just those.
std::vector<std::string> Names(const xl::Operators& ops, const std::vector<std::string>& only = {});
size_t Count(const xl::Operators& ops, const std::string& name);

// With QUARTEN_KEEP_JOBS naming a folder, the job's bytes are kept there
// (named after the running test and `number`) for a look in a PCL XL
// interpreter.
void KeepJob(const std::vector<uint8_t>& bytes, int number);

// The job split and decoded; failures are test failures.
struct Job {
  xl::JobParts parts;
  xl::Operators ops;
};
Job DecodeJob(const std::vector<uint8_t>& bytes);

}  // namespace sequence_test
