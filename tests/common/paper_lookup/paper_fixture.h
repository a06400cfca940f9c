// Small configuration records built in memory, a printer with custom paper
// data and forms, and private settings to ask about.
#pragma once

#include <string>
#include <vector>

#include "common/custom_paper.h"
#include "common/device_config.h"
#include "common/oemdev.h"
#include "common/paper_sections.h"
#include "platform/win_spool.h"
#include "tests/support/state_root.h"

namespace paper_test {

struct PaperSpec {
  const char* keyword;
  int id;
  std::u16string name;
  uint32_t width, length;  // tenths of a millimetre
  const char* aliasOf = nullptr;
};

// A configuration record holding only what the paper code reads.
class ConfigBuilder {
 public:
  ConfigBuilder();
  ~ConfigBuilder();
  ConfigBuilder& Papers(const std::vector<PaperSpec>& papers);
  ConfigBuilder& OutPapers(const std::vector<PaperSpec>& papers);
  Cfg_DeviceConfig* get() { return config_; }
  // Forgets the record once a library it was handed to has freed it.
  void Disown() { config_ = nullptr; }
  Cfg_DeviceConfig* operator->() { return config_; }

 private:
  Cfg_DeviceConfig* config_;
};

// Three model papers with margins 42 (SRA4 30, SRA3 31, user paper 256),
// custom margins 5/6/7/8 and user ranges that no built-in form meets.
void UseSmallModel(ConfigBuilder& config);

Cfg_CustomPaperEntry CustomEntry(const std::u16string& name, int id, LONG width, LONG length,
                                 WORD value = 0);
Cfg_DevicePaperRow DeviceRow(const char* name, int id, LONG width, LONG length);

class PaperPrinterTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // An administrator handle on a fresh printer.
  HANDLE printer() const { return printer_; }
  void WriteCustomData(const Cfg_CustomPaperData& data);
  void WriteValue(const char16_t* name, const void* bytes, DWORD size);
  void WriteDevicePapers(const std::vector<Cfg_DevicePaperRow>& rows);
  void AddForm(const std::u16string& name, LONG width, LONG length);
  Cfg_CustomPaperData ReadBack();
  // The number of forms the spooler lists before any test adds one.
  DWORD BuiltInForms();

 private:
  HANDLE printer_ = nullptr;
};

}  // namespace paper_test
