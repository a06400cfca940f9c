// Pages a test can tell apart in a decoded job and on a rendered sheet: a
// grey frame around the printable area, the page number in large
// seven-segment digits, and a pen width of 100 + the number as a marker
// the decoded operators carry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/device/pdev.h"
#include "tools/pclxl_reader/pclxl_reader.h"

namespace sequence_test {

inline constexpr int kMarkBase = 100;

// Draws page `number` on the record's output, in a page of width x height
// pixels.
void MarkPage(Rdr_Pdev* pdev, int number, LONG width, LONG height);

// The page numbers in the order their marks appear.
std::vector<int> MarkedPages(const xl::Operators& ops);

// The page numbers of each sheet (BeginPage .. EndPage), in order; a sheet
// without a mark (a blank side) is empty.
std::vector<std::vector<int>> SheetsOfPages(const xl::Operators& ops);

// One side of a job: the marked pages on it, the paper source and the
// duplex mode in force (a BeginPage names each only when it changes).
struct PrintedSide {
  std::vector<int> pages;
  int64_t source = -1;
  bool duplex = false;
};
std::vector<PrintedSide> SidesOf(const xl::Operators& ops);

// The job header's line that sets `name` ("@PJL SET NAME=..."), or empty.
std::string HeaderLine(const std::vector<std::string>& lines, const std::string& name);

}  // namespace sequence_test
