/*
 * Takes a device record through the driver's entry points and hands back the spooled bytes for
 * tests to decode. The fixture methods share the record, engine device, surface and job number
 * through fields, so the order matters: OpenRecord, EnableSurface, StartDoc, pages, then EndDoc,
 * which reads the file of the job StartDoc stored. ResetRecord swaps all of these but the job
 * number in the middle of that run. The free functions need only what is passed to them.
 */
#include "tests/render/core/sequence/sequence_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/engine_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "render/core/core_kit.h"
#include "render/core/ddi_entries.h"
#include "render/core/driver_entry.h"
#include "render/device/spool_store.h"

namespace sequence_test {

// Failures set by a test that stopped early are cleared here, so the next test starts without
// them.
void SequenceTest::TearDown() {
  CloseRecord();
  Eng_ClearFailures();
  PdevTest::TearDown();
}

Rdr_Pdev* SequenceTest::OpenRecord(const std::function<void(Rdr_Pdev*)>& edit) {
  pdev_ = Enable(nullptr);
  if (pdev_ == nullptr) return nullptr;
  device_ = Eng_CreateDevice(pdev_, Rdr_GetDdiTable(), RDR_DDI_ENTRIES);
  DrvCompletePDEV(pdev_, device_);
  if (edit) edit(pdev_);
  return pdev_;
}

SURFOBJ* SequenceTest::EnableSurface() {
  surfaceHandle_ = DrvEnableSurface(pdev_);
  if (surfaceHandle_ == nullptr) return nullptr;
  surface_ = EngLockSurface(surfaceHandle_);
  return surface_;
}

void SequenceTest::StartDoc(const char16_t* name) {
  std::u16string doc = name;
  DOC_INFO_1W info{};
  info.pDocName = doc.data();
  job_ = StartDocPrinterW(printer(), 1, reinterpret_cast<LPBYTE>(&info));
  ASSERT_NE(job_, 0u) << GetLastError();
  ASSERT_TRUE(DrvStartDoc(surface_, doc.data(), job_));
}

std::vector<uint8_t> SequenceTest::EndDoc() {
  endDocResult_ = DrvEndDoc(surface_, 0);
  // The spooler job is ended even when DrvEndDoc fails, so its file can still be read; the test
  // judges endDocResult_ itself.
  EndDocPrinter(printer());
  char path[1024];
  if (!Plat_GetJobFile(job_, path, sizeof path)) {
    ADD_FAILURE() << "no job file for job " << job_;
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void SequenceTest::Page(const std::function<void()>& during) {
  ASSERT_TRUE(DrvStartPage(surface_));
  if (during) during();
  ASSERT_TRUE(DrvSendPage(surface_));
}

Rdr_Pdev* SequenceTest::ResetRecord(const std::function<void(Rdr_Pdev*)>& edit) {
  Rdr_Pdev* next = Enable(nullptr);
  if (next == nullptr) return nullptr;
  if (edit) edit(next);
  // Until this succeeds the fields still hold the old record, so a refusal disables only the new
  // one.
  if (!DrvResetPDEV(pdev_, next)) {
    DrvDisablePDEV(next);
    return nullptr;
  }
  // Must run before pdev_ changes: CloseRecord releases whatever the fields name, which is still
  // the old record, surface and device.
  CloseRecord();
  pdev_ = next;
  device_ = Eng_CreateDevice(pdev_, Rdr_GetDdiTable(), RDR_DDI_ENTRIES);
  DrvCompletePDEV(pdev_, device_);
  return EnableSurface() != nullptr ? pdev_ : nullptr;
}

void SequenceTest::CloseRecord() {
  // Released from the inside out: lock, surface, record, engine device. The fields are nulled on
  // the way, so TearDown may follow a test's own CloseRecord.
  if (surface_ != nullptr) EngUnlockSurface(surface_);
  surface_ = nullptr;
  if (pdev_ != nullptr) {
    if (surfaceHandle_ != nullptr) DrvDisableSurface(pdev_);
    DrvDisablePDEV(pdev_);
  }
  surfaceHandle_ = nullptr;
  pdev_ = nullptr;
  if (device_ != nullptr) Eng_DeleteDevice(device_);
  device_ = nullptr;
}

std::vector<uint8_t> Capture(Rdr_Pdev* pdev, const std::function<void()>& fn) {
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  void* savedStore = live->pPageStore;
  const DWORD savedHold = pdev->dwHold;
  Spl_Store* store = Spl_CreateStore(0, SPL_KIND_MEMORY);
  // The page store pointer is kept both in the record and in its live part, so both are switched
  // here and put back below.
  Rdr_SetSlot(pdev->pPageStore, live->pPageStore, store);
  pdev->dwHold = 1;
  fn();
  std::vector<uint8_t> bytes(store->dwSize);
  DWORD done = 0;
  // A read may return less than asked, and the loop resumes at `done`. A failed read leaves the
  // remaining bytes zero.
  while (done < store->dwSize) {
    DWORD got = 0;
    if (!Spl_Read(store, done, bytes.data() + done, store->dwSize - done, &got)) break;
    done += got;
  }
  Spl_FreeStore(store);
  Rdr_SetSlot(pdev->pPageStore, live->pPageStore, savedStore);
  pdev->dwHold = savedHold;
  return bytes;
}

std::vector<std::string> Names(const xl::Operators& ops, const std::vector<std::string>& only) {
  std::vector<std::string> names;
  for (const auto& op : ops)
    if (only.empty() || std::find(only.begin(), only.end(), op.name) != only.end())
      names.push_back(op.name);
  return names;
}

size_t Count(const xl::Operators& ops, const std::string& name) {
  return static_cast<size_t>(
      std::count_if(ops.begin(), ops.end(), [&](const auto& op) { return op.name == name; }));
}

void KeepJob(const std::vector<uint8_t>& bytes, int number) {
  const char* dir = std::getenv("QUARTEN_KEEP_JOBS");
  if (dir == nullptr) return;
  const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string path = std::string(dir) + "/" + name + "-" + std::to_string(number) + ".pxl";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

Job DecodeJob(const std::vector<uint8_t>& bytes) {
  Job job;
  // If splitting works but decoding throws, the parts are still returned, with `ops` empty.
  try {
    job.parts = xl::SplitJob(bytes);
    job.ops = xl::Decode(job.parts.stream);
  } catch (const xl::DecodeError& e) {
    ADD_FAILURE() << "job does not decode at " << e.offset() << ": " << e.reason();
  }
  return job;
}

}  // namespace sequence_test
