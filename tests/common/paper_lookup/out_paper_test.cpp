// Paper ids, aliases and the output paper of a private settings record.
#include <cstring>

#include "common/paper_lookup.h"
#include "tests/common/paper_lookup/paper_fixture.h"

namespace {

using paper_test::ConfigBuilder;

// A4 and A3 with their wide sheets standing in for them (alias keywords in
// other case), a paper without alias, and the user size.
void UseAliasModel(ConfigBuilder& config) {
  // The tests below change rows by position: 3 is A4W, 4 is A3W and 6 is UserPaper. The last field
  // of a wide row names the keyword of the paper it stands in for.
  config.Papers({{"A4", 9, u"A4", 2100, 2970},
                 {"A3", 8, u"A3", 2970, 4200},
                 {"B5", 13, u"B5", 1820, 2570},
                 {"A4W", 313, u"A4 Wide", 2260, 3130, "a4"},
                 {"A3W", 314, u"A3 Wide", 3160, 4360, "A3"},
                 {"A3W2", 315, u"A3 Wide again", 3200, 4400, "A3"},
                 {"UserPaper", 256, u"Custom", 0, 0}});
  config.OutPapers({{"OutA4", 9, u"A4", 0, 0}, {"OutA3", 8, u"A3", 0, 0}});
}

// paper is the document's paper and code the requested output. The two profile fields matter for
// code 359, where a profileIndex of 0 means that no profile applies.
struct ResolveCase {
  const char* name;
  int paper, code, profileIndex, profilePaper;
  int expected;
};

TEST(OutPaperResolution, CodesAndAliasesGiveThePaperTheyMean) {
  ConfigBuilder config;
  UseAliasModel(config);
  // Code 358 goes from the document's id to its keyword and then to the first row with that alias:
  // 8 is "A3", which both 314 and 315 name, so 314 wins. Codes 356 and 357 give the document's own
  // paper. Under 359 a profile paper of 256 turns into 512, the first custom paper.
  const ResolveCase cases[] = {
      {"profile_user_paper_is_first_custom", 9, 359, 1, 256, 512},
      {"profile_without_index_is_document", 9, 359, 0, 256, 9},
      {"profile_model_paper", 9, 359, 2, 8, 8},
      {"same_as_document_356", 13, 356, 0, 0, 13},
      {"same_as_document_357", 13, 357, 0, 0, 13},
      {"alias_found_case_ignored", 9, 358, 0, 0, 313},
      {"alias_first_of_two_rows", 8, 358, 0, 0, 314},
      {"no_alias_keeps_document", 13, 358, 0, 0, 13},
      {"user_paper_is_its_own_alias", 256, 358, 0, 0, 256},
      {"other_code_is_a_paper", 9, 8, 0, 0, 8},
  };
  for (const ResolveCase& c : cases)
    EXPECT_EQ(
        Cfg_ResolveOutPaperSize(config.get(), c.paper, c.code, c.profileIndex, c.profilePaper),
        c.expected)
        << c.name;
}

TEST(OutPaperResolution, AliasOfUnlistedIdsIsTheIdAndOfUnknownIdsZero) {
  ConfigBuilder config;
  UseAliasModel(config);
  // The user size, custom papers and spooler forms answer with their own id. Of these ids just 256
  // has a row in the table, so the others must not depend on finding one.
  for (int id : {256, 512, 515, 541, 0x1003})
    EXPECT_EQ(Cfg_ResolvePaperAlias(id, config.get()), id) << id;
  EXPECT_EQ(Cfg_ResolvePaperAlias(77, config.get()), 0);  // no row
  // Zero means that there is no alias. Cfg_ResolveOutPaperSize with code 358 answers 13 for this
  // same paper, so a caller of the alias lookup has to handle the zero itself.
  EXPECT_EQ(Cfg_ResolvePaperAlias(13, config.get()), 0);  // no row names it
  EXPECT_EQ(Cfg_ResolvePaperAlias(9, nullptr), 0);
  // A row whose alias flag is clear is never an alias.
  config->PaperSize[3].AliasFlag = 0;
  EXPECT_EQ(Cfg_ResolvePaperAlias(9, config.get()), 0);
}

TEST(OutPaperResolution, NamesOfPaperAndOutputRows) {
  ConfigBuilder config;
  UseAliasModel(config);
  EXPECT_STREQ(Cfg_GetPaperSizeName(config.get(), 313), "A4W");
  // An id without a row gives a null pointer, not an empty string, so callers must test it before
  // use.
  EXPECT_EQ(Cfg_GetPaperSizeName(config.get(), 77), nullptr);
  EXPECT_STREQ(Cfg_GetOutPaperSizeName(config.get(), 8), "OutA3");
  config->OutPaperSize[1].Head.RowSize = 0;  // a row without its size is not a row
  EXPECT_EQ(Cfg_GetOutPaperSizeName(config.get(), 8), nullptr);
}

struct ExtentCase {
  const char* name;
  int paper, outCode;
  BOOL expectedResult;
  LONG width, length;
};

TEST(OutPaperExtent, FollowsTheCodeAndDoublesForTheAliasCode) {
  ConfigBuilder config;
  UseAliasModel(config);
  OEMDEV oemdev{};
  // Each size field gets its own values, so the extent that comes back tells which field was read.
  oemdev.sizInUserDefPaperMM = {2100, 2970};
  oemdev.sizOutUserDefPaperMM = {1500, 1600};
  oemdev.sizOutPaper = {1100, 1200};
  oemdev.sizServerPaper = {1300, 1400};
  // Twice as large means that the old length becomes the width and the old width is doubled: 2100
  // x 2970 gives 2970 x 4200, and the form's 1300 x 1400 gives 1400 x 2600. A model paper is not
  // doubled, because its alias row already holds the larger sheet.
  const ExtentCase cases[] = {
      {"user_paper_twice_as_large", 256, 358, TRUE, 2970, 4200},
      {"user_paper_as_document", 256, 357, TRUE, 2100, 2970},
      {"user_output_size", 9, 256, TRUE, 1500, 1600},
      {"model_alias_row_not_doubled", 9, 358, TRUE, 2260, 3130},
      {"model_output_code", 9, 8, TRUE, 2970, 4200},
      {"form_as_output_code", 9, 0x1003, TRUE, 1100, 1200},
      {"form_document_twice_as_large", 0x1003, 358, TRUE, 1400, 2600},
      {"custom_document", 515, 356, TRUE, 1300, 1400},
      {"unknown_model_paper", 77, 356, FALSE, -1, -1},
  };
  for (const ExtentCase& c : cases) {
    oemdev.nPaperSize = static_cast<SHORT>(c.paper);
    oemdev.nOutPaperSize = static_cast<SHORT>(c.outCode);
    // The unknown paper expects -1 in both, so a failed call must leave the caller's values alone.
    LONG width = -1, length = -1;
    EXPECT_EQ(DMode_GetOutPaperExtent(config.get(), &oemdev, &width, &length), c.expectedResult)
        << c.name;
    EXPECT_EQ(width, c.width) << c.name;
    EXPECT_EQ(length, c.length) << c.name;
  }
}

TEST(OutPaperInfo, CustomIdsUseTheUserRowAndModelIdsTheirOutputPart) {
  ConfigBuilder config;
  UseAliasModel(config);
  Cfg_PaperSizeRow& user = config->PaperSize[6];
  // Marks one margin of the second resolution, which has to come out at index 5 + 3 of the
  // descriptor's Layout.
  user.ResolutionMargins[1].Margins[2] = 77;
  user.BlockCFlag = 5;
  Cfg_PaperSizeRow& a3w = config->PaperSize[4];
  a3w.SecondAliasFlag = 1;
  std::strcpy(a3w.SecondAliasKeyword, "A3WOUT");
  // The three values are the output id, the width and the length, as the checks for paper 314
  // show.
  a3w.SecondAliasValues[0] = 400;
  a3w.SecondAliasValues[1] = 3300;
  a3w.SecondAliasValues[2] = 4500;
  std::strcpy(a3w.SecondAliasText, "WIDEA3,BLEEDA3");
  std::strcpy(a3w.AliasName, "WIDEA3");
  std::strcpy(a3w.AliasNameAfterComma, "BLEEDA3");

  OEMDEV oemdev{};
  oemdev.sizPaper = {2101, 2971};
  oemdev.sizOutPaper = {1001, 1501};
  Cfg_PaperDescriptor descriptor;
  CHAR name[CFG_OUT_PAPER_NAME_SIZE], text[CFG_OUT_PAPER_TEXT_SIZE];
  int id = -1;

  // A form id has no row of its own and borrows the one of UserPaper for name, margins and layout.
  // The size comes from the settings record and the id is returned unchanged.
  ASSERT_EQ(DMode_GetOutPaperInfo(&descriptor, config.get(), 0x1002, 0, &oemdev, name, &id, text),
            1);
  EXPECT_STREQ(name, "UserPaper");
  EXPECT_EQ(id, 0x1002);
  EXPECT_EQ(descriptor.Width, 1485u);   // half the length, toward zero
  EXPECT_EQ(descriptor.Length, 2101u);  // the width
  EXPECT_EQ(descriptor.Margins[0], 42u);
  EXPECT_EQ(descriptor.Layout[5 + 3], 77u);
  EXPECT_EQ(descriptor.Tail[6], 5u);
  // The flag of 1 switches from sizPaper to sizOutPaper. 1001 x 1501 is halved across its length:
  // 1501 / 2 = 750 becomes the width and 1001 the length.
  ASSERT_EQ(DMode_GetOutPaperInfo(&descriptor, config.get(), 512, 1, &oemdev, name, &id, text), 1);
  EXPECT_EQ(descriptor.Width, 750u);
  EXPECT_EQ(descriptor.Length, 1001u);

  ASSERT_EQ(DMode_GetOutPaperInfo(&descriptor, config.get(), 314, 0, &oemdev, name, &id, text), 1);
  EXPECT_STREQ(name, "A3WOUT");
  EXPECT_EQ(id, 400);
  EXPECT_EQ(descriptor.Width, 3300u);
  EXPECT_EQ(descriptor.Length, 4500u);
  EXPECT_STREQ(text, "WIDEA3");
  // With full bleed set in both the model and the settings, the answer is the name after the comma
  // instead of the one before it.
  config->FullBleed = 1;
  oemdev.nFullBleed = 1;
  ASSERT_EQ(DMode_GetOutPaperInfo(&descriptor, config.get(), 314, 0, &oemdev, name, &id, text), 1);
  EXPECT_STREQ(text, "BLEEDA3");

  // Without an output part, or without a row, nothing is answered and the
  // outputs are cleared.
  EXPECT_EQ(DMode_GetOutPaperInfo(&descriptor, config.get(), 9, 0, &oemdev, name, &id, text), 0);
  EXPECT_EQ(id, 0);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(descriptor.Width, 0u);
  EXPECT_EQ(DMode_GetOutPaperInfo(&descriptor, config.get(), 77, 0, &oemdev, name, &id, text), 0);
}

struct QueryCase {
  const char* name;
  int booklet;
  BYTE duplex, layout, layoutMode, musen;
  int expected;
};

TEST(OutPaperInfo, AskedOnlyWhenTheLayoutCanChangeTheOutputPaper) {
  ConfigBuilder config;
  UseAliasModel(config);
  OEMDEV oemdev{};
  // Code 357 means the document's paper, so the output is the user size 256 and takes its extent
  // from the record.
  oemdev.nPaperSize = 256;
  oemdev.nOutPaperSize = 357;
  oemdev.sizPaper = {2100, 2970};
  // A duplex value of 3 or 4 asks for the output paper unless the booklet feature is on. A layout
  // asks too, except in mode 7, and so does bMusenToji by itself.
  const QueryCase cases[] = {
      {"plain_one_sided", 0, 1, 0, 0, 0, 0},
      {"booklet_type_without_booklet_feature", 0, 3, 0, 0, 0, 1},
      {"booklet_type_4", 0, 4, 0, 0, 0, 1},
      {"booklet_feature_handles_it", 1, 3, 0, 0, 0, 0},
      {"layout_mode_7_keeps_paper", 0, 1, 1, 7, 0, 0},
      {"other_layout_mode", 0, 1, 1, 2, 0, 1},
      {"musen_toji", 0, 1, 0, 0, 1, 1},
  };
  for (const QueryCase& c : cases) {
    config->BookletPrint = c.booklet;
    oemdev.nDuplex = c.duplex;
    oemdev.bLayout = c.layout;
    oemdev.nLayoutMode = c.layoutMode;
    oemdev.bMusenToji = c.musen;
    Cfg_PaperDescriptor descriptor;
    int id = 0;
    EXPECT_EQ(DMode_QueryOutPaperInfo(config.get(), &oemdev, nullptr, &id, &descriptor, nullptr),
              c.expected)
        << c.name;
    if (c.expected) {
      // sizOutPaper is zero in this record, so a length of 2100 can come from the width of
      // sizPaper but not from there.
      EXPECT_EQ(descriptor.Length, 2100u) << c.name;  // output flag clear: sizPaper
    }
  }
}

}  // namespace
