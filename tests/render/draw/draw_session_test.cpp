// A page of paths drawn by an application through the graphics engine's
// print session: filled and stroked figures, a dashed line, a curve and a
// hatch fill, read back from the spooled job.
#include <gtest/gtest.h>

#include <vector>

#include "common/devmode_reset.h"
#include "platform/engine_control.h"
#include "platform/gdi_session.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "tests/render/core/pdev/pdev_fixture.h"
#include "tools/pclxl_reader/pclxl_reader.h"

namespace {

using pdev_test::PdevTest;

void Figure(HDC dc, std::initializer_list<POINTL> points) {
  Gdi_BeginPath(dc);
  auto p = points.begin();
  Gdi_MoveTo(dc, p->x, p->y);
  for (++p; p != points.end(); ++p) Gdi_LineTo(dc, p->x, p->y);
  Gdi_CloseFigure(dc);
  Gdi_EndPath(dc);
}

TEST_F(PdevTest, page_of_paths_dashes_and_hatches_decodes_with_its_operators) {
  auto stored = pdev_test::MakeDevMode();
  stored->oemPrivate.nColorMode = 0;
  pdev_test::Seal(stored.get());
  DMode_DeviceSettings device{};
  DMode_ResetDeviceSettings(&device);
  StoreSettings(*stored, device);

  HDC dc = Gdi_OpenPrinterDC(nullptr, pdev_test::kPrinter, nullptr);
  ASSERT_NE(dc, nullptr) << GetLastError();
  const DWORD job = Gdi_StartDoc(dc, u"Paths");
  ASSERT_NE(job, 0u);
  ASSERT_TRUE(Gdi_StartPage(dc));
  // A green square filled and stroked with a wide blue pen.
  Gdi_Brush green{GDI_BRUSH_SOLID, RGB(0, 160, 0), 0, RGB(255, 255, 255), nullptr};
  Gdi_Pen wide{GDI_PEN_SOLID, RGB(0, 0, 255), 6};
  Gdi_SetBrush(dc, &green);
  Gdi_SetPen(dc, &wide);
  Figure(dc, {{100, 100}, {500, 100}, {500, 500}, {100, 500}});
  EXPECT_TRUE(Gdi_StrokeAndFillPath(dc));
  // A dashed cosmetic line in grey.
  Gdi_Pen dashed{GDI_PEN_DASH, RGB(128, 128, 128), 1};
  Gdi_SetPen(dc, &dashed);
  Gdi_BeginPath(dc);
  Gdi_MoveTo(dc, 100, 700);
  Gdi_LineTo(dc, 1500, 700);
  Gdi_EndPath(dc);
  EXPECT_TRUE(Gdi_StrokePath(dc));
  // A curve with a dotted wide pen.
  Gdi_Pen dotted{GDI_PEN_DOT, RGB(200, 0, 0), 4};
  Gdi_SetPen(dc, &dotted);
  Gdi_BeginPath(dc);
  Gdi_MoveTo(dc, 100, 900);
  const POINTL curve[3] = {{500, 700}, {900, 1100}, {1300, 900}};
  Gdi_PolyBezierTo(dc, curve, 3);
  Gdi_EndPath(dc);
  EXPECT_TRUE(Gdi_StrokePath(dc));
  // Two hatched triangles.
  Gdi_Brush hatch{GDI_BRUSH_HATCHED, RGB(255, 0, 0), HS_CROSS, RGB(255, 255, 255), nullptr};
  Gdi_SetBrush(dc, &hatch);
  Figure(dc, {{700, 1200}, {1100, 1200}, {900, 1600}});
  EXPECT_TRUE(Gdi_FillPath(dc));
  Figure(dc, {{1200, 1200}, {1600, 1200}, {1400, 1600}});
  EXPECT_TRUE(Gdi_FillPath(dc));
  ASSERT_TRUE(Gdi_SendPage(dc));
  ASSERT_TRUE(Gdi_EndDoc(dc));
  ASSERT_TRUE(Gdi_Close(dc));

  xl::Job decoded;
  ASSERT_NO_THROW(decoded = xl::DecodeJob(pdev_test::JobFileBytes(job)));
  const xl::Operators& ops = decoded.ops;
  EXPECT_EQ(xl::CountOps(ops, "PaintPath"), 5u);
  EXPECT_EQ(xl::CountOps(ops, "CloseSubPath"), 3u);

  // The square: its fill colour, then the wide round pen.
  const xl::Operator& fill = xl::GetOp(ops, "SetBrushSource");
  EXPECT_EQ(fill.ByteArray("RGBColor"), (xl::Bytes{0, 160, 0}));
  const xl::Operator& pen = xl::GetOp(ops, "SetPenWidth");
  EXPECT_EQ(pen.Int("PenWidth"), 6);
  EXPECT_EQ(xl::GetOp(ops, "SetLineCap").Int("LineCapStyle"), 1);
  EXPECT_EQ(xl::GetOp(ops, "SetLineJoin").Int("LineJoinStyle"), 1);

  // The dashes: the cosmetic style 6, 3 times 12; the wide dots 1, 2 times
  // the width 4; and solid again for nothing else.
  std::vector<std::vector<int64_t>> dashes;
  for (const xl::Operator& op : ops)
    if (op.name == "SetLineDash" && op.Has("LineDashStyle"))
      dashes.push_back(op.Ints("LineDashStyle"));
  EXPECT_EQ(dashes, (std::vector<std::vector<int64_t>>{{72, 36}, {4, 8}}));
  EXPECT_EQ(xl::CountOps(ops, "BezierRelPath") + xl::CountOps(ops, "BezierPath"), 1u);

  // Each hatched triangle downloads its 8 x 8 cross cell again.
  size_t patterns = 0;
  for (const xl::Operator& op : ops) {
    if (op.name != "ReadRastPattern") continue;
    ++patterns;
    const xl::Bytes data = op.Data();
    ASSERT_EQ(data.size(), 32u);
    EXPECT_EQ(data[0], 0x00);
    EXPECT_EQ(data[8], 0x3F);
  }
  EXPECT_EQ(patterns, 2u);
  for (const xl::Operator& op : ops) {
    if (op.name == "SetColorSpace" && op.Has("PaletteData")) {
      EXPECT_EQ(op.ByteArray("PaletteData"), (xl::Bytes{255, 0, 0, 255, 255, 255}))
          << "red lines on white";
    }
  }
}

}  // namespace
