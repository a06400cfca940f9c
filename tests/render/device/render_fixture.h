// Fixtures of the rendering configuration tests: a driver folder of the
// test's own (a model file, a mapped copy of QUARTENX.DLL whose path the core
// takes as its own, and optionally the QUARTENU stand-in), small model
// images, and a printer in the spooler stand-in.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/device_config.h"
#include "common/paper_sections.h"
#include "tests/common/paper/paper_fixture.h"
#include "tests/support/state_root.h"
#include "tools/kpdc/kpd_writer.h"

namespace quarten_test {

using FeatureRows = std::vector<std::pair<std::string, std::string>>;

// A model with FeatureSetting rows, papers A4 (9, the section default), A3
// (8) and the user paper (256), a device option OpMachine with two values,
// and whatever `extra` adds.
Bytes RenderModel(const FeatureRows& features = {},
                  const std::function<void(kpdw::SectionFile&)>& extra = {});

class RenderTest : public StateRootTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The folder the core reads its files from; model may be null (no
  // QUARTEND.KPD). withQuartenu copies the QUARTENU stand-in beside it.
  void UseFolder(const Bytes* model, bool withQuartenu = false);
  const std::string& folder() const { return folder_; }

  // A printer on a fresh port, opened with every right.
  HANDLE AddPrinter(const std::u16string& name,
                    const std::u16string& driver = u"Quarten Test Driver");

 private:
  std::string folder_;
  HMODULE module_ = nullptr;
  std::vector<HANDLE> printers_;
};

}  // namespace quarten_test
