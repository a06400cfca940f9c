// Small model files for the settings-model tests: images built with the .KPD
// writer, written into the test's state root and opened with the reader.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/device_config.h"
#include "common/kpd_reader.h"
#include "platform/win_base.h"
#include "platform/win_memory.h"
#include "tests/support/state_root.h"
#include "tools/kpdc/kpd_writer.h"

namespace quarten_test {

using Bytes = std::vector<uint8_t>;

inline uint32_t U32At(const Bytes& image, size_t offset) {
  uint32_t v = 0;
  std::memcpy(&v, image.data() + offset, 4);
  return v;
}
inline void SetU32(Bytes& image, size_t offset, uint32_t value) {
  std::memcpy(image.data() + offset, &value, 4);
}

struct KpdCloser {
  void operator()(Kpd_File* file) const { Kpd_CloseFile(file); }
};
using KpdPtr = std::unique_ptr<Kpd_File, KpdCloser>;

struct ConfigFreer {
  void operator()(Cfg_DeviceConfig* config) const { Cfg_FreeDeviceConfig(config); }
};
using ConfigPtr = std::unique_ptr<Cfg_DeviceConfig, ConfigFreer>;

// How the reader reaches the bytes: from its in-memory image, or from the
// file itself (what happens when the image could not be allocated).
enum class ReadMode { kImage, kFile };

class KpdTest : public StateRootTest {
 protected:
  std::string WriteImage(const Bytes& image, const std::string& name = "TEST.KPD") {
    std::string path = root() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    return path;
  }

  KpdPtr Open(const Bytes& image, ReadMode mode = ReadMode::kImage) {
    KpdPtr file(Kpd_OpenFileW(W(WriteImage(image)).c_str()));
    if (file && mode == ReadMode::kFile && file->pImage) {
      // A shared image stays with its record, which frees it.
      if (!file->Shared) GlobalFree(file->pImage);
      file->pImage = nullptr;
    }
    return file;
  }

  // A file object over the bytes as they are, without the open's check of
  // the section tables: the parsers bound their walks over such images too.
  static KpdPtr OpenInMemory(const Bytes& image) {
    KpdPtr file(Kpd_AllocFile());
    if (!file) return file;
    file->pImage = static_cast<BYTE*>(GlobalAlloc(GPTR, image.empty() ? 1 : image.size()));
    if (!file->pImage) return nullptr;
    std::copy(image.begin(), image.end(), file->pImage);
    file->ImageSize = static_cast<DWORD>(image.size());
    return file;
  }

  // A file of one FeatureSetting section with these rows.
  static Bytes FeatureImage(const std::vector<std::pair<std::string, std::string>>& rows) {
    kpdw::SectionFile file;
    auto& section = file.AddRows("FeatureSetting");
    for (const auto& [keyword, value] : rows) section.AddRow(keyword, value);
    return file.Build();
  }
};

}  // namespace quarten_test
