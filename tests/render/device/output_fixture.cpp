/*
 * Sets up the device record that output tests write through, and reads back what came out. One
 * fixture fills the record's page-store slot and turns its hold switch on, so output lands in a
 * memory store; the other opens a printer, starts a job and gives the record a buffer in front of
 * it. SetUp acquires these in dependency order and TearDown releases them around the test body.
 */
#include "tests/render/device/output_fixture.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/spool_control.h"
#include "platform/win_spool.h"
#include "render/device/output_sink.h"
#include "tests/support/test_printer.h"

namespace quarten_test {

// Skips spaces and reads two digits at a time, so "D158 02" also gives D1 58 02. Text that is not
// hex makes std::stoul throw.
Bytes Hex(const std::string& text) {
  Bytes out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

std::string HexOf(const Bytes& bytes) {
  std::string out;
  char item[4];
  for (uint8_t b : bytes) {
    std::snprintf(item, sizeof item, out.empty() ? "%02X" : " %02X", b);
    out += item;
  }
  return out;
}

Bytes StoreBytes(Spl_Store* store) {
  Bytes out(store->dwSize);
  DWORD read = 0;
  if (!out.empty()) {
    EXPECT_TRUE(Spl_Read(store, 0, out.data(), static_cast<DWORD>(out.size()), &read));
    EXPECT_EQ(read, out.size());
  }
  return out;
}

void CaptureTest::SetUp() {
  StateRootTest::SetUp();
  pdev_ = Rdr_AllocPdev();
  ASSERT_NE(pdev_, nullptr);
  store_ = Spl_CreateStore(0, SPL_KIND_MEMORY);
  ASSERT_NE(store_, nullptr);
  // Output goes to the store only when this slot is filled and dwHold is set; either one alone
  // leaves it on the buffer path.
  Rdr_SetSlot(pdev_->pPageStore, Rdr_LiveOf(pdev_)->pPageStore, store_);
  pdev_->dwHold = 1;
}

void CaptureTest::TearDown() {
  Spl_FreeStore(store_);
  Rdr_FreePdev(pdev_);
  StateRootTest::TearDown();
}

Bytes CaptureTest::Take() {
  Bytes out = StoreBytes(store_);
  Spl_CloseStore(store_, 1);
  return out;
}

xl::Operators CaptureTest::TakeOps() {
  Bytes bytes = Take();
  return xl::Decode(bytes);
}

void JobTest::SetUp() {
  StateRootTest::SetUp();
  printer_ = OpenTestPrinter({.name = u"Output Printer",
                              .port = u"IP_127.0.0.9",
                              .address = u"127.0.0.9",
                              .driver = u"Quarten",
                              .deviceId = u"MFG:Quarten;"});
  ASSERT_NE(printer_, nullptr);
  std::u16string doc = u"output test";
  DOC_INFO_1W docInfo{doc.data(), nullptr, nullptr};
  job_ = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&docInfo));
  ASSERT_NE(job_, 0u);
  pdev_ = Rdr_AllocPdev();
  ASSERT_NE(pdev_, nullptr);
  pdev_->hPrinter = printer_;
  // Must be set before the allocation below; the buffer tests count on 512.
  pdev_->dwOutBufferSize = 512;
  ASSERT_TRUE(Rdr_AllocOutputBuffer(pdev_));
}

void JobTest::TearDown() {
  // Clears any write fault a test has set, so that it cannot reach the next test.
  Plat_ResetSpoolerControls();
  // GoogleTest calls TearDown even after a fatal failure in SetUp, so both pointers may still be
  // null.
  if (pdev_ != nullptr) {
    Rdr_FreeOutputBuffer(pdev_);
    Rdr_FreePdev(pdev_);
  }
  if (printer_ != nullptr) {
    EndDocPrinter(printer_);
    ClosePrinter(printer_);
  }
  StateRootTest::TearDown();
}

Bytes JobTest::JobBytes() {
  char path[1024];
  EXPECT_TRUE(Plat_GetJobFile(job_, path, sizeof path));
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace quarten_test
