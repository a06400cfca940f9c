// Overlay form files: the header check, registered forms read back into
// the page store, the body a form-creation job writes behind the header,
// and the forms executed on the pages their settings select.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "common/overlay_form.h"
#include "platform/win_base.h"
#include "platform/win_registry.h"
#include "render/core/overlay_forms.h"
#include "render/device/render_config.h"
#include "render/device/spool_store.h"
#include "tests/render/core/sequence/page_marks.h"
#include "tests/render/core/sequence/sequence_fixture.h"

namespace {

using sequence_test::Capture;
using sequence_test::ConfigEdit;
using sequence_test::DecodeJob;
using sequence_test::MarkedPages;
using sequence_test::MarkPage;
using sequence_test::Names;
using sequence_test::SequenceTest;
using Bytes = std::vector<uint8_t>;

// Builds form files on disk, registers them under the user key below and hands them to the
// renderer, then decodes the captured XL operators to see what reached the page. Pages and form
// bodies are drawn with numeric marks, so a decoded stream tells which drawing it holds. Form list
// positions count from 0: position k is registry value Form<k + 1> and stream O<k>. Some tests
// call single renderer functions on an open record; others run a job in the order OpenRecord,
// EnableSurface, StartDoc, pages, EndDoc, with the forms registered before EnableSurface.
const std::u16string kUserKey = std::u16string(u"Software\\ZEPHRA LUMERIS\\") + pdev_test::kDriver +
                                u"\\" + pdev_test::kPrinter;

// The size argument goes only into the header field; the number of bytes returned follows the
// version. Header(2, 96) therefore yields a full version 2 header that claims to be 96 bytes long,
// which is how the mismatch cases are made.
Bytes Header(uint16_t version, uint16_t size, const char* magic = FORM_MAGIC) {
  Form_FileHeader header{};
  std::memcpy(header.szMagic, magic, 4);
  header.wVersion = version;
  header.wHeaderSize = size;
  std::strcpy(header.szName, "Letterhead");
  header.lPaperWidth = 2100;
  header.lPaperLength = 2970;
  header.wColor = 2;
  header.wOrientation = 1;
  header.wResolution = 600;
  const auto* p = reinterpret_cast<const uint8_t*>(&header);
  // A version 1 header is the leading part of the same structure, so cutting the copy short is
  // enough to make one.
  return Bytes(p, p + (version == 1 ? FORM_HEADER_SIZE_V1 : FORM_HEADER_SIZE_V2));
}

// Takes the header by value, so the caller's copy stays as it was and only the local one grows.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Widens char by char without decoding, so it is right only for ASCII text, such as the paths and
// numbers used here.
std::u16string Wide(const std::string& s) {
  return std::u16string(s.begin(), s.end());
}

// Adds form files, registry values and page store access to the sequence fixture. The helpers that
// touch pdev_ need OpenRecord to have succeeded first.
class OverlayFormTest : public SequenceTest {
 protected:
  std::string WriteForm(const std::string& name, const Bytes& bytes) {
    const std::string path = root() + "/" + name;
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before its path is handed to anyone.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // A file that cannot be opened reads as empty, which the size check in the form creation test
  // turns into a failure.
  Bytes ReadFormFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The user registers form n (from 1) with that path.
  void Register(int n, const std::string& path) {
    HKEY key = nullptr;
    // A failed ASSERT leaves only Register; the calling test carries on and fails later on the
    // form that is not there.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kUserKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string value = Wide(path);
    const std::u16string name = u"Form" + Wide(std::to_string(n));
    // REG_SZ data is counted in bytes with its terminator: a path of 20 characters is stored as
    // (20 + 1) * 2 = 42 bytes.
    ASSERT_EQ(
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
        ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // The drawing of page `mark` as a form body.
  Bytes Drawing(int mark) {
    // Draws through the live record, so the body is made of the same operators a real page would
    // write.
    return Capture(pdev_, [&] { MarkPage(pdev_, mark, 600, 800); });
  }
  Bytes PageStoreBytes() {
    auto* store = static_cast<Spl_Store*>(Rdr_LiveOf(pdev_)->pPageStore);
    Bytes bytes(store != nullptr ? store->dwSize : 0);
    // Resumes at the bytes already read, so a short read is continued. A failed read ends the loop
    // and leaves the rest of the vector zero, which shows up as a difference in the comparison.
    for (DWORD done = 0; done < bytes.size();) {
      DWORD got = 0;
      if (!Spl_Read(store, done, bytes.data() + done, static_cast<DWORD>(bytes.size()) - done,
                    &got))
        break;
      done += got;
    }
    return bytes;
  }
  // The common starting point: selection 2 puts a form on every page, position 0 takes it from
  // Form1, laying 0 places it under the drawing, and no second form is in use. Tests change single
  // fields afterwards.
  void OverlayJobSettings(OEMDEV* o) {
    o->bOverlay = 1;
    o->bCreateForm = 0;
    o->nFormListPos = 0;
    o->nOverlay = 2;
    o->nFormLaying = 0;
    o->bEnable2p = 0;
  }

  // Made once the configuration is loaded, put back before it goes.
  void SetUp() override {
    SequenceTest::SetUp();
    config_.emplace();
  }
  void TearDown() override {
    config_.reset();
    SequenceTest::TearDown();
  }

  // Optional so that the edit can start after the base SetUp and end before the base TearDown; a
  // plain member would be built before the first and destroyed after the second.
  std::optional<ConfigEdit> config_;
};

// A header passes only when magic, version and size agree: version 1 goes with 96 and version 2
// with 224, and swapping the sizes fails both.
TEST(FormHeader, versions_and_their_sizes_are_checked) {
  struct Case {
    const char* name;
    Bytes header;
    BOOL ok;
  };
  // The version_3 entry is just eight bytes, the magic followed by the little-endian words 3 and
  // 224, so the check has to turn it down from those bytes alone.
  const Case cases[] = {
      {"version_1", Header(1, 96), TRUE},
      {"version_2", Header(2, 224), TRUE},
      {"version_2_saying_96", Header(2, 96), FALSE},
      {"version_1_saying_224", Header(1, 224), FALSE},
      {"version_3", Header(2, 224).size() ? Bytes{'Z', 'F', 'O', '1', 3, 0, 224, 0} : Bytes{},
       FALSE},
      {"wrong_magic", Header(2, 224, "ZFO2"), FALSE},
  };
  for (const auto& c : cases) EXPECT_EQ(Form_CheckHeader(c.header.data()), c.ok) << c.name;
  EXPECT_EQ(Form_CheckHeader(nullptr), FALSE);
}

TEST_F(OverlayFormTest, registered_forms_of_both_versions_load_whole) {
  ASSERT_NE(OpenRecord(), nullptr);
  // Puts a store of the test's own in the page store slot, so its contents can be read back
  // directly after each load.
  Spl_Store* store = Spl_CreateStore(0, SPL_KIND_MEMORY);
  Rdr_SetSlot(pdev_->pPageStore, Rdr_LiveOf(pdev_)->pPageStore, store);
  // Leftover bytes to be cleared: a loader that appended would return these nine bytes ahead of
  // the form body.
  ASSERT_TRUE(Spl_Append(store, "old bytes", 9));

  Bytes big(131072);
  // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, byte 256 is
  // 1792 + 1, which is 1 modulo 256. A lost, doubled or swapped block therefore changes the
  // result.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7 + i / 251);
  const Bytes small = {1, 2, 3, 4, 5};
  Register(1, WriteForm("one.zfo", Concat(Header(1, 96), small)));
  Register(2, WriteForm("two.zfo", Concat(Header(2, 224), big)));
  // From here on the forms are unusable: a size that contradicts the version, a path with no file,
  // and a file that ends after 100 of its 224 header bytes.
  Register(3, WriteForm("bad.zfo", Concat(Header(2, 96), small)));
  Register(4, root() + "/missing.zfo");
  const Bytes full = Header(2, 224);
  Register(5, WriteForm("short.zfo", Bytes(full.begin(), full.begin() + 100)));

  // Form k of the settings is value "Form<k + 1>".
  ASSERT_TRUE(Rdr_LoadFormOverlay(pdev_, 0));
  EXPECT_EQ(PageStoreBytes(), small) << "the store is emptied first";
  ASSERT_TRUE(Rdr_LoadFormOverlay(pdev_, 1));
  EXPECT_EQ(PageStoreBytes(), big);
  // Positions 2, 3 and 4 are the three unusable forms, 5 asks for Form6, which is not registered,
  // and -1 is no list position at all.
  for (SHORT k : {2, 3, 4, 5, -1}) EXPECT_FALSE(Rdr_LoadFormOverlay(pdev_, k)) << k;

  BYTE header[FORM_HEADER_SIZE_V2] = {};
  ASSERT_TRUE(Rdr_ReadFormHeader(Wide(root() + "/two.zfo").c_str(), header));
  EXPECT_EQ(std::memcmp(header, Header(2, 224).data(), FORM_HEADER_SIZE_V2), 0);
  WCHAR path[300];
  // This function takes the number in the value name, counted from 1, while Rdr_LoadFormOverlay
  // takes the position counted from 0: 2 here and 1 there both mean two.zfo.
  ASSERT_TRUE(Form_GetRegisteredPath(u"ZEPHRA LUMERIS", pdev_test::kPrinter, 2, path, 300));
  EXPECT_EQ(std::u16string(path), Wide(root() + "/two.zfo"));
  EXPECT_FALSE(Form_GetRegisteredPath(u"ZEPHRA LUMERIS", pdev_test::kPrinter, 9, path, 300));
  EXPECT_FALSE(Form_GetRegisteredPath(u"ZEPHRA LUMERIS", pdev_test::kPrinter, 2, path, 10))
      << "a path longer than the room";
  // The test made this store, so it frees it and then empties the slot, leaving no pointer to
  // freed memory in the record.
  Spl_FreeStore(store);
  Rdr_SetSlot(pdev_->pPageStore, Rdr_LiveOf(pdev_)->pPageStore, static_cast<Spl_Store*>(nullptr));
}

TEST_F(OverlayFormTest, the_user_key_names_maker_driver_and_printer) {
  WCHAR out[512];
  ASSERT_TRUE(Rdr_FormatUserKeyPath(u"ZEPHRA LUMERIS", pdev_test::kPrinter, out, 512));
  EXPECT_EQ(std::u16string(out), kUserKey);
  // The two backslashes expected in the result are the separators around the empty driver name;
  // the two that began the printer name are gone.
  ASSERT_TRUE(Rdr_FormatUserKeyPath(u"ZEPHRA LUMERIS", u"\\\\Nobody", out, 512));
  EXPECT_EQ(std::u16string(out), u"Software\\ZEPHRA LUMERIS\\\\Nobody")
      << "an unknown printer: no driver name, leading backslashes dropped";
  // "Software\ZEPHRA LUMERIS" alone takes 23 characters, so 20 cannot hold the path and the call
  // has to fail.
  EXPECT_FALSE(Rdr_FormatUserKeyPath(u"ZEPHRA LUMERIS", pdev_test::kPrinter, out, 20));
}

// Which form each page gets: page c is the side counter (halved for
// one-sided jobs) plus 1.
TEST_F(OverlayFormTest, pages_get_the_form_their_selection_names) {
  (*config_)->Overlay_DlgType = 1;
  ASSERT_NE(OpenRecord(), nullptr);
  OEMDEV& o = pdev_->Settings.DevMode.oemPrivate;
  OverlayJobSettings(&o);
  // Two different positions make the forms distinguishable by stream name, O3 for the first and O5
  // for the second.
  o.nFormListPos = 3;
  o.nFormListPos2p = 5;
  // Only marks the streams as defined; no form is loaded, since the test looks at nothing but the
  // execute operators.
  pdev_->dwOverlayStream = 1;
  auto formsOfPages = [&](int selection, int duplex, int enable2p) {
    o.nOverlay = static_cast<BYTE>(selection);
    o.nDuplex = static_cast<BYTE>(duplex);
    o.bEnable2p = static_cast<BYTE>(enable2p);
    std::string forms;
    for (DWORD page = 1; page <= 6; ++page) {
      // A one-sided page uses up two sides. Page 3 starts at counter 4 when one-sided, 4 / 2 + 1 =
      // 3, and at counter 2 when two-sided, 2 + 1 = 3.
      pdev_->dwSideCounter = duplex == 1 ? 2 * (page - 1) : page - 1;
      const auto ops = xl::Decode(Capture(pdev_, [&] { Rdr_ApplyOverlayForPage(pdev_); }));
      // A page on which no stream is executed stays "-" in the result.
      std::string form = "-";
      for (const auto& op : ops)
        if (op.name == "ExecStream") form = op.Text("StreamName");
      forms += (page > 1 ? " " : "") + form;
    }
    return forms;
  };
  EXPECT_EQ(formsOfPages(2, 1, 0), "O3 O3 O3 O3 O3 O3");
  // With the second form enabled, page 1 keeps the first form and the later pages switch to the
  // second.
  EXPECT_EQ(formsOfPages(2, 1, 1), "O3 O5 O5 O5 O5 O5");
  // Selection 3 is the first page only, so the second form is not used even though it is enabled.
  EXPECT_EQ(formsOfPages(3, 1, 1), "O3 - - - - -");
  // Selection 4 takes the even pages and selection 5 the odd ones; 0 takes none.
  EXPECT_EQ(formsOfPages(4, 1, 0), "- O3 - O3 - O3");
  EXPECT_EQ(formsOfPages(4, 2, 0), "- O3 - O3 - O3") << "two-sided: every back side";
  EXPECT_EQ(formsOfPages(5, 2, 0), "O3 - O3 - O3 -");
  EXPECT_EQ(formsOfPages(0, 1, 0), "- - - - - -");
  pdev_->dwOverlayStream = 0;
  EXPECT_EQ(formsOfPages(2, 1, 0), "- - - - - -") << "no stream was defined";
}

TEST_F(OverlayFormTest, an_executed_form_sits_on_the_page_origin) {
  (*config_)->Overlay_DlgType = 1;
  ASSERT_NE(OpenRecord(), nullptr);
  OEMDEV& o = pdev_->Settings.DevMode.oemPrivate;
  OverlayJobSettings(&o);
  pdev_->dwOverlayStream = 1;
  for (int laying : {0, 1}) {
    o.nFormLaying = static_cast<BYTE>(laying);
    const auto ops = xl::Decode(Capture(pdev_, [&] { Rdr_ExecOverlay(pdev_, 4); }));
    // The form runs between PushGS and PopGS, so what it changes in the graphics state does not
    // reach the page's own drawing. The origin is set after SetPageDefaultCTM because that
    // operator resets the coordinate system. Only laying 1 adds the clip.
    std::vector<std::string> expected = {"PushGS", "SetPageDefaultCTM"};
    if (laying == 1) expected.push_back("SetClipToPage");
    expected.insert(expected.end(), {"SetPageOrigin", "ExecStream", "PopGS"});
    EXPECT_EQ(Names(ops), expected) << laying;
    // Counted from the end because the clip shifts the front: PopGS is last, ExecStream second to
    // last, SetPageOrigin third to last.
    EXPECT_EQ(ops[ops.size() - 2].Text("StreamName"), "O4");
    EXPECT_EQ(ops[ops.size() - 3].Ints("PageOrigin"),
              (std::vector<int64_t>{pdev_->nPageOriginX, pdev_->nPageOriginY}));
    // Laid under the page, it goes right after BeginPage; over it, after
    // the page's drawing.
    EXPECT_FALSE(xl::Decode(Capture(pdev_, [&] { Rdr_ApplyOverlayAt(pdev_, laying); })).empty());
    // The other place must write nothing, or a page that calls both would get its form twice.
    EXPECT_TRUE(xl::Decode(Capture(pdev_, [&] { Rdr_ApplyOverlayAt(pdev_, 1 - laying); })).empty());
  }
}

// A job with two forms: both are defined once ahead of the pages, page 1
// executes the first and every later page the second.
TEST_F(OverlayFormTest, a_job_defines_its_forms_and_lays_them_under_the_pages) {
  (*config_)->Overlay_DlgType = 1;
  ASSERT_NE(OpenRecord([&](Rdr_Pdev* pdev) {
              OEMDEV* o = &pdev->Settings.DevMode.oemPrivate;
              OverlayJobSettings(o);
              o->bEnable2p = 1;
              // Position 1 is value Form2 and stream O1; the first form stays at position 0, Form1
              // and O0.
              o->nFormListPos2p = 1;
            }),
            nullptr);
  // Marks 71 and 72 cannot be confused with pages 1 to 3. One file has a long header and the other
  // a short one, so both lengths have to be skipped to reach the body.
  Register(1, WriteForm("first.zfo", Concat(Header(2, 224), Drawing(71))));
  Register(2, WriteForm("second.zfo", Concat(Header(1, 96), Drawing(72))));
  ASSERT_NE(EnableSurface(), nullptr);
  StartDoc();
  for (int page = 1; page <= 3; ++page) Page([&] { MarkPage(pdev_, page, 600, 800); });
  const auto bytes = EndDoc();
  sequence_test::KeepJob(bytes, 1);
  const auto job = DecodeJob(bytes);
  std::vector<std::string> sequence;
  // Reduces the job to the operators that matter here, in stream order, so a single comparison
  // covers both the contents and their sequence.
  for (const auto& op : job.ops) {
    if (op.name == "BeginStream" || op.name == "ExecStream")
      sequence.push_back(op.name + " " + op.Text("StreamName"));
    else if (op.name == "BeginPage" || op.name == "EndPage")
      sequence.push_back(op.name);
    else if (op.name == "SetPenWidth")
      sequence.push_back("page " + std::to_string(op.Int("PenWidth") - sequence_test::kMarkBase));
    else if (op.name == "ReadStream")
      sequence.push_back("form " + std::to_string(MarkedPages(xl::DecodeUserStream(op.Data()))[0]));
  }
  EXPECT_EQ(sequence, (std::vector<std::string>{
                          "BeginStream O0", "form 71", "BeginStream O1", "form 72", "BeginPage",
                          "ExecStream O0", "page 1", "EndPage", "BeginPage", "ExecStream O1",
                          "page 2", "EndPage", "BeginPage", "ExecStream O1", "page 3", "EndPage"}));
}

TEST_F(OverlayFormTest, an_unregistered_second_form_leaves_the_first_on_every_page) {
  (*config_)->Overlay_DlgType = 1;
  ASSERT_NE(OpenRecord([&](Rdr_Pdev* pdev) {
              OEMDEV* o = &pdev->Settings.DevMode.oemPrivate;
              OverlayJobSettings(o);
              o->bEnable2p = 1;
              // Position 6 would need value Form7, which is not registered, so stream O6 is never
              // defined.
              o->nFormListPos2p = 6;
            }),
            nullptr);
  Register(1, WriteForm("first.zfo", Concat(Header(2, 224), Drawing(71))));
  ASSERT_NE(EnableSurface(), nullptr);
  StartDoc();
  for (int page = 1; page <= 2; ++page) Page([&] { MarkPage(pdev_, page, 600, 800); });
  const auto job = DecodeJob(EndDoc());
  std::vector<std::string> streams;
  for (const auto& op : job.ops)
    if (op.name == "BeginStream" || op.name == "ExecStream")
      streams.push_back(op.name + " " + op.Text("StreamName"));
  // Page 2 would have executed O6; it falls back to O0 instead of naming a stream the printer does
  // not know.
  EXPECT_EQ(streams,
            (std::vector<std::string>{"BeginStream O0", "ExecStream O0", "ExecStream O0"}));
}

// The user-interface side made the file, wrote its 224-byte header and
// handed the open file over; the job's first page becomes the body.
TEST_F(OverlayFormTest, form_creation_writes_the_first_page_behind_the_header) {
  (*config_)->Overlay_DlgType = 1;
  // The first pass makes a form and prints with it; the second suppresses output and must leave
  // the header alone in the file.
  for (bool output : {true, false}) {
    SCOPED_TRACE(output);
    ASSERT_NE(OpenRecord([](Rdr_Pdev* pdev) { pdev->Settings.DevMode.oemPrivate.bCreateForm = 1; }),
              nullptr);
    ASSERT_NE(EnableSurface(), nullptr);
    StartDoc();
    const std::string path = root() + (output ? "/made.zfo" : "/silent.zfo");
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const Bytes header = Header(2, 224);
    // Writing through the handle that is handed over leaves its position at byte 224, right behind
    // the header.
    ASSERT_TRUE(Form_WriteFully(file, header.data(), static_cast<DWORD>(header.size())));
    // The record holds the handle as a LONG, with -1 standing for no file.
    pdev_->hOverlayFile = static_cast<LONG>(reinterpret_cast<intptr_t>(file));
    if (!output) pdev_->dwNoOutput = 1;
    // Two pages are drawn although only the first belongs in the form, so a body that ran on into
    // page 2 would be noticed.
    for (int page = 1; page <= 2; ++page) Page([&] { MarkPage(pdev_, page, 600, 800); });
    EndDoc();
    if (output) {
      EXPECT_EQ(pdev_->hOverlayFile, -1) << "closed once, and marked closed";
    }
    CloseRecord();  // closes a file still held

    // Read only after the record is closed: the file was opened without sharing, and the silent
    // pass still holds it until then.
    const Bytes made = ReadFormFile(path);
    // Has to stop the test on a short file, because the comparison below reads header.size() bytes
    // from it.
    ASSERT_GE(made.size(), header.size());
    EXPECT_TRUE(std::equal(header.begin(), header.end(), made.begin()));
    if (!output) {
      EXPECT_EQ(made.size(), header.size()) << "nothing written without output";
      continue;
    }
    const auto body = xl::Decode(std::span<const uint8_t>(made).subspan(header.size()));
    EXPECT_EQ(MarkedPages(body), std::vector<int>{1});
    // The body is executed inside another page, so it must not bring page operators of its own.
    EXPECT_EQ(sequence_test::Count(body, "BeginPage"), 0u);
    EXPECT_EQ(sequence_test::Count(body, "EndPage"), 0u);

    // The new form used by a later job.
    Register(1, path);
    ASSERT_NE(
        OpenRecord([&](Rdr_Pdev* pdev) { OverlayJobSettings(&pdev->Settings.DevMode.oemPrivate); }),
        nullptr);
    ASSERT_NE(EnableSurface(), nullptr);
    StartDoc();
    Page([&] { MarkPage(pdev_, 5, 600, 800); });
    const auto job = DecodeJob(EndDoc());
    std::vector<int> marks;
    for (const auto& op : job.ops) {
      if (op.name == "ReadStream") {
        // Form marks are gathered first and page marks after them, so {1, 5} means the created
        // form holds page 1 and the new job drew page 5.
        const auto form = MarkedPages(xl::DecodeUserStream(op.Data()));
        marks.insert(marks.end(), form.begin(), form.end());
      }
    }
    const auto pages = MarkedPages(job.ops);
    marks.insert(marks.end(), pages.begin(), pages.end());
    EXPECT_EQ(marks, (std::vector<int>{1, 5}));
    // Leaves no record open, so the next pass can open its own.
    CloseRecord();
  }
}

TEST_F(OverlayFormTest, form_creation_without_a_file_writes_nothing) {
  ASSERT_NE(OpenRecord(), nullptr);
  pdev_->hOverlayFile = -1;
  EXPECT_FALSE(Rdr_WriteFormFile(pdev_));
  // Zero counts as no file just like -1, and the call settles it to -1.
  pdev_->hOverlayFile = 0;
  EXPECT_FALSE(Rdr_WriteFormFile(pdev_));
  EXPECT_EQ(pdev_->hOverlayFile, -1);
}

}  // namespace
