// rsrcc: compiles a resource source into a C++ source that a module builds
// in; the module then carries the resources and registers them when mapped.
//
//   rsrcc [--depfile FILE] SOURCE OUTPUT
//
// The depfile names every file the source read (includes, bitmaps, icons,
// data files) so the build reruns rsrcc when any of them changes. Outputs go
// to temporary files renamed into place only when the whole source compiled,
// so a failed run leaves no output behind.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "tools/common/output_file.h"
#include "tools/rsrcc/rsrc_emit.h"
#include "tools/rsrcc/rsrc_source.h"

namespace {

bool Rsrcc_WriteFile(const std::string& path, const std::string& content, std::string& error) {
  return Tool_WriteOutputFile(path, content.data(), content.size(), Tool_Existing::kReplace, error);
}

// Make-style dependency line: blanks and '#' in names are escaped.
std::string Rsrcc_DepName(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

int Rsrcc_Usage() {
  std::cerr << "usage: rsrcc [--depfile FILE] SOURCE OUTPUT\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string depfile, source, output;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--depfile") {
      if (++i >= argc) return Rsrcc_Usage();
      depfile = argv[i];
    } else if (source.empty()) {
      source = arg;
    } else if (output.empty()) {
      output = arg;
    } else {
      return Rsrcc_Usage();
    }
  }
  if (source.empty() || output.empty()) return Rsrcc_Usage();

  rsrc::Rsrc_Compiled compiled;
  try {
    compiled = rsrc::Rsrc_CompileSource(source);
  } catch (const rsrc::Rsrc_Error& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  std::string error;
  if (!Rsrcc_WriteFile(output, rsrc::Rsrc_EmitCpp(compiled, source), error)) {
    std::cerr << "rsrcc: " << error << "\n";
    return 1;
  }
  if (!depfile.empty()) {
    std::string deps = Rsrcc_DepName(output) + ":";
    for (const std::string& input : compiled.inputs) deps += " \\\n  " + Rsrcc_DepName(input);
    deps += "\n";
    if (!Rsrcc_WriteFile(depfile, deps, error)) {
      std::cerr << "rsrcc: " << error << "\n";
      std::remove(output.c_str());
      return 1;
    }
  }
  size_t bytes = 0;
  for (const auto& resource : compiled.resources) bytes += resource.bytes.size();
  std::cout << "rsrcc: " << output << ": " << compiled.resources.size() << " resources, " << bytes
            << " bytes, from " << source << "\n";
  return 0;
}
