/*
 * Lays out command template files byte by byte and runs the PJL code over them with a device
 * record and a spooler job. TemplateImage::Build turns the described sections into a linked image,
 * and Load passes it to the loader through a file in the test's folder. Header and WriteItem open
 * a job if none is open, let the record write into it, and take the bytes back through FinishJob,
 * which closes it. SetUp must have filled pdev_, folder_ and the key tables before these run, and
 * jobId_ is nonzero just while a document is open.
 */
#include "tests/render/pjl/pjl_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "common/crypt/cipher.h"
#include "common/devmode_reset.h"
#include "common/kpd_reader.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "render/device/render_config.h"
#include "render/pjl/command_templates.h"
#include "render/pjl/job_header.h"
#include "render/pjl/placeholder.h"
#include "tests/support/test_printer.h"
#include "tools/kpdc/kpd_writer.h"

namespace quarten_test {

namespace {

using kpdw::Block;
using kpdw::Expr;

constexpr char16_t kPort[] = u"IP_127.9.8.7";

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// One directory row to be written. The count and table stay expressions until the link, so they
// can name labels that are defined further down in the image.
struct Directory {
  std::string name;
  std::string label;
  Expr count;
  Expr table;
};

// Writes a section in three runs: the table of group positions, each group followed by its chained
// row records, then the texts of all rows. The prefix keeps the labels of different sections
// apart, so each caller needs its own.
void SectionData(Block& data, const TemplateSection& section, const std::string& prefix) {
  data.DefineLabel(prefix + "_table");
  for (size_t g = 0; g < section.groups.size(); ++g)
    data.U32(Expr::At(prefix + "_g" + std::to_string(g)));
  for (size_t g = 0; g < section.groups.size(); ++g) {
    const TemplateGroup& group = section.groups[g];
    std::string gl = prefix + "_g" + std::to_string(g);
    data.DefineLabel(gl).FixedA(group.name, 32).U32(group.rows.size());
    // A group without rows has no "_c0" label to point to, so it stores 0.
    data.U32(group.rows.empty() ? Expr(0) : Expr::At(gl + "_c0"));
    for (size_t r = 0; r < group.rows.size(); ++r) {
      const TemplateRow& row = group.rows[r];
      std::string cl = gl + "_c" + std::to_string(r);
      data.DefineLabel(cl).FixedA(row.name, 32);
      // A length of 0 or more is stored as given, even when it disagrees with the text. Otherwise
      // the distance between the labels is taken, which counts the NUL: the text "ab" gives 3.
      data.U32(row.length >= 0 ? Expr(row.length) : Expr::At(cl + "_end") - Expr::At(cl + "_text"));
      data.U32(Expr::At(cl + "_text"));
      // Rows form a chain ended by 0: with three rows, c0 points to c1, c1 to c2, and c2 holds 0.
      data.U32(r + 1 < group.rows.size() ? Expr::At(gl + "_c" + std::to_string(r + 1)) : Expr(0));
    }
  }
  for (size_t g = 0; g < section.groups.size(); ++g)
    for (size_t r = 0; r < section.groups[g].rows.size(); ++r) {
      std::string cl = prefix + "_g" + std::to_string(g) + "_c" + std::to_string(r);
      data.DefineLabel(cl + "_text")
          .Bytes(section.groups[g].rows[r].text)
          .U8(0)
          .DefineLabel(cl + "_end");
    }
}

// Writes a table of one entry, which points to a pair of row count and rows position. The callback
// writes one fixed-size record per row.
void ValueTable(Block& data, const std::string& prefix, size_t count,
                const std::function<void(Block&, size_t)>& row) {
  data.DefineLabel(prefix + "_table").U32(Expr::At(prefix + "_pair"));
  data.DefineLabel(prefix + "_pair").U32(count).U32(Expr::At(prefix + "_rows"));
  data.DefineLabel(prefix + "_rows");
  for (size_t i = 0; i < count; ++i) row(data, i);
}

}  // namespace

// Order in the image: header, directory rows, the rows past the directory's end, then the data of
// all sections and value tables.
Bytes TemplateImage::Build() const {
  std::vector<Directory> rows;
  for (size_t i = 0; i < sections.size(); ++i) {
    const TemplateSection& s = sections[i];
    Expr count = s.groupCount >= 0 ? Expr(s.groupCount) : Expr(s.groups.size());
    rows.push_back(
        {s.name, "s" + std::to_string(i), count, Expr::At("s" + std::to_string(i) + "_table")});
  }
  // The count is 1 because it counts the table's entries; the number of value rows stands in the
  // pair that ValueTable writes. An empty list gets no directory row, and its data is left out
  // below under the same test.
  if (!encryption.empty()) rows.push_back({"PJL_Encryption", "enc", 1, Expr::At("enc_table")});
  if (!aesModels.empty()) rows.push_back({"PJL_ModelKeyAES", "aes", 1, Expr::At("aes_table")});
  if (!desModels.empty()) rows.push_back({"PJL_ModelKeyDES", "des", 1, Expr::At("des_table")});

  Block image;
  image.U32(0).U32(Expr::At("dir_end"));
  for (size_t k = 0; k < rows.size(); ++k) {
    // Two sections and one pastEnd section chain as s0, s1, p0, 0. Nothing is written between the
    // labels "dir_end" and "p0", so the last regular row points to the directory's end either way.
    Expr next = k + 1 < rows.size() ? Expr::At(rows[k + 1].label)
                                    : (pastEnd.empty() ? Expr::At("dir_end") : Expr::At("p0"));
    image.DefineLabel(rows[k].label)
        .FixedA(rows[k].name, 32)
        .U32(0)
        .U32(next)
        .U32(rows[k].count)
        .U32(rows[k].table);
  }
  image.DefineLabel("dir_end");
  for (size_t k = 0; k < pastEnd.size(); ++k) {
    std::string label = "p" + std::to_string(k);
    Expr next = k + 1 < pastEnd.size() ? Expr::At("p" + std::to_string(k + 1)) : Expr(0);
    // These rows continue the chain behind the end that the header names. Their count is the real
    // one; groupCount is not read here.
    image.DefineLabel(label)
        .FixedA(pastEnd[k].name, 32)
        .U32(0)
        .U32(next)
        .U32(pastEnd[k].groups.size());
    image.U32(Expr::At(label + "_table"));
  }
  for (size_t i = 0; i < sections.size(); ++i)
    SectionData(image, sections[i], "s" + std::to_string(i));
  for (size_t k = 0; k < pastEnd.size(); ++k)
    SectionData(image, pastEnd[k], "p" + std::to_string(k));
  if (!encryption.empty())
    ValueTable(image, "enc", encryption.size(), [this](Block& b, size_t i) {
      b.FixedA(encryption[i].first, 32).FixedA(encryption[i].second, 32);
    });
  // The returned lambda refers to the vector instead of copying it. That holds because the vectors
  // are members of the image and ValueTable makes all its calls before it returns.
  auto models = [](const std::vector<ModelKeyRow>& keys) {
    return [&keys](Block& b, size_t i) {
      b.FixedA(keys[i].model, 32).U32(keys[i].keyId).U32(keys[i].modelId);
    };
  };
  if (!aesModels.empty()) ValueTable(image, "aes", aesModels.size(), models(aesModels));
  if (!desModels.empty()) ValueTable(image, "des", desModels.size(), models(desModels));
  return kpdw::Kpdw_LinkRaw(image);
}

TemplateImage StartCommands(std::vector<TemplateGroup> groups) {
  TemplateImage image;
  image.sections.push_back({"PJL_StartCommand", std::move(groups)});
  return image;
}

// The text holds the quotes and a backslash followed by an n, not a line break: the row Abc gets
// seven characters.
TemplateGroup NamedRows(const std::string& group, const std::vector<std::string>& rows) {
  TemplateGroup named{group, {}};
  for (const std::string& row : rows) named.rows.push_back({row, "\"" + row + "\\n\""});
  return named;
}

// A failed ASSERT leaves this method early, but TearDown still runs, so members are set as soon as
// there is something to release.
void PjlTest::SetUp() {
  StateRootTest::SetUp();
  Rdr_ResetConfigDefaults();
  Pjl_ResetTemplateDefaults();
  Crypt_ResetKeyTables();
  folder_ = root() + "/driver";
  CreateDirectoryW(W(folder_).c_str(), nullptr);
  // The copies give each test a folder where Load can put its own template file beside the
  // driver's.
  for (const char* name : {"QUARTENX.DLL", "QUARTEND.KPD", "QUARTENM.KPD"})
    ASSERT_TRUE(CopyFileW(DriverPath(name).c_str(), W(folder_ + "/" + name).c_str(), FALSE))
        << name;
  // Mapped for its path only: its own attach does not run.
  module_ = LoadLibraryExW(W(folder_ + "/QUARTENX.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module_, nullptr);
  Rdr_SetModuleInstance(module_);
  ASSERT_EQ(Rdr_AcquireConfig(), 1);
  configHeld_ = true;
  Kpd_File* model = Kpd_OpenFileW(W(folder_ + "/QUARTEND.KPD").c_str());
  ASSERT_NE(model, nullptr);
  // The cipher tests use these tables long after the model file is closed.
  ASSERT_EQ(Crypt_LoadKeyTables(model), 1);
  Kpd_CloseFile(model);
  pdev_ = Rdr_AllocPdev();
  ASSERT_NE(pdev_, nullptr);
  Udc_WorkDevMode* work = Rdr_GetSettings(pdev_);
  DMode_CopyDefaultOemDev(&work->DevMode.oemPrivate);
  DMode_ResetDeviceSettings(&work->DevSettings);
}

// Also runs after a SetUp that stopped halfway, hence the checks. The templates go before the
// record they belong to, and an open document ends before its printer closes.
void PjlTest::TearDown() {
  if (pdev_) {
    Pjl_FreeCommandTemplates(pdev_);
    Rdr_FreePdev(pdev_);
  }
  if (printer_) {
    if (jobId_) EndDocPrinter(printer_);
    ClosePrinter(printer_);
  }
  if (configHeld_) Rdr_ReleaseConfig();
  Rdr_SetModuleInstance(nullptr);
  if (module_) FreeLibrary(module_);
  Rdr_ResetConfigDefaults();
  Pjl_ResetTemplateDefaults();
  Crypt_ResetKeyTables();
  Plat_ResetSpoolerControls();
  StateRootTest::TearDown();
}

void PjlTest::Load(const TemplateImage& image) {
  std::string path = folder_ + "/test_templates.kpd";
  WriteBytes(path, image.Build());
  Pjl_LoadCommandTemplatesFrom(pdev_, W(path).c_str());
}

void PjlTest::LoadModelTemplates() {
  Pjl_LoadCommandTemplates(pdev_);
}

Cfg_DeviceConfig* PjlTest::config() {
  return Rdr_GetConfig();
}

OEMDEV* PjlTest::settings() {
  return &Rdr_GetSettings(pdev_)->DevMode.oemPrivate;
}

// Clearing the whole buffer first removes a longer earlier name and leaves a terminator after a
// name cut at RDR_TEXT_CHARS - 1 units.
void PjlTest::SetDocumentName(const std::u16string& name) {
  std::fill(std::begin(pdev_->szDocName), std::end(pdev_->szDocName), 0);
  std::copy(name.begin(), name.begin() + std::min<size_t>(name.size(), RDR_TEXT_CHARS - 1),
            pdev_->szDocName);
}

std::string PjlTest::Expand(const std::string& placeholder) {
  std::vector<char> value(PJL_VALUE_CAPACITY, 0);
  DWORD length = 0;
  BYTE cipher = 0;
  if (!Pjl_ExpandPlaceholder(pdev_, placeholder.c_str(), value.data(), PJL_VALUE_CAPACITY, &length,
                             &cipher))
    return "<dropped>";
  return std::string(value.data(), length);
}

// A job the test has already started is used as it is, so a test can prepare it before the header
// is written.
std::string PjlTest::Header(std::vector<TemplateGroup> groups) {
  Load(StartCommands(std::move(groups)));
  if (!jobId_) StartJob();
  Pjl_WriteJobHeader(pdev_);
  return FinishJob();
}

Pjl_HeaderState PjlTest::HeaderState() {
  Pjl_HeaderState state;
  Pjl_InitHeaderState(pdev_, &state);
  return state;
}

// Bypasses the loader and calls the item's handler directly. The state comes by value, so the
// pointer to the local group does not reach the caller's copy. A group without an item or handler
// yields an empty job.
std::string PjlTest::WriteItem(const std::string& group, const std::vector<std::string>& rows,
                               Pjl_HeaderState state, const RowTexts& texts) {
  // The group as the loader leaves it in memory: its rows, then an empty one.
  std::vector<Pjl_CommandRow> block(rows.size() + texts.size() + 1, Pjl_CommandRow{});
  size_t n = 0;
  auto add = [&](const std::string& name, const std::string& text) {
    std::strncpy(block[n].Name, name.c_str(), PJL_NAME_SIZE - 1);
    std::strncpy(block[n].Text, text.c_str(), PJL_TEXT_SIZE - 1);
    ++n;
  };
  // The given texts go in first: for a name in both lists the block holds the given text ahead of
  // the row's own.
  for (const auto& [name, text] : texts) add(name, text);
  for (const std::string& row : rows) add(row, "\"" + row + "\\n\"");
  Pjl_CommandGroup memory = {};
  std::strncpy(memory.Name, group.c_str(), PJL_NAME_SIZE - 1);
  memory.Rows = block.data();
  state.Group = &memory;
  if (!jobId_) StartJob();
  const Pjl_HeaderItem* item = Pjl_FindHeaderItem(group.c_str());
  if (item && item->Handler) item->Handler(pdev_, &state);
  return FinishJob();
}

// Each case writes into a job of its own. The checks are EXPECTs, so a mismatch still reaches the
// restore and the later cases run from unchanged settings.
void PjlTest::CheckItem(const std::string& group, const std::vector<std::string>& rows,
                        const std::vector<ItemCase>& cases, const RowTexts& texts) {
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(group + ": " + c.what);
    OEMDEV saved = *settings();
    Cfg_DeviceConfig savedConfig = *config();
    c.set(*settings(), *config());
    // HeaderState is called after the case's changes, so the state is built from them.
    EXPECT_EQ(WriteItem(group, rows, HeaderState(), texts), c.written);
    *settings() = saved;
    *config() = savedConfig;
  }
}

void PjlTest::StartJob() {
  if (printer_) {
    StartDocument();
    return;
  }
  printer_ = quarten_test::AddTestPrinter({.name = u"PJL Test Printer",
                                           .port = kPort,
                                           .address = u"127.9.8.7",
                                           .driver = u"Quarten Test Driver",
                                           .deviceId = u"MFG:Test;"});
  ASSERT_NE(printer_, nullptr);
  StartDocument();
}

// Each document gets a new job id, so the record's handle and id are set again here although the
// printer is made once per test.
void PjlTest::StartDocument() {
  std::u16string document = u"test document";
  DOC_INFO_1W doc{document.data(), nullptr, nullptr};
  jobId_ = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(jobId_, 0u);
  pdev_->hPrinter = printer_;
  pdev_->dwJobId = jobId_;
}

// Ends the document before its file is read, and clears jobId_ so that the next write opens a new
// job and TearDown does not end this one again. The checks are EXPECTs because ASSERT needs a
// function returning void.
std::string PjlTest::FinishJob() {
  EXPECT_TRUE(EndDocPrinter(printer_));
  char path[1024] = {};
  EXPECT_TRUE(Plat_GetJobFile(jobId_, path, sizeof path));
  jobId_ = 0;
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace quarten_test
