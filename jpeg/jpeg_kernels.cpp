// The portable forms of the kernels and the choice of the forms in use.
#include "jpeg/jpeg_kernels.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "jpeg/jpeg_encoder.h"

namespace {

// Fixes the layout at compile time, which gives each layout a function of the signature convertRow
// needs.
template <Jpeg_PixelLayout kLayout>
void PortableRow(const uint8_t* pixels, uint32_t count, uint8_t* y, uint8_t* cb, uint8_t* cr) {
  Jpeg_PortableConvertRow(kLayout, pixels, count, y, cb, cr);
}

// The sum is formed in int, so four samples of 255 (1020) do not wrap; 1, 2, 2, 2 add to 7 and
// give 1.
void PortableDownsample420(const uint8_t* row0, const uint8_t* row1, uint32_t count, uint8_t* out) {
  for (uint32_t i = 0; i < count; ++i)
    out[i] =
        static_cast<uint8_t>((row0[2 * i] + row0[2 * i + 1] + row1[2 * i] + row1[2 * i + 1]) >> 2);
}

void PortableDownsample422(const uint8_t* row, uint32_t count, uint8_t* out) {
  for (uint32_t i = 0; i < count; ++i)
    out[i] = static_cast<uint8_t>((row[2 * i] + row[2 * i + 1]) >> 1);
}

// The row converters stand in the order of Jpeg_PixelLayout; a new layout has to be added at the
// same place in every table.
const Jpeg_Kernels kPortable = {
    Jpeg_KernelPortable,
    {PortableRow<Jpeg_LayoutBgr24>, PortableRow<Jpeg_LayoutRgb24>, PortableRow<Jpeg_LayoutBgrx32>,
     PortableRow<Jpeg_LayoutRgbx32>, PortableRow<Jpeg_LayoutBgr555>,
     PortableRow<Jpeg_LayoutRgb555>},
    PortableDownsample420,
    PortableDownsample422,
    Jpeg_PortableTransformPair,
    Jpeg_PortableQuantize,
    Jpeg_PortableChecksumBlocks,
};

// __builtin_cpu_supports accepts only a string literal, hence the comparison per name. Other
// builds and unknown names report false.
bool CpuHas(const char* feature) {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();
  if (!std::strcmp(feature, "sse2")) return __builtin_cpu_supports("sse2");
  if (!std::strcmp(feature, "avx2")) return __builtin_cpu_supports("avx2");
#endif
  (void)feature;
  return false;
}

// Null means the processor lacks the level, which sends Choose one level down; the portable table
// is there on every machine.
const Jpeg_Kernels* TableFor(Jpeg_KernelLevel level) {
  switch (level) {
    case Jpeg_KernelAvx2:
      return CpuHas("avx2") ? Jpeg_Avx2Kernels() : nullptr;
    case Jpeg_KernelSse2:
      return CpuHas("sse2") ? Jpeg_Sse2Kernels() : nullptr;
    default:
      return &kPortable;
  }
}

// The best form at or below `level`.
const Jpeg_Kernels* Choose(Jpeg_KernelLevel level) {
  for (int l = level; l > Jpeg_KernelPortable; --l)
    if (const Jpeg_Kernels* k = TableFor(static_cast<Jpeg_KernelLevel>(l))) return k;
  return &kPortable;
}

// An unset or unknown name asks for AVX2, which Choose lowers to what the processor has.
Jpeg_KernelLevel RequestedLevel() {
  const char* name = std::getenv("QUARTEN_JPEG_KERNELS");
  if (name && !std::strcmp(name, "portable")) return Jpeg_KernelPortable;
  if (name && !std::strcmp(name, "sse2")) return Jpeg_KernelSse2;
  return Jpeg_KernelAvx2;
}

// The function-local static is initialised once, even when threads race to it, so the environment
// variable is read on first use and later changes to it have no effect.
std::atomic<const Jpeg_Kernels*>& Active() {
  static std::atomic<const Jpeg_Kernels*> active{Choose(RequestedLevel())};
  return active;
}

}  // namespace

const Jpeg_Kernels& Jpeg_PortableKernels() {
  return kPortable;
}

// Relaxed order is enough because the pointer leads to constant tables that are not written after
// start-up.
const Jpeg_Kernels& Jpeg_ActiveKernels() {
  return *Active().load(std::memory_order_relaxed);
}

Jpeg_KernelLevel Jpeg_SetKernelLevel(Jpeg_KernelLevel level) {
  const Jpeg_Kernels* k = Choose(level);
  Active().store(k, std::memory_order_relaxed);
  return k->level;
}

// Ignores both the environment variable and the level now in use.
Jpeg_KernelLevel Jpeg_BestKernelLevel() {
  return Choose(Jpeg_KernelAvx2)->level;
}

// The checksum: four 64-bit lanes, each stripe of 32 bytes mixed into them
// with a secret that moves one word per stripe, and the lanes scrambled
// after every 512-byte block so that the order of the blocks counts.
void Jpeg_PortableChecksumBlocks(uint64_t* lanes, const uint8_t* data, size_t bytes,
                                 const uint64_t* secret) {
  // Each block is 16 stripes of 32 bytes, so a size that is not a multiple of 512 would read past
  // the data. Stripes use secret words 0 to 18, the scramble 19 to 22.
  for (size_t block = 0; block < bytes; block += 512) {
    for (int stripe = 0; stripe < 16; ++stripe) {
      uint64_t words[4];
      std::memcpy(words, data + block + stripe * 32, sizeof words);
      for (int j = 0; j < 4; ++j) {
        uint64_t k = words[j] ^ secret[stripe + j];
        lanes[j] += (k & 0xFFFFFFFFu) * (k >> 32);
        // The plain word goes to the neighbouring lane (0 with 1, 2 with 3), so it still counts
        // when its keyed product is 0.
        lanes[j ^ 1] += words[j];
      }
    }
    for (int j = 0; j < 4; ++j)
      lanes[j] = (lanes[j] ^ (lanes[j] >> 47) ^ secret[19 + j]) * 0x9E3779B1u;
  }
}

#if !(defined(__x86_64__) && defined(__GNUC__))
// Keeps TableFor linking on builds without the SIMD forms.
const Jpeg_Kernels* Jpeg_Sse2Kernels() {
  return nullptr;
}
const Jpeg_Kernels* Jpeg_Avx2Kernels() {
  return nullptr;
}
#endif
