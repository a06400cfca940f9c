// Fuzz target: the user-interface library's start-up load of the device
// description file QUARTEND.KPD beside it (configuration record, device
// options, media types, option lists, ranges, default watermarks and fonts,
// model defaults), the load of its display texts, list texts, labels and
// string pools that the first dialog runs, then the release, which must
// put every table back to its built-in form; and the name table
// of the Easy Sets the model ships (sections "EasySet" and
// "EasySetName_<key>").
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/kpd_reader.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "uiproc/easyset/preset_install.h"
#include "uiproc/framework/dialog_texts_gate.h"
#include "uiproc/startup/startup_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    quarten_fuzz::PlaceProgramIn(quarten_fuzz::WorkDriverDir());
    return quarten_fuzz::WorkDriverDir() + "/QUARTEND.KPD";
  }();
  if (!quarten_fuzz::WriteFile(path, data, size)) return 0;
  Kpd_LoadUiConfig(nullptr);
  Ui_EnsureDialogTexts();
  Ui_FreeStartupLoad();
  // The file's bytes, held in memory of exactly their size.
  if (Kpd_File* file = quarten_fuzz::OpenKpdImage(data, size)) {
    EasySet_ReadNameTable(file);
    CHAR first[KPD_STRINGA_SIZE];
    Kpd_GetDefaultEntryKey(file, EASYSET_INSTALL_SECTION, first, sizeof first);
    Kpd_CloseFile(file);
  }
  return 0;
}
