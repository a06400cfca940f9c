// The drawing entries as an application reaches them: QUARTENX loaded by
// the graphics engine's print session, brushes realised through the
// engine's callback, and the job read back.
#include <gtest/gtest.h>

#include <vector>

#include "common/devmode_reset.h"
#include "platform/engine_control.h"
#include "platform/gdi_session.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "tests/render/core/drawing/drawing_fixture.h"
#include "tests/render/core/pdev/pdev_fixture.h"
#include "tools/pclxl_reader/pclxl_reader.h"

namespace {

using pdev_test::PdevTest;

// Prints one page through the session calls and then decodes the finished job. The settings are
// stored before the device context is opened, and the job is read after the document has ended and
// the context is closed.
TEST_F(PdevTest, drawing_through_the_session_reaches_the_driver_and_reads_back) {
  auto stored = pdev_test::MakeDevMode();
  stored->oemPrivate.nColorMode = 0;
  pdev_test::Seal(stored.get());
  DMode_DeviceSettings device{};
  DMode_ResetDeviceSettings(&device);
  StoreSettings(*stored, device);
  // Cleared here so that the count checked after the job covers this job's brushes.
  Eng_ResetCallCounts();

  HDC dc = Gdi_OpenPrinterDC(nullptr, pdev_test::kPrinter, nullptr);
  ASSERT_NE(dc, nullptr) << GetLastError();
  const DWORD job = Gdi_StartDoc(dc, u"Drawing");
  ASSERT_NE(job, 0u);
  ASSERT_TRUE(Gdi_StartPage(dc));
  // A line, a hatched triangle and a picture stretched into an inverted
  // rectangle.
  Gdi_Pen pen{GDI_PEN_SOLID, RGB(0, 0, 255), 1};
  EXPECT_TRUE(Gdi_SetPen(dc, &pen));
  EXPECT_TRUE(Gdi_MoveTo(dc, 100, 100));
  EXPECT_TRUE(Gdi_LineTo(dc, 900, 140));
  Gdi_Brush hatch{GDI_BRUSH_HATCHED, RGB(255, 0, 0), HS_DIAGCROSS, RGB(255, 255, 255), nullptr};
  EXPECT_TRUE(Gdi_SetBrush(dc, &hatch));
  // Until EndPath the lines are collected and not drawn; FillPath then paints them as one figure.
  // CloseFigure accounts for the single CloseSubPath in the job.
  EXPECT_TRUE(Gdi_BeginPath(dc));
  EXPECT_TRUE(Gdi_MoveTo(dc, 200, 300));
  EXPECT_TRUE(Gdi_LineTo(dc, 600, 300));
  EXPECT_TRUE(Gdi_LineTo(dc, 400, 700));
  EXPECT_TRUE(Gdi_CloseFigure(dc));
  EXPECT_TRUE(Gdi_EndPath(dc));
  EXPECT_TRUE(Gdi_FillPath(dc));
  const BYTE bits[8] = {0, 0, 0xFF, 0xFF, 0, 0, 0, 0};  // red, blue (blue first)
  // One row of two pixels takes 6 bytes and is padded to a stride of 8.
  Gdi_Image image{BMF_24BPP, 2, 1, 8, bits, nullptr, 0};
  // Left is greater than right, which mirrors the picture. The size written is still positive:
  // 1200 - 1000 = 200 wide and 1100 - 1000 = 100 high.
  const RECTL target{1200, 1000, 1000, 1100};
  EXPECT_TRUE(Gdi_StretchBlt(dc, &target, &image, nullptr, HALFTONE));
  ASSERT_TRUE(Gdi_SendPage(dc));
  ASSERT_TRUE(Gdi_EndDoc(dc));
  ASSERT_TRUE(Gdi_Close(dc));

  EXPECT_GE(Eng_GetCallCount("BRUSHOBJ_pvAllocRbrush"), 1u)
      << "the hatch brush was realised by the driver";
  const std::vector<uint8_t> bytes = pdev_test::JobFileBytes(job);
  ASSERT_FALSE(bytes.empty());
  xl::Job decoded;
  ASSERT_NO_THROW(decoded = xl::DecodeJob(bytes));
  const xl::Operators& ops = decoded.ops;
  EXPECT_EQ(xl::GetOp(ops, "LinePath").Ints("EndPoint"), (std::vector<int64_t>{900, 140}));
  // The picture adds no PaintPath, as it goes out as an image.
  EXPECT_EQ(xl::CountOps(ops, "PaintPath"), 2u) << "the line and the triangle";
  EXPECT_EQ(xl::CountOps(ops, "CloseSubPath"), 1u);
  const xl::Operator& begin = xl::GetOp(ops, "BeginImage");
  EXPECT_EQ(begin.Ints("DestinationSize"), (std::vector<int64_t>{200, 100}));
  const std::vector<std::vector<BYTE>> rows = drawing_test::ImageRows(ops);
  ASSERT_EQ(rows.size(), 1u);
  // Source order is red, blue; mirroring swaps the pixels, and each is now written red first.
  EXPECT_EQ(rows[0], (std::vector<BYTE>{0, 0, 0xFF, 0xFF, 0, 0})) << "blue, then red: mirrored";
}

}  // namespace
