// kpdc: compiles the text source of a .KPD model file into the binary file.
//
//   kpdc SOURCE OUTPUT
//
// The output is written to a temporary file beside it and renamed into place
// only when the whole source compiled, so a failed run leaves no output.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/input_file.h"
#include "tools/common/output_file.h"
#include "tools/kpdc/kpd_source.h"

namespace {

// The largest source file read.
constexpr size_t kMaxSourceBytes = 64u << 20;
constexpr int kMaxIncludeDepth = 8;

bool Kpdc_WriteFile(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string& error) {
  return Tool_WriteOutputFile(path, bytes.data(), bytes.size(), Tool_Existing::kReplace, error);
}

// Where each line of the expanded source came from, for error messages.
struct Kpdc_LineOrigin {
  std::string file;
  int line;
};

std::string Kpdc_FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The real path of a folder with a trailing '/', or empty.
std::string Kpdc_RealFolder(const std::string& folder) {
  char* real = realpath(folder.empty() ? "." : folder.c_str(), nullptr);
  if (!real) return {};
  std::string text = real;
  std::free(real);
  return text.back() == '/' ? text : text + "/";
}

// Expands `include "file"` lines (relative to the including file) so that a
// large model source can be kept in one file per topic. Included files lie
// inside `sourceFolder` (the real folder of the source given to kpdc, with
// its trailing '/'): absolute names and names that lead outside it, also
// through links, are refused, as is anything but a regular file.
bool Kpdc_Expand(const std::string& path, const std::string& sourceFolder, int depth,
                 std::string& out, std::vector<Kpdc_LineOrigin>& origins, std::string& error) {
  std::string text, reason;
  if (!Tool_ReadInputFile(path, kMaxSourceBytes, text, reason)) {
    error = path + ": cannot read: " + reason;
    return false;
  }
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    size_t start = line.find_first_not_of(" \t");
    if (start != std::string::npos && line.compare(start, 8, "include ") == 0) {
      size_t open = line.find('"', start);
      size_t close = open == std::string::npos ? open : line.find('"', open + 1);
      std::string rest = close == std::string::npos ? std::string() : line.substr(close + 1);
      size_t tail = rest.find_first_not_of(" \t");
      if (close == std::string::npos || close == open + 1 ||
          (tail != std::string::npos && rest[tail] != '#')) {
        error = where + "include needs one quoted file name";
        return false;
      }
      if (depth >= kMaxIncludeDepth) {
        error = where + "includes nested too deeply";
        return false;
      }
      std::string name = line.substr(open + 1, close - open - 1);
      if (name[0] == '/') {
        error = where + "include \"" + name + "\": only names relative to the source are allowed";
        return false;
      }
      std::string included = Kpdc_FolderOf(path) + name;
      char* real = realpath(included.c_str(), nullptr);
      if (!real) {
        error = where + included + ": cannot read: " + std::strerror(errno);
        return false;
      }
      const std::string resolved = real;
      std::free(real);
      if (resolved.compare(0, sourceFolder.size(), sourceFolder) != 0) {
        error = where + "include \"" + name + "\" lies outside the source folder " + sourceFolder;
        return false;
      }
      if (!Kpdc_Expand(included, sourceFolder, depth + 1, out, origins, error)) {
        if (error.find(':') == included.size()) error = where + error;
        return false;
      }
      continue;
    }
    out += line;
    out += '\n';
    origins.push_back({path, number});
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kpdc SOURCE OUTPUT\n";
    return 2;
  }
  const std::string source_path = argv[1];
  const std::string output_path = argv[2];

  std::string source;
  std::vector<Kpdc_LineOrigin> origins;
  std::string error;
  const std::string source_folder = Kpdc_RealFolder(Kpdc_FolderOf(source_path));
  if (source_folder.empty()) {
    std::cerr << source_path << ": cannot read: " << std::strerror(errno) << "\n";
    return 1;
  }
  if (!Kpdc_Expand(source_path, source_folder, 0, source, origins, error)) {
    std::cerr << error << "\n";
    return 1;
  }

  kpdw::CompiledFile compiled;
  try {
    compiled = kpdw::Kpdw_CompileSource(source);
  } catch (const kpdw::Error& e) {
    int line = e.line();
    if (line > 0 && static_cast<size_t>(line) <= origins.size()) {
      const Kpdc_LineOrigin& origin = origins[static_cast<size_t>(line) - 1];
      std::cerr << origin.file << ":" << origin.line << ":";
    } else {
      std::cerr << source_path << ":";
      if (line > 0) std::cerr << line << ":";
    }
    std::cerr << " " << e.what() << "\n";
    return 1;
  }

  if (!Kpdc_WriteFile(output_path, compiled.bytes, error)) {
    std::cerr << "kpdc: " << error << "\n";
    return 1;
  }
  std::cout << output_path << ": " << compiled.bytes.size() << " bytes, ";
  if (compiled.raw_layout)
    std::cout << "raw layout\n";
  else
    std::cout << compiled.section_count << " section" << (compiled.section_count == 1 ? "" : "s")
              << "\n";
  return 0;
}
