/*
 * Builds the driver environment that rendering configuration tests run in. RenderModel assembles a
 * model image in memory, and UseFolder writes it beside a copied driver DLL, then hands the mapped
 * DLL to the core as its module. SetUp must come first, because it creates the folder and the port
 * that UseFolder and AddPrinter rely on. TearDown then undoes the configuration, printers, module
 * and spooler state.
 */
#include "tests/render/device/render_fixture.h"

#include <fstream>

#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "render/device/render_config.h"
#include "tests/support/test_printer.h"

namespace quarten_test {

namespace {

constexpr char16_t kPort[] = u"IP_127.1.2.3";

// The 28 bytes reserved here must match the record size RenderModel gives the DeviceOption
// section. The keyword goes in twice, as pooled narrow and wide strings.
kpdw::Block OptionRecord(const std::string& keyword) {
  kpdw::Block record(28);
  record.U32(kpdw::Expr::PooledA(keyword)).U32(0).U32(kpdw::Expr::PooledW(W(keyword)));
  return record;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

Bytes RenderModel(const FeatureRows& features,
                  const std::function<void(kpdw::SectionFile&)>& extra) {
  kpdw::SectionFile file;
  auto& rows = file.AddRows("FeatureSetting");
  for (const auto& [keyword, value] : features) rows.AddRow(keyword, value);

  std::vector<PaperSpec> papers = {Paper("A4", 9, 2100, 2970, "A4,A4FB"),
                                   Paper("A3", 8, 2970, 4200, "A3"),
                                   Paper("UserPaper", 256, 900, 1400, "Custom")};
  for (PaperSpec& paper : papers) paper.fields.MarginFlag = 1;
  for (uint32_t m = 0; m < 4; ++m) {
    papers[0].fields.Margins[m] = 42;
    papers[1].fields.Margins[m] = 50;
    // The user paper gets margins 30, 31, 32 and 33, so each side can be told apart, while A4 and
    // A3 have equal sides.
    papers[2].fields.Margins[m] = 30 + m;
  }
  papers[2].fields.MaxWidth = 3000;
  papers[2].fields.MaxLength = 12000;
  auto& paperSection = file.AddRecords("PaperSize", sizeof(Kpd_PaperRecord));
  for (const PaperSpec& paper : papers) paperSection.AddRecord(PaperBlock(paper));
  paperSection.default_record = 0;

  auto& options = file.AddRecords("DeviceOption", 28);
  options.AddRecord(OptionRecord("OpMachine"));
  options.AddRecord(OptionRecord("OpHDD"));
  auto& machine = file.AddKeywords("OpMachine", 0x100);
  machine.AddEntry("MachineA", "", u"Machine A").AddEntry("MachineB", "", u"Machine B");
  machine.default_entry = 0;
  auto& hdd = file.AddKeywords("OpHDD", 0x100);
  hdd.AddEntry("NotInstalled", "", u"No").AddEntry("Installed", "", u"Yes");
  hdd.default_entry = 0;

  // Runs after the standard sections and before Build, so a test can still add sections such as
  // DevInfo. An empty function is skipped.
  if (extra) extra(file);
  return file.Build();
}

void RenderTest::SetUp() {
  StateRootTest::SetUp();
  Rdr_ResetConfigDefaults();
  folder_ = root() + "/driver";
  CreateDirectoryW(W(folder_).c_str(), nullptr);
  ASSERT_TRUE(AddTestPort({.port = kPort, .deviceId = u"MFG:Test;"}));
}

// Tests may leave configuration references held, so they are released down to zero first. The
// core's module handle is cleared before FreeLibrary so that it does not outlive the mapping.
void RenderTest::TearDown() {
  while (Rdr_GetConfigRefCount() > 0) Rdr_ReleaseConfig();
  for (HANDLE printer : printers_) ClosePrinter(printer);
  Rdr_SetModuleInstance(nullptr);
  if (module_) FreeLibrary(module_);
  Rdr_ResetConfigDefaults();
  Plat_ResetSpoolerControls();
  StateRootTest::TearDown();
}

// A failed assertion returns from this method only, so the calling test carries on unless it
// checks for fatal failures.
void RenderTest::UseFolder(const Bytes* model, bool withQuartenu) {
  std::u16string copy = W(folder_ + "/QUARTENX.DLL");
  ASSERT_TRUE(CopyFileW(DriverPath("QUARTENX.DLL").c_str(), copy.c_str(), FALSE));
  if (model) WriteFile(folder_ + "/QUARTEND.KPD", *model);
  if (withQuartenu) {
    ASSERT_TRUE(CopyFileW(W(std::string(RENDER_FIXTURE_DIR) + "/QUARTENU.DLL").c_str(),
                          W(folder_ + "/QUARTENU.DLL").c_str(), FALSE));
  }
  // Mapped for its path only: its own attach does not run.
  module_ = LoadLibraryExW(copy.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module_, nullptr);
  Rdr_SetModuleInstance(module_);
}

// Printers share the one port added in SetUp. The fixture owns the handle and closes it in
// TearDown, so callers must not; a null handle is returned but not kept.
HANDLE RenderTest::AddPrinter(const std::u16string& name, const std::u16string& driver) {
  HANDLE handle = AddTestPrinterOnly({.name = name, .port = kPort, .driver = driver});
  if (handle) printers_.push_back(handle);
  return handle;
}

}  // namespace quarten_test
