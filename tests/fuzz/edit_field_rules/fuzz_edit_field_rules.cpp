// Fuzz target: the edit-field rules of the device description file. The
// bytes are read twice: as one rule section (from its header on), and as a
// whole model file whose rule sections the library loads. Each rule read is
// then applied to texts, as the checks of texts from outside a dialog do,
// and freed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win_base.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "uiproc/framework/edit_rules.h"

namespace {

const char16_t* const kTexts[] = {u"", u"Draft-1", u"\u3042\u00e9\t|x9", u"12345678901234567890"};

void Apply(const UiKit_EditFieldDesc& desc) {
  for (const char16_t* text : kTexts) {
    WCHAR wide[32] = {};
    CHAR ansi[128] = {};
    int wideLength = 0;
    while (text[wideLength]) {
      wide[wideLength] = text[wideLength];
      ++wideLength;
    }
    int ansiLength = WideCharToMultiByte(CP_ACP, 0, wide, wideLength, ansi, 127, nullptr, nullptr);
    if (ansiLength < 0) ansiLength = 0;
    int removed = 0;
    UiKit_FilterEditChars(&removed, &desc, ansi, &ansiLength, wide, &wideLength);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quarten_fuzz::StateRoot();
  // One section: an exact-size copy, so that a read past it is caught.
  std::vector<BYTE> section(data, data + size);
  UiKit_EditFieldDesc desc{};
  if (UiKit_ReadEditFieldSection(section.data(), section.size(), &desc)) {
    Apply(desc);
    UiKit_FreeEditFieldDescLists(&desc);
  }
  // A whole model file.
  if (Kpd_File* file = quarten_fuzz::OpenKpdImage(data, size)) {
    UiKit_LoadEditFieldDescs(file, quarten_fuzz::ShippedConfig());
    Kpd_CloseFile(file);
    for (const UiKit_EditFieldRule* row = UiKit_GetEditFieldRules(); row->ControlId; ++row) {
      if (!row->pDesc) continue;
      Apply(*row->pDesc);
      for (const char16_t* text : kTexts) UiKit_ValidateFieldText(row->SectionName, text, 0);
    }
    UiKit_FreeEditFieldDescs();
  }
  return 0;
}
