// Fixtures of the output tests: a device record whose output is captured
// in a memory page store (encoder and cache tests), or sent to a spooled job
// of a stand-in printer (output buffer tests).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/core/pdev.h"
#include "render/core/spool_store.h"
#include "tests/support/pclxl_decoder.h"
#include "tests/support/state_root.h"

namespace quarten_test {

using Bytes = std::vector<uint8_t>;

// "D1 58 02" -> bytes.
Bytes Hex(const std::string& text);
std::string HexOf(const Bytes& bytes);

// The whole content of a store.
Bytes StoreBytes(Spl_Store* store);

// A record whose output goes to a memory page store (hold switch on).
class CaptureTest : public StateRootTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  Rdr_Pdev* pdev() { return pdev_; }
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
