// QUARTENX driven by the graphics engine stand-in the way an application's
// print job drives it: the library is loaded by file name from the
// printer's driver folder, its table bound, and one empty page printed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/devmode_reset.h"
#include "platform/engine_control.h"
#include "platform/gdi_session.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "render/device/pdev.h"
#include "tests/render/core/pdev/pdev_fixture.h"

namespace {

using pdev_test::At;
using pdev_test::PdevTest;

TEST_F(PdevTest, one_empty_page_from_enable_to_disable_leaves_nothing_behind) {
  auto stored = pdev_test::MakeDevMode();
  DMode_DeviceSettings device{};
  DMode_ResetDeviceSettings(&device);
  StoreSettings(*stored, device);
  Eng_ResetCallCounts();

  HDC dc = Gdi_OpenPrinterDC(nullptr, pdev_test::kPrinter, nullptr);
  ASSERT_NE(dc, nullptr) << GetLastError();
  EXPECT_EQ(Plat_GetModuleRefCount(u"QUARTENX.DLL"), 1);
  DHPDEV pdev = Gdi_GetPdev(dc);
  ASSERT_NE(pdev, nullptr);
  EXPECT_EQ(At<WORD>(pdev, 0), 0x8940);
  EXPECT_EQ(At<WORD>(pdev, 42400), 0x8940);
  EXPECT_EQ(At<DWORD>(pdev, 25484),
            static_cast<DWORD>(reinterpret_cast<uintptr_t>(Gdi_GetEngineDevice(dc))));
  GDIINFO caps{};
  DEVINFO info{};
  ASSERT_TRUE(Gdi_GetDeviceInfo(dc, &caps, &info));
  EXPECT_EQ(caps.ulLogPixelsX, static_cast<ULONG>(stored->oemPrivate.nResoH));
  EXPECT_EQ(info.iDitherFormat, static_cast<ULONG>(BMF_24BPP));

  const DWORD job = Gdi_StartDoc(dc, u"Session\nsecond line");
  ASSERT_NE(job, 0u) << GetLastError();
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(static_cast<BYTE*>(pdev) + 23960)),
            u"Session");
  EXPECT_EQ(At<DWORD>(pdev, 25000), job);
  EXPECT_EQ(At<DWORD>(pdev, 38060), job);
  EXPECT_TRUE(Gdi_StartPage(dc));
  EXPECT_TRUE(Gdi_SendPage(dc));
  EXPECT_TRUE(Gdi_EndDoc(dc));
  EXPECT_EQ(At<DWORD>(pdev, 38060), 0u);
  EXPECT_TRUE(Gdi_Close(dc));

  EXPECT_EQ(Plat_GetModuleRefCount(u"QUARTENX.DLL"), 0);
  EXPECT_EQ(Plat_GetModuleRefCount(u"QUARTENF.DLL"), 0) << "font resource module left mapped";
  // Every engine object the driver made it also gave back.
  EXPECT_EQ(Eng_GetCallCount("EngCreatePalette"), 1u);
  EXPECT_EQ(Eng_GetCallCount("EngDeletePalette"), Eng_GetCallCount("EngCreatePalette"));
  EXPECT_EQ(Eng_GetCallCount("EngFreeModule"), Eng_GetCallCount("EngLoadModule"));
  EXPECT_EQ(Eng_GetCallCount("EngDeleteSurface"), Eng_GetCallCount("EngCreateDeviceSurface"));
}

}  // namespace
