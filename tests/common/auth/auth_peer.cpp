// A second process for the store tests: saves the test user's settings, or
// loads them and prints the loaded fields in hexadecimal, with the shipped
// model's cipher, in the state root the test passes through QUARTEN_ROOT.
#include <cstdio>
#include <cstring>

#include "common/kpd_reader.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "tests/common/auth/auth_values.h"

// Exit codes tell the calling test where a run stopped: 2 for a wrong argument count, 3 for failed
// setup, 1 for a failed save. A load exits with 0 even when Auth_LoadSettings returns 0, so its
// result must be read from the printed line.
int main(int argc, char** argv) {
  using namespace auth_test;
  if (argc != 3) {
    std::fprintf(stderr, "usage: auth_store_peer save|load <model file>\n");
    return 2;
  }
  const bool save = std::strcmp(argv[1], "save") == 0;
  if (!Plat_SetProcessUser(u"S-1-5-21-1111-2222-3333-1001")) return 3;
  int length = MultiByteToWideChar(CP_UTF8, 0, argv[2], -1, nullptr, 0);
  // The length counts the terminating NUL because the input length is -1. A failed conversion
  // gives 0, and the string then keeps one character so that data() still points at a valid empty
  // path.
  std::u16string modelPath(static_cast<size_t>(length > 0 ? length : 1), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, argv[2], -1, modelPath.data(), length);
  Kpd_File* model = Kpd_OpenFileW(modelPath.c_str());
  if (!model) {
    std::fprintf(stderr, "cannot open the model file %s\n", argv[2]);
    return 3;
  }
  // Both cipher settings must be in place before FilledOemDev below, which encodes its passwords
  // with them.
  Crypt_LoadKeyTables(model);
  Crypt_LoadEncryptionConfig(model);
  Kpd_CloseFile(model);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(u"Office MFP"), &printer, nullptr)) {
    std::fprintf(stderr, "cannot open the printer\n");
    return 3;
  }
  int status = 0;
  if (save) {
    OemDevPtr settings = FilledOemDev(printer);
    status = Auth_SaveSettings(printer, nullptr, settings.get()) ? 0 : 1;
  } else {
    OemDevPtr loaded = DefaultOemDev();
    DMode_DeviceOptionBlock block{};
    // Without this flag the load leaves the default output method, and the printed record would
    // not show the stored one.
    block.nPreserveOutputMethod = 1;
    int result = Auth_LoadSettings(printer, nullptr, loaded.get(), nullptr, &block, nullptr);
    AuthRecord fields = StoredFields(*loaded);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&fields);
    std::printf("%d ", result);
    for (size_t i = 0; i < sizeof fields; ++i) std::printf("%02x", bytes[i]);
    std::printf("\n");
  }
  ClosePrinter(printer);
  return status;
}
