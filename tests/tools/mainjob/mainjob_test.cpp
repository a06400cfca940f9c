// The main job end to end: a fresh state root, the tool run as the script
// runs it, and its job read back with the PCL XL decoder.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/auth/auth_store.h"
#include "common/crypt/library_cipher.h"
#include "common/device_settings_data.h"
#include "common/devmode_records.h"
#include "common/devmode_reset.h"
#include "common/inter_sheet_list.h"
#include "common/kpd_reader.h"
#include "common/per_page_list.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "render/device/pdev.h"
#include "render/pjl/command_templates.h"
#include "render/pjl/value_encryption.h"
#include "tests/support/state_root.h"
#include "tools/common/rgb_png.h"
#include "tools/mainjob/sample_document.h"
#include "tools/pclxl_reader/pclxl_reader.h"

namespace {

class MainJobTest : public quarten_test::StateRootTest {
 protected:
  int Run(const std::string& arguments, std::string* output) {
    return quarten_test::RunCommand(quarten_test::BinDir() + "/mainjob " + arguments + " 2>&1",
                                    output);
  }
  std::string Args(const std::string& copy) {
    return "--driver-dir '" + quarten_test::DriverDir() + "' --copy-to '" + copy + "'";
  }
  static std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(MainJobTest, prints_the_sample_document_into_a_job_that_reads_back) {
  const std::string copy = root() + "/job.prn";
  std::string output;
  ASSERT_EQ(Run(Args(copy), &output), 0) << output;
  EXPECT_NE(output.find("settings:      the model's defaults stored"), std::string::npos) << output;
  EXPECT_NE(output.find("job file:      " + root() + "/spool/"), std::string::npos) << output;
  EXPECT_NE(output.find("pages:         4\n"), std::string::npos) << output;
  // The first page in a person's words, then in the page's attributes.
  EXPECT_NE(output.find("first page:    A4 paper, portrait, 1 copy (MediaSize 2, Orientation 0, "
                        "PageCopies 1)\n"),
            std::string::npos)
      << output;

  const std::vector<uint8_t> job = Read(copy);
  ASSERT_FALSE(job.empty());
  EXPECT_NE(output.find("bytes:         " + std::to_string(job.size()) + "\n"), std::string::npos)
      << output;
  xl::JobParts parts;
  xl::Operators ops;
  try {
    parts = xl::SplitJob(job);
    ops = xl::Decode(parts.stream);
  } catch (const xl::DecodeError& e) {
    FAIL() << "the job does not decode at byte " << e.offset() << ": " << e.reason();
  }
  size_t pages = 0, ends = 0;
  for (const auto& op : ops) {
    if (op.name == "BeginPage") {
      // The model's page commands name the paper and the media by their page
      // description names: A4 plain paper, as the printer's defaults say;
      // the last page is landscape.
      ++pages;
      EXPECT_EQ(op.Int("MediaSize"), 2) << op.Dump();
      EXPECT_EQ(op.Int("Orientation"), pages == SAMPLE_PAGES ? 1 : 0) << op.Dump();
      if (pages == 1) {
        EXPECT_EQ(op.Text("MediaType"), "Plain") << op.Dump();
      }
    }
    ends += op.name == "EndPage";
  }
  EXPECT_EQ(pages, size_t{SAMPLE_PAGES});
  EXPECT_EQ(ends, size_t{SAMPLE_PAGES});
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops.front().name, "BeginSession");
  EXPECT_EQ(ops.back().name, "EndSession");
  const size_t pjl = parts.header_lines.size() + parts.trailer_lines.size();
  EXPECT_GT(parts.header_lines.size(), 0u);
  EXPECT_NE(output.find("PJL lines:     " + std::to_string(pjl) + " "), std::string::npos)
      << output;
}

// The text of the sample document: TrueType faces downloaded once each (a
// Japanese one among them), the monospaced face that the document's
// settings pair with the printer's Courier printed in that resident font,
// text turned by 30 and by 90 degrees.
TEST_F(MainJobTest, text_goes_out_in_downloaded_and_resident_fonts) {
  const std::string copy = root() + "/job.prn";
  std::string output;
  ASSERT_EQ(Run(Args(copy), &output), 0) << output;
  xl::Operators ops;
  try {
    ops = xl::Decode(xl::SplitJob(Read(copy)).stream);
  } catch (const xl::DecodeError& e) {
    FAIL() << "the job does not decode at byte " << e.offset() << ": " << e.reason();
  }
  // A face is downloaded once while the printer holds it: the reset of the
  // settings for the landscape page removes the downloaded fonts, and that
  // page downloads what it uses again.
  std::multiset<std::string> headers;
  std::set<std::string> fonts, held;
  std::set<int64_t> angles;
  std::vector<xl::Operator> texts;
  for (const auto& op : ops) {
    if (op.name == "BeginFontHeader") {
      headers.insert(op.Text("FontName"));
      EXPECT_TRUE(held.insert(op.Text("FontName")).second) << op.Dump();
    }
    if (op.name == "RemoveFont") {
      EXPECT_EQ(held.erase(op.Text("FontName")), 1u) << op.Dump();
    }
    if (op.name == "SetFont") fonts.insert(op.Text("FontName"));
    if (op.name == "SetCharAngle") angles.insert(op.Int("CharAngle"));
    if (op.name == "Text") texts.push_back(op);
  }
  // One Text for each line drawn: ten on the title page, three on the
  // chart, eight among the lines and shapes, three on the pictures' page.
  EXPECT_EQ(texts.size(), 24u);
  for (const char* face : {"TT01DejaVu Serif", "TT00DejaVu Serif", "TT00IPAGothic"}) {
    EXPECT_EQ(headers.count(face), 1u) << face << " is downloaded once";
    EXPECT_EQ(fonts.count(face), 1u) << face;
  }
  for (const char* face : {"TT00DejaVu Sans", "TT01DejaVu Sans"}) {
    EXPECT_EQ(headers.count(face), 2u) << face << " is downloaded before and after the reset";
    EXPECT_EQ(fonts.count(face), 1u) << face;
  }
  EXPECT_TRUE(held.empty()) << "the job ends with the downloaded fonts removed";
  EXPECT_EQ(fonts.count("Courier         "), 1u);
  EXPECT_EQ(fonts.count("Courier       Bd"), 1u);
  EXPECT_EQ(headers.count("Courier         "), 0u) << "a resident font is not downloaded";
  EXPECT_TRUE(angles.count(30)) << "the stamp";
  EXPECT_TRUE(angles.count(90)) << "the axis title";

  // The resident font's line is code page 1252 bytes; the Japanese line
  // goes as its UTF-16 units, under which its glyphs were downloaded.
  bool courierLine = false, japaneseLine = false;
  for (const xl::Operator& text : texts) {
    if (text.Get("TextData").kind == xl::Kind::UByte) {
      courierLine = courierLine || text.Text("TextData").rfind("Printed in the printer", 0) == 0;
      continue;
    }
    const std::vector<int64_t> units = text.Ints("TextData");
    if (!units.empty() && units[0] == 0x56DB) japaneseLine = units.size() == 18;
  }
  EXPECT_TRUE(courierLine);
  EXPECT_TRUE(japaneseLine);
}

// The printer's stored settings, changed by edit. With `kept`, the user's
// own values among them (the secure print ID, the output method, the
// document-name question) are kept in the user's store too, as the sheet
// keeps them when the user presses OK: every new job starts from that store.
void EditPrinterSettings(const std::function<void(HANDLE, OEMDEV*)>& edit, bool kept = false) {
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Office Colour MFP", &printer, &access)) << GetLastError();
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed ? needed : 1);
  ASSERT_TRUE(GetPrinterW(printer, 2, buffer.data(), needed, &needed)) << GetLastError();
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
  ASSERT_NE(info->pDevMode, nullptr);
  ASSERT_EQ(info->pDevMode->dmSize + info->pDevMode->dmDriverExtra, sizeof(DMode_DriverDevMode));
  auto settings = std::make_unique<DMode_DriverDevMode>();
  std::memcpy(settings.get(), info->pDevMode, sizeof *settings);
  edit(printer, &settings->oemPrivate);
  DMode_StoreChecksum(&settings->oemPrivate);
  if (kept) EXPECT_TRUE(Auth_SaveSettings(printer, nullptr, &settings->oemPrivate));
  info->pDevMode = &settings->dmPublic;
  ASSERT_TRUE(SetPrinterW(printer, 2, buffer.data(), 0)) << GetLastError();
  ClosePrinter(printer);
}
void EditPrinterSettings(void (*edit)(OEMDEV*), bool kept = false) {
  EditPrinterSettings([edit](HANDLE, OEMDEV* s) { edit(s); }, kept);
}

// The images of a job: each BeginImage with its ReadImage blocks.
struct JobImage {
  int64_t width = 0, height = 0;
  std::vector<const xl::Operator*> blocks;
};
std::vector<JobImage> Images(const xl::Operators& ops) {
  std::vector<JobImage> images;
  for (const auto& op : ops) {
    if (op.name == "BeginImage")
      images.push_back({op.Int("SourceWidth"), op.Int("SourceHeight"), {}});
    if (op.name == "ReadImage" && !images.empty()) images.back().blocks.push_back(&op);
  }
  return images;
}

// A new printer's settings send every image compressed: the model's default
// method is one the Quality page lists ("Quality priority", delta rows),
// and the photograph goes as delta rows, far smaller than its pixels.
TEST_F(MainJobTest, the_default_settings_compress_every_image) {
  const std::string copy = root() + "/job.prn";
  std::string output;
  ASSERT_EQ(Run(Args(copy), &output), 0) << output;
  EditPrinterSettings([](OEMDEV* s) { EXPECT_EQ(+s->nCompressMode, 3); });
  const std::vector<uint8_t> job = Read(copy);
  xl::Operators ops;
  try {
    ops = xl::Decode(xl::SplitJob(job).stream);
  } catch (const xl::DecodeError& e) {
    FAIL() << "the job does not decode at byte " << e.offset() << ": " << e.reason();
  }
  const std::vector<JobImage> images = Images(ops);
  ASSERT_FALSE(images.empty());
  size_t photos = 0;
  for (const JobImage& image : images) {
    ASSERT_FALSE(image.blocks.empty());
    const bool photo = image.width == SAMPLE_PHOTO_WIDTH && image.height == SAMPLE_PHOTO_HEIGHT;
    photos += photo;
    for (const xl::Operator* block : image.blocks) {
      EXPECT_NE(block->Int("CompressMode"), 0) << image.width << " x " << image.height;
      if (photo) {
        EXPECT_EQ(block->Int("CompressMode"), 3) << block->Dump();
      }
    }
  }
  EXPECT_EQ(photos, 1u);
  const size_t pixels = size_t{SAMPLE_PHOTO_WIDTH} * SAMPLE_PHOTO_HEIGHT * 3;
  EXPECT_LT(job.size(), pixels / 2) << "the whole job, photograph included";
}

// 'Speed priority' sends the photograph, a bottom-up DIB wider than the
// width from which JPEG is used, as one JPEG image of its own size; 'JPEG
// for every image' halves so large a source first. libjpeg decodes each to
// the photograph within the error of its quality.
TEST_F(MainJobTest, with_jpeg_settings_the_photograph_decodes_to_its_source) {
  std::string output;
  ASSERT_EQ(Run(Args(root() + "/first.prn"), &output), 0) << output;
  struct Case {
    const char* name;
    void (*edit)(OEMDEV*);
    LONG width, height;  // of the image sent
    int worst;           // the largest difference from the scene at that size
  };
  const Case cases[] = {
      {"speed priority", [](OEMDEV* s) { s->nCompressMode = 4; }, SAMPLE_PHOTO_WIDTH,
       SAMPLE_PHOTO_HEIGHT, 64},
      // The halved source's pixels sit half a pixel from the scene's at its
      // size: sharp edges differ by a whole step there.
      {"jpeg for every image",
       [](OEMDEV* s) {
         s->nCompressMode = 5;
         s->nJpegCompressRatio = 90;
         s->nJpegSamplingRate = 0;
       },
       SAMPLE_PHOTO_WIDTH / 2, SAMPLE_PHOTO_HEIGHT / 2, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(EditPrinterSettings(c.edit));
    const std::string copy = root() + "/" + c.name + ".prn";
    ASSERT_EQ(Run(Args(copy), &output), 0) << output;
    xl::Operators ops;
    try {
      ops = xl::Decode(xl::SplitJob(Read(copy)).stream);
    } catch (const xl::DecodeError& e) {
      FAIL() << "the job does not decode at byte " << e.offset() << ": " << e.reason();
    }
    // The photograph's image: one JPEG block of its size (with JPEG for
    // every image the chart's fills go as JPEG too).
    const std::vector<JobImage> images = Images(ops);
    const JobImage* photo = nullptr;
    for (const JobImage& image : images)
      if (image.width == c.width && image.height == c.height) photo = &image;
    ASSERT_NE(photo, nullptr);
    ASSERT_EQ(photo->blocks.size(), 1u);
    const xl::Operator& block = *photo->blocks[0];
    EXPECT_EQ(block.Int("CompressMode"), 2) << block.Dump();
    EXPECT_EQ(block.Int("BlockHeight"), c.height);

    const std::vector<uint8_t> stream = block.Data();
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, stream.data(), static_cast<unsigned long>(stream.size()));
    ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const LONG w = static_cast<LONG>(cinfo.output_width),
               h = static_cast<LONG>(cinfo.output_height);
    std::vector<BYTE> rgb(static_cast<size_t>(w) * h * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = rgb.data() + static_cast<size_t>(cinfo.output_scanline) * w * 3;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    ASSERT_EQ(w, c.width);
    ASSERT_EQ(h, c.height);

    // Against the scene at that size (B, G, R, bottom row first in
    // memory): small on average, bounded at the sharp edges of sun, hills
    // and lake.
    LONG stride = 0;
    const std::vector<uint8_t> source = Sample_Landscape(w, h, &stride);
    double total = 0;
    int worst = 0;
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x)
        for (int k = 0; k < 3; ++k) {
          const int want = source[static_cast<size_t>(h - 1 - y) * stride + x * 3 + (2 - k)];
          const int got = rgb[(static_cast<size_t>(y) * w + x) * 3 + k];
          total += std::abs(got - want);
          worst = std::max(worst, std::abs(got - want));
        }
    const double mean = total / (static_cast<double>(w) * h * 3);
    EXPECT_LT(mean, 3.0) << "worst " << worst;
    EXPECT_LE(worst, c.worst) << "mean " << mean;
  }
}

// With --reference the graphics engine draws the document by itself: one
// picture per page, of the whole A4 sheet at the resolution asked (the last
// page landscape), inked where the document draws and blank where it does
// not, off the printable area included.
TEST_F(MainJobTest, writes_the_engines_own_drawing_of_each_page) {
  const std::string folder = root() + "/drawn";
  std::string output;
  ASSERT_EQ(Run(Args(root() + "/job.prn") + " --reference '" + folder + "' --dpi 100", &output), 0)
      << output;
  EXPECT_NE(output.find("reference:     4 pages at 100 dpi in " + folder), std::string::npos)
      << output;
  std::vector<Tool_Picture> pages;
  for (int page = 1; page <= SAMPLE_PAGES; ++page) {
    pages.emplace_back();
    std::string error;
    ASSERT_TRUE(Tool_ReadPng(folder + "/" + Tool_PageFileName(page), &pages.back(), error))
        << error;
    const bool landscape = Sample_PageIsLandscape(page - 1);
    // A4 at 100 dpi: 8.27 x 11.69 inches.
    EXPECT_EQ(pages.back().width, landscape ? 1169u : 827u) << page;
    EXPECT_EQ(pages.back().height, landscape ? 827u : 1169u) << page;
  }
  EXPECT_FALSE(std::filesystem::exists(folder + "/" + Tool_PageFileName(SAMPLE_PAGES + 1)));

  // A place of the document (tenths of a millimetre from the printable
  // area's corner, 4.2 mm in from the sheet's) on a page's picture.
  const auto At = [&](int page, int x, int y) {
    const auto Pixel = [](int tenths) { return uint32_t((tenths * 600 / 254 + 99) / 6); };
    const uint8_t* p = pages[size_t(page - 1)].At(Pixel(x), Pixel(y));
    return std::vector<int>{p[0], p[1], p[2]};
  };
  const std::vector<int> white{255, 255, 255};
  // Inked where the document draws: the title page's band, the chart's
  // first bar, the winding star's middle (the alternate one's stays empty),
  // the photograph and the site plan's black border.
  EXPECT_EQ(At(1, 1000, 2620), (std::vector<int>{0, 70, 140}));
  EXPECT_EQ(At(2, 525, 1300), (std::vector<int>{200, 40, 40}));
  EXPECT_EQ(At(3, 950, 2050), (std::vector<int>{230, 170, 20}));
  EXPECT_EQ(At(3, 450, 2050), white);
  EXPECT_NE(At(4, 1000, 900), white);
  EXPECT_EQ(At(4, 2001, 700), (std::vector<int>{0, 0, 0}));
  // The title's letters: dark pixels along its line.
  int dark = 0;
  for (int x = 250; x < 1200; x += 5) dark += At(1, x, 350)[0] < 128;
  EXPECT_GT(dark, 20);
  // Blank where it does not: the title page between the stamp and the band,
  // and every page's edge, which lies off the printable area.
  for (int y = 1700; y < 2500; y += 20)
    for (int x = 0; x < 1800; x += 20) ASSERT_EQ(At(1, x, y), white) << x << ", " << y;
  for (const Tool_Picture& page : pages)
    for (uint32_t x = 0; x < page.width; ++x)
      for (uint32_t y : {0u, 1u, page.height - 2, page.height - 1})
        ASSERT_EQ(std::vector<int>(page.At(x, y), page.At(x, y) + 3), white) << x << ", " << y;
}

// Index paper set as a user sets it: the per-page list stored for the
// printer (tab layout and captions, as the Index Paper Setting and Caption
// Detail popups leave them) and chosen in the printer's settings. The job
// gets a tab sheet after page 1 and one in front of page 3, each with its
// caption written as outlines into its tab. With QUARTEN_KEEP_JOBS naming
// a folder, the job is kept there for a look in a PCL XL interpreter.
TEST_F(MainJobTest, tab_sheets_with_captions_print_where_the_per_page_list_puts_them) {
  std::string output;
  ASSERT_EQ(Run(Args(root() + "/first.prn"), &output), 0) << output;
  const xl::Operators plain = xl::Decode(xl::SplitJob(Read(root() + "/first.prn")).stream);

  // The maker the driver files its per-user stores under.
  HMODULE ui = LoadLibraryW(quarten_test::DriverPath("QUARTENU.DLL").c_str());
  ASSERT_NE(ui, nullptr);
  using CompanyName = void(WINAPI*)(LPWSTR, int);
  auto company = reinterpret_cast<CompanyName>(GetProcAddress(ui, "GetCompanyName"));
  ASSERT_NE(company, nullptr);
  WCHAR maker[64] = {};
  company(maker, 64);
  FreeLibrary(ui);

  Pop_PerPageList list = {};
  std::memcpy(list.Head.szName, u"Chapters", sizeof u"Chapters");
  // A new list's tab layout (the Index Paper Setting popup's Default):
  // A4, five tabs in the sheet's last 24 mm, so that an interpreter that
  // knows no tab media still shows them.
  list.Head.TabSetting1 = Pop_TabSetting{9, 2100, 2970, 1860, 5, 34, 34, 10, 0};
  list.Head.TabSetting2 = list.Head.TabSetting1;
  struct TabRow {
    const char16_t* pages;
    int printType;  // 0 a tab sheet after the page, 4 one in front of it
    const char16_t* caption;
    int style;
    COLORREF colour;
  };
  const TabRow tabRows[] = {{u"1", 0, u"Chapter\r\nOne", 0, RGB(0, 0, 128)},
                            {u"3", 4, u"Appendix", 1, RGB(192, 0, 0)}};
  std::vector<Pop_PerPageRow> rows;
  for (const TabRow& wanted : tabRows) {
    Pop_PerPageRow row = {};
    std::u16string pages(wanted.pages), caption(wanted.caption);
    std::memcpy(row.szPageNumber, pages.c_str(), (pages.size() + 1) * 2);
    row.nPrintType = wanted.printType;
    row.nPaperSource = 32767;
    row.nStaple = row.nHolePunch = 255;
    row.nStapleWidth = 255;
    row.fgUseTabPaper = 1;
    std::memcpy(row.TabText.szText, caption.c_str(), (caption.size() + 1) * 2);
    std::memcpy(row.TabText.szFontName, u"DejaVu Sans", sizeof u"DejaVu Sans");
    row.TabText.nPositionV = 1;
    row.TabText.nPositionH = 1;
    row.TabText.nStyle = wanted.style;
    row.TabText.dwSize = 16;
    row.TabText.TextColor = static_cast<int32_t>(wanted.colour);
    row.nIndex = static_cast<int32_t>(rows.size() + 1);
    row.nOutPaperSize = 500;
    row.nPPSGlossyMode = 255;
    rows.push_back(row);
  }
  list.Head.nRowCount = static_cast<uint32_t>(rows.size());
  list.pRows = rows.data();
  ASSERT_TRUE(Cfg_WriteInterSheetList(maker, u"Office Colour MFP", u"Quarten PCL XL", 1, &list));
  ASSERT_NO_FATAL_FAILURE(EditPrinterSettings([](OEMDEV* s) {
    s->CoverMFP.bUsePerPageSet = 1;
    s->CoverMFP.nPerPageList = 1;
  }));

  const std::string copy = root() + "/tabs.prn";
  ASSERT_EQ(Run(Args(copy), &output), 0) << output;
  const std::vector<uint8_t> job = Read(copy);
  if (const char* dir = std::getenv("QUARTEN_KEEP_JOBS")) {
    std::ofstream(std::string(dir) + "/tab_captions.prn", std::ios::binary)
        .write(reinterpret_cast<const char*>(job.data()), static_cast<std::streamsize>(job.size()));
  }
  xl::Operators ops;
  try {
    ops = xl::Decode(xl::SplitJob(job).stream);
  } catch (const xl::DecodeError& e) {
    FAIL() << "the job does not decode at byte " << e.offset() << ": " << e.reason();
  }
  auto count = [](const xl::Operators& o, const char* name) {
    return std::count_if(o.begin(), o.end(),
                         [&](const xl::Operator& op) { return op.name == name; });
  };
  // The four pages and the two tab sheets.
  EXPECT_EQ(count(ops, "BeginPage"), count(plain, "BeginPage") + 2);
  EXPECT_EQ(count(ops, "EndPage"), count(plain, "EndPage") + 2);
  // Each tab sheet: its tab strip painted white, the caption's glyphs
  // filled as outlines.
  EXPECT_EQ(count(ops, "Rectangle"), count(plain, "Rectangle") + 2);
  EXPECT_GT(count(ops, "PaintPath"), count(plain, "PaintPath") + 2);
}

// A host overlay form made from one document and printed under another.
// The settings create a form: the driver asks for the form's file and name
// as the job starts. Unanswered, the job stops and the tool names the
// dialog; answered from the command line, the title page becomes the form
// file. Printed with that form, each page of the next job runs it.
TEST_F(MainJobTest, answers_the_form_dialog_and_prints_another_document_with_the_form) {
  std::string output;
  ASSERT_EQ(Run(Args(root() + "/first.prn"), &output), 0) << output;
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Forms", nullptr));
  EditPrinterSettings([](OEMDEV* s) { s->nOverlay_Switch_op = 1; });  // Create Host Form
  EXPECT_EQ(Run(Args(root() + "/form.prn") + " --pages 1", &output), 1) << output;
  EXPECT_NE(output.find("was stopped at the \"Create New Overlay Form File\" dialog"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("--form-file PATH and --form-name NAME"), std::string::npos) << output;
  // A name the system refuses is refused in the dialog, as the system's
  // dialog does: no file is made, and the tool says why on one line.
  EXPECT_EQ(
      Run(Args(root() + "/form.prn") + " --pages 1 --form-file 'C:\\Forms\\a\r\nb.zfo'", &output),
      1)
      << output;
  EXPECT_NE(output.find("C:\\Forms\\a  b.zfo The file name is not valid."), std::string::npos)
      << output;
  EXPECT_NE(output.find("it did not take the form file given (C:\\Forms\\a  b.zfo)"),
            std::string::npos)
      << output;
  EXPECT_TRUE(std::filesystem::is_empty(root() + "/drive_c/Forms")) << output;

  ASSERT_EQ(Run(Args(root() + "/form.prn") +
                    " --pages 1 --form-file 'C:\\Forms\\report.zfo' --form-name 'Quarterly'",
                &output),
            0)
      << output;
  EXPECT_NE(output.find("overlay form:  C:\\Forms\\report.zfo, \"Quarterly\""), std::string::npos)
      << output;
  const std::vector<uint8_t> form = Read(root() + "/drive_c/Forms/report.zfo");
  ASSERT_GT(form.size(), 224u);
  EXPECT_EQ(std::string(form.begin(), form.begin() + 4), "ZFO1");
  EXPECT_STREQ(reinterpret_cast<const char*>(form.data() + 16), "Quarterly");

  // The form is the first of the user's list; every page prints it.
  EditPrinterSettings([](OEMDEV* s) {
    s->nOverlay_Switch_op = 2;  // Print with Host Form
    s->nFormListPos = 0;
    s->nOverlay = 2;  // all pages
  });
  const std::string copy = root() + "/with-form.prn";
  ASSERT_EQ(Run(Args(copy) + " --pages 2-3", &output), 0) << output;
  const xl::Operators ops = xl::Decode(xl::SplitJob(Read(copy)).stream);
  int pages = 0, runs = 0, defined = 0;
  for (const auto& op : ops) {
    pages += op.name == "BeginPage";
    runs += op.name == "ExecStream";
    defined += op.name == "BeginStream";
  }
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(defined, 1);
  EXPECT_EQ(runs, 2);
}

// The printer's device options (the Device Settings tab) changed by edit.
void EditDeviceOptions(void (*edit)(DMode_DeviceOptionBlock*)) {
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Office Colour MFP", &printer, &access)) << GetLastError();
  auto settings = std::make_unique<DMode_DeviceSettings>();
  ASSERT_TRUE(DMode_ReadDeviceSettingsData(printer, settings.get()));
  edit(&settings->OptionBlock);
  ASSERT_TRUE(
      DMode_WriteDeviceSettingsData(printer, settings.get(), DMODE_DEVICE_SETTINGS_PIECE_SIZE));
  ClosePrinter(printer);
}

// The PJL lines of the job header that start with the given text.
std::vector<std::string> HeaderLines(const std::vector<uint8_t>& job, const std::string& start) {
  std::vector<std::string> lines;
  for (const std::string& line : xl::SplitJob(job).header_lines)
    if (line.rfind(start, 0) == 0) lines.push_back(line);
  return lines;
}

// The shipped model's cipher keys as the printer knows them: the key tables
// of the device description (which also gives the driver's encoding of
// stored secrets), and the key that the command file files for the
// printer's machine, the model's default machine that the tool's printer
// has (the C45).
struct PrinterKey {
  bool found = false;
  int32_t keyId = 0, modelId = 0;
};
const PrinterKey& ModelKey() {
  static const PrinterKey key = [] {
    PrinterKey k;
    Kpd_File* description = Kpd_OpenFileW(quarten_test::DriverPath("QUARTEND.KPD").c_str());
    if (!description) return k;
    const bool tables = Crypt_LoadKeyTables(description) != 0;
    Crypt_LoadEncryptionConfig(description);
    Kpd_CloseFile(description);
    Rdr_Pdev* pdev = Rdr_AllocPdev();
    if (!pdev) return k;
    Pjl_LoadCommandTemplatesFrom(pdev, quarten_test::DriverPath("QUARTENM.KPD").c_str());
    k.found = tables && Pjl_FindModelKey(PJL_CIPHER_AES, "OpMachineC45", &k.keyId, &k.modelId);
    Pjl_FreeCommandTemplates(pdev);
    Rdr_FreePdev(pdev);
    return k;
  }();
  return key;
}

// The clear text of a header line's quoted secret, decoded as the printer
// decodes it: the value's hexadecimal digits are AES cipher text under the
// printer's key. None when the value is no such text.
std::optional<std::string> DecodedSecret(const std::string& line) {
  const PrinterKey& key = ModelKey();
  const size_t open = line.find('"'), close = line.rfind('"');
  if (!key.found || open == std::string::npos || close <= open + 1) return std::nullopt;
  const std::string hex = line.substr(open + 1, close - open - 1);
  if (hex.size() % (2 * CRYPT_AES_BLOCK) != 0 ||
      hex.find_first_not_of("0123456789ABCDEF") != std::string::npos)
    return std::nullopt;
  std::vector<BYTE> bytes;
  for (size_t i = 0; i < hex.size(); i += 2)
    bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  const DWORD length = static_cast<DWORD>(bytes.size());
  bytes.push_back(0);
  const DWORD clear =
      Crypt_DecryptAes(bytes.data(), length, length + 1, nullptr, key.keyId, key.modelId);
  return std::string(reinterpret_cast<const char*>(bytes.data()), clear);
}

// The Device Settings tab asks for the secure print ID and PIN at print
// time, with the jobs spooled as they are printed; the user's output
// method is Secure Print.
void AskForSecurePrintAtPrintTime() {
  EditDeviceOptions([](DMode_DeviceOptionBlock* b) {
    b->nPopupUserSettingDlg = 1;
    b->nEMFSpool = 0;
  });
  EditPrinterSettings([](OEMDEV* s) { s->nOutputMethod = AUTH_OUTPUT_SECURE_PRINT; }, true);
}

// Keeps a secure print PIN in the printer's settings and the user's store,
// encoded, as the sheet keeps the one typed into its User Setting dialog
// (null: no PIN kept).
void StoreSecurePin(const char* pin) {
  ASSERT_TRUE(ModelKey().found);
  EditPrinterSettings(
      [pin](HANDLE printer, OEMDEV* s) {
        std::memset(s->bySecurePrintPass, 0, sizeof s->bySecurePrintPass);
        s->nSecurePrintPassLen = 0;
        if (!pin) return;
        std::memcpy(s->bySecurePrintPass, pin, std::strlen(pin));
        const DWORD length =
            Crypt_EncryptSecret(printer, s->bySecurePrintPass, sizeof s->bySecurePrintPass);
        EXPECT_GT(length, 0u);
        s->nSecurePrintPassLen = static_cast<WORD>(length);
      },
      true);
}

// The print-time questions, asked as the job starts because the user's
// settings say so: unanswered, the job stops and the tool names the dialog
// and the options that answer it; an answer the dialog refuses stops it too,
// with the driver's own message; answered, the job carries the answer.
struct QuestionCase {
  const char* name;
  void (*setUp)();
  const char* dialog;  // the caption of the dialog that asks
  const char* unansweredAdvice;
  const char* refused;  // options the dialog does not take, if any
  const char* refusal;  // the driver's message about them
  const char* answered;
  std::vector<std::string> header;  // header lines the answered job holds
  // Header lines that carry a secret answered, by their start, with the
  // secret in the clear: each line is there once, its value encoded.
  std::vector<std::pair<std::string, std::string>> secrets;
};

void PrintTo(const QuestionCase& c, std::ostream* out) {
  *out << c.name;
}

class MainJobQuestionTest : public MainJobTest,
                            public ::testing::WithParamInterface<QuestionCase> {};

const QuestionCase kQuestionCases[] = {
    {"document name",
     [] { EditPrinterSettings([](OEMDEV* s) { s->bPopupDocNameDlg = 1; }, true); },
     "User Setting",
     "it asks for the document's name: give it with --document-name NAME",
     nullptr,
     nullptr,
     "--document-name 'Budget 2027'",
     {"@PJL SET JOBNAME=\"Budget 2027\""},
     {}},
    {"secure print",
     AskForSecurePrintAtPrintTime,
     "Quarten PCL XL User Setting",
     "it asks for the secure print ID and password: give them with --secure-id ID and "
     "--secure-password PASSWORD",
     "--secure-id 1234 --secure-password 56",
     "The entry is too long or too short.",
     "--secure-id 1234 --secure-password 5678",
     {"@PJL SET SECUREID=\"1234\""},
     {{"@PJL SET SECUREPASSWORD=", "5678"}}},
};

TEST_P(MainJobQuestionTest, answers_the_print_time_question_from_its_command_line) {
  const QuestionCase& c = GetParam();
  std::string output;
  ASSERT_EQ(Run(Args(root() + "/plain.prn"), &output), 0) << output;
  const std::vector<uint8_t> plain = Read(root() + "/plain.prn");
  EXPECT_EQ(HeaderLines(plain, "@PJL SET JOBNAME"),
            std::vector<std::string>{"@PJL SET JOBNAME=\"Quarterly Report\""});
  EXPECT_EQ(HeaderLines(plain, "@PJL SET SECURE"), std::vector<std::string>{});
  ASSERT_NO_FATAL_FAILURE(c.setUp());

  EXPECT_EQ(Run(Args(root() + "/unanswered.prn") + " --pages 1", &output), 1) << output;
  EXPECT_NE(output.find(std::string("mainjob: job 2 was stopped at the \"") + c.dialog +
                        "\" dialog: " + c.unansweredAdvice + "\n"),
            std::string::npos)
      << output;

  if (c.refused) {
    EXPECT_EQ(Run(Args(root() + "/refused.prn") + " --pages 1 " + c.refused, &output), 1) << output;
    EXPECT_NE(output.find("it did not take the answer given"), std::string::npos) << output;
    EXPECT_NE(output.find(c.refusal), std::string::npos) << output;
  }

  const std::string copy = root() + "/answered.prn";
  ASSERT_EQ(Run(Args(copy) + " --pages 1 " + c.answered, &output), 0) << output;
  const std::vector<uint8_t> job = Read(copy);
  for (const std::string& line : c.header) {
    const std::string start = line.substr(0, line.find('=') + 1);
    EXPECT_EQ(HeaderLines(job, start), std::vector<std::string>{line});
  }
  for (const auto& [start, secret] : c.secrets) {
    const std::vector<std::string> lines = HeaderLines(job, start);
    ASSERT_EQ(lines.size(), 1u) << start;
    EXPECT_EQ(DecodedSecret(lines[0]), secret) << lines[0];
    for (const std::string& line : xl::SplitJob(job).header_lines)
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Questions, MainJobQuestionTest, ::testing::ValuesIn(kQuestionCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// What the user types into a print-time dialog for a job is what the job
// carries, whatever the user's store holds: each value typed, the secret
// read back from the job's header as the printer reads it. A job whose
// settings ask nothing carries the stored values.
struct TypedCase {
  const char* name;
  void (*askAtPrintTime)();
  void (*stopAsking)();
  void (*store)(const char* secret);  // null: no secret stored
  std::string (*answers)(const std::string& secret);
  std::vector<std::string> typedLines;   // header lines of what else was typed
  std::vector<std::string> storedLines;  // the same lines when nothing was asked
  const char* secretLine;                // the start of the secret's line
};

void PrintTo(const TypedCase& c, std::ostream* out) {
  *out << c.name;
}

class MainJobTypedTest : public MainJobTest, public ::testing::WithParamInterface<TypedCase> {};

// The device authenticates its users, and the Device Settings tab asks for
// the user's name and password at print time without verifying them, with
// the jobs spooled as they are printed.
void AskForAuthenticationAtPrintTime() {
  EditDeviceOptions([](DMode_DeviceOptionBlock* b) {
    b->nOptionValue[18] = 1;  // DevUserAuthentication: DevUserAuthentic_Engin, by the device
    b->nVerifyAuthentic = 0;
    b->nPopupAuthenticDlg = 1;
    b->nEMFSpool = 0;
  });
}

// Keeps the user's name and password in the printer's settings and the
// user's store, as the sheet keeps those typed into its Authentication
// dialog (null: the name without a password).
void StoreUserPassword(const char* password) {
  ASSERT_TRUE(ModelKey().found);
  EditPrinterSettings(
      [password](HANDLE printer, OEMDEV* s) {
        s->byUserKind = 1;
        std::memset(s->szUserName, 0, sizeof s->szUserName);
        std::memcpy(s->szUserName, u"carol", sizeof u"carol");
        std::memset(s->szUserPassword, 0, sizeof s->szUserPassword);
        s->nUserPasswordLen = 0;
        if (!password) return;
        std::memcpy(s->szUserPassword, password, std::strlen(password));
        const DWORD length =
            Crypt_EncryptSecret(printer, s->szUserPassword, sizeof s->szUserPassword);
        EXPECT_GT(length, 0u);
        s->nUserPasswordLen = static_cast<WORD>(length);
      },
      true);
}

const TypedCase kTypedCases[] = {
    {"secure print",
     AskForSecurePrintAtPrintTime,
     [] { EditDeviceOptions([](DMode_DeviceOptionBlock* b) { b->nPopupUserSettingDlg = 0; }); },
     [](const char* pin) { StoreSecurePin(pin); },
     [](const std::string& pin) { return " --secure-id 4321 --secure-password " + pin; },
     {"@PJL SET SECUREID=\"4321\""},
     {},
     "@PJL SET SECUREPASSWORD="},
    // The password typed into the Authentication dialog is the job's: the
    // User Setting dialog does not ask for one again, with or without a
    // password in the user's store, and has no answers here.
    {"authentication",
     AskForAuthenticationAtPrintTime,
     [] { EditDeviceOptions([](DMode_DeviceOptionBlock* b) { b->nPopupAuthenticDlg = 0; }); },
     [](const char* password) { StoreUserPassword(password); },
     [](const std::string& password) { return " --user-name alice --user-password " + password; },
     {"@PJL SET AUTHUSER=\"alice\""},
     {"@PJL SET AUTHUSER=\"carol\""},
     "@PJL SET AUTHPASSWORD="},
};

TEST_P(MainJobTypedTest, the_values_typed_for_a_job_win_over_the_stored_ones) {
  const TypedCase& c = GetParam();
  std::string output;
  ASSERT_EQ(Run(Args(root() + "/plain.prn"), &output), 0) << output;
  ASSERT_NO_FATAL_FAILURE(c.askAtPrintTime());
  auto headerHas = [](const std::vector<uint8_t>& job, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
      EXPECT_EQ(HeaderLines(job, line.substr(0, line.find('=') + 1)),
                std::vector<std::string>{line});
  };
  for (const char* stored : {static_cast<const char*>(nullptr), "1111"}) {
    SCOPED_TRACE(stored ? std::string("stored ") + stored : std::string("nothing stored"));
    ASSERT_NO_FATAL_FAILURE(c.store(stored));
    for (const std::string typed : {"2222", "98765432"}) {
      SCOPED_TRACE("typed " + typed);
      const std::string copy = root() + "/" + (stored ? stored : "none") + "-" + typed + ".prn";
      ASSERT_EQ(Run(Args(copy) + " --pages 1" + c.answers(typed), &output), 0) << output;
      const std::vector<uint8_t> job = Read(copy);
      headerHas(job, c.typedLines);
      const std::vector<std::string> lines = HeaderLines(job, c.secretLine);
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(DecodedSecret(lines[0]), typed) << lines[0];
    }
  }

  ASSERT_NO_FATAL_FAILURE(c.stopAsking());
  const std::string copy = root() + "/not-asked.prn";
  ASSERT_EQ(Run(Args(copy) + " --pages 1", &output), 0) << output;
  const std::vector<uint8_t> job = Read(copy);
  headerHas(job, c.storedLines);
  const std::vector<std::string> lines = HeaderLines(job, c.secretLine);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(DecodedSecret(lines[0]), "1111") << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Dialogs, MainJobTypedTest, ::testing::ValuesIn(kTypedCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// With no user password typed into the Authentication dialog and none
// stored, the job has none: the User Setting dialog asks as well, and the
// job stops there when nothing answers it.
TEST_F(MainJobTest, without_a_typed_or_stored_password_the_user_setting_dialog_asks) {
  std::string output;
  ASSERT_EQ(Run(Args(root() + "/plain.prn"), &output), 0) << output;
  ASSERT_NO_FATAL_FAILURE(AskForAuthenticationAtPrintTime());
  ASSERT_NO_FATAL_FAILURE(StoreUserPassword(nullptr));
  EXPECT_EQ(Run(Args(root() + "/unanswered.prn") + " --pages 1 --user-name alice", &output), 1)
      << output;
  EXPECT_NE(output.find("User Setting\" dialog: it asks for the secure print ID and password"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("Authentication\" dialog"), std::string::npos) << output;
}

// When the User Setting dialog asks because the user has no password, the
// job is a secure print one whatever output method the user's store holds,
// and carries what the dialog was given; what nothing was typed for is the
// stored value (the ID), and no user password was given or stored.
TEST_F(MainJobTest, the_user_setting_answers_reach_the_job_when_no_password_exists) {
  std::string output;
  ASSERT_EQ(Run(Args(root() + "/plain.prn"), &output), 0) << output;
  ASSERT_NO_FATAL_FAILURE(AskForAuthenticationAtPrintTime());
  ASSERT_NO_FATAL_FAILURE(StoreUserPassword(nullptr));
  const struct {
    const char* storedId;  // the user's stored secure print ID
    const char* answers;
    const char* id;  // the ID the job carries
  } cases[] = {
      {"", " --secure-id 4321 --secure-password 5555", "4321"},
      {"7777", " --secure-id 4321 --secure-password 5555", "4321"},
      {"7777", " --secure-password 5555", "7777"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("stored ID \"") + c.storedId + "\", answers" + c.answers);
    ASSERT_NO_FATAL_FAILURE(EditPrinterSettings(
        [&c](HANDLE, OEMDEV* s) {
          s->nOutputMethod = 0;  // print
          std::memset(s->szSecurePrintID, 0, sizeof s->szSecurePrintID);
          for (size_t i = 0; c.storedId[i] != 0; ++i) s->szSecurePrintID[i] = c.storedId[i];
        },
        true));
    const std::string copy = root() + "/typed.prn";
    ASSERT_EQ(Run(Args(copy) + " --overwrite --pages 1 --user-name alice" + c.answers, &output), 0)
        << output;
    const std::vector<uint8_t> job = Read(copy);
    EXPECT_EQ(HeaderLines(job, "@PJL SET OUTPUTMETHOD="),
              std::vector<std::string>{"@PJL SET OUTPUTMETHOD=SECURE"});
    EXPECT_EQ(HeaderLines(job, "@PJL SET SECUREID="),
              std::vector<std::string>{std::string("@PJL SET SECUREID=\"") + c.id + "\""});
    EXPECT_EQ(HeaderLines(job, "@PJL SET AUTHUSER="),
              std::vector<std::string>{"@PJL SET AUTHUSER=\"alice\""});
    for (const auto& [start, secret] :
         {std::pair<std::string, std::string>{"@PJL SET SECUREPASSWORD=", "5555"},
          {"@PJL SET AUTHPASSWORD=", ""}}) {
      const std::vector<std::string> lines = HeaderLines(job, start);
      ASSERT_EQ(lines.size(), 1u) << start;
      EXPECT_EQ(DecodedSecret(lines[0]), secret) << lines[0];
    }
  }
}

TEST_F(MainJobTest, a_second_run_reuses_the_printer_and_spools_a_new_job) {
  std::string first, second;
  ASSERT_EQ(Run(Args(root() + "/1.prn"), &first), 0) << first;
  ASSERT_EQ(Run(Args(root() + "/2.prn"), &second), 0) << second;
  EXPECT_NE(second.find("(already set up)"), std::string::npos) << second;
  EXPECT_EQ(second.find("settings:"), std::string::npos) << "the stored settings are kept";
  EXPECT_NE(second.find("job:           2\n"), std::string::npos) << second;
}

TEST_F(MainJobTest, refuses_a_wrong_command_line_and_a_missing_driver) {
  std::string output;
  // Each wrong line is named, then the usage follows.
  const struct {
    const char* line;
    const char* says;
  } wrongs[] = {
      {"--printer", "mainjob: --printer needs a value after it\n"},
      {"--colour red", "mainjob: \"--colour\" is not an option\n"},
      {"--pages x", "mainjob: --pages: \"x\" is not a page number or range (1, 2-3)\n"},
      {"--pages 1-x", "mainjob: --pages: \"1-x\" is not a page number or range (1, 2-3)\n"},
      {"--pages ''", "mainjob: --pages: \"\" is not a page number or range (1, 2-3)\n"},
      {"--pages 0",
       "mainjob: --pages: \"0\" names a page the sample does not have (its pages are 1 to 4)\n"},
      {"--pages 5",
       "mainjob: --pages: \"5\" names a page the sample does not have (its pages are 1 to 4)\n"},
      {"--pages 3-2", "mainjob: --pages: \"3-2\" ends before it begins\n"},
      {"--dpi ten", "mainjob: --dpi: \"ten\" is not a whole number from 10 to 1200\n"},
      {"--dpi 5000", "mainjob: --dpi: \"5000\" is not a whole number from 10 to 1200\n"},
      {"--overwrite", "mainjob: --overwrite goes with --copy-to FILE\n"},
      {"--form-name Memo", "mainjob: --form-name goes with --form-file PATH\n"},
      {"--form-file ''", "mainjob: --form-file: the path is empty\n"},
      {"--printer ''", "mainjob: --printer: the name is empty\n"},
  };
  for (const auto& wrong : wrongs) {
    SCOPED_TRACE(wrong.line);
    EXPECT_EQ(Run(wrong.line, &output), 2) << output;
    EXPECT_EQ(output.rfind(wrong.says, 0), 0u) << output;
    EXPECT_NE(output.find("usage: mainjob"), std::string::npos) << output;
  }
  // --help explains the answers to the driver's questions.
  EXPECT_EQ(Run("--help", &output), 0) << output;
  for (const char* option :
       {"--form-file PATH", "--form-name NAME", "--document-name NAME", "--secure-id ID",
        "--secure-password PASSWORD", "--user-name NAME", "--user-password PASSWORD", "--pages"})
    EXPECT_NE(output.find(option), std::string::npos) << option;
  EXPECT_EQ(Run("--driver-dir '" + root() + "/nowhere'", &output), 1) << output;
  EXPECT_NE(output.find("mainjob: "), std::string::npos) << output;
}

// Blanks around the page numbers of --pages are no part of them: " 2" is
// page 2 and "2-3 " (or "2 - 3") pages 2 and 3.
TEST_F(MainJobTest, pages_are_read_whatever_blanks_stand_around_them) {
  const struct {
    const char* pages;
    const char* printed;
  } cases[] = {{"' 2'", "pages:         1\n"},
               {"'2-3 '", "pages:         2\n"},
               {"' 2 - 3'", "pages:         2\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pages);
    std::string output;
    ASSERT_EQ(Run(Args(root() + "/pages.prn") + " --overwrite --pages " + c.pages, &output), 0)
        << output;
    EXPECT_NE(output.find(c.printed), std::string::npos) << output;
  }
}

// The build's driver folder, linked file by file into the test's root with
// QUARTENM.KPD replaced (nullopt: left out).
std::string DriverCopy(const std::string& root,
                       const std::optional<std::vector<uint8_t>>& templates) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(root) / "driver";
  fs::create_directory(folder);
  for (const auto& entry : fs::directory_iterator(quarten_test::DriverDir())) {
    const std::string name = entry.path().filename().string();
    if (name == "QUARTENM.KPD") continue;
    fs::create_hard_link(entry.path(), folder / name);
  }
  if (templates) {
    std::ofstream out(folder / "QUARTENM.KPD", std::ios::binary);
    out.write(reinterpret_cast<const char*>(templates->data()),
              static_cast<std::streamsize>(templates->size()));
  }
  return folder.string();
}

// A copy of bytes with one bit of the first occurrence of what changed, at
// the given position inside it.
std::vector<uint8_t> Flipped(std::vector<uint8_t> bytes, const std::string& what, size_t at,
                             uint8_t bit) {
  const auto found = std::search(bytes.begin(), bytes.end(), what.begin(), what.end());
  EXPECT_NE(found, bytes.end()) << what;
  if (found != bytes.end()) found[static_cast<std::ptrdiff_t>(at)] ^= bit;
  return bytes;
}

// A missing or damaged template file is refused when the driver sets up the
// printer's device context: no job is started, nothing is printed, and the
// tool says why in one line.
TEST_F(MainJobTest, a_missing_or_damaged_template_file_prints_nothing) {
  const std::vector<uint8_t> good = Read(quarten_test::DriverDir() + "/QUARTENM.KPD");
  ASSERT_GT(good.size(), 100u);
  struct Case {
    const char* what;
    std::optional<std::vector<uint8_t>> templates;
    std::string reason;
  } cases[] = {
      {"cut to nothing", std::vector<uint8_t>(), "is damaged"},
      {"cut in half", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2),
       "is damaged"},
      {"one byte of the section directory changed",
       [&] {
         std::vector<uint8_t> copy = good;
         // Rows of 40 bytes and their 8-byte descriptors from offset 8: the
         // second row's link to the next.
         copy[8 + 48 + 36] ^= 0x01;
         return copy;
       }(),
       "is damaged"},
      {"missing", std::nullopt, "is missing"},
      // One bit of a row that frames the job: without it the job would have
      // no universal exit and job line, no page language, or no end.
      {"a bit of the start-job row's name", Flipped(good, "StartJob", 0, 0x01), "is damaged"},
      {"a bit of the start-job text's universal exit",
       Flipped(good, "\\x1B%-12345X@PJL JOB", 11, 0x01), "is damaged"},
      {"a bit of the job line", Flipped(good, "\\x1B%-12345X@PJL JOB", 19, 0x04), "is damaged"},
      {"a bit of the language row's name", Flipped(good, "EnterLang", 8, 0x01), "is damaged"},
      {"a bit of the language", Flipped(good, "ENTER LANGUAGE=PCLXL", 19, 0x02), "is damaged"},
      {"a bit of the end-job row's name", Flipped(good, "EndJob", 5, 0x01), "is damaged"},
      {"a bit of the trailer group's name", Flipped(good, "Trailer", 0, 0x20), "is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(root() + "/driver");
    const std::string folder = DriverCopy(root(), c.templates);
    std::string output;
    EXPECT_EQ(Run("--driver-dir '" + folder + "'", &output), 1) << output;
    const std::string line = "mainjob: the driver refused the printer: its model file " + folder +
                             "/QUARTENM.KPD " + c.reason + "\n";
    EXPECT_NE(output.find(line), std::string::npos) << output;
    EXPECT_EQ(output.find("\njob:"), std::string::npos) << output;
    std::string jobs;
    ASSERT_EQ(quarten_test::RunCommand(quarten_test::BinDir() + "/quartenadm list-jobs", &jobs), 0);
    EXPECT_EQ(jobs, "no jobs\n");
  }
}

// A copy that cannot be written whole is reported and leaves nothing; an
// existing file is replaced only on request.
TEST_F(MainJobTest, the_copy_is_written_whole_and_new_or_reported) {
  const std::string kept = root() + "/kept.prn";
  std::ofstream(kept) << "earlier";
  struct Case {
    const char* what;
    std::string options;
    int status;
    std::string message;
  } cases[] = {
      {"a full disk", "--copy-to /dev/full --overwrite", 1,
       "mainjob: cannot write /dev/full: No space left on device\n"},
      {"an existing file", "--copy-to '" + kept + "'", 1,
       "mainjob: " + kept + " already exists (use --overwrite to replace it)\n"},
      {"a missing folder", "--copy-to '" + root() + "/no/job.prn'", 1,
       "mainjob: cannot write " + root() + "/no/job.prn: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string output;
    EXPECT_EQ(Run("--driver-dir '" + quarten_test::DriverDir() + "' " + c.options, &output),
              c.status)
        << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    EXPECT_EQ(output.find("copied to"), std::string::npos) << output;
  }
  const std::vector<uint8_t> earlier = Read(kept);
  EXPECT_EQ(std::string(earlier.begin(), earlier.end()), "earlier");
  EXPECT_FALSE(std::filesystem::exists(root() + "/no"));
}

// Main jobs started together on a fresh root set the printer up once; the
// others find it set up, and every one prints its job.
TEST_F(MainJobTest, main_jobs_started_together_all_print) {
  constexpr int kRuns = 8;
  std::string script;
  for (int i = 0; i < kRuns; ++i)
    script += "(" + quarten_test::BinDir() + "/mainjob --driver-dir '" + quarten_test::DriverDir() +
              "' > '" + root() + "/out" + std::to_string(i) + "' 2>&1; echo $? > '" + root() +
              "/rc" + std::to_string(i) + "') & ";
  script += "wait";
  ASSERT_EQ(quarten_test::RunCommand("sh -c \"" + script + "\""), 0);
  int addedHere = 0, foundSetUp = 0;
  for (int i = 0; i < kRuns; ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    const std::vector<uint8_t> rc = Read(root() + "/rc" + std::to_string(i));
    const std::vector<uint8_t> out = Read(root() + "/out" + std::to_string(i));
    const std::string output(out.begin(), out.end());
    EXPECT_EQ(std::string(rc.begin(), rc.end()), "0\n") << output;
    addedHere += output.find("on port IP_127.0.0.1") != std::string::npos;
    foundSetUp += output.find("(already set up)") != std::string::npos;
  }
  EXPECT_EQ(addedHere, 1);
  EXPECT_EQ(foundSetUp, kRuns - 1);
  std::string jobs;
  ASSERT_EQ(quarten_test::RunCommand(quarten_test::BinDir() + "/quartenadm list-jobs", &jobs), 0);
  size_t printed = 0;
  for (size_t at = jobs.find("printed"); at != std::string::npos; at = jobs.find("printed", at + 1))
    ++printed;
  EXPECT_EQ(printed, static_cast<size_t>(kRuns)) << jobs;
}

// The template file replaced just before each of the main job's openings of
// it in turn: renamed over by a copy cut in half, as an update caught half
// way leaves it, and rewritten in place with nothing. The job either prints
// whole with the file it started with, its end of job and closing universal
// exit last, or fails and is not recorded printed; until an opening the
// job no longer comes to.
TEST_F(MainJobTest, a_template_file_replaced_during_the_job_leaves_it_whole_or_failed) {
  const std::vector<uint8_t> good = Read(quarten_test::DriverDir() + "/QUARTENM.KPD");
  ASSERT_GT(good.size(), 100u);
  const std::string end = "\x1B%-12345X@PJL EOJ\r\n\x1B%-12345X";
  struct Case {
    const char* mode;
    std::vector<uint8_t> replacement;
  } cases[] = {
      {"rename", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
      {"rewrite", std::vector<uint8_t>()},
  };
  for (const Case& c : cases) {
    DWORD opening = 1;
    for (;; ++opening) {
      SCOPED_TRACE(std::string(c.mode) + " before opening " + std::to_string(opening));
      ASSERT_LT(opening, 40u) << "the file is opened without end";
      std::filesystem::remove_all(root() + "/driver");
      const std::string folder = DriverCopy(root(), good);
      const std::string replacement = root() + "/replacement.kpd";
      std::ofstream(replacement, std::ios::binary)
          .write(reinterpret_cast<const char*>(c.replacement.data()),
                 static_cast<std::streamsize>(c.replacement.size()));
      std::string before;
      ASSERT_EQ(quarten_test::RunCommand(quarten_test::BinDir() + "/quartenadm list-jobs", &before),
                0);
      const std::string copy = root() + "/job.prn";
      std::filesystem::remove(copy);
      std::string output;
      const int status = quarten_test::RunCommand(
          "QUARTEN_REPLACE_BEFORE_OPENING='" + std::to_string(opening) + "|" + c.mode + "|" +
              folder + "/QUARTENM.KPD|" + replacement + "' " + quarten_test::BinDir() +
              "/mainjob --driver-dir '" + folder + "' --copy-to '" + copy + "' 2>&1",
          &output);
      const bool struck = !std::filesystem::exists(replacement);
      std::string jobs;
      ASSERT_EQ(quarten_test::RunCommand(quarten_test::BinDir() + "/quartenadm list-jobs", &jobs),
                0);
      // The job this run spooled, if it came to one.
      auto count = [](const std::string& list) {
        size_t n = list.rfind("job ", 0) == 0 ? 1 : 0;
        for (size_t at = list.find("\njob "); at != std::string::npos;
             at = list.find("\njob ", at + 1))
          ++n;
        return n;
      };
      const std::string lastJob =
          count(jobs) > count(before) ? jobs.substr(jobs.rfind("job ")) : "";
      if (status == 0) {
        const std::vector<uint8_t> job = Read(copy);
        ASSERT_GE(job.size(), end.size()) << output;
        EXPECT_EQ(std::string(job.end() - static_cast<std::ptrdiff_t>(end.size()), job.end()), end)
            << output;
        EXPECT_NE(lastJob.find(", printed"), std::string::npos) << jobs;
      } else {
        EXPECT_EQ(lastJob.find(", printed"), std::string::npos) << output << jobs;
      }
      if (!struck) break;
    }
    // The job opened the file at least once before it ended.
    EXPECT_GT(opening, 1u) << c.mode;
  }
}

}  // namespace
