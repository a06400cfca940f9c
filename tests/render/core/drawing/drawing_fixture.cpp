/*
 * Sets up the state in which a drawing call can run and turns what it writes into values a test
 * can compare. SetUp opens a record, its surface, a document and a page; the makers of engine
 * objects note what they create in one list per kind, which TearDown frees before it ends the
 * page. A test passes its drawing calls to Ops, which captures and decodes the bytes, and may
 * narrow the operators down with ImageRows or Only.
 */
#include "tests/render/core/drawing/drawing_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/core/core_kit.h"
#include "render/core/ddi_entries.h"

namespace drawing_test {

// A failed ASSERT leaves this function at once, but gtest still runs TearDown; pageOpen_ is set
// only after the page has started, so TearDown knows whether there is one to end.
void DrawingTest::SetUp() {
  SequenceTest::SetUp();
  ASSERT_NE(OpenRecord(), nullptr);
  ASSERT_NE(EnableSurface(), nullptr);
  StartDoc(u"Drawing");
  ASSERT_TRUE(DrvStartPage(surface_));
  pageOpen_ = true;
  // Colour printing unless a test asks for monochrome.
  Settings()->nColorMode = 0;
}

// Brushes go before the bitmaps and colour translations they were made from, and a bitmap is
// unlocked before its handle is deleted. The base class comes last because the page is ended
// through surface_.
void DrawingTest::TearDown() {
  for (BRUSHOBJ* b : brushes_) Eng_DeleteBrush(b);
  for (CLIPOBJ* c : clips_) EngDeleteClip(c);
  for (PATHOBJ* p : paths_) EngDeletePath(p);
  for (auto& [handle, locked] : bitmaps_) {
    EngUnlockSurface(locked);
    EngDeleteSurface(handle);
  }
  for (XLATEOBJ* x : xlates_) Eng_DeleteXlate(x);
  if (pageOpen_ && surface_ != nullptr) {
    DrvSendPage(surface_);
    EndDoc();
  }
  SequenceTest::TearDown();
}

xl::Operators DrawingTest::Ops(const std::function<void()>& fn) {
  const std::vector<uint8_t> bytes = sequence_test::Capture(pdev_, fn);
  try {
    return xl::Decode(bytes);
  } catch (const xl::DecodeError& e) {
    ADD_FAILURE() << "output does not decode at " << e.offset() << ": " << e.reason();
    return {};
  }
}

OEMDEV* DrawingTest::Settings() {
  return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev_));
}

BRUSHOBJ* DrawingTest::SolidBrush(ULONG color) {
  BRUSHOBJ* b = Eng_CreateBrush(color, nullptr, nullptr, nullptr, nullptr, 0);
  brushes_.push_back(b);
  return b;
}

BRUSHOBJ* DrawingTest::HatchBrush(ULONG hatch, ULONG lines, ULONG back) {
  // Entry 0 of the palette is the background and entry 1 the lines. The translation is kept in
  // xlates_ and outlives the brush.
  XLATEOBJ* x = Xlate(PAL_INDEXED, {back, lines}, PAL_RGB);
  BRUSHOBJ* b = Eng_CreateBrush(0xFFFFFFFF, device_, surface_, nullptr, x, hatch);
  brushes_.push_back(b);
  return b;
}

BRUSHOBJ* DrawingTest::PatternBrush(SURFOBJ* pattern, XLATEOBJ* xlate) {
  // The HS_ hatch styles are 0 to 5, so 6 names no hatch and the pattern comes from the bitmap.
  BRUSHOBJ* b = Eng_CreateBrush(0xFFFFFFFF, device_, surface_, pattern->hsurf, xlate, 6);
  brushes_.push_back(b);
  return b;
}

CLIPOBJ* DrawingTest::Clip(std::initializer_list<RECTL> rects) {
  CLIPOBJ* c = EngCreateClip();
  std::vector<RECTL> list(rects);
  Eng_SetClipRects(c, nullptr, list.data(), static_cast<ULONG>(list.size()));
  clips_.push_back(c);
  return c;
}

PATHOBJ* DrawingTest::Path(std::initializer_list<Figure> figures) {
  PATHOBJ* path = EngCreatePath();
  // FIX counts sixteenths of a pixel: 1.5 becomes 24.
  auto fix = [](double v) { return static_cast<FIX>(std::lround(v * 16)); };
  for (const Figure& f : figures) {
    PATHOBJ_bMoveTo(path, POINTFIX{fix(f.points[0].first), fix(f.points[0].second)});
    std::vector<POINTFIX> rest;
    for (size_t i = 1; i < f.points.size(); ++i)
      rest.push_back(POINTFIX{fix(f.points[i].first), fix(f.points[i].second)});
    if (!rest.empty()) {
      if (f.beziers)
        PATHOBJ_bPolyBezierTo(path, rest.data(), static_cast<ULONG>(rest.size()));
      else
        PATHOBJ_bPolyLineTo(path, rest.data(), static_cast<ULONG>(rest.size()));
    }
    if (f.closed) PATHOBJ_bCloseFigure(path);
  }
  paths_.push_back(path);
  return path;
}

SURFOBJ* DrawingTest::Bitmap(ULONG format, LONG width, LONG height, const std::vector<BYTE>& bits,
                             bool topDown) {
  HBITMAP handle =
      EngCreateBitmap(SIZEL{width, height}, 0, format, topDown ? BMF_TOPDOWN : 0, nullptr);
  if (handle == nullptr) return nullptr;
  HSURF surface = reinterpret_cast<HSURF>(handle);
  SURFOBJ* locked = EngLockSurface(surface);
  bitmaps_.emplace_back(surface, locked);
  // Rows as given, top row first, whatever the bitmap's order.
  const size_t stride = static_cast<size_t>(std::abs(locked->lDelta));
  for (LONG y = 0; y < height; ++y) {
    // The given rows must already be padded to the bitmap's stride. A bottom-up bitmap has a
    // negative lDelta, so adding y times lDelta to pvScan0 still walks down from the top row. Data
    // that ends inside a row copies what is left.
    const size_t from = static_cast<size_t>(y) * stride;
    if (from >= bits.size()) break;
    std::memcpy(static_cast<BYTE*>(locked->pvScan0) + static_cast<ptrdiff_t>(y) * locked->lDelta,
                bits.data() + from, std::min(stride, bits.size() - from));
  }
  return locked;
}

XLATEOBJ* DrawingTest::Xlate(ULONG sourceMode, std::vector<ULONG> colors, ULONG targetMode) {
  XLATEOBJ* x =
      Eng_CreateXlate(sourceMode, static_cast<ULONG>(colors.size()), colors.data(), targetMode);
  xlates_.push_back(x);
  return x;
}

namespace {

// Unpacks delta-row data: per row a 16-bit length, then commands that
// replace bytes of the previous row.
void DeltaRows(const xl::Bytes& data, size_t rowBytes, std::vector<BYTE>* previous,
               std::vector<std::vector<BYTE>>* rows, size_t count) {
  size_t at = 0;
  for (size_t r = 0; r < count && at + 2 <= data.size(); ++r) {
    const size_t length = data[at] | (data[at + 1] << 8);
    at += 2;
    const size_t end = std::min(data.size(), at + length);
    size_t column = 0;
    while (at < end) {
      const BYTE command = data[at++];
      // The top three bits hold the number of bytes to replace less one, the low five the bytes to
      // skip: 0x41 skips 1 and replaces 3.
      size_t replace = (command >> 5) + 1;
      size_t offset = command & 0x1F;
      if (offset == 31) {
        BYTE more;
        // An offset of 31 goes on in further bytes until one is not 255: 31, 255, 4 skips 290.
        // Running out of data reads as 0 and ends the loop.
        do {
          more = at < end ? data[at++] : 0;
          offset += more;
        } while (more == 255);
      }
      column += offset;
      for (; replace > 0 && at < end; --replace, ++column)
        if (column < rowBytes) (*previous)[column] = data[at++];
    }
    rows->push_back(*previous);
  }
}

}  // namespace

std::vector<std::vector<BYTE>> ImageRows(const xl::Operators& ops, size_t n) {
  std::vector<std::vector<BYTE>> rows;
  const xl::Operator* begin = xl::FindOp(ops, "BeginImage", n);
  if (begin == nullptr) return rows;
  const size_t width = static_cast<size_t>(begin->Int("SourceWidth"));
  const int64_t depth = begin->Int("ColorDepth");  // 0: 1 bit, 1: 4, 2: 8 per component
  const int64_t mapping = begin->Int("ColorMapping");
  // A colour mapping of 0 has three components per pixel, others one: 5 pixels at 8 bits are 120
  // bits, so 15 bytes a row and 16 once padded.
  const size_t bits = (depth == 0 ? 1 : depth == 1 ? 4 : 8) * (mapping == 0 ? 3 : 1);
  const size_t rowBytes = (width * bits + 7) / 8;
  const size_t padded = (rowBytes + 3) / 4 * 4;
  // Delta rows start from a row of zeros and carry over from one block to the next of the same
  // image.
  std::vector<BYTE> previous(rowBytes, 0);
  for (auto it = ops.begin() + (begin - ops.data()) + 1; it != ops.end(); ++it) {
    if (it->name == "EndImage") break;
    if (it->name != "ReadImage") continue;
    const xl::Bytes data = it->Data();
    const size_t count = static_cast<size_t>(it->Int("BlockHeight"));
    if (it->Int("CompressMode") == 3) {
      DeltaRows(data, rowBytes, &previous, &rows, count);
      continue;
    }
    // A row cut short by the end of the data is left out, so a block with too little data shows up
    // as missing rows.
    for (size_t r = 0; r < count && (r + 1) * padded <= data.size(); ++r)
      rows.emplace_back(data.begin() + r * padded, data.begin() + r * padded + rowBytes);
  }
  return rows;
}

std::vector<std::string> Only(const xl::Operators& ops, std::initializer_list<const char*> names) {
  std::vector<std::string> list(names.begin(), names.end());
  return sequence_test::Names(ops, list);
}

}  // namespace drawing_test
