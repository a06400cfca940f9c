// Every name the tree's code looks up by name with GetProcAddress must be
// one that the library it is looked up in exports: a lookup that finds
// nothing skips its call silently, so a name missing from an export list
// shows nowhere else. Each place that looks names up is listed below with
// the library it looks in; a new place must be added, so that no lookup
// goes unchecked.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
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

// A place that looks names up: a GetProcAddress call in `file` whose module
// argument is `module` as written, or a helper: a function of that file,
// named `module`, that hands its name argument on to GetProcAddress (or to
// another helper); then the names are those its callers hand it, in its
// own file or, for a helper others call, anywhere in the tree.
enum SiteKind { kCall, kHelper, kSharedHelper };
struct LookupSite {
  const char* file;
  const char* module;
  const char* library;  // several, blank-separated, when all are the system's
  SiteKind kind = kCall;
};

const LookupSite kSites[] = {
    // The platform's graphics engine and print entries call the driver.
    {"platform/gdi_session.cpp", "dc.module", "QUARTENX.DLL"},
    {"platform/gdi_print.cpp", "module", "QUARTENC.DLL"},
    {"common/ui_controls.cpp", "ui", "QUARTENU.DLL"},
    {"common/font_substitution.cpp", "library", "QUARTENF.DLL"},
    {"uiproc/popups/font_setting_popup.cpp", "library", "QUARTENF.DLL"},
    {"common/user_registry.cpp", "library", "ADVAPI32.DLL"},
    {"common/device_address.cpp", "library", "WININET.DLL WINSPOOL.DRV"},
    {"render/draw/image_writer.cpp", "live->hJpegModule", "QUARTENJ.DLL"},
    {"render/device/render_config.cpp", "library", "QUARTENU.DLL"},
    {"render/core/settings_copy.cpp", "library", "QUARTENC.DLL"},
    {"render/core/settings_merge.cpp", "library.get()", "QUARTENU.DLL"},
    {"uicore/property_sheets.cpp", "library", "COMPSTUI.DLL"},
    {"uicore/property_sheets.cpp", "ForwardToPage", "QUARTENU.DLL", kHelper},
    {"uicore/property_sheets.cpp", "UDC_FORWARDER", "QUARTENU.DLL", kHelper},
    {"uicore/property_sheets.cpp", "sized", "QUARTENU.DLL", kHelper},
    {"uicore/process_config.cpp", "library", "QUARTENU.DLL"},
    {"uicore/process_config.cpp", "Udc_FindUiProcExport", "QUARTENU.DLL", kSharedHelper},
    {"uicore/process_config.h", "Udc_FindUiProcExportAs", "QUARTENU.DLL", kSharedHelper},
    {"uicore/print_checks.cpp", "Export", "QUARTENU.DLL", kHelper},
    {"uicore/print_checks.cpp", "notify", "QUARTENN.DLL"},
    {"uicore/host_id.cpp", "binding->NotifyModule", "QUARTENN.DLL"},
    {"uicore/host_id.cpp", "binding->Kernel32", "KERNEL32.DLL"},
    {"uicore/host_id.cpp", "binding->NetApi32", "NETAPI32.DLL"},
    {"uiproc/devcomm/device_comm_setup.cpp", "module", "QUARTENO.DLL"},
    {"uiproc/device_caps.cpp", "library", "QUARTEND.DLL"},
    {"uiproc/devcomm/device_gate.cpp", "deviceLib", "QUARTEND.DLL"},
    {"uiproc/devcomm/option_acquisition.cpp", "Bind", "QUARTEND.DLL", kHelper},
    {"uiproc/framework/device_lib_binding.cpp", "module", "QUARTEND.DLL"},
    {"uiproc/popups/common/tab_pages.cpp", "theme", "UXTHEME.DLL"},
    {"uiproc/popups/colour_adjust/colour_sample.cpp", "library.Module", "SHLWAPI.DLL"},
    {"ddproc/bdc_binding.cpp", "table->Library", "QUARTENB.DLL"},
    {"ddproc/printer_address.cpp", "library_", "QUARTENU.DLL"},
    {"ddproc/snmp_binding.cpp", "Find", "MGMTAPI.DLL SNMPAPI.DLL", kHelper},
    {"ddproc/colour_dialogs.cpp", "Bind", "QUARTENU.DLL", kHelper},
    {"ddproc/media_type_dialogs.cpp", "Bind", "QUARTENU.DLL", kHelper},
    {"ddproc/media_type_dialogs.cpp", "ui", "QUARTENU.DLL"},
    {"tools/common/printer_setup.cpp", "core", "QUARTENC.DLL"},
    {"tools/uishot/properties_shot.cpp", "core", "QUARTENC.DLL"},
    {"benchmarks/sheet/sheet_open_bench.cpp", "core", "QUARTENC.DLL"},
    {"benchmarks/sheet/sheet_open_bench.cpp", "library_", "QUARTENB.DLL"},
    {"tools/quartenadm/quartenadm_main.cpp", "library", "QUARTENC.DLL"},
};

// Libraries of the printer's maker that the driver uses when they are
// installed beside it (the web-service client, the status library, the
// notification library); none is built here.
const std::set<std::string> kMakerLibraries = {"QUARTENO.DLL", "QUARTENB.DLL", "QUARTENN.DLL"};

// Libraries of the system. The platform layer stands in for those it has;
// the SNMP management libraries it lacks, and the driver then speaks SNMP
// itself.
const std::set<std::string> kSystemLibraries = {"ADVAPI32.DLL", "WININET.DLL",  "WINSPOOL.DRV",
                                                "COMPSTUI.DLL", "KERNEL32.DLL", "NETAPI32.DLL",
                                                "UXTHEME.DLL",  "SHLWAPI.DLL"};
const std::set<std::string> kAbsentSystemLibraries = {"MGMTAPI.DLL", "SNMPAPI.DLL"};

// Names the platform layer does not provide although the system library
// has them; the caller goes on without.
const std::set<std::string> kNotInPlatform = {"InternetCrackUrlW"};

std::string Squeezed(const std::string& text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// The arguments of the call whose "(" is at `open`, split at the commas of
// its own level (string literals and comments are not looked into: the
// tree's lookups hold neither commas nor parentheses in their names).
std::vector<std::string> Arguments(const std::string& text, size_t open) {
  std::vector<std::string> args;
  int depth = 0;
  std::string current;
  for (size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(' || c == '[' || c == '{') {
      if (depth++ == 0) continue;
    } else if (c == ')' || c == ']' || c == '}') {
      if (--depth == 0) {
        args.push_back(Squeezed(current));
        return args;
      }
    } else if (c == ',' && depth == 1) {
      args.push_back(Squeezed(current));
      current.clear();
      continue;
    }
    current += c;
  }
  return {};
}

bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Where `word` stands as a whole word followed (after blanks and template
// arguments) by "(": the positions of the word and of its "(".
std::vector<std::pair<size_t, size_t>> Calls(const std::string& text, const std::string& word) {
  std::vector<std::pair<size_t, size_t>> calls;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    if (at > 0 && IsWordChar(text[at - 1])) continue;
    size_t i = at + word.size();
    if (i < text.size() && IsWordChar(text[i])) continue;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\n')) ++i;
    if (i < text.size() && text[i] == '<') {
      const size_t close = text.find_first_of(">()", i);
      if (close == std::string::npos || text[close] != '>') continue;
      i = close + 1;
      while (i < text.size() && text[i] == ' ') ++i;
    }
    if (i < text.size() && text[i] == '(') calls.push_back({at, i});
  }
  return calls;
}

std::vector<std::string> Literals(const std::string& text) {
  static const std::regex kLiteral(R"re("([A-Za-z_]\w*)")re");
  std::vector<std::string> names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kLiteral);
       it != std::sregex_iterator(); ++it)
    names.push_back((*it)[1].str());
  return names;
}

// The string literals of the array `name` that the file defines.
std::vector<std::string> TableNames(const std::string& text, const std::string& name) {
  const std::regex definition("\\b" + name + R"(\s*\[[^\]]*\]\s*=\s*\{([^}]*)\})");
  std::smatch match;
  if (!std::regex_search(text, match, definition)) return {};
  return Literals(match[1].str());
}

// The function whose body holds position `at`: the last line before it
// that starts a definition at the left margin, or a lambda kept in a name.
std::string EnclosingFunction(const std::string& text, size_t at) {
  static const std::regex kDefinition(R"(^[A-Za-z_][^;(]*?\b([A-Za-z_]\w*)\s*\()");
  static const std::regex kLambda(R"(^\s+auto\s+([A-Za-z_]\w*)\s*=\s*\[)");
  size_t lineStart = text.rfind('\n', at);
  while (lineStart != std::string::npos && lineStart > 0) {
    const size_t previous = text.rfind('\n', lineStart - 1);
    const size_t from = previous == std::string::npos ? 0 : previous + 1;
    const std::string line = text.substr(from, lineStart - from);
    std::smatch match;
    if (std::regex_search(line, match, kLambda)) return match[1].str();
    if (std::regex_search(line, match, kDefinition) && !line.starts_with("template")) {
      return match[1].str();
    }
    if (previous == std::string::npos) break;
    lineStart = previous;
  }
  return {};
}

struct Found {
  std::string where;  // file:offset, for messages
  std::string library;
  std::string name;
};

bool IsTestCode(const std::string& path) {
  return path.starts_with("tests/");
}

bool IsHelper(const std::string& file, const std::string& function) {
  for (const LookupSite& site : kSites)
    if (site.kind != kCall && file == site.file && function == site.module) return true;
  return false;
}

std::vector<Found> FindLookups(std::vector<std::string>* problems) {
  std::vector<Found> found;

  std::set<std::pair<std::string, std::string>> used;
  for (const SourceFile& file : SourceFiles()) {
    if (IsTestCode(file.path)) continue;
    const std::string& text = file.text;
    for (const auto& [at, open] : Calls(text, "GetProcAddress")) {
      // The loader's own declaration and definition.
      if (at >= 7 && text.compare(at - 7, 7, "WINAPI ") == 0) continue;
      const std::vector<std::string> args = Arguments(text, open);
      const std::string where = file.path + ":" + std::to_string(at);
      if (args.size() != 2) {
        problems->push_back(where + ": a GetProcAddress call this test cannot read");
        continue;
      }
      const std::string& module = args[0];
      const std::string& nameArg = args[1];
      std::vector<std::string> names = Literals(nameArg);
      static const std::regex kTableIndex(R"(^([A-Za-z_]\w*)\[.*\]$)");
      std::smatch table;
      if (names.empty() && std::regex_match(nameArg, table, kTableIndex)) {
        names = TableNames(text, table[1].str());
        if (names.empty())
          problems->push_back(where + ": the names of table " + table[1].str() + " not found");
      }
      if (names.empty()) {
        // A helper: its name argument is handed through.
        const std::string function = EnclosingFunction(text, at);
        if (!IsHelper(file.path, function))
          problems->push_back(where + ": GetProcAddress(" + module + ", " + nameArg + ") in " +
                              function + ", which is not listed as a lookup helper");
        continue;
      }
      const LookupSite* site = nullptr;
      for (const LookupSite& s : kSites)
        if (s.kind == kCall && file.path == s.file && module == s.module) site = &s;
      if (!site) {
        problems->push_back(where + ": GetProcAddress(" + module + ", " + nameArg +
                            ") looks in a library this test does not know");
        continue;
      }
      used.insert({file.path, module});
      for (const std::string& name : names) found.push_back({where, site->library, name});
    }
  }
  // The names each helper's callers hand it.
  for (const LookupSite& site : kSites) {
    if (site.kind == kCall) continue;
    for (const SourceFile& file : SourceFiles()) {
      if (IsTestCode(file.path)) continue;
      if (site.kind == kHelper && file.path != site.file) continue;
      const std::string& text = file.text;
      for (const auto& [at, open] : Calls(text, site.module)) {
        const size_t lineStart = text.rfind('\n', at);
        const size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
        // Its own declaration and definition start at the left margin with
        // a type; calls stand in a body, indented, or begin a line of their
        // own (a macro's uses).
        if (text[from] != ' ' && from != at) continue;
        const std::vector<std::string> args = Arguments(text, open);
        const std::string where = file.path + ":" + std::to_string(at);
        std::vector<std::string> names;
        for (const std::string& arg : args)
          for (const std::string& name : Literals(arg)) names.push_back(name);
        if (names.empty()) {
          // Only another helper may hand a name through.
          if (!IsHelper(file.path, EnclosingFunction(text, at)))
            problems->push_back(where + ": " + site.module + " called without a name");
          else
            used.insert({site.file, site.module});
          continue;
        }
        for (const std::string& name : names) found.push_back({where, site.library, name});
        used.insert({site.file, site.module});
      }
    }
  }
  for (const LookupSite& site : kSites)
    if (!used.count({site.file, site.module}))
      problems->push_back(std::string(site.file) + ": no lookup through " + site.module +
                          " any more; remove it from the list");
  return found;
}

const Deliverable* DeliverableNamed(const std::string& library) {
  for (const Deliverable& d : kDeliverables)
    if (library == d.file) return &d;
  return nullptr;
}

std::set<std::string> PlatformSymbols() {
  std::string listing;
  EXPECT_EQ(RunCommand("nm -D --defined-only " + DriverDir() + "/../lib/libquarten_platform.so",
                       &listing),
            0)
      << listing;
  std::set<std::string> names;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name) names.insert(name.substr(0, name.find('@')));
  }
  return names;
}

std::vector<std::string> Split(const std::string& libraries) {
  std::istringstream in(libraries);
  std::vector<std::string> out;
  for (std::string one; in >> one;) out.push_back(one);
  return out;
}

TEST(Lookups, every_name_looked_up_is_exported_by_its_library) {
  std::vector<std::string> problems;
  const std::vector<Found> found = FindLookups(&problems);
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
  ASSERT_FALSE(found.empty());

  std::map<std::string, std::set<std::string>> exports;
  for (const Deliverable& d : kDeliverables) exports[d.file] = ListedExports(d.exportList);
  const std::set<std::string> platform = PlatformSymbols();
  std::set<std::string> pending;
  for (const Found& lookup : found) {
    SCOPED_TRACE(lookup.where + ": " + lookup.name);
    const std::vector<std::string> libraries = Split(lookup.library);
    if (libraries.size() == 1 && DeliverableNamed(libraries[0])) {
      const Deliverable* d = DeliverableNamed(libraries[0]);
      if (exports[d->file].count(lookup.name)) continue;
      // Not exported: a fault when the library's code has the function;
      // an entry of a part still to be written when it has not (the
      // caller skips its step while the lookup fails).
      for (const SourceFile& file : SourceFiles()) {
        if (!file.path.starts_with(d->sources)) continue;
        EXPECT_TRUE(Calls(file.text, lookup.name).empty())
            << lookup.name << " is looked up in " << d->file << " and " << file.path
            << " has it, but " << d->exportList << " does not list it";
      }
      pending.insert(std::string(d->file) + " " + lookup.name);
      continue;
    }
    for (const std::string& library : libraries) {
      EXPECT_FALSE(DeliverableNamed(library)) << library;
      if (kSystemLibraries.count(library)) {
        if (kNotInPlatform.count(lookup.name)) continue;
        EXPECT_EQ(platform.count(lookup.name), 1u)
            << lookup.name << " of " << library << " is missing from the platform layer";
      } else {
        EXPECT_TRUE(kMakerLibraries.count(library) || kAbsentSystemLibraries.count(library))
            << library << " is neither a deliverable nor a library known to be absent";
      }
    }
  }

  // A library of the maker that became one of ours is checked like one.
  for (const std::string& library : kMakerLibraries) {
    EXPECT_FALSE(DeliverableNamed(library)) << library;
    const std::string list = Upper(library.substr(0, library.find('.'))) + ".map";
    for (const SourceFile& file : SourceFiles())
      EXPECT_FALSE(file.path.ends_with("/" + list)) << file.path;
  }

  // What is still to be written, for the record.
  std::string list;
  for (const std::string& entry : pending) list += entry + "\n";
  RecordProperty("not_yet_written", list);
  std::printf("looked up, not yet written:\n%s", list.c_str());
}

// The libraries the driver looks for and this tree does not make, as the
// README tells a reader: each is named in its section on what the system
// does not do here, so that no one looks for them in the build.
TEST(Lookups, the_readme_names_every_absent_library) {
  std::ifstream in(SourceDir() + "/README.md");
  std::ostringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  const size_t start = readme.find("## What it does not do here");
  ASSERT_NE(start, std::string::npos);
  const size_t end = readme.find("\n## ", start + 1);
  const std::string section = readme.substr(start, end == std::string::npos ? end : end - start);
  for (const std::string& library : kMakerLibraries)
    EXPECT_NE(section.find(library), std::string::npos)
        << library << " is not named in the README's section on what it does not do here";
}

}  // namespace
}  // namespace quarten_test
