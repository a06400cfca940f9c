// Fuzz target: an overlay form file as a user may register it or leave it
// in the shared folder. The bytes are written to a file of the state
// root's drive; its header is read, its form name taken, and the file
// added to a form store's list. A header that reads has the magic and a
// known version, a version 1 header nothing past its 96 bytes, and the
// name is a terminated text of the room given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/overlay_form.h"
#include "platform/win_base.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "uiproc/stores/overlay/form_file_header.h"
#include "uiproc/stores/overlay/form_store.h"

namespace {

constexpr char16_t kPath[] = u"C:\\fuzz_form.ZFO";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& root = quarten_fuzz::StateRoot();
  quarten_fuzz::WriteFile(root + "/drive_c/fuzz_form.ZFO", data, size);
  BYTE header[FORM_HEADER_SIZE_V2];
  const int read = Tab_ReadFormFileHeader(kPath, header);
  if (read) {
    const auto* h = reinterpret_cast<const Form_FileHeader*>(header);
    if (size < FORM_HEADER_SIZE_V1 || std::memcmp(header, FORM_MAGIC, 4) != 0) std::abort();
    if (h->wVersion == 1) {
      for (size_t i = FORM_HEADER_SIZE_V1; i < FORM_HEADER_SIZE_V2; ++i)
        if (header[i] != 0) std::abort();
    } else if (h->wVersion != 2 || size < FORM_HEADER_SIZE_V2) {
      std::abort();
    }
    if (std::memcmp(header, data, h->wVersion == 1 ? FORM_HEADER_SIZE_V1 : FORM_HEADER_SIZE_V2))
      std::abort();
    for (int room : {1, 5, static_cast<int>(FORM_NAME_CHARS)}) {
      WCHAR name[FORM_NAME_CHARS + 1];
      std::memset(name, 0xFF, sizeof name);
      Tab_GetFormFileHeaderName(h, name, room);
      bool ended = false;
      for (int i = 0; i < room && !ended; ++i) ended = name[i] == 0;
      if (!ended || name[room] != 0xFFFF) std::abort();
    }
  }
  Tab_FormStore store{};
  Tab_FormFileNode* node = Tab_FormStore_AddFile(&store, kPath);
  if ((node != nullptr) != (read != 0)) std::abort();
  if (node && std::memcmp(&node->Header, header, sizeof header) != 0) std::abort();
  while (store.pFirst) Tab_FormStore_RemoveFile(&store, store.pFirst);
  return 0;
}
