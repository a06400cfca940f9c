// A driver folder of the test's own: a copy of QUARTENU.DLL loaded from
// there, with model files written beside it, so that code finding its files
// beside a module finds these.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "platform/win_base.h"
#include "tests/support/state_root.h"

namespace quarten_test {

class ModuleFolder {
 public:
  explicit ModuleFolder(const std::string& folder) : folder_(folder) {
    CreateDirectoryW(W(folder_).c_str(), nullptr);
    std::u16string copy = W(folder_ + "/QUARTENU.DLL");
    if (CopyFileW(DriverPath("QUARTENU.DLL").c_str(), copy.c_str(), FALSE))
      module_ = LoadLibraryW(copy.c_str());
  }
  ~ModuleFolder() {
    if (module_) FreeLibrary(module_);
  }
  ModuleFolder(const ModuleFolder&) = delete;
  ModuleFolder& operator=(const ModuleFolder&) = delete;

  HMODULE module() const { return module_; }

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(folder_ + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::string folder_;
  HMODULE module_ = nullptr;
};

}  // namespace quarten_test
