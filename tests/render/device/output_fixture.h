// Fixtures of the output tests: a device record whose output is captured
// in a memory page store (writer and cache tests), or sent to a spooled job
// of a stand-in printer (output buffer tests).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "render/device/output_sink.h"
#include "render/device/pdev.h"
#include "render/device/spool_store.h"
#include "tests/support/state_root.h"
#include "tools/pclxl_reader/pclxl_reader.h"

namespace quarten_test {

using Bytes = std::vector<uint8_t>;

// "D1 58 02" -> bytes.
Bytes Hex(const std::string& text);
std::string HexOf(const Bytes& bytes);

// The whole content of a store.
Bytes StoreBytes(Spl_Store* store);

// A sink that keeps what the writers write, for tests of the PCL XL writer
// with no device record at all.
class ByteSink {
 public:
  Rdr_Sink sink() { return Rdr_Sink{&bytes_, &Append}; }
  // What was written since the last Take, and forgets it.
  Bytes Take() { return std::exchange(bytes_, {}); }
  xl::Operators TakeOps() { return xl::Decode(Take()); }

 private:
  static void Append(void* context, const BYTE* bytes, DWORD count) {
    static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), bytes, bytes + count);
  }
  Bytes bytes_;
};

// A record whose output goes to a memory page store (hold switch on).
class CaptureTest : public StateRootTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  Rdr_Pdev* pdev() { return pdev_; }
  Rdr_Sink out() { return Rdr_OutputOf(pdev_); }
  // What was written since the last Take, and forgets it.
  Bytes Take();
  // Take, decoded.
  xl::Operators TakeOps();

 private:
  Rdr_Pdev* pdev_ = nullptr;
  Spl_Store* store_ = nullptr;
};

// A record printing to a job of a stand-in printer, with its output buffer.
class JobTest : public StateRootTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  Rdr_Pdev* pdev() { return pdev_; }
  // The bytes the spooler holds for the job so far.
  Bytes JobBytes();

 private:
  Rdr_Pdev* pdev_ = nullptr;
  HANDLE printer_ = nullptr;
  DWORD job_ = 0;
};

}  // namespace quarten_test
