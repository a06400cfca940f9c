// What the fuzz targets share: a private state root for the whole run, model
// files held in memory or written where the driver looks for them, and a
// reader that splits one fuzz input into the pieces a target hands out.
//
// A target's entry runs millions of times in one process, so everything it
// creates (printers, values, files) is either reused or removed again before
// it returns; what stays from one input to the next must not change what the
// next input does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/kpd_reader.h"
#include "platform/win_types.h"

namespace quarten_fuzz {

// A fresh state root for this process (removed when it exits), created on
// the first call; later calls answer the same folder.
const std::string& StateRoot();

// The build's driver folder: the deliverables and the shipped model files
// (QUARTEN_DRIVER_DIR overrides it).
std::string DriverDir();

// A folder of the state root that stands in for the driver folder when a
// target writes model files of its own; created on the first call.
const std::string& WorkDriverDir();

// Makes folder the folder of the running program, so that code looking for
// a file beside its own module (a null module handle) finds it there.
void PlaceProgramIn(const std::string& folder);

// Writes bytes to path, replacing it; false when it cannot be written.
bool WriteFile(const std::string& path, const uint8_t* data, size_t size);
std::vector<uint8_t> ReadFile(const std::string& path);

// A model file whose image is a copy of the bytes (exactly their size, so a
// read past the end is caught); close with Kpd_CloseFile.
Kpd_File* OpenKpdImage(const uint8_t* data, size_t size);

// The configuration record and device option list of the shipped model
// file, built once and kept for the process (the record the readers of
// other inputs work with). Aborts when the shipped file cannot be read.
Cfg_DeviceConfig* ShippedConfig();
Cfg_DeviceOptionRow* ShippedDeviceOptions();

// The name of a printer of the state root's spooler (on a network port,
// driver "Quarten Fuzz Driver"), added on the first call.
const char16_t* FuzzPrinterName();
// That printer opened with full access, once for the process.
HANDLE FuzzPrinter();

std::u16string Wide(const std::string& utf8);

// Holds what one input changes in the state root (registry values, keys,
// printer data) in a transaction that is rolled back when the scope ends:
// the next input finds the state as it was, and the changes cost no
// commit. Whatever is kept for the process (keys held open, printers) must
// be made before the first scope.
class StateScope {
 public:
  StateScope();
  ~StateScope();
  StateScope(const StateScope&) = delete;
  StateScope& operator=(const StateScope&) = delete;

 private:
  bool open_;
};

// A DEVMODE as an application hands it over, from the rest of an input:
// with own set it is first made to pass for this driver's own (sizes,
// signatures, header and checksum), so that its private part is taken as
// it stands; otherwise it is as long as its dmSize + dmDriverExtra say
// (zero-filled past the input). Empty when it is too short to hold those
// two fields. Copy it into a buffer of exactly its size before use, so
// that a read past it is caught.
std::vector<uint8_t> HandedDevMode(std::vector<uint8_t> bytes, bool own);

// Splits an input into pieces from its front. Reads past the end give zeros
// and empty pieces, so every input is a valid sequence of pieces.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte();
  uint16_t Word();
  uint32_t Dword();
  // Up to size bytes (fewer at the end of the input).
  std::vector<uint8_t> Bytes(size_t size);
  // A piece whose length is the next 16-bit word.
  std::vector<uint8_t> Piece() { return Bytes(Word()); }
  std::vector<uint8_t> Rest() { return Bytes(size_ - at_); }
  bool Empty() const { return at_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace quarten_fuzz
