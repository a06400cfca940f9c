// The header item catalogue in its parts: the items of the job itself
// (job_items.cpp), those of the sheet (paper_items.cpp), of colour and
// quality (quality_items.cpp) and of stamps, page numbers, copy protection
// and device overlays (stamp_items.cpp). Each table ends with a row whose
// name is null; Pjl_FindHeaderItem looks a group name up in all of them.
// Also the small writers the items share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "common/device_config.h"
#include "render/pjl/job_header.h"

const Pjl_HeaderItem* Pjl_GetJobItems(void);
const Pjl_HeaderItem* Pjl_GetPaperItems(void);
const Pjl_HeaderItem* Pjl_GetQualityItems(void);
const Pjl_HeaderItem* Pjl_GetStampItems(void);

namespace pjl_item {

// The row of the group being written named row.
inline void WriteRow(Rdr_Pdev* pdev, const Pjl_HeaderState* state, const char* row) {
  Pjl_WriteGroupRow(pdev, state->Group, row);
}
inline void WriteRows(Rdr_Pdev* pdev, const Pjl_HeaderState* state,
                      std::initializer_list<const char*> rows) {
  for (const char* row : rows) WriteRow(pdev, state, row);
}
// One row or the other.
inline void WriteEither(Rdr_Pdev* pdev, const Pjl_HeaderState* state, bool first, const char* on,
                        const char* off) {
  WriteRow(pdev, state, first ? on : off);
}
// The row of a value in a table of rows by value (from first on); fallback
// for the others (null: nothing).
inline void WriteIndexed(Rdr_Pdev* pdev, const Pjl_HeaderState* state, int value,
                         std::initializer_list<const char*> rows, const char* fallback,
                         int first = 0) {
  int index = value - first;
  const char* row =
      index >= 0 && static_cast<size_t>(index) < rows.size() ? rows.begin()[index] : fallback;
  if (row) WriteRow(pdev, state, row);
}

// A switch of the model; 0 without one.
inline int Switch(const Pjl_HeaderState* state, int32_t Cfg_DeviceConfig::*field) {
  return state->Config ? state->Config->*field : 0;
}

inline const OEMDEV& S(const Pjl_HeaderState* state) {
  return *state->Settings;
}

}  // namespace pjl_item
