// Loading the command template file: sections, groups and rows, the limits
// of texts and names, the encryption selectors, and damaged files.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "render/pjl/command_templates.h"
#include "render/pjl/placeholder.h"
#include "tests/render/pjl/pjl_fixture.h"

namespace quarten_test {
namespace {

// Exercises loading a template file into the device record and the separate check that decides
// whether a file may be used. Tests build a small TemplateImage, alter a part of it, write it out
// and then look at the group arrays, the key selectors or the result of the check. The two paths
// differ in strictness: the loader takes what it can from a damaged file, the check refuses the
// file. The last test ties them together by damaging files byte by byte and demanding either a
// refusal or unchanged templates. The key selectors live outside the device record and outlast a
// load, so their state matters between steps.
class TemplateFileTest : public PjlTest {};

// A small image that the check accepts as it stands. Later tests address its parts by position:
// section 0 holds the page commands, 1 the start commands, 2 the trailer. Within section 1 the
// start-job group must stay first and the language group last, or the check refuses the file.
TemplateImage ThreeSections() {
  TemplateImage image;
  image.sections.push_back(
      {"BeginPage", {{"BP_InTray", {{"InTray1", "\"4\""}, {"InTray2", "\"5\""}}}}});
  // The doubled backslashes put the characters \x1B into the file as readable text, not as an
  // escape byte. A real control character in a text makes the check refuse the file.
  image.sections.push_back({"PJL_StartCommand",
                            {{"NonUI1", {{"StartJob", "\"\\x1B%-12345X@PJL JOB\\r\\n\""}}},
                             {"JobName", {{"JobNameAuto", "\"x\""}}},
                             {"NonUI2", {{"EnterLang", "\"@PJL ENTER LANGUAGE=PCLXL\\r\\n\""}}}}});
  image.sections.push_back(
      {"PJL_EndCommand",
       {{"Trailer", {{"EndJob", "\"\\x1B%-12345X@PJL EOJ\\r\\n\\x1B%-12345X\""}}}}});
  return image;
}

// Neither the groups nor their rows come with a count; code walks both until an entry with an
// empty name. Three start groups therefore need a fourth, empty one.
TEST_F(TemplateFileTest, sections_become_group_arrays_ended_by_empty_entries) {
  Load(ThreeSections());
  Pjl_PageCommandGroup* page = Pjl_GetBeginPageTemplates(pdev_);
  Pjl_CommandGroup* start = Pjl_GetStartCommandTemplates(pdev_);
  Pjl_CommandGroup* end = Pjl_GetEndCommandTemplates(pdev_);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(start, nullptr);
  ASSERT_NE(end, nullptr);
  // The device record keeps the loaded arrays in these fields, and the getters above read them
  // back; 0 stands for nothing loaded.
  EXPECT_NE(pdev_->pPjlBeginPage, 0u);
  EXPECT_NE(pdev_->pPjlStartCommand, 0u);

  EXPECT_STREQ(page[0].Name, "BP_InTray");
  EXPECT_STREQ(page[0].Rows[1].Name, "InTray2");
  EXPECT_STREQ(page[0].Rows[1].Text, "\"5\"");
  EXPECT_EQ(page[0].Rows[2].Name[0], 0);
  EXPECT_EQ(page[1].Name[0], 0);

  EXPECT_STREQ(start[0].Name, "NonUI1");
  EXPECT_STREQ(start[0].Rows[0].Text, "\"\\x1B%-12345X@PJL JOB\\r\\n\"");
  EXPECT_STREQ(start[1].Name, "JobName");
  EXPECT_STREQ(start[2].Name, "NonUI2");
  EXPECT_EQ(start[3].Name[0], 0);
  EXPECT_STREQ(end[0].Rows[0].Name, "EndJob");

  // After this call the pointers page, start and end must not be used any more, so only the
  // getters and the field are looked at.
  Pjl_FreeCommandTemplates(pdev_);
  EXPECT_EQ(Pjl_GetStartCommandTemplates(pdev_), nullptr);
  EXPECT_EQ(pdev_->pPjlStartCommand, 0u);
}

struct LengthCase {
  const char* section;
  // Goes into the file's length field in place of the text's real length, so the two can disagree.
  int64_t storedLength;
  size_t expected;
};

TEST_F(TemplateFileTest, text_length_field_is_cut_to_the_row_and_zero_reads_nothing) {
  // The stored length counts the terminating NUL: 600 gives 599 characters and 1 gives none. The
  // row sets the upper limit, with 511 characters for a page row and 1023 for a start row, so 5000
  // ends at 1023. A length of 0 leaves the text empty.
  const LengthCase cases[] = {
      {"BeginPage", 600, 511}, {"PJL_StartCommand", 600, 599}, {"PJL_StartCommand", 5000, 1023},
      {"BeginPage", 0, 0},     {"PJL_StartCommand", 1, 0},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " " + std::to_string(c.storedLength));
    TemplateImage image;
    // The text of 2000 characters is longer than either kind of row, so where it ends is decided
    // by the length field or the row and not by the text itself.
    image.sections.push_back(
        {c.section, {{"G", {{"Row", std::string(2000, 'a'), c.storedLength}}}}});
    Load(image);
    // Page rows and start rows are different types with texts of different size, so the section
    // name picks the getter.
    const char* text = std::string(c.section) == "BeginPage"
                           ? Pjl_GetBeginPageTemplates(pdev_)[0].Rows[0].Text
                           : Pjl_GetStartCommandTemplates(pdev_)[0].Rows[0].Text;
    EXPECT_EQ(std::strlen(text), c.expected);
  }
}

TEST_F(TemplateFileTest, section_names_match_without_case_and_group_names_are_cut_to_31) {
  TemplateImage image;
  // Exactly 31 characters must come back whole and terminated.
  std::string longName(31, 'N');
  image.sections.push_back({"pjl_startcommand", {{longName, {{"Row", "\"t\""}}}}});
  Load(image);
  Pjl_CommandGroup* start = Pjl_GetStartCommandTemplates(pdev_);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(std::string(start[0].Name), longName);
  // A section that is not in the file gives a null pointer, not an array with just the empty
  // entry. Callers have to test for null before they walk.
  EXPECT_EQ(Pjl_GetBeginPageTemplates(pdev_), nullptr);
  EXPECT_EQ(Pjl_GetEndCommandTemplates(pdev_), nullptr);
}

TEST_F(TemplateFileTest, section_behind_the_directory_end_counts_as_absent) {
  TemplateImage image = ThreeSections();
  image.sections.pop_back();
  // This section is well formed and follows the others in the file, but the directory ends before
  // it. Only the directory's end tells the loader not to use it.
  image.pastEnd.push_back({"PJL_EndCommand", {{"Trailer", {{"EndJob", "\"x\""}}}}});
  Load(image);
  EXPECT_NE(Pjl_GetStartCommandTemplates(pdev_), nullptr);
  EXPECT_EQ(Pjl_GetEndCommandTemplates(pdev_), nullptr);
}

TEST_F(TemplateFileTest, an_empty_group_name_ends_the_array) {
  // The empty name is also the end mark of the array, so a walk over the groups stops at it and
  // never gets to Third.
  Load(StartCommands(
      {{"First", {{"R", "\"1\""}}}, {"", {{"R", "\"2\""}}}, {"Third", {{"R", "\"3\""}}}}));
  Pjl_CommandGroup* start = Pjl_GetStartCommandTemplates(pdev_);
  ASSERT_NE(start, nullptr);
  EXPECT_STREQ(start[0].Name, "First");
  EXPECT_EQ(start[1].Name[0], 0);
}

TEST_F(TemplateFileTest, a_missing_file_loads_nothing_and_keeps_the_key_selectors) {
  TemplateImage image = ThreeSections();
  image.encryption = {{"EncKeyID", "5"}, {"ModelID", "2"}};
  Load(image);
  // The second load fails, yet it first clears what the first one put into the device record. The
  // selectors 5 and 2 survive, because they are not part of that record.
  Pjl_LoadCommandTemplatesFrom(pdev_, W(folder() + "/missing.kpd").c_str());
  EXPECT_EQ(Pjl_GetBeginPageTemplates(pdev_), nullptr);
  EXPECT_EQ(Pjl_GetStartCommandTemplates(pdev_), nullptr);
  EXPECT_EQ(Pjl_GetEndCommandTemplates(pdev_), nullptr);
  EXPECT_EQ(Pjl_GetEncKeyId(), 5);
  EXPECT_EQ(Pjl_GetModelId(), 2);
}

TEST_F(TemplateFileTest, encryption_rows_set_the_key_selectors) {
  // These defaults, 1 and 0, are only seen while no earlier load has changed the selectors, as the
  // getters take no device record and share one state.
  EXPECT_EQ(Pjl_GetEncKeyId(), 1);
  EXPECT_EQ(Pjl_GetModelId(), 0);
  Load(ThreeSections());  // no encryption section: the defaults stay
  EXPECT_EQ(Pjl_GetEncKeyId(), 1);
  EXPECT_EQ(Pjl_GetModelId(), 0);

  TemplateImage image = ThreeSections();
  // Row names match without regard to case and unknown ones are skipped. Numbers are read
  // leniently: " 12" gives 12 and "4x" gives 4. That last row replaces the -3, as it names the
  // same selector.
  image.encryption = {{"enckeyid", " 12"}, {"ModelId", "-3"}, {"Other", "9"}, {"MODELID", "4x"}};
  Load(image);
  EXPECT_EQ(Pjl_GetEncKeyId(), 12);
  EXPECT_EQ(Pjl_GetModelId(), 4);  // a later row of the same name wins
}

// Counts, offsets and chains from a damaged file neither crash the loader
// nor make it write outside its rows.
TEST_F(TemplateFileTest, damaged_files_load_what_they_can) {
  {
    SCOPED_TRACE("group count far beyond the file");
    TemplateImage image = StartCommands({{"A", {{"R", "\"1\""}}}});
    // The file says 100000 groups but holds one. The loader has to stop at the end of the data and
    // still deliver the group that is there.
    image.sections[0].groupCount = 100000;
    Load(image);
    Pjl_CommandGroup* start = Pjl_GetStartCommandTemplates(pdev_);
    ASSERT_NE(start, nullptr);
    EXPECT_STREQ(start[0].Name, "A");
  }
  {
    SCOPED_TRACE("text offset past the end");
    // The third member is the stored length of the text, here the largest signed 32-bit number.
    // Adding any offset to it would overflow 32-bit arithmetic.
    TemplateImage image = StartCommands({{"A", {{"R", "\"1\"", 0x7FFFFFFF}}}});
    Load(image);
    ASSERT_NE(Pjl_GetStartCommandTemplates(pdev_), nullptr);
    // Only the upper bound is checked, since the row must stay terminated whatever part of the
    // text was read.
    EXPECT_LE(std::strlen(Pjl_GetStartCommandTemplates(pdev_)[0].Rows[0].Text), 1023u);
  }
  {
    SCOPED_TRACE("truncated file");
    Bytes whole = ThreeSections().Build();
    // The first directory row starts at byte 8 and is at least 40 bytes long, so 4 cuts before the
    // directory and 30 in the middle of its first row. The other two cuts leave more of the file
    // in place.
    for (size_t keep : {size_t{4}, size_t{30}, size_t{100}, whole.size() / 2}) {
      Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
      std::string path = folder() + "/cut.kpd";
      FILE* f = std::fopen(path.c_str(), "wb");
      std::fwrite(cut.data(), 1, cut.size(), f);
      std::fclose(f);
      Pjl_LoadCommandTemplatesFrom(pdev_, W(path).c_str());
      // The pointer itself is tested too, because a cut file may leave the section out altogether.
      // A group may also be there without rows.
      for (Pjl_CommandGroup* g = Pjl_GetStartCommandTemplates(pdev_); g && g->Name[0]; ++g)
        if (g->Rows) {
          EXPECT_LE(std::strlen(g->Rows[0].Text), 1023u);
        }
    }
  }
}

TEST_F(TemplateFileTest, a_section_chain_that_loops_back_ends_the_search) {
  Bytes image = ThreeSections().Build();
  // Point the first row's successor at itself.
  uint32_t self = 8;
  // The row begins at byte 8 and its successor field lies 36 bytes further, so bytes 44 to 47
  // receive the value 8, the row's own position.
  std::memcpy(&image[8 + 36], &self, 4);
  std::string path = folder() + "/loop.kpd";
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(image.data(), 1, image.size(), f);
  std::fclose(f);
  Pjl_LoadCommandTemplatesFrom(pdev_, W(path).c_str());
  // The page section is the looping row itself and is found before the chain is followed. The
  // start section comes after it and can't be reached, so the search has to give up instead of
  // circling for ever.
  EXPECT_NE(Pjl_GetBeginPageTemplates(pdev_), nullptr);
  EXPECT_EQ(Pjl_GetStartCommandTemplates(pdev_), nullptr);
}

// The model's own file: every section is there, and every template text is
// quoted and holds only complete placeholders.
TEST_F(TemplateFileTest, model_file_holds_well_formed_templates) {
  // Loads the model's file in place of a built image, so the loops below check real content rather
  // than the loader.
  LoadModelTemplates();
  ASSERT_NE(Pjl_GetBeginPageTemplates(pdev_), nullptr);
  ASSERT_NE(Pjl_GetStartCommandTemplates(pdev_), nullptr);
  ASSERT_NE(Pjl_GetEndCommandTemplates(pdev_), nullptr);
  int rows = 0;
  for (Pjl_CommandGroup* g = Pjl_GetStartCommandTemplates(pdev_); g->Name[0]; ++g) {
    ASSERT_NE(g->Rows, nullptr) << g->Name;
    for (Pjl_CommandRow* r = g->Rows; r->Name[0]; ++r, ++rows) {
      SCOPED_TRACE(std::string(g->Name) + "/" + r->Name);
      ASSERT_EQ(r->Text[0], '"');
      // The search goes on one character after each hit, not after the whole placeholder, so an
      // incomplete placeholder can't hide the next one.
      for (const char* p = std::strstr(r->Text, "%s{"); p; p = std::strstr(p + 1, "%s{")) {
        Pjl_Placeholder placeholder;
        EXPECT_EQ(Pjl_ParsePlaceholder(p, &placeholder), 1);
      }
    }
  }
  // Guards against a pass without content: with few or no rows loaded the loops above would have
  // nothing to object to.
  EXPECT_GT(rows, 400);
  // A paper entry carries its full-bleed MediaSize after a comma, as a number.
  int papers = 0;
  for (Pjl_PageCommandGroup* g = Pjl_GetBeginPageTemplates(pdev_); g->Name[0]; ++g) {
    if (std::strcmp(g->Name, "BP_OutPaperSize") != 0) continue;
    for (Pjl_PageCommandRow* r = g->Rows; r->Name[0]; ++r, ++papers) {
      const char* comma = std::strchr(r->Text, ',');
      // Entries without a comma are allowed and skipped, though they still count as papers.
      if (comma == nullptr) continue;
      SCOPED_TRACE(r->Name);
      // Without this a text that ends in its comma would slip through, as the digit loop below
      // would not run at all.
      ASSERT_NE(comma[1], '\0');
      // All characters from the first comma to the end of the text must be digits. The cast
      // matters because isdigit is undefined for negative char values.
      for (const char* p = comma + 1; *p; ++p)
        EXPECT_NE(std::isdigit(static_cast<unsigned char>(*p)), 0);
    }
  }
  EXPECT_GT(papers, 0);
  int32_t keyId = 0, modelId = -1;
  // The name is found under 1 although it is written in lower case here; under 2 the lookup finds
  // nothing.
  EXPECT_EQ(Pjl_FindModelKey(1, "opmachinec55", &keyId, &modelId), 1);
  EXPECT_GT(keyId, 0);
  EXPECT_EQ(Pjl_FindModelKey(2, "OpMachineC55", &keyId, &modelId), 0);
}

// ---- the check a device record makes before it relies on a file ----

std::string WriteImage(const std::string& folder, const Bytes& bytes) {
  // The name is fixed, so each call overwrites the previous image. A path returned earlier then
  // leads to the new content.
  std::string path = folder + "/checked.kpd";
  FILE* f = std::fopen(path.c_str(), "wb");
  // An empty vector may have a null data pointer, so nothing is written for it; the file itself is
  // still created with length 0.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

// What a job's PJL is made of, as loaded: every group, row name and text of
// the three sections, and the key selectors.
std::string Loaded(Rdr_Pdev* pdev) {
  std::string out;
  // Walks with null checks at both levels, since a damaged file may lack sections or rows. Such
  // gaps become part of the text and show up as a difference.
  for (Pjl_PageCommandGroup* g = Pjl_GetBeginPageTemplates(pdev); g && g->Name[0]; ++g) {
    out += std::string("P:") + g->Name + "\n";
    for (Pjl_PageCommandRow* r = g->Rows; r && r->Name[0]; ++r)
      out += std::string(r->Name) + "=" + r->Text + "\n";
  }
  for (Pjl_CommandGroup* section :
       {Pjl_GetStartCommandTemplates(pdev), Pjl_GetEndCommandTemplates(pdev)}) {
    // Written even for a missing section, so a group that moved from the start commands to the
    // trailer gives a different text.
    out += "S\n";
    for (Pjl_CommandGroup* g = section; g && g->Name[0]; ++g) {
      out += std::string("G:") + g->Name + "\n";
      for (Pjl_CommandRow* r = g->Rows; r && r->Name[0]; ++r)
        out += std::string(r->Name) + "=" + r->Text + "\n";
    }
  }
  // The selectors are appended because they too decide what a job contains, and a damaged file
  // could change them alone.
  return out + std::to_string(Pjl_GetEncKeyId()) + "/" + std::to_string(Pjl_GetModelId());
}

TEST_F(TemplateFileTest, damaged_or_incomplete_files_are_refused_whole_ones_taken) {
  // Each edit works on a fresh image from ThreeSections and makes one change, so the result
  // belongs to that change. Section 1 has three groups, for example, so a stored count of 4
  // already reaches past them.
  struct Case {
    const char* what;
    std::function<void(TemplateImage&)> edit;
    DWORD result;
  } cases[] = {
      {"three sections", [](TemplateImage&) {}, 0},
      {"with key selectors",
       [](TemplateImage& i) {
         i.encryption = {{"EncKeyID", "12"}};
       },
       0},
      {"without the trailer section", [](TemplateImage& i) { i.sections.pop_back(); },
       ERROR_FILE_CORRUPT},
      {"a section without groups", [](TemplateImage& i) { i.sections[2].groups.clear(); },
       ERROR_FILE_CORRUPT},
      {"a group count past the file", [](TemplateImage& i) { i.sections[1].groupCount = 100000; },
       ERROR_FILE_CORRUPT},
      {"a group count past the groups", [](TemplateImage& i) { i.sections[1].groupCount = 4; },
       ERROR_FILE_CORRUPT},
      {"an empty group name before other groups",
       [](TemplateImage& i) { i.sections[1].groups[0].name.clear(); }, ERROR_FILE_CORRUPT},
      {"a text longer than its row",
       [](TemplateImage& i) {
         // 600 characters exceed the 511 a page row can hold. The loader would cut such a text,
         // the check refuses it.
         i.sections[0].groups[0].rows[0] = {"Row", std::string(600, 'a')};
       },
       ERROR_FILE_CORRUPT},
      {"a text length of 0", [](TemplateImage& i) { i.sections[2].groups[0].rows[0].length = 0; },
       ERROR_FILE_CORRUPT},
      {"a text length past the file",
       [](TemplateImage& i) { i.sections[2].groups[0].rows[0].length = 0x7FFFFFFF; },
       ERROR_FILE_CORRUPT},
      {"a text without its NUL",
       [](TemplateImage& i) { i.sections[2].groups[0].rows[0].length = 3; }, ERROR_FILE_CORRUPT},
      {"a control character in a text",
       [](TemplateImage& i) { i.sections[1].groups[1].rows[0].text = "\"x\x01\""; },
       ERROR_FILE_CORRUPT},
      {"a byte past ASCII in a name",
       [](TemplateImage& i) { i.sections[1].groups[1].name = "Job\xC9"; }, ERROR_FILE_CORRUPT},
      // The rows that frame a job: each missing, renamed or without its
      // framing gives a job a printer cannot tell from other data.
      {"the start-job row renamed",
       [](TemplateImage& i) { i.sections[1].groups[0].rows[0].name = "RtartJob"; },
       ERROR_FILE_CORRUPT},
      {"the first group renamed", [](TemplateImage& i) { i.sections[1].groups[0].name = "NonUI0"; },
       ERROR_FILE_CORRUPT},
      {"the start-job row not in the first group",
       [](TemplateImage& i) { std::swap(i.sections[1].groups[0], i.sections[1].groups[1]); },
       ERROR_FILE_CORRUPT},
      {"the start-job text without the universal exit",
       [](TemplateImage& i) {
         // Only the last letter of the exit sequence differs. The row and its name are still
         // right, so the check must have read the text itself.
         i.sections[1].groups[0].rows[0].text = "\"\\x1B%-12345Y@PJL JOB\\r\\n\"";
       },
       ERROR_FILE_CORRUPT},
      {"the start-job text without the job line",
       [](TemplateImage& i) {
         i.sections[1].groups[0].rows[0].text = "\"\\x1B%-12345X@PJL JOC\\r\\n\"";
       },
       ERROR_FILE_CORRUPT},
      {"the language row renamed",
       [](TemplateImage& i) { i.sections[1].groups[2].rows[0].name = "EnterLanf"; },
       ERROR_FILE_CORRUPT},
      {"the language group not last",
       [](TemplateImage& i) { std::swap(i.sections[1].groups[1], i.sections[1].groups[2]); },
       ERROR_FILE_CORRUPT},
      {"the language text naming another language",
       [](TemplateImage& i) {
         i.sections[1].groups[2].rows[0].text = "\"@PJL ENTER LANGUAGE=PCLXM\\r\\n\"";
       },
       ERROR_FILE_CORRUPT},
      {"the end-job row renamed",
       [](TemplateImage& i) { i.sections[2].groups[0].rows[0].name = "EndJoc"; },
       ERROR_FILE_CORRUPT},
      {"the trailer group renamed",
       [](TemplateImage& i) { i.sections[2].groups[0].name = "Trailes"; }, ERROR_FILE_CORRUPT},
      {"the end-job text without its closing exit",
       [](TemplateImage& i) {
         // The opening exit is kept and only the closing one is left out, so finding the sequence
         // once isn't enough for this row.
         i.sections[2].groups[0].rows[0].text = "\"\\x1B%-12345X@PJL EOJ\\r\\n\"";
       },
       ERROR_FILE_CORRUPT},
      {"a key selector that is not a number",
       [](TemplateImage& i) {
         // The loader would read 4 from this text; the check wants the whole text to be a number.
         i.encryption = {{"EncKeyID", "4x"}};
       },
       ERROR_FILE_CORRUPT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemplateImage image = ThreeSections();
    c.edit(image);
    EXPECT_EQ(Pjl_CheckTemplateFile(W(WriteImage(folder(), image.Build())).c_str()), c.result);
  }
  // A missing file has its own result, which lets a caller tell it from a damaged one.
  EXPECT_EQ(Pjl_CheckTemplateFile(W(folder() + "/missing.kpd").c_str()),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(Pjl_CheckCommandTemplates(), 0u) << "the model's own file";
}

// Any byte of a file damaged, or the file cut anywhere: the file is refused,
// or what a job's PJL is made of is exactly what the whole file gives (the
// damage hit bytes the PJL does not use). A changed byte that stays a
// printable character inside a text cannot be told from the file, which has
// no checksum; every byte here is turned into its complement.
TEST_F(TemplateFileTest, a_damaged_file_is_refused_or_gives_the_same_templates) {
  // The good bytes are kept in memory, because the file on disk is overwritten with damaged copies
  // during the run.
  struct FileCase {
    const char* what;
    Bytes good;
    size_t stride;  // every byte of a small file, a sample of a large one
  } files[] = {
      {"a small file", ThreeSections().Build(), 1},
      {"the model's file",
       [] {
         std::ifstream in(quarten_test::DriverDir() + "/QUARTENM.KPD", std::ios::binary);
         return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
       }(),
       211},
  };
  for (const FileCase& f : files) {
    SCOPED_TRACE(f.what);
    // If the model's file could not be opened, the stream yields no bytes and the test stops here,
    // before the loops run over nothing.
    ASSERT_GT(f.good.size(), 100u);
    const std::string goodPath = WriteImage(folder(), f.good);
    ASSERT_EQ(Pjl_CheckTemplateFile(W(goodPath).c_str()), 0u);
    // The selectors outlast a load, and a file without an encryption section leaves them alone.
    // Without the reset a value from an earlier file would enter the text that is compared.
    Pjl_ResetTemplateDefaults();
    Pjl_LoadCommandTemplatesFrom(pdev_, W(goodPath).c_str());
    const std::string expected = Loaded(pdev_);
    size_t tried = 0, refused = 0;
    auto check = [&](const Bytes& copy, const std::string& damage) {
      ++tried;
      const std::string path = WriteImage(folder(), copy);
      // A refusal is a valid outcome and is only counted. Files that are taken must then give the
      // same templates.
      if (Pjl_CheckTemplateFile(W(path).c_str()) != 0) {
        ++refused;
        return;
      }
      Pjl_ResetTemplateDefaults();
      Pjl_LoadCommandTemplatesFrom(pdev_, W(path).c_str());
      // Reported without the (long) texts.
      EXPECT_TRUE(Loaded(pdev_) == expected)
          << damage << ": the file was taken but gives other templates";
    };
    for (size_t at = 0; at < f.good.size(); at += f.stride) {
      Bytes copy = f.good;
      // Turning every bit moves an ASCII character out of the ASCII range: 0x41 becomes 0xBE. The
      // cast is needed because ~ works on int.
      copy[at] = static_cast<uint8_t>(~copy[at]);
      check(copy, "byte " + std::to_string(at) + " changed");
    }
    // Starts with an empty file and steps by 4 bytes for the small file and by 634 for the
    // model's. The full size is never reached, so every copy lacks something.
    for (size_t cut = 0; cut < f.good.size(); cut += f.stride * 3 + 1)
      check(Bytes(f.good.begin(), f.good.begin() + static_cast<std::ptrdiff_t>(cut)),
            "cut to " + std::to_string(cut) + " bytes");
    // More than half of the damaged copies must be refused, so a check that took nearly everything
    // would fail here.
    EXPECT_GT(refused, tried / 2);
  }
}

}  // namespace
}  // namespace quarten_test
