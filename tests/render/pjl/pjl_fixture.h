// Fixtures of the PJL header tests: command template files built in memory,
// a driver folder of the test's own (a mapped copy of QUARTENX.DLL whose path
// the core takes as its own, the model's QUARTEND.KPD and QUARTENM.KPD), a
// device record, and a printer job that collects what the record writes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/device_config.h"
#include "platform/win_types.h"
#include "render/device/pdev.h"
#include "render/pjl/job_header.h"
#include "tests/support/state_root.h"

namespace quarten_test {

using Bytes = std::vector<uint8_t>;

struct TemplateRow {
  std::string name;
  std::string text;
  int64_t length = -1;  // the stored text length; -1: the text's own with its NUL
};
struct TemplateGroup {
  std::string name;
  std::vector<TemplateRow> rows;
};
struct TemplateSection {
  std::string name;
  std::vector<TemplateGroup> groups;
  int64_t groupCount = -1;  // the stored count; -1: the real one
};
struct ModelKeyRow {
  std::string model;
  int32_t keyId;
  int32_t modelId;
};
struct TemplateImage {
  std::vector<TemplateSection> sections;
  // Rows of "PJL_Encryption" (absent when empty).
  std::vector<std::pair<std::string, std::string>> encryption;
  std::vector<ModelKeyRow> aesModels;
  std::vector<ModelKeyRow> desModels;
  // Sections whose rows lie behind the directory's end.
  std::vector<TemplateSection> pastEnd;
  Bytes Build() const;
};

// A section "PJL_StartCommand" holding the given groups.
TemplateImage StartCommands(std::vector<TemplateGroup> groups);
// A group whose rows write their own names, one a line ("Name\n").
TemplateGroup NamedRows(const std::string& group, const std::vector<std::string>& rows);
// Row texts that replace the named rows' own.
using RowTexts = std::vector<std::pair<std::string, std::string>>;

class PjlTest : public StateRootTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the image into the test's folder and loads it into the record.
  void Load(const TemplateImage& image);
  // The record's templates from the model's QUARTENM.KPD beside the core.
  void LoadModelTemplates();

  Cfg_DeviceConfig* config();
  OEMDEV* settings();
  void SetDocumentName(const std::u16string& name);

  // The value of one placeholder, or "<dropped>" when its line is dropped.
  std::string Expand(const std::string& placeholder);
  // The header the templates of these groups write for the job.
  std::string Header(std::vector<TemplateGroup> groups);
  // The header state of the job as the header walk starts it.
  Pjl_HeaderState HeaderState();
  // What the header item of a group writes for the job under state, the
  // group's rows writing their own names (or the texts given).
  std::string WriteItem(const std::string& group, const std::vector<std::string>& rows,
                        Pjl_HeaderState state, const RowTexts& texts = {});

  // Cases of one header item: each starts from the same settings and
  // switches, changes them and names what the group writes.
  struct ItemCase {
    const char* what;
    std::function<void(OEMDEV&, Cfg_DeviceConfig&)> set;
    const char* written;
  };
  void CheckItem(const std::string& group, const std::vector<std::string>& rows,
                 const std::vector<ItemCase>& cases, const RowTexts& texts = {});

  // A printer of the spooler and an open job on it; the record writes into
  // the job. Finish ends the job and answers its bytes.
  void StartJob();
  std::string FinishJob();
  HANDLE printer() const { return printer_; }
  DWORD jobId() const { return jobId_; }

  const std::string& folder() const { return folder_; }

  Rdr_Pdev* pdev_ = nullptr;

 private:
  void StartDocument();

  std::string folder_;
  HMODULE module_ = nullptr;
  HANDLE printer_ = nullptr;
  DWORD jobId_ = 0;
  bool configHeld_ = false;
};

}  // namespace quarten_test
