// Stand-ins for code that is not written yet are ordinary definitions in a
// file of its owner's folder named for them (`stand_ins.cpp`, or
// `<subject>_stand_ins.cpp`), and a stand-in goes in the commit that builds
// its owner. No weak symbols: a weak stand-in stays in use when its owner is
// built with another signature.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/tree/source_tree.h"

namespace quarten_test {
namespace {

// A file of stand-ins: `stand_ins.cpp`, `<subject>_stand_ins.cpp` or
// `<subject>_stand_in.cpp`, outside the tests.
bool IsStandInFile(std::string_view path) {
  if (path.starts_with("tests/")) return false;
  const std::string_view name = path.substr(path.find_last_of('/') + 1);
  return name == "stand_ins.cpp" || name.ends_with("_stand_ins.cpp") ||
         name.ends_with("_stand_in.cpp");
}

// The names of the functions a source file defines at namespace scope with
// external linkage, as written ("Rdr_PlacePage", "Spl_Store::Read"). A
// definition starts at the first column and its head ends with '{' (a
// declaration ends with ';'). Functions in an anonymous namespace or
// declared static are left out. A line that is only a call of a
// function-like macro of the same file, `UI_EMPTY_PAGE(Prc_DocOtherProc)`,
// defines the name it is given.
std::set<std::string> DefinedFunctions(const std::string& text) {
  static const std::regex kHead(R"(^[A-Za-z_][^;{}()]*?([A-Za-z_][\w:]*)\s*\()");
  static const std::regex kMacro(R"(^#\s*define\s+([A-Za-z_]\w*)\()");
  static const std::regex kMacroUse(R"(^([A-Za-z_]\w*)\(\s*([A-Za-z_]\w*)\s*\)\s*;?\s*$)");
  static const char* const kNotFunctions[] = {
      "namespace", "struct", "class", "enum", "using",         "typedef",       "template",
      "static",    "#",      "//",    "}",    "static_assert", "extern \"C\" {"};
  const std::vector<std::string> lines = Lines(text);
  std::set<std::string> names, macros;
  std::smatch match;
  for (const std::string& line : lines)
    if (std::regex_search(line, match, kMacro)) macros.insert(match[1].str());
  std::vector<bool> namespaces;  // open namespaces, true for an anonymous one
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.starts_with("namespace ") && line.ends_with("{")) {
      namespaces.push_back(line == "namespace {");
      continue;
    }
    if (line.starts_with("}  // namespace") && !namespaces.empty()) {
      namespaces.pop_back();
      continue;
    }
    const bool anonymous =
        std::find(namespaces.begin(), namespaces.end(), true) != namespaces.end();
    if (anonymous || line.empty() || std::isspace(static_cast<unsigned char>(line[0]))) continue;
    bool skip = false;
    for (const char* word : kNotFunctions) skip = skip || line.starts_with(word);
    if (skip) continue;
    if (std::regex_match(line, match, kMacroUse) && macros.contains(match[1].str())) {
      names.insert(match[2].str());
      continue;
    }
    if (!std::regex_search(line, match, kHead)) continue;
    // The head may run over several lines: a definition's ends with '{'.
    for (size_t j = i; j < lines.size(); ++j) {
      const std::string& head = lines[j];
      const size_t end = head.find_last_not_of(" \t");
      if (end == std::string::npos) break;
      if (head[end] == ';') break;
      if (head[end] == '{' || head.find(") {") != std::string::npos) {
        names.insert(match[1].str());
        break;
      }
      if (j > i && !std::isspace(static_cast<unsigned char>(head[0]))) break;
    }
  }
  return names;
}

struct Clash {
  std::string name, standIn, owner;
};

// Stand-ins whose owner defines the same name elsewhere in the tree.
std::vector<Clash> StandInsWithOwners(const std::vector<SourceFile>& files) {
  std::map<std::string, std::string> standIns;  // name -> stand-in file
  for (const SourceFile& file : files)
    if (IsStandInFile(file.path))
      for (const std::string& name : DefinedFunctions(file.text)) standIns.emplace(name, file.path);
  std::vector<Clash> clashes;
  for (const SourceFile& file : files) {
    if (file.path.starts_with("tests/") || IsStandInFile(file.path)) continue;
    for (const std::string& name : DefinedFunctions(file.text))
      if (auto it = standIns.find(name); it != standIns.end())
        clashes.push_back({name, it->second, file.path});
  }
  return clashes;
}

TEST(StandIns, none_remains_beside_its_owner) {
  std::string text;
  for (const Clash& c : StandInsWithOwners(SourceFiles()))
    text += c.name + ": stand-in in " + c.standIn + ", owner in " + c.owner + "\n";
  EXPECT_TRUE(text.empty()) << "delete the stand-ins of built owners:\n" << text;
}

// A source file that opens by calling its contents stand-ins is one, and
// must be named so that the check above sees it.
bool OpensAsStandIns(const std::string& text) {
  return text.starts_with("// Stand-in");
}

TEST(StandIns, a_file_of_stand_ins_is_named_as_one) {
  std::string text;
  for (const SourceFile& file : SourceFiles())
    if (file.path.ends_with(".cpp") && !file.path.starts_with("tests/") &&
        !IsStandInFile(file.path) && OpensAsStandIns(file.text))
      text += file.path + "\n";
  EXPECT_TRUE(text.empty()) << "name these *_stand_in.cpp or *_stand_ins.cpp:\n" << text;
}

TEST(StandIns, no_symbol_is_weak) {
  // Spelt in pieces so that this file does not find itself.
  const std::regex weak(std::string("__attribute") +
                        R"(__\s*\(\(\s*weak|#\s*pragma\s+weak|\[\[gnu::)" + "weak\\]\\]");
  std::string text;
  for (const SourceFile& file : SourceFiles()) {
    const std::vector<std::string> lines = Lines(file.text);
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find("weak") != std::string::npos && std::regex_search(lines[i], weak))
        text += file.path + ":" + std::to_string(i + 1) + "\n";
  }
  EXPECT_TRUE(text.empty()) << text;
}

TEST(StandIns, definitions_are_found_whatever_their_signature) {
  const std::string standIn =
      "namespace {\n"
      "int Helper(int x) { return x; }\n"
      "}  // namespace\n"
      "\n"
      "int Draw_FontTablePhase(Rdr_Pdev* pdev, int phase) {\n"
      "  return 1;\n"
      "}\n"
      "\n"
      "BOOL WINAPI DrvTextOut(SURFOBJ* target, STROBJ* string, FONTOBJ* font,\n"
      "                       CLIPOBJ* clip) {\n"
      "  return TRUE;\n"
      "}\n"
      "void Rdr_PlacePage(Rdr_Pdev* pdev, WORD position) {}\n"
      "void Rdr_NotBuiltYet(Rdr_Pdev* pdev) {}\n";
  EXPECT_EQ(DefinedFunctions(standIn), (std::set<std::string>{"Draw_FontTablePhase", "DrvTextOut",
                                                              "Rdr_PlacePage", "Rdr_NotBuiltYet"}));
  // Stand-ins made by a macro of their file; a call of a macro from
  // elsewhere defines nothing.
  const std::string pageStandIns =
      "#define UI_EMPTY_PAGE(name) \\\n"
      "  INT_PTR CALLBACK name(HWND page, UINT message, WPARAM w, LPARAM l) { \\\n"
      "    return FALSE;                                                       \\\n"
      "  }\n"
      "UI_EMPTY_PAGE(Prc_DocOtherProc)\n"
      "UI_EMPTY_PAGE(Prc_DocWOProc)\n"
      "#undef UI_EMPTY_PAGE\n"
      "DECLARE_HANDLE(HPAGE)\n";
  EXPECT_EQ(DefinedFunctions(pageStandIns),
            (std::set<std::string>{"Prc_DocOtherProc", "Prc_DocWOProc"}));
  const std::vector<SourceFile> tree = {
      {"render/core/stand_ins.cpp", standIn},
      {"uiproc/pages/page_stand_ins.cpp", pageStandIns},
      {"uiproc/pages/visibility_stand_in.cpp",
       "BOOL Tab_IsControlOffered(const void*, int) {\n"
       "  return TRUE;\n}\n"},
      // The owners: another signature, a head over two lines, a one-line body.
      {"render/draw/font_table.cpp",
       "int Draw_FontTablePhase(Rdr_Pdev* pdev, Udc_WorkDevMode* settings,\n"
       "                        int phase) {\n  return 1;\n}\n"},
      {"render/core/placement.cpp", "void Rdr_PlacePage(Rdr_Pdev* pdev, DWORD position) {}\n"},
      {"uiproc/pages/other_page.cpp",
       "INT_PTR CALLBACK Prc_DocOtherProc(HWND page, UINT message, WPARAM w,\n"
       "                                  LPARAM l) {\n  return FALSE;\n}\n"},
      {"uiproc/pages/visibility.cpp",
       "BOOL Tab_IsControlOffered(const void* model, int id) {\n"
       "  return id != 0;\n}\n"},
      // Declarations, helpers and tests are no owners.
      {"render/core/placement.h", "void Rdr_NotBuiltYet(Rdr_Pdev* pdev);\nint Helper(int x);\n"},
      {"render/core/other.cpp",
       "namespace {\nint Helper(int x) {\n  return x;\n}\n}  // namespace\n"
       "static void DrvTextOut(int a) {}\n"},
      {"tests/render/core/fake.cpp", "void Rdr_NotBuiltYet(Rdr_Pdev* pdev) {}\n"},
  };
  std::vector<std::string> got;
  for (const Clash& c : StandInsWithOwners(tree)) got.push_back(c.name + " " + c.owner);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"Draw_FontTablePhase render/draw/font_table.cpp",
                                           "Prc_DocOtherProc uiproc/pages/other_page.cpp",
                                           "Rdr_PlacePage render/core/placement.cpp",
                                           "Tab_IsControlOffered uiproc/pages/visibility.cpp"}));
}

}  // namespace
}  // namespace quarten_test
