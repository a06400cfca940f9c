/*
 * Writes a test page straight into the output stream as PCL XL operators and later finds such
 * pages again in a decoded job. The link between the two halves is the pen width: drawing sets it
 * to kMarkBase plus the page number, and each reader scans for widths above kMarkBase and
 * subtracts it. The readers differ in how they group the numbers: as one flat list, by BeginPage,
 * or by BeginPage with paper source and duplex state.
 */
#include "tests/render/core/sequence/page_marks.h"

#include <string>

#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"

namespace sequence_test {

namespace {

// Segments a..g of the digits 0..9.
constexpr unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                         0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void Box(Rdr_Sink out, LONG left, LONG top, LONG right, LONG bottom) {
  // Coordinates are narrowed to 16 bits, so the page's pixel size must fit a SHORT.
  Xl_WriteSInt16Box(out, static_cast<SHORT>(left), static_cast<SHORT>(top),
                    static_cast<SHORT>(right), static_cast<SHORT>(bottom));
  Xl_WriteAttr(out, Xl_Attr::BoundingBox);
  Xl_EmitOperator(out, Xl_Op::RectanglePath);
}

void Digit(Rdr_Sink out, int digit, LONG x, LONG y, LONG w, LONG h) {
  const LONG t = w / 5;
  const LONG mid = y + h / 2;
  const struct {
    LONG l, top, r, b;
  } segments[7] = {
      {x, y, x + w, y + t},                  // a
      {x + w - t, y, x + w, mid},            // b
      {x + w - t, mid, x + w, y + h},        // c
      {x, y + h - t, x + w, y + h},          // d
      {x, mid, x + t, y + h},                // e
      {x, y, x + t, mid},                    // f
      {x, mid - t / 2, x + w, mid + t / 2},  // g
  };
  // Bit s selects segments[s], so the array must stay in the table's bit order; digit must be 0 to
  // 9.
  for (int s = 0; s < 7; ++s)
    if ((kSegments[digit] >> s) & 1)
      Box(out, segments[s].l, segments[s].top, segments[s].r, segments[s].b);
}

}  // namespace

void MarkPage(Rdr_Pdev* pdev, int number, LONG width, LONG height) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  Xl_WriteUByteOperator(out, 1, Xl_Attr::ColorSpace, Xl_Op::SetColorSpace);  // eGray
  // The null pen set next keeps this width from showing. The number must be at least 1, since the
  // readers skip a width of exactly kMarkBase.
  Xl_SetPenWidth(out, static_cast<WORD>(kMarkBase + number));
  Xl_WriteUByteOperator(out, 0, Xl_Attr::NullPen, Xl_Op::SetPenSource);
  // The frame: the page less an inner rectangle, painted even-odd.
  Xl_WriteUByteOperator(out, 160, Xl_Attr::GrayLevel, Xl_Op::SetBrushSource);
  Xl_SetFillMode(out, 1);
  Xl_NewPath(out);
  const LONG edge = width / 40;
  Box(out, 0, 0, width - 1, height - 1);
  Box(out, edge, edge, width - 1 - edge, height - 1 - edge);
  Xl_EmitOperator(out, Xl_Op::PaintPath);
  // The number, top left, in black.
  Xl_WriteUByteOperator(out, 0, Xl_Attr::GrayLevel, Xl_Op::SetBrushSource);
  // Segments overlap at a digit's corners, where the frame's even-odd rule would leave holes.
  Xl_SetFillMode(out, 0);
  Xl_NewPath(out);
  const std::string digits = std::to_string(number);
  const LONG w = width / 5;
  const LONG h = w * 2;
  LONG x = width / 8;
  for (char c : digits) {
    Digit(out, c - '0', x, height / 8, w, h);
    // For a width of 4800, w is 960: the first digit starts at 600, the second at 600 + 960 + 320
    // = 1880.
    x += w + w / 3;
  }
  Xl_EmitOperator(out, Xl_Op::PaintPath);
}

std::vector<int> MarkedPages(const xl::Operators& ops) {
  std::vector<int> pages;
  for (const auto& op : ops)
    if (op.name == "SetPenWidth" && op.Int("PenWidth") > kMarkBase)
      pages.push_back(static_cast<int>(op.Int("PenWidth") - kMarkBase));
  return pages;
}

std::vector<std::vector<int>> SheetsOfPages(const xl::Operators& ops) {
  std::vector<std::vector<int>> sheets;
  for (const auto& op : ops) {
    if (op.name == "BeginPage") sheets.emplace_back();
    // A mark before the first BeginPage has no sheet to join and is dropped.
    if (op.name == "SetPenWidth" && op.Int("PenWidth") > kMarkBase && !sheets.empty())
      sheets.back().push_back(static_cast<int>(op.Int("PenWidth") - kMarkBase));
  }
  return sheets;
}

std::vector<PrintedSide> SidesOf(const xl::Operators& ops) {
  std::vector<PrintedSide> sides;
  // Both values outlive the loop's turns, so a BeginPage that names neither inherits them; the
  // source stays -1 until one is named.
  int64_t source = -1;
  bool duplex = false;
  for (const auto& op : ops) {
    if (op.name == "BeginPage") {
      if (op.Has("MediaSource")) source = op.Int("MediaSource");
      if (op.Has("DuplexPageMode")) duplex = true;
      if (op.Has("SimplexPageMode")) duplex = false;
      sides.push_back({{}, source, duplex});
    }
    if (op.name == "SetPenWidth" && op.Int("PenWidth") > kMarkBase && !sides.empty())
      sides.back().pages.push_back(static_cast<int>(op.Int("PenWidth") - kMarkBase));
  }
  return sides;
}

std::string HeaderLine(const std::vector<std::string>& lines, const std::string& name) {
  // Searching at position 0 only makes this a prefix test, and the "=" keeps a longer name from
  // matching. The first match wins.
  for (const std::string& line : lines)
    if (line.rfind("@PJL SET " + name + "=", 0) == 0) return line;
  return {};
}

}  // namespace sequence_test
