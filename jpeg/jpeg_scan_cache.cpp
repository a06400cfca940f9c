// The per-thread scan cache: the size pass keeps its coded scan with the
// image's parameters and a 128-bit checksum of the source rows, and the
// encode pass that follows on the same thread copies it instead of coding
// the image again when all of them still match. Any change to a pixel read
// between the two calls changes the checksum, and the encode pass then
// codes the image afresh. The checksum is keyed with a secret drawn once
// per process, so no image can be made to collide on purpose. It runs over
// the image's MCU rows top first, each band's bytes in memory order: the
// size pass sums each band right after coding it, from the cache, so only
// the encode pass walks the source once more.
#include <sys/random.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "jpeg/jpeg_encoder.h"
#include "jpeg/jpeg_kernels.h"

namespace {

constexpr size_t kChecksumBlock = 512;
constexpr size_t kDefaultLimit = size_t{64} << 20;
constexpr int kSecretWords = 24;

struct CacheKey {
  uint32_t width, height, sourceSize;
  uint16_t bitsPerPixel;
  uint8_t quality, sampling, windowsOrder;
  bool operator==(const CacheKey&) const = default;
};

struct ThreadCache;

// Every thread's cache, so that the library's detach can release them all.
// Trivially destructible: it outlives any thread that still runs at exit.
struct Registry {
  std::mutex mutex;
  ThreadCache* head = nullptr;
  std::atomic<size_t> limit{kDefaultLimit};
  std::once_flag secretOnce;
  uint64_t secret[kSecretWords];
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

void FreeCapture(Jpeg_ScanCapture& capture) {
  std::free(capture.data);
  capture = Jpeg_ScanCapture{};
}

struct ThreadCache {
  Jpeg_ScanCapture capture{};
  CacheKey key{};
  Jpeg_Checksum checksum{};
  uint32_t bands = 0;  // MCU rows of the captured image
  bool valid = false;
  ThreadCache* prev = nullptr;
  ThreadCache* next = nullptr;

  ThreadCache() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    next = r.head;
    if (next) next->prev = this;
    r.head = this;
  }
  ~ThreadCache() {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    FreeCapture(capture);
    if (prev)
      prev->next = next;
    else
      r.head = next;
    if (next) next->prev = prev;
  }
  void Drop() {
    std::lock_guard<std::mutex> lock(TheRegistry().mutex);
    FreeCapture(capture);
    valid = false;
  }
};

ThreadCache& Local() {
  thread_local ThreadCache cache;
  return cache;
}

uint64_t Avalanche(uint64_t x) {
  x ^= x >> 37;
  x *= 0x165667919E3779F9ull;
  return x ^ (x >> 32);
}

uint64_t Fold(uint64_t a, uint64_t b) {
  unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

const uint64_t* Secret() {
  Registry& r = TheRegistry();
  std::call_once(r.secretOnce, [&r] {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(r.secret);
    size_t got = 0;
    while (got < sizeof r.secret) {
      ssize_t n = getrandom(bytes + got, sizeof r.secret - got, 0);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got < sizeof r.secret) {
      // No kernel randomness: a secret from the clock and addresses still
      // differs between processes.
      uint64_t seed =
          static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
          reinterpret_cast<uintptr_t>(&r);
      for (uint64_t& word : r.secret) word = Avalanche(seed += 0x9E3779B97F4A7C15ull);
    }
  });
  return r.secret;
}

void StartSum(uint64_t* lanes) {
  const uint64_t* secret = Secret();
  for (int i = 0; i < 4; ++i) lanes[i] = secret[20 + i];
}

// One band's bytes, the partial last block padded with zeros.
void AddToSum(uint64_t* lanes, const uint8_t* data, size_t bytes) {
  const uint64_t* secret = Secret();
  const size_t whole = bytes / kChecksumBlock * kChecksumBlock;
  Jpeg_ActiveKernels().checksumBlocks(lanes, data, whole, secret);
  if (whole == bytes) return;
  alignas(32) uint8_t tail[kChecksumBlock] = {};
  std::memcpy(tail, data + whole, bytes - whole);
  Jpeg_ActiveKernels().checksumBlocks(lanes, tail, kChecksumBlock, secret);
}

Jpeg_Checksum EndSum(const uint64_t* lanes, uint64_t bytes) {
  const uint64_t* secret = Secret();
  Jpeg_Checksum sum;
  sum.low = Avalanche(Fold(lanes[0] ^ secret[0], lanes[1] ^ secret[1]) +
                      Fold(lanes[2] ^ secret[2], lanes[3] ^ secret[3]) + bytes);
  sum.high = Avalanche(Fold(lanes[0] ^ secret[4], lanes[2] ^ secret[5]) +
                       Fold(lanes[1] ^ secret[6], lanes[3] ^ secret[7]) + (bytes << 7));
  return sum;
}

// Where MCU row `band` lies: from the first byte of its bottom row to the
// last pixel of its top row.
void BandBytes(uint64_t rowStride, uint64_t rowBytes, uint32_t height, uint32_t mcuHeight,
               uint32_t band, uint64_t* offset, uint64_t* length) {
  const uint64_t top = static_cast<uint64_t>(band) * mcuHeight;
  const uint64_t bottom = top + mcuHeight < height ? top + mcuHeight - 1 : height - 1;
  *offset = (height - 1 - bottom) * rowStride;
  *length = (bottom - top) * rowStride + rowBytes;
}

uint32_t McuHeightOf(const Jpeg_Params* params) {
  return params->bitsPerPixel != 8 && params->sampling == 0 ? 16 : 8;
}

uint32_t BandsOf(const Jpeg_Params* params) {
  const uint32_t mcuHeight = McuHeightOf(params);
  return static_cast<uint32_t>((static_cast<uint64_t>(params->height) + mcuHeight - 1) / mcuHeight);
}

uint64_t RowBytesOf(const Jpeg_Params* params) {
  return static_cast<uint64_t>(params->width) * params->bitsPerPixel / 8;
}

uint64_t RowStrideOf(const Jpeg_Params* params) {
  return (static_cast<uint64_t>(params->width) * params->bitsPerPixel + 31) / 32 * 4;
}

// The checksum of every band of the source, as the size pass sums them.
Jpeg_Checksum ChecksumOf(const Jpeg_Params* params, const uint8_t* source) {
  uint64_t lanes[4];
  StartSum(lanes);
  uint64_t total = 0;
  const uint32_t bands = BandsOf(params);
  for (uint32_t band = 0; band < bands; ++band) {
    uint64_t offset, length;
    BandBytes(RowStrideOf(params), RowBytesOf(params), params->height, McuHeightOf(params), band,
              &offset, &length);
    AddToSum(lanes, source + offset, length);
    total += length;
  }
  return EndSum(lanes, total);
}

CacheKey KeyOf(const Jpeg_Params* params, uint32_t sourceSize) {
  CacheKey key{};
  key.width = params->width;
  key.height = params->height;
  key.sourceSize = sourceSize;
  key.bitsPerPixel = params->bitsPerPixel;
  key.quality = params->quality;
  key.sampling = params->sampling;
  key.windowsOrder = params->pixelOrder == 1;
  return key;
}

// The bytes a pass reads: from the first byte of the bottom row to the last
// pixel of the top row. 0 when they are not all inside the source.
size_t SourceExtent(const Jpeg_Params* params, uint32_t sourceSize) {
  const uint64_t stride =
      (static_cast<uint64_t>(params->width) * params->bitsPerPixel + 31) / 32 * 4;
  const uint64_t rowBytes = static_cast<uint64_t>(params->width) * params->bitsPerPixel / 8;
  const uint64_t extent = (static_cast<uint64_t>(params->height) - 1) * stride + rowBytes;
  return extent <= sourceSize ? static_cast<size_t>(extent) : 0;
}

}  // namespace

Jpeg_ScanCapture* Jpeg_BeginCapture(const Jpeg_Params* params, const uint8_t* source,
                                    uint32_t sourceSize) {
  ThreadCache& cache = Local();
  cache.Drop();
  const size_t limit = TheRegistry().limit.load(std::memory_order_relaxed);
  const size_t extent = SourceExtent(params, sourceSize);
  if (!limit || !source || !extent) return nullptr;
  cache.key = KeyOf(params, sourceSize);
  cache.bands = BandsOf(params);
  cache.capture.limit = limit;
  StartSum(cache.capture.sumLanes);
  return &cache.capture;
}

void Jpeg_SumCaptureBand(Jpeg_ScanCapture* capture, const uint8_t* source, uint64_t rowStride,
                         uint64_t rowBytes, uint32_t height, uint32_t mcuHeight, uint32_t band) {
  if (!capture || capture->abandoned) return;
  if (band != capture->bandsSummed) {
    capture->abandoned = true;
    return;
  }
  uint64_t offset, length;
  BandBytes(rowStride, rowBytes, height, mcuHeight, band, &offset, &length);
  AddToSum(capture->sumLanes, source + offset, length);
  capture->sumBytes += length;
  ++capture->bandsSummed;
}

void Jpeg_EndCapture(Jpeg_ScanCapture* capture, bool keep) {
  if (!capture) return;
  ThreadCache& cache = Local();
  if (keep && !capture->abandoned && capture->bandsSummed == cache.bands) {
    cache.checksum = EndSum(capture->sumLanes, capture->sumBytes);
    cache.valid = true;
  } else {
    cache.Drop();
  }
}

const Jpeg_ScanCapture* Jpeg_FindCapture(const Jpeg_Params* params, const uint8_t* source,
                                         uint32_t sourceSize) {
  ThreadCache& cache = Local();
  if (!cache.valid || !source || !(cache.key == KeyOf(params, sourceSize))) return nullptr;
  const size_t extent = SourceExtent(params, sourceSize);
  if (!extent || !(ChecksumOf(params, source) == cache.checksum)) return nullptr;
  return &cache.capture;
}

void Jpeg_ReleaseCapture() {
  Local().Drop();
}

void Jpeg_ReleaseAllCaptures() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (ThreadCache* c = r.head; c; c = c->next) {
    FreeCapture(c->capture);
    c->valid = false;
  }
}

size_t Jpeg_ScanCacheBytes() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  size_t bytes = 0;
  for (ThreadCache* c = r.head; c; c = c->next) bytes += c->capture.capacity;
  return bytes;
}

size_t Jpeg_SetScanCacheLimit(size_t bytes) {
  return TheRegistry().limit.exchange(bytes);
}
