// Fuzz target: the version file QUARTEN_.KPD beside the library, read for
// the driver version, and the same bytes read in memory as the Version
// section of a device description; then the version page's line is made
// from what was read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/version_strings.h"
#include "tests/fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    quarten_fuzz::PlaceProgramIn(quarten_fuzz::WorkDriverDir());
    return quarten_fuzz::WorkDriverDir() + "/QUARTEN_.KPD";
  }();
  if (!quarten_fuzz::WriteFile(path, data, size)) return 0;
  Ver_ResetTexts();
  Ver_LoadDriverVersion(nullptr);
  if (Kpd_File* file = quarten_fuzz::OpenKpdImage(data, size)) {
    Ver_LoadVersionSection(file);
    Kpd_CloseFile(file);
  }
  WCHAR line[5 * VER_TEXT_CHARS + 8];
  Ver_FormatPartsVersion(line, sizeof line / sizeof line[0]);
  return 0;
}
