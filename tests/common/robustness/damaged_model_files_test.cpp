// The shipped model files, cut short or with bytes overwritten, are read by
// every builder that reads them: each answers with its fallback (a missing
// section, an empty table, a null record), never reads outside the image and
// never hangs. The sanitizers make any stray read a failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/devmode_records.h"
#include "common/kpd_reader.h"
#include "common/rule_file.h"
#include "platform/win_base.h"
#include "render/device/pdev.h"
#include "render/pjl/command_templates.h"
#include "tests/support/state_root.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadShipped(const char* name) {
  std::ifstream in(quarten_test::DriverDir() + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Small deterministic generator, so a failing case can be replayed.
struct Random {
  uint64_t state;
  uint32_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state >> 33);
  }
};

// Damaged copies of a file: cut at many lengths, and with a few bytes or
// 32-bit fields overwritten by small, large and all-ones values.
std::vector<Bytes> DamagedCopies(const Bytes& good, uint64_t stream) {
  std::vector<Bytes> copies;
  for (size_t cut : {0, 1, 4, 7, 8, 12, 52, 60, 64, 100}) {
    if (cut < good.size())
      copies.emplace_back(good.begin(), good.begin() + static_cast<ptrdiff_t>(cut));
  }
  for (size_t k = 1; k < 48; ++k)
    copies.emplace_back(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() * k / 48));
  Random random{stream};
  const uint32_t values[] = {0, 1, 0x7F, 0xFF, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
  for (int i = 0; i < 160; ++i) {
    Bytes copy = good;
    int edits = 1 + static_cast<int>(random.Next() % 6);
    for (int e = 0; e < edits; ++e) {
      size_t at = random.Next() % (copy.size() - 4);
      at &= ~size_t{3};  // fields are 32-bit aligned in the container
      uint32_t value =
          (random.Next() & 1) ? values[random.Next() % std::size(values)] : random.Next();
      for (int b = 0; b < 4; ++b) copy[at + b] = static_cast<uint8_t>(value >> (8 * b));
    }
    copies.push_back(std::move(copy));
  }
  return copies;
}

class DamagedModelFiles : public quarten_test::StateRootTest {
 protected:
  std::u16string Write(const Bytes& bytes, const char* name) {
    std::string path = root() + "/temp/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return quarten_test::W(path);
  }
};

TEST_F(DamagedModelFiles, device_description_builds_or_falls_back) {
  Bytes good = ReadShipped("QUARTEND.KPD");
  ASSERT_GT(good.size(), 1024u);
  int built = 0;
  std::vector<Bytes> copies = DamagedCopies(good, 1);
  for (size_t i = 0; i < copies.size(); ++i) {
    SCOPED_TRACE("copy " + std::to_string(i) + ", " + std::to_string(copies[i].size()) + " bytes");
    std::u16string path = Write(copies[i], "QUARTEND.KPD");
    Kpd_File* file = Kpd_OpenFileW(path.c_str());
    if (!file) continue;
    Cfg_DeviceConfig* config = Kpd_BuildDeviceConfig(file);
    if (config) {
      ++built;
      DMode_DeviceOptionBlock defaults = {};
      Cfg_FreeDeviceOptionList(Kpd_BuildDeviceOptionList(file, config, &defaults));
      EXPECT_LE(defaults.nDeviceOptionCount, 64u);
      Cfg_FreeDeviceConfig(config);
    }
    Kpd_CloseFile(file);
  }
  EXPECT_GT(built, 100) << "most damaged files still give a record";
}

// A copy of a library in a folder of its own reads the model file beside it
// when it attaches, and frees everything when it detaches.
class DamagedModelBesideLibrary : public DamagedModelFiles,
                                  public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedModelBesideLibrary, library_attaches_or_refuses_and_detaches_cleanly) {
  Bytes good = ReadShipped("QUARTEND.KPD");
  std::string folder = root() + "/driver";
  ASSERT_TRUE(CreateDirectoryW(quarten_test::W(folder).c_str(), nullptr));
  std::u16string library = quarten_test::W(folder + "/" + GetParam());
  ASSERT_TRUE(CopyFileW(quarten_test::DriverPath(GetParam()).c_str(), library.c_str(), FALSE));
  std::vector<Bytes> copies = DamagedCopies(good, 4);
  int attached = 0;
  for (size_t i = 0; i < copies.size(); i += 4) {
    SCOPED_TRACE("copy " + std::to_string(i) + ", " + std::to_string(copies[i].size()) + " bytes");
    std::ofstream(folder + "/QUARTEND.KPD", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(copies[i].data()),
               static_cast<std::streamsize>(copies[i].size()));
    SetLastError(0);
    HMODULE module = LoadLibraryW(library.c_str());
    if (!module) {
      EXPECT_EQ(std::string(GetParam()), "QUARTENX.DLL") << "the interface library always attaches";
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
      continue;
    }
    ++attached;
    EXPECT_TRUE(FreeLibrary(module));
  }
  EXPECT_GT(attached, 0);
}

// The interface libraries always attach; the rendering core refuses to load
// when it cannot build its configuration.
INSTANTIATE_TEST_SUITE_P(Libraries, DamagedModelBesideLibrary,
                         ::testing::Values("QUARTENU.DLL", "QUARTEND.DLL", "QUARTENX.DLL"));

TEST_F(DamagedModelFiles, rule_file_loads_whole_or_empty) {
  Bytes good = ReadShipped("QUARTENC.KPD");
  ASSERT_GT(good.size(), 240u);
  std::vector<Bytes> copies = DamagedCopies(good, 2);
  for (size_t i = 0; i < copies.size(); ++i) {
    SCOPED_TRACE("copy " + std::to_string(i));
    std::u16string path = Write(copies[i], "QUARTENC.KPD");
    Kpd_File* file = Kpd_OpenOwnLayoutFileW(path.c_str());
    if (!file) continue;
    Cst_RuleDirectory directory = {};
    Kpd_ReadRuleTables(file, &directory);
    Cst_FreeRuleTables(&directory);
    Kpd_CloseFile(file);
  }
}

TEST_F(DamagedModelFiles, command_templates_load_or_stay_absent) {
  Bytes good = ReadShipped("QUARTENM.KPD");
  ASSERT_GT(good.size(), 64u);
  std::vector<Bytes> copies = DamagedCopies(good, 3);
  Rdr_Pdev* pdev = Rdr_AllocPdev();
  ASSERT_NE(pdev, nullptr);
  for (size_t i = 0; i < copies.size(); ++i) {
    SCOPED_TRACE("copy " + std::to_string(i));
    std::u16string path = Write(copies[i], "QUARTENM.KPD");
    Pjl_LoadCommandTemplatesFrom(pdev, path.c_str());
    Pjl_FreeCommandTemplates(pdev);
  }
  Rdr_FreePdev(pdev);
}

}  // namespace
