// The model's display texts (data/quartend/disp_strings.kpds) are what a user
// reads on the pages and popups: captions, labels and column titles. Each
// entry's keyword names the row of a dialog's table; a text that is only
// that keyword split into words ("MT More Info", "Save Easy Name") or that
// still carries a piece of one ("WM Add Edit", "CreaseSetting") is an
// identifier shown to the user. The tests read the shipped source and list
// every entry that breaks a rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/state_root.h"
#include "tests/tree/source_tree.h"

namespace quarten_test {
namespace {

constexpr const char* kDisplayTexts = "data/quartend/disp_strings.kpds";

struct DisplayText {
  int line;
  std::string section;
  std::string keyword;
  std::string text;
};

std::vector<DisplayText> ReadDisplayTexts() {
  std::ifstream in(SourceDir() + "/" + kDisplayTexts);
  std::ostringstream all;
  all << in.rdbuf();
  const std::regex section(R"(^section\s+(\S+)\s+keywords\s*$)");
  const std::regex entry(R"re(^\s*entry\s+(\S+)\s+text\s+"(.*)"\s*$)re");
  std::vector<DisplayText> texts;
  std::string current;
  int number = 0;
  for (const std::string& line : Lines(all.str())) {
    ++number;
    std::smatch m;
    if (std::regex_match(line, m, section))
      current = m[1];
    else if (std::regex_match(line, m, entry))
      texts.push_back({number, current, m[1], m[2]});
  }
  return texts;
}

// The words of a keyword: split at '_', where a lower-case letter meets an
// upper-case one, where a run of capitals ends before a capitalised word
// ("TABImage": "TAB", "Image") and where letters meet digits.
std::vector<std::string> KeywordWords(const std::string& keyword) {
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) words.push_back(word);
    word.clear();
  };
  for (size_t i = 0; i < keyword.size(); ++i) {
    const unsigned char c = keyword[i];
    if (c == '_') {
      flush();
      continue;
    }
    if (!word.empty()) {
      const unsigned char prev = word.back();
      const bool next_lower = i + 1 < keyword.size() && std::islower(keyword[i + 1]);
      if ((std::islower(prev) && std::isupper(c)) ||
          (std::isupper(prev) && std::isupper(c) && next_lower) ||
          (std::isalpha(prev) != 0) != (std::isalpha(c) != 0))
        flush();
    }
    word += static_cast<char>(c);
  }
  flush();
  return words;
}

// A text as compared with its keyword's words: without a trailing ":" or
// "...", lower-case, and without spaces, so that "Save Easy2 Name" and
// "Save Easy 2 Name" both match SaveEasy2_Name.
std::string Comparable(std::string text) {
  for (const char* end : {"...", ":"}) {
    const std::string tail = end;
    while (text.ends_with(tail)) text.resize(text.size() - tail.size());
  }
  std::string out;
  for (const char c : text)
    if (!std::isspace(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Keywords of more than one word whose words are themselves what the
// control says ("Perfect Binding", "Feed Direction:"). A keyword of one
// word ("Staple", "OK") is its own text without being listed.
const std::set<std::string> kPlainKeywords = {
    "EasySet",
    "UserSetting",
    "PaperOption1",
    "PaperOption2",
    "FullBleed",
    "OffsetSetting",
    "FeedDirection",
    "PaperProfile",
    "PublicUser",
    "DepartmentName",
    "ExpenseCode",
    "ExpenseCodePassword",
    "BindingEdge",
    "ImageShift",
    "TABImageShift",
    "BorderLine",
    "StapleWidth",
    "CenterStaple",
    "CenterErase",
    "RingBinding",
    "PerfectBinding",
    "PaperArrangement",
    "TabPaperEjection",
    "CreaseSetting",
    "SquareFold",
    "PerPageSetting",
    "OHP_Interleave",
    "CopyProtect",
    "PageNumber",
    "DoubleSides",
    "PrintPositionSetting",
    "DateFormat",
    "TimeFormat",
    "StartNumber",
    "FullColor",
    "SelectColor",
    "TwoColors",
    "ColorAdjustment",
    "ColorSetting",
    "ImageCompression",
    "AutoTrapping",
    "BlackOverPrint",
    "FontSetting",
    "MatchPaperColor",
    "ManageProfile",
    "TrueTypeFont",
    "PrinterFont",
    "UserAuthentication",
    "UserAuthenticationSetting",
    "EmailNotificationSetting",
    "DriverVersion",
    "UserName",
    "HostName",
    "EmailAddress",
    "DeviceOption",
    "AcquisitionSetting",
    "EncryptionKey",
    "AutoAcquisition",
    "ReadCommunityName",
    "CustomPaperList",
};

bool IsKeywordSplit(const DisplayText& t) {
  const std::vector<std::string> words = KeywordWords(t.keyword);
  if (words.size() < 2 || kPlainKeywords.contains(t.keyword)) return false;
  std::string joined;
  for (const std::string& w : words) joined += w;
  return Comparable(t.text) == Comparable(joined);
}

// What still marks a text as an identifier, or "" when nothing does. The
// rule is kept simple, looking at each word of the text on its own:
//  - an underscore ("Dlg_OffsetSetting");
//  - a capital right after a lower-case letter ("CreaseSetting",
//    "DevStatus"): two words run together;
//  - a digit right after a lower-case letter ("Set2", "Option1");
//  - one of the short prefixes the keywords use for their dialog or
//    subject ("WM", "MT", "Dnst", "Dlg", ...), compared with its case: no
//    user-facing text uses these as words.
// Names that are written with an inner capital ("TrueType") are taken out of
// a word before it is looked at.
const std::set<std::string> kKeywordPrefixes = {
    "Dlg", "WM",  "MT",      "MRM", "Dnst", "HF",   "HFE",  "CM",  "PB",
    "PP",  "PPS", "RB",      "NME", "DPE",  "CPE",  "CPDE", "CSE", "CP",
    "CCD", "Ovl", "OvlForm", "Img", "Prn",  "Prop", "Prof", "OSF", "OSFF"};

const char* const kProperNames[] = {"TrueType", "PowerPoint"};

std::string NearIdentifier(const std::string& text) {
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    // Surrounding punctuation is not part of the word: "(WM)", "Dlg:".
    while (!word.empty() && std::ispunct(static_cast<unsigned char>(word.back())) &&
           word.back() != '_')
      word.pop_back();
    while (!word.empty() && std::ispunct(static_cast<unsigned char>(word.front())) &&
           word.front() != '_')
      word.erase(word.begin());
    if (word.find('_') != std::string::npos) return "underscore in \"" + word + "\"";
    for (const char* name : kProperNames)
      for (size_t at; (at = word.find(name)) != std::string::npos;)
        word = word.substr(0, at) + " " + word.substr(at + std::strlen(name));
    for (size_t i = 1; i < word.size(); ++i) {
      const unsigned char prev = word[i - 1], c = word[i];
      if (std::islower(prev) && std::isupper(c)) return "words run together in \"" + word + "\"";
      if (std::islower(prev) && std::isdigit(c)) return "digit glued to \"" + word + "\"";
    }
    if (kKeywordPrefixes.contains(word)) return "keyword prefix \"" + word + "\"";
  }
  return "";
}

std::string Where(const DisplayText& t) {
  return std::string(kDisplayTexts) + ":" + std::to_string(t.line) + " [" + t.section + "] " +
         t.keyword + " \"" + t.text + "\"";
}

TEST(DisplayTexts, the_shipped_file_is_read) {
  const std::vector<DisplayText> texts = ReadDisplayTexts();
  ASSERT_GT(texts.size(), 1000u) << "display texts not found under " << SourceDir();
  EXPECT_EQ(texts.front().section, "Property_0");
}

TEST(DisplayTexts, the_rules_catch_identifiers) {
  EXPECT_EQ(KeywordWords("MT_MoreInfo"), (std::vector<std::string>{"MT", "More", "Info"}));
  EXPECT_EQ(KeywordWords("TABImageShift"), (std::vector<std::string>{"TAB", "Image", "Shift"}));
  EXPECT_EQ(KeywordWords("SaveEasy2_Name"),
            (std::vector<std::string>{"Save", "Easy", "2", "Name"}));
  struct Case {
    const char* keyword;
    const char* text;
    bool split;
    bool near;
  };
  const Case cases[] = {
      {"MT_MoreInfo", "MT More Info", true, true},
      {"Dnst_TonerSave", "dnst toner save:", true, false},
      {"SetNupStyle", "Set Nup Style...", true, false},
      {"SaveEasy2_Name", "Save Easy2 Name", true, true},
      {"WM_AddEdit", "WM Edit", false, true},
      {"Dlg_CreaseSetting", "CreaseSetting", false, true},
      {"Dlg_OffsetSetting", "Dlg_OffsetSetting", false, true},
      {"Offset_SortOnCopies", "Offset every", false, false},
      {"Staple", "Staple", false, false},
      {"PerfectBinding", "Perfect Binding", false, false},
      {"PaperSize", "Original Document Size:", false, false},
      {"Paper_Width", "Width (A4 is 210 mm):", false, false},
      {"TrueTypeFontName", "TrueType Font Name:", true, false},
      {"MediaTypeInfo", "InTray Information", false, true},
  };
  for (const Case& c : cases) {
    const DisplayText t{1, "S", c.keyword, c.text};
    EXPECT_EQ(IsKeywordSplit(t), c.split) << c.keyword << " \"" << c.text << "\"";
    EXPECT_EQ(!NearIdentifier(c.text).empty(), c.near) << c.keyword << " \"" << c.text << "\"";
  }
}

TEST(DisplayTexts, no_text_is_its_keyword_split_into_words) {
  std::string offenders;
  int count = 0;
  for (const DisplayText& t : ReadDisplayTexts())
    if (IsKeywordSplit(t)) {
      offenders += "\n  " + Where(t);
      ++count;
    }
  EXPECT_EQ(count, 0) << count
                      << " display texts are their keywords split into words:" << offenders;
}

TEST(DisplayTexts, no_text_carries_a_piece_of_an_identifier) {
  std::string offenders;
  int count = 0;
  for (const DisplayText& t : ReadDisplayTexts())
    if (const std::string why = NearIdentifier(t.text); !why.empty()) {
      offenders += "\n  " + Where(t) + ": " + why;
      ++count;
    }
  EXPECT_EQ(count, 0) << count << " display texts still read as identifiers:" << offenders;
}

// Words misspelt in the keywords and in texts the model once shipped
// ("Forbit to edit", TrimPostion, InTaryEntryName, PBCoverTriming,
// ImgShiftFronSide, PBSpinWidth) stay out of what the user reads.
TEST(DisplayTexts, no_text_takes_over_a_misspelling_of_its_keyword) {
  const std::regex misspelt(R"(\b(Forbit|Postion|Tary|Triming|Fron|Spin)\b)", std::regex::icase);
  std::string offenders;
  for (const DisplayText& t : ReadDisplayTexts())
    if (std::regex_search(t.text, misspelt)) offenders += "\n  " + Where(t);
  EXPECT_EQ(offenders, "") << "display texts with a misspelt word:" << offenders;
}

// An access key is a letter of the text ("&Refresh"), not one in brackets
// behind it ("Refresh(&G)"), which reads as a stray letter.
TEST(DisplayTexts, no_access_key_stands_in_brackets_behind_the_text) {
  const std::regex bracketed(R"(\(&.\))");
  std::string offenders;
  for (const DisplayText& t : ReadDisplayTexts())
    if (std::regex_search(t.text, bracketed)) offenders += "\n  " + Where(t);
  EXPECT_EQ(offenders, "") << "display texts with a bracketed access key:" << offenders;
}

// Every text of the model that a user reads (display texts, list items,
// messages, hints and tips) spells "color" and "gray" as the dialog
// templates and the rest of the sheet do: one page must not say "Full
// colour" beside "Color Adjustment...". Comments of the sources are not
// read.
TEST(DisplayTexts, every_model_text_spells_color_and_gray_one_way) {
  // A text in double quotes (escapes allowed) or in single quotes.
  const std::regex quoted(R"re("((?:[^"\\]|\\.)*)"|'([^']*)')re");
  const std::regex british(R"(\b(colour|grey))", std::regex::icase);
  size_t texts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SourceDir() + "/data/quartend")) {
    if (entry.path().extension() != ".kpds") continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const size_t start = line.find_first_not_of(" \t");
      if (start == std::string::npos || line[start] == '#') continue;
      for (std::sregex_iterator m(line.begin(), line.end(), quoted), end; m != end; ++m) {
        const std::string text = (*m)[1].matched ? (*m)[1].str() : (*m)[2].str();
        ++texts;
        if (std::regex_search(text, british))
          ADD_FAILURE() << entry.path().filename().string() << ":" << number << " \"" << text
                        << "\"";
      }
    }
  }
  EXPECT_GT(texts, 2000u);
}

// The model sources whose texts are choices of lists: row names
// (disp_strings.kpds, easy_show_texts.kpds) are headings, written in title
// case, and messages are sentences, so they are left out.
std::vector<std::filesystem::path> ListSources() {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(SourceDir() + "/data/quartend")) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".kpds" && name != "disp_strings.kpds" &&
        name != "easy_show_texts.kpds" && name != "messages.kpds")
      paths.push_back(entry.path());
  }
  return paths;
}

// The choices of the model's lists are written the same way wherever they
// show: one list must not say "Not set" and another "Not Set", nor one
// "Same as body" and the next "Same as Body". Texts of more than one word
// are compared without regard to case. Labels, captions and the summary's
// row names (disp_strings.kpds, easy_show_texts.kpds) are headings, written
// in title case, and messages are sentences: they are not compared.
TEST(DisplayTexts, the_choices_of_the_lists_are_written_in_one_case) {
  const std::regex shown(R"re((?:\btext\s+|&)u?"((?:[^"\\]|\\.)*)")re");
  std::map<std::string, std::map<std::string, std::string>> spellings;  // folded, text, where
  for (const std::filesystem::path& path : ListSources()) {
    const std::string name = path.filename().string();
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const size_t start = line.find_first_not_of(" \t");
      if (start == std::string::npos || line[start] == '#') continue;
      for (std::sregex_iterator m(line.begin(), line.end(), shown), end; m != end; ++m) {
        const std::string text = (*m)[1];
        if (text.find(' ') == std::string::npos) continue;
        std::string folded = text;
        for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        spellings[folded].emplace(text, name + ":" + std::to_string(number));
      }
    }
  }
  EXPECT_GT(spellings.size(), 300u);
  std::string mixed;
  for (const auto& [folded, texts] : spellings) {
    if (texts.size() < 2) continue;
    mixed += "\n ";
    for (const auto& [text, where] : texts) mixed += " \"" + text + "\" (" + where + ")";
  }
  EXPECT_EQ(mixed, "") << "texts written in more than one case:" << mixed;
}

// The case a choice is written in: title case ("Behind the Page") when its
// words after the first start with capitals, sentence case ("Behind the
// page") when they start with small letters. Short joining words, the "x"
// of a size, numbers, abbreviations ("SWOP", "mm" aside) and words with an
// inner capital say nothing, nor do names, which keep their capitals in any
// list: paper sizes and grades, trays and a printing standard.
enum class TextCase { kNone, kTitle, kSentence };

const char* const kChoiceNames[] = {"Japan Color",
                                    "Large Capacity Tray",
                                    "Bypass Tray",
                                    "Post Inserter Upper",
                                    "Post Inserter Lower",
                                    "Envelope Monarch",
                                    "Letter Wide",
                                    "A3 Wide",
                                    "A4 Wide",
                                    "Ledger",
                                    "Legal",
                                    "lb Bond",
                                    "lb Book",
                                    "lb Bristol",
                                    "lb Cover",
                                    "lb Index",
                                    "lb Tag"};

TextCase CaseOf(std::string text) {
  static const std::set<std::string> kJoining = {"a",   "an", "the", "and",  "or",   "of",
                                                 "in",  "on", "to",  "for",  "with", "by",
                                                 "per", "at", "as",  "from", "into", "x"};
  for (const char* name : kChoiceNames)
    for (size_t at; (at = text.find(name)) != std::string::npos;)
      text.replace(at, std::strlen(name), std::string(std::strlen(name), '\x01'));
  for (char& c : text)
    if (c == '/') c = ' ';
  bool title = false, sentence = false;
  std::istringstream words(text);
  std::string word;
  words >> word;  // the first word starts with a capital in either case
  while (words >> word) {
    if (word.find('\x01') != std::string::npos) continue;
    while (!word.empty() && std::ispunct(static_cast<unsigned char>(word.back()))) word.pop_back();
    while (!word.empty() && std::ispunct(static_cast<unsigned char>(word.front())))
      word.erase(word.begin());
    if (word.empty() || std::isalpha(static_cast<unsigned char>(word[0])) == 0 ||
        std::any_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
      continue;
    std::string lower = word;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (kJoining.contains(lower)) continue;
    if (std::any_of(word.begin() + 1, word.end(),
                    [](unsigned char c) { return std::isupper(c) != 0; }))
      continue;
    (std::isupper(static_cast<unsigned char>(word[0])) != 0 ? title : sentence) = true;
  }
  if (title == sentence) return TextCase::kNone;
  return title ? TextCase::kTitle : TextCase::kSentence;
}

TEST(DisplayTexts, the_case_of_a_choice_is_read_from_its_words) {
  EXPECT_EQ(CaseOf("Behind the Page"), TextCase::kTitle);
  EXPECT_EQ(CaseOf("Behind the page"), TextCase::kSentence);
  EXPECT_EQ(CaseOf("Printer's Setting"), TextCase::kTitle);
  EXPECT_EQ(CaseOf("First and last pages"), TextCase::kSentence);
  EXPECT_EQ(CaseOf("Off"), TextCase::kNone);
  EXPECT_EQ(CaseOf("220 x 330 mm"), TextCase::kSentence);
  EXPECT_EQ(CaseOf("Z-fold (A3/Ledger)"), TextCase::kNone);
  EXPECT_EQ(CaseOf("Japan Color"), TextCase::kNone);
  EXPECT_EQ(CaseOf("Same as body"), TextCase::kSentence);
  EXPECT_EQ(CaseOf("Bypass Tray"), TextCase::kNone);
}

// Every list of the model (each section's choices, whether entries or
// records) keeps one case: "First page" does not stand beside "First and
// Last Pages", nor "Printer's Setting" beside "Behind the page".
TEST(DisplayTexts, every_list_writes_its_choices_in_one_case) {
  const std::regex section(R"(^section\s+(\S+))");
  const std::regex shown(R"re((?:\btext\s+|&)u?"((?:[^"\\]|\\.)*)")re");
  size_t lists = 0, decided = 0;
  std::string mixed;
  for (const std::filesystem::path& path : ListSources()) {
    const std::string name = path.filename().string();
    std::ifstream in(path);
    std::string current, title, sentence;
    auto close = [&] {
      if (!title.empty() && !sentence.empty())
        mixed += "\n  " + name + " [" + current + "]: " + title + " beside " + sentence;
      title.clear();
      sentence.clear();
    };
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const size_t start = line.find_first_not_of(" \t");
      if (start == std::string::npos || line[start] == '#') continue;
      std::smatch m;
      if (std::regex_search(line, m, section) && m.position(0) == 0) {
        close();
        current = m[1];
        ++lists;
        continue;
      }
      if (current.empty()) continue;
      for (std::sregex_iterator t(line.begin(), line.end(), shown), end; t != end; ++t) {
        const std::string text = (*t)[1];
        const TextCase c = CaseOf(text);
        if (c == TextCase::kNone) continue;
        ++decided;
        std::string& first = c == TextCase::kTitle ? title : sentence;
        if (first.empty()) first = "\"" + text + "\" (line " + std::to_string(number) + ")";
      }
    }
    close();
  }
  EXPECT_GT(lists, 200u);
  EXPECT_GT(decided, 300u);
  EXPECT_EQ(mixed, "") << "lists mixing title case and sentence case:" << mixed;
}

}  // namespace
}  // namespace quarten_test
