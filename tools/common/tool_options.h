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
  // Takes the text that follows it; answers why it refuses it, or an empty
  // text when it takes it.
  std::function<std::string(const std::string&)> read = {};
  bool* flag = nullptr;    // set when it is given; takes no value
  long* number = nullptr;  // the whole number that follows it
  long low = 0;            // the number's limits
  long high = 0;
};

// The text without the blanks around it.
inline std::string Tool_Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Reads argv[1..argc-1] into the options' places. False for an unknown
// option, an option without its value, a value its reader refuses, or a
// value that is not a whole number from low to high (blanks around it
// aside); `problem`, when given, then says which and why, as a sentence
// without the tool's name. What was read until then stays in place.
inline bool Tool_ParseOptions(int argc, char** argv, std::initializer_list<Tool_Option> options,
                              std::string* problem = nullptr) {
  const auto refuse = [problem](const std::string& why) {
    if (problem != nullptr) *problem = why;
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const Tool_Option* option = nullptr;
    for (const Tool_Option& o : options)
      if (arg == o.name) option = &o;
    if (option == nullptr) return refuse("\"" + arg + "\" is not an option");
    if (option->flag != nullptr) {
      *option->flag = true;
      continue;
    }
    if (i + 1 >= argc) return refuse(arg + " needs a value after it");
    const char* value = argv[++i];
    if (option->number != nullptr) {
      const std::string digits = Tool_Trimmed(value);
      char* end = nullptr;
      const long number = std::strtol(digits.c_str(), &end, 10);
      if (digits.empty() || *end != '\0' || number < option->low || number > option->high)
        return refuse(arg + ": \"" + value + "\" is not a whole number from " +
                      std::to_string(option->low) + " to " + std::to_string(option->high));
      *option->number = number;
    } else if (option->read) {
      const std::string why = option->read(value);
      if (!why.empty()) return refuse(arg + ": " + why);
    } else if (option->answer != nullptr) {
      *option->answer = value;
    } else {
      *option->text = value;
    }
  }
  return true;
}
