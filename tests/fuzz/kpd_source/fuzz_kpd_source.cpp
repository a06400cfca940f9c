// Fuzz target: a model-data source, as the compiler reads it after its
// includes are expanded. A source either compiles or is refused with the
// compiler's error (file and line); any other way out (another exception, a
// crash, a hang, an overflow, a stack exhausted by nesting) is a finding.
// What compiles is read back as a model file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/kpd_reader.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "tools/kpdc/kpd_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kpdw::CompiledFile compiled;
  try {
    compiled =
        kpdw::Kpdw_CompileSource(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const kpdw::Error&) {
    return 0;
  }
  // The container's own walk over every section the source made.
  if (Kpd_File* file = quarten_fuzz::OpenKpdImage(compiled.bytes.data(), compiled.bytes.size())) {
    Kpd_FindSection(file, "Version");
    Kpd_CloseFile(file);
  }
  return 0;
}
