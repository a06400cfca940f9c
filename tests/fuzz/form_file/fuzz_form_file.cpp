// Fuzz target: an overlay form file as a user may register it. The bytes
// are written to a file, its header is read and checked, and when it passes
// the body is copied into a memory store, whose size must be the file's
// size less the header.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/overlay_form.h"
#include "render/core/overlay_forms.h"
#include "render/device/spool_store.h"

namespace {

const std::u16string& FormPath(std::string* native) {
  static std::string path = (std::filesystem::temp_directory_path() /
                             ("quarten_fuzz_form_" + std::to_string(getpid()) + ".zfo"))
                                .string();
  static std::u16string wide(path.begin(), path.end());
  *native = path;
  return wide;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string native;
  const std::u16string& path = FormPath(&native);
  std::ofstream(native, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  uint8_t header[FORM_HEADER_SIZE_V2];
  if (Rdr_ReadFormHeader(path.c_str(), header)) {
    const DWORD headerSize = static_cast<DWORD>(header[6] | header[7] << 8);
    if (!Form_CheckHeader(header) || headerSize > size) std::abort();
    Spl_Store* store = Spl_CreateStore(0, SPL_KIND_MEMORY);
    if (store != nullptr) {
      if (Rdr_CopyFormBody(path.c_str(), headerSize, store) && store->dwSize != size - headerSize)
        std::abort();
      Spl_FreeStore(store);
    }
  }
  std::filesystem::remove(native);
  return 0;
}
