// Two-sided jobs through the driver: the binding each page's BeginPage
// asks for (DuplexPageMode) follows the binding edge of the settings, and
// agrees with the binding edge of the PJL job header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/core/core_kit.h"
#include "render/core/page_geometry.h"
#include "render/core/page_state.h"
#include "render/core/page_steps.h"
#include "render/device/render_config.h"
#include "tests/render/core/sequence/page_marks.h"
#include "tests/render/core/sequence/sequence_fixture.h"

namespace {

using sequence_test::ConfigEdit;
using sequence_test::DecodeJob;
using sequence_test::MarkPage;
using sequence_test::SequenceTest;

constexpr int kHorizontal = 0;  // eDuplexHorizontalBinding: bound on the top or bottom edge
constexpr int kVertical = 1;    // eDuplexVerticalBinding: bound on the left or right edge

class TwoSidedTest : public SequenceTest {
 protected:
  // A two-sided job of `pages` marked A4 pages of `orientation` with the
  // binding code `binding`, written directly, decoded.
  sequence_test::Job Run(BYTE orientation, BYTE binding, int pages = 2) {
    EXPECT_NE(OpenRecord([&](Rdr_Pdev* pdev) {
                OEMDEV& o = pdev->Settings.DevMode.oemPrivate;
                o.nPaperSize = 9;
                o.sizPaper.cx = 2100;
                o.sizPaper.cy = 2970;
                o.nOutPaperSize = 357;
                o.nDefaultSource = 257;
                o.nScale = 100;
                o.bScaleAuto = 0;
                o.bNup = 0;
                o.nDuplex = 2;
                o.nOrientation = orientation;
                o.nBinding = binding;
                o.nFeedDirection = 0;
                o.bLayout = 0;
                o.bMusenToji = 0;
                Rdr_ComputePageGeometry(&pdev->Geometry[0], nullptr, Rdr_GetSettings(pdev),
                                        orientation);
                pdev->Geometry[1] = pdev->Geometry[0];
                pdev->Geometry[2] = pdev->Geometry[0];
              }),
              nullptr);
    EXPECT_NE(EnableSurface(), nullptr);
    StartDoc();
    for (int i = 1; i <= pages; ++i)
      Page([&] { MarkPage(pdev_, i, surface_->sizlBitmap.cx, surface_->sizlBitmap.cy); });
    bytes_ = EndDoc();
    EXPECT_TRUE(endDocResult_);
    return DecodeJob(bytes_);
  }

  // The value of "@PJL SET name=" in the job header; empty when missing.
  static std::vector<std::string> PjlValues(const sequence_test::Job& job,
                                            const std::string& name) {
    const std::string prefix = "@PJL SET " + name + "=";
    std::vector<std::string> values;
    for (const std::string& line : job.parts.header_lines)
      if (line.rfind(prefix, 0) == 0) values.push_back(line.substr(prefix.size()));
    return values;
  }

  std::vector<uint8_t> bytes_;
};

// Orientation x binding edge x feed: the page's binding mode is vertical
// for a page bound on its left or right edge and horizontal for one bound
// on its top or bottom edge, and the header names the same edge.
TEST_F(TwoSidedTest, binding_mode_follows_the_binding_edge_in_both_orientations) {
  struct Case {
    const char* name;
    int fourEdges;  // the model binds on any of the four edges (codes 0..7)
    BYTE orientation;
    BYTE binding;
    int mode;
    const char* edge;  // PJL BINDING
  };
  const Case cases[] = {
      {"portrait, long edge left", 1, 1, 0, kVertical, "LEFTEDGE"},
      {"portrait, long edge right", 1, 1, 1, kVertical, "RIGHTEDGE"},
      {"portrait, short edge top", 1, 1, 6, kHorizontal, "TOPEDGE"},
      {"landscape, long edge top", 1, 2, 2, kHorizontal, "TOPEDGE"},
      {"landscape, short edge left", 1, 2, 4, kVertical, "LEFTEDGE"},
      {"landscape, short edge right", 1, 2, 5, kVertical, "RIGHTEDGE"},
      {"portrait, automatic feed", 0, 1, 14, kVertical, "LEFTEDGE"},
      {"landscape, automatic feed", 0, 2, 14, kHorizontal, "TOPEDGE"},
      {"portrait, fed long edge left", 0, 1, 15, kVertical, "LEFTEDGE"},
      {"portrait, fed long edge right", 0, 1, 16, kVertical, "RIGHTEDGE"},
      {"portrait, fed top edge", 0, 1, 17, kHorizontal, "TOPEDGE"},
      {"landscape, fed left edge", 0, 2, 15, kVertical, "LEFTEDGE"},
      {"landscape, fed right edge", 0, 2, 16, kVertical, "RIGHTEDGE"},
      {"landscape, fed top edge", 0, 2, 17, kHorizontal, "TOPEDGE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigEdit config;
    config->BindingEdge = c.fourEdges;
    config->BookletPrint = 0;
    const auto job = Run(c.orientation, c.binding);
    const auto begins = xl::FindAll(job.ops, "BeginPage");
    ASSERT_EQ(begins.size(), 2u) << xl::Dump(job.ops);
    EXPECT_EQ(begins[0]->Int("Orientation"), c.orientation == 1 ? 0 : 1);
    EXPECT_EQ(begins[0]->Int("DuplexPageMode"), c.mode);
    EXPECT_FALSE(begins[1]->Has("DuplexPageMode")) << "written again only when it changes";
    EXPECT_EQ(PjlValues(job, "DUPLEX"), (std::vector<std::string>{"ON"}));
    EXPECT_EQ(PjlValues(job, "BINDING"), (std::vector<std::string>{c.edge}));
    CloseRecord();
  }
}

// The job a user prints: four portrait pages, two-sided, bound on the long
// edge. With QUARTEN_KEEP_JOBS set the job is kept for a look in a PCL XL
// interpreter: page 2 stands upright behind page 1.
TEST_F(TwoSidedTest, four_page_portrait_job_is_bound_on_the_long_edge) {
  const auto job = Run(1, 0, 4);
  sequence_test::KeepJob(bytes_, 1);
  EXPECT_EQ(sequence_test::SheetsOfPages(job.ops),
            (std::vector<std::vector<int>>{{1}, {2}, {3}, {4}}));
  const auto begins = xl::FindAll(job.ops, "BeginPage");
  ASSERT_EQ(begins.size(), 4u);
  for (const auto* begin : begins) EXPECT_EQ(begin->Int("Orientation"), 0);
  EXPECT_EQ(begins[0]->Int("DuplexPageMode"), kVertical);
  EXPECT_EQ(PjlValues(job, "BINDING"), (std::vector<std::string>{"LEFTEDGE"}));
  EXPECT_EQ(pdev_->dwSideCounter, 0u) << "cleared by the job end";
}

}  // namespace
