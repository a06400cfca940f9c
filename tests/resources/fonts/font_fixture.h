// A driver folder of the test's own: a copy of QUARTENF.DLL beside a model
// file built for the test, so the font list reads that model file.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/xl_font_api.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "tests/support/state_root.h"
#include "tools/kpdc/kpd_writer.h"

namespace quarten_test {

using Bytes = std::vector<uint8_t>;
using UserRows = std::vector<std::pair<std::string, uint32_t>>;

// The families of the device-font list, in ordinal order.
struct ExpectedFamily {
  const char* name;
  WORD charset;
};
inline const ExpectedFamily kFamilies[XLFONT_FAMILY_COUNT] = {
    {"ITC AvantGarde Book", 0},
    {"Albertus Extra", 0},
    {"Albertus Medium", 0},
    {"Antique Olive", 0},
    {"Arial", 0},
    {"ITC Bookman Light", 0},
    {"Clarendon Condensed", 0},
    {"CG Omega", 0},
    {"CG Times", 0},
    {"Coronet", 0},
    {"Courier", 0},
    {"Courier PS", 0},
    {"Garamond", 0},
    {"Helvetica", 0},
    {"Helvetica Narrow", 0},
    {"Letter Gothic", 0},
    {"Marigold", 0},
    {"New Century Schoolbook", 0},
    {"Palatino", 0},
    {"Symbol", 2},
    {"Symbol PS", 2},
    {"Times", 0},
    {"Times New Roman", 0},
    {"Univers", 0},
    {"Univers Condensed", 0},
    {"Wingdings", 2},
    {"ITC Zapf Chancery", 0},
    {"ITC Zapf Dingbats", 2},
    {"HGGothic-Bold", 128},
    {"HGPGothic-Bold", 128},
    {"HGMincho-Light", 128},
    {"HGPMincho-Light", 128},
};

// A model file with the sections the font code reads; absent ones are left out.
inline Bytes FontModelImage(
    const std::optional<UserRows>& userRows,
    const std::optional<std::vector<std::pair<std::string, std::string>>>& subList = {}) {
  kpdw::SectionFile file;
  file.AddKeywords("Version").AddEntry("Ver_Basic", "", u"1");
  if (userRows) {
    auto& section = file.AddRecords(XLFONT_USER_FONT_SECTION, 36);
    for (const auto& [name, flag] : *userRows) {
      kpdw::Block row(36);
      row.Bytes(name.substr(0, 32)).Zeros(32 - std::min<size_t>(name.size(), 32)).U32(flag);
      section.AddRecord(row);
    }
  }
  if (subList) {
    auto& section = file.AddRecords("XLFontSubList", 64);
    for (const auto& [trueType, device] : *subList) {
      kpdw::Block record(64);
      record.Bytes(trueType.substr(0, 32)).Zeros(32 - std::min<size_t>(trueType.size(), 32));
      record.Bytes(device.substr(0, 32)).Zeros(32 - std::min<size_t>(device.size(), 32));
      section.AddRecord(record);
    }
  }
  return file.Build();
}

class FontFolderTest : public StateRootTest {
 protected:
  // root()/driver with a copy of the built QUARTENF.DLL and, when given, the
  // model file image as QUARTEND.KPD.
  std::string MakeDriverFolder(const std::optional<Bytes>& model) {
    namespace fs = std::filesystem;
    folder_ = root() + "/driver";
    fs::create_directories(folder_);
    fs::copy_file(DriverDir() + "/QUARTENF.DLL", folder_ + "/QUARTENF.DLL",
                  fs::copy_options::overwrite_existing);
    if (model) WriteModel(*model);
    return folder_;
  }
  void WriteModel(const Bytes& image) {
    std::ofstream out(folder_ + "/QUARTEND.KPD", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
  }
  std::u16string FolderPath(const char* file) const { return W(folder_ + "/" + file); }

  std::string folder_;
};

}  // namespace quarten_test
