// Model files the tests compile from source (the shipped model with a row
// changed, or a small model of a case's own): each distinct source is
// compiled once a program, and the cases that ask for it again get the
// bytes kept from the first time. The whole shipped model takes a second
// or so to compile under the sanitizers.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tools/kpdc/kpd_source.h"

namespace quarten_test {

// The compiled bytes of source. Throws kpdw::Error as the compiler does
// (nothing is kept then).
inline const std::vector<uint8_t>& CompiledModel(std::string_view source) {
  static std::mutex mutex;
  static std::map<std::string, std::vector<uint8_t>, std::less<>> compiled;
  std::lock_guard lock(mutex);
  auto found = compiled.find(source);
  if (found == compiled.end())
    found = compiled.emplace(std::string(source), kpdw::Kpdw_CompileSource(source).bytes).first;
  return found->second;
}

}  // namespace quarten_test
