// The command line of a tool: options that take a text (kept, or left
// unset when absent, or handed to the tool's own reader), options that
// take a whole number within limits, and flags without a value, each
// written in full ("--printer NAME"). The tools that print through the driver read
// their lines with it, so that they accept and refuse the same shapes.
#pragma once

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

// One option: its name and where its value goes (exactly one of text,
// answer, read, flag and number).
struct Tool_Option {
  const char* name;
  std::string* text = nullptr;                   // the text that follows it
  std::optional<std::string>* answer = nullptr;  // the same, left unset when not given
  // Takes the text that follows it; false refuses it.
  std::function<bool(const std::string&)> read;
  bool* flag = nullptr;    // set when it is given; takes no value
  long* number = nullptr;  // the whole number that follows it
  long low = 0;            // the number's limits
  long high = 0;
};

// Reads argv[1..argc-1] into the options' places. False for an unknown
// option, an option without its value, a value its reader refuses, or a
// value that is not a whole number from low to high; what was read until
// then stays in place.
inline bool Tool_ParseOptions(int argc, char** argv, std::initializer_list<Tool_Option> options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const Tool_Option* option = nullptr;
    for (const Tool_Option& o : options)
      if (arg == o.name) option = &o;
    if (option == nullptr) return false;
    if (option->flag != nullptr) {
      *option->flag = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (option->number != nullptr) {
      char* end = nullptr;
      const long number = std::strtol(value, &end, 10);
      if (*end != '\0' || number < option->low || number > option->high) return false;
      *option->number = number;
    } else if (option->read) {
      if (!option->read(value)) return false;
    } else if (option->answer != nullptr) {
      *option->answer = value;
    } else {
      *option->text = value;
    }
  }
  return true;
}
