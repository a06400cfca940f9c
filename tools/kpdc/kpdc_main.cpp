// kpdc: compiles the text source of a .KPD model file into the binary file.
//
//   kpdc SOURCE OUTPUT
//
// The output is written to a temporary file beside it and renamed into place
// only when the whole source compiled, so a failed run leaves no output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tools/kpdc/kpd_source.h"

namespace {

bool Kpdc_ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  text = content.str();
  return !in.bad();
}

// Writes through a temporary file in the output's folder; true when renamed.
bool Kpdc_WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  const std::string temp = path + ".tmp" + std::to_string(getpid());
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) {
    error = "cannot create " + temp + ": " + std::strerror(errno);
    return false;
  }
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  int saved = errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    error = "cannot write " + path + ": " + std::strerror(saved);
    std::remove(temp.c_str());
  }
  return ok;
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
  if (!Kpdc_ReadFile(source_path, source)) {
    std::cerr << source_path << ": cannot read: " << std::strerror(errno) << "\n";
    return 1;
  }

  kpdw::CompiledFile compiled;
  try {
    compiled = kpdw::Kpdw_CompileSource(source);
  } catch (const kpdw::Error& e) {
    std::cerr << source_path << ":";
    if (e.line() > 0) std::cerr << e.line() << ":";
    std::cerr << " " << e.what() << "\n";
    return 1;
  }

  std::string error;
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
