// Fixture of the drawing-entry tests: a device record enabled through the
// DDI with an engine device and its surface, inside a document and a page
// of a colour job,
// whose output is caught and decoded; engine objects (brushes, clips,
// paths, bitmaps) made for one test and freed with it.
#pragma once

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/engine_control.h"
#include "platform/win_ddi.h"
#include "render/device/pdev.h"
#include "tests/render/core/sequence/sequence_fixture.h"
#include "tools/pclxl_reader/pclxl_reader.h"

namespace drawing_test {

class DrawingTest : public sequence_test::SequenceTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // What the record writes while fn runs, decoded.
  xl::Operators Ops(const std::function<void()>& fn);
  // The record's private settings in use.
  OEMDEV* Settings();

  // ---- engine objects, freed with the test ----
  BRUSHOBJ* SolidBrush(ULONG color);
  // A hatch brush (HS_*) whose lines are `lines` and background `back`
  // (0x00BBGGRR), realised through the driver on demand.
  BRUSHOBJ* HatchBrush(ULONG hatch, ULONG lines, ULONG back);
  // A pattern brush of an engine bitmap, realised through the driver.
  BRUSHOBJ* PatternBrush(SURFOBJ* pattern, XLATEOBJ* xlate);
  // A clip of one rectangle, or of several (a complex region).
  CLIPOBJ* Clip(std::initializer_list<RECTL> rects);
  // A path of subpaths; each subpath a move and lines (points in pixels,
  // sixteenths given as fractions), closed when asked.
  struct Figure {
    std::vector<std::pair<double, double>> points;
    bool closed = false;
    bool beziers = false;  // the points after the first are Bézier points
  };
  PATHOBJ* Path(std::initializer_list<Figure> figures);
  // A top-down engine bitmap with the given rows (bytes as they lie).
  SURFOBJ* Bitmap(ULONG format, LONG width, LONG height, const std::vector<BYTE>& bits,
                  bool topDown = true);
  XLATEOBJ* Xlate(ULONG sourceMode, std::vector<ULONG> colors, ULONG targetMode);

 private:
  std::vector<BRUSHOBJ*> brushes_;
  std::vector<CLIPOBJ*> clips_;
  std::vector<PATHOBJ*> paths_;
  std::vector<std::pair<HSURF, SURFOBJ*>> bitmaps_;
  std::vector<XLATEOBJ*> xlates_;
  bool pageOpen_ = false;
};

// The rows of the image of BeginImage number n (0 the first): its ReadImage
// blocks unpacked (no compression or delta row), each row of
// SourceWidth x bytes-per-pixel bytes without its padding.
std::vector<std::vector<BYTE>> ImageRows(const xl::Operators& ops, size_t n = 0);

// The names of ops, only those listed.
std::vector<std::string> Only(const xl::Operators& ops, std::initializer_list<const char*> names);

}  // namespace drawing_test
