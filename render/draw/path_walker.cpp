// The path walker (see path_walker.h).
#include "render/draw/path_walker.h"

#include <cstring>
#include <vector>

#include "platform/win_base.h"
#include "render/device/gstate_cache.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"
#include "render/draw/draw_entries.h"

namespace {

// One record of the path as the engine gave it.
struct PathRecord {
  FLONG flags = 0;
  std::vector<POINTFIX> points;
};

// Every record of the path; a record whose points cannot be copied is left
// out.
std::vector<PathRecord> CollectRecords(PATHOBJ* path) {
  std::vector<PathRecord> records;
  PATHOBJ_vEnumStart(path);
  BOOL more = TRUE;
  while (more) {
    PATHDATA data{};
    more = PATHOBJ_bEnum(path, &data);
    if (data.count == 0 && data.flags == 0) continue;
    PathRecord record;
    record.flags = data.flags;
    if (data.count != 0 && data.pptfx != nullptr) {
      try {
        record.points.assign(data.pptfx, data.pptfx + data.count);
      } catch (const std::bad_alloc&) {
        continue;
      }
    }
    records.push_back(std::move(record));
  }
  return records;
}

// The clip path cache of the record: a table of GlobalAlloc copies of each
// record's points and a table of their sizes, kept from one clip path to the
// next (freed by the phase settings).
struct PathCache {
  void** copies;
  DWORD* sizes;
};

// Tables for count records (kept when the count is the cached one). False
// when they cannot be had (nothing is cached then).
bool PrepareCache(Rdr_Pdev* pdev, DWORD count, PathCache* cache) {
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  if (count != pdev->dwPathCount || live->pPathTable == nullptr || live->pPathSizes == nullptr) {
    Rdr_FreePathCache(pdev);
    void* copies = GlobalAlloc(GMEM_ZEROINIT, static_cast<SIZE_T>(count) * sizeof(void*));
    void* sizes = GlobalAlloc(GMEM_ZEROINIT, static_cast<SIZE_T>(count) * sizeof(DWORD));
    if (copies == nullptr || sizes == nullptr) {
      GlobalFree(copies);
      GlobalFree(sizes);
      return false;
    }
    Rdr_SetSlot(pdev->pPathTable, live->pPathTable, copies);
    Rdr_SetSlot(pdev->pPathSizes, live->pPathSizes, sizes);
    pdev->dwPathCount = count;
  }
  cache->copies = static_cast<void**>(live->pPathTable);
  cache->sizes = static_cast<DWORD*>(live->pPathSizes);
  return true;
}

// Compares every record with its cached copy and caches the new points.
// True when every record matched (the clip path is unchanged).
bool MatchAndCache(Rdr_Pdev* pdev, const std::vector<PathRecord>& records) {
  PathCache cache{};
  if (!PrepareCache(pdev, static_cast<DWORD>(records.size()), &cache)) return false;
  bool same = true;
  for (size_t i = 0; i < records.size(); ++i) {
    const DWORD bytes = static_cast<DWORD>(records[i].points.size() * sizeof(POINTFIX));
    const bool equal =
        cache.copies[i] != nullptr && cache.sizes[i] == bytes &&
        (bytes == 0 || std::memcmp(cache.copies[i], records[i].points.data(), bytes) == 0);
    if (equal) continue;
    same = false;
    GlobalFree(cache.copies[i]);
    cache.copies[i] = GlobalAlloc(GMEM_FIXED, bytes == 0 ? 1 : bytes);
    cache.sizes[i] = 0;
    if (cache.copies[i] == nullptr) continue;  // compared as changed next time
    if (bytes != 0) std::memcpy(cache.copies[i], records[i].points.data(), bytes);
    cache.sizes[i] = bytes;
  }
  return same;
}

BYTE PointTypeOf(const SHORT* steps, DWORD count) {
  for (DWORD i = 0; i < count * 2; ++i)
    if (steps[i] < -128 || steps[i] > 127) return DRAW_POINTS_SINT16;
  return DRAW_POINTS_SBYTE;
}

// Writes count points (absolute device points) as lines or curves from the
// current point, and moves the current point to the last of them.
void EmitSegments(Rdr_Pdev* pdev, SHORT* points, DWORD count, bool beziers, bool absolute,
                  SHORT current[2]) {
  if (count == 0) return;
  const SHORT last[2] = {points[count * 2 - 2], points[count * 2 - 1]};
  if (absolute) {
    if (beziers)
      Draw_EmitBezierPath(pdev, count, points);
    else
      Draw_EmitLinePath(pdev, count, points);
  } else if (beziers) {
    const BYTE type = Rdr_ToRelativeBezier(points, current, count);
    Draw_EmitBezierRelPath(pdev, count, points, type);
  } else {
    const BYTE type = Rdr_ToRelativeLine(points, current, count);
    Draw_EmitLineRelPath(pdev, count, points, type);
  }
  current[0] = last[0];
  current[1] = last[1];
}

void EmitRecords(Rdr_Pdev* pdev, std::vector<PathRecord>& records) {
  const bool host = pdev->dwHostDrawing != 0;
  SHORT current[2] = {0, 0};
  std::vector<SHORT> points;
  for (PathRecord& record : records) {
    const DWORD count = static_cast<DWORD>(record.points.size());
    if (count == 0) continue;
    try {
      points.resize(static_cast<size_t>(count) * 2);
    } catch (const std::bad_alloc&) {
      continue;
    }
    if (host)
      Rdr_ClampFixToShort(record.points.data(), points.data(), count);
    else
      Rdr_FixToShort(record.points.data(), points.data(), count);
    const bool beziers = (record.flags & PD_BEZIERS) != 0;
    // The style reset mark says nothing about the shape.
    const FLONG flags = record.flags & ~static_cast<FLONG>(PD_RESETSTYLE);
    if (flags & PD_BEGINSUBPATH) {
      Xl_SetCursor(Rdr_OutputOf(pdev), points[0], points[1]);
      current[0] = points[0];
      current[1] = points[1];
      EmitSegments(pdev, points.data() + 2, count - 1, beziers, host, current);
    } else if ((flags & ~static_cast<FLONG>(PD_BEZIERS)) == 0) {
      EmitSegments(pdev, points.data(), count, beziers, host, current);
    } else if (flags & PD_ENDSUBPATH) {
      EmitSegments(pdev, points.data(), count, beziers, host, current);
    }
    if ((flags & PD_ENDSUBPATH) && (flags & PD_CLOSEFIGURE)) Draw_EmitCloseSubPath(pdev);
  }
}

}  // namespace

void Rdr_FixToShort(const POINTFIX* points, SHORT* out, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    out[i * 2] = static_cast<SHORT>(points[i].x >> 4);
    out[i * 2 + 1] = static_cast<SHORT>(points[i].y >> 4);
  }
}

void Rdr_ClampFixToShort(const POINTFIX* points, SHORT* out, DWORD count) {
  auto clamp = [](FIX v) -> SHORT {
    if (v < -524272) return -32767;
    if (v >= 524288) return 32767;
    return static_cast<SHORT>(v >> 4);
  };
  for (DWORD i = 0; i < count; ++i) {
    out[i * 2] = clamp(points[i].x);
    out[i * 2 + 1] = clamp(points[i].y);
  }
}

BYTE Rdr_ToRelativeLine(SHORT* points, const SHORT* start, DWORD count) {
  LONG previous[2] = {start[0], start[1]};
  for (DWORD i = 0; i < count; ++i)
    for (int axis = 0; axis < 2; ++axis) {
      const LONG value = points[i * 2 + axis];
      points[i * 2 + axis] = static_cast<SHORT>(value - previous[axis]);
      previous[axis] = value;
    }
  return PointTypeOf(points, count);
}

BYTE Rdr_ToRelativeBezier(SHORT* points, const SHORT* start, DWORD count) {
  LONG origin[2] = {start[0], start[1]};
  for (DWORD i = 0; i < count; ++i) {
    LONG value[2] = {points[i * 2], points[i * 2 + 1]};
    for (int axis = 0; axis < 2; ++axis)
      points[i * 2 + axis] = static_cast<SHORT>(value[axis] - origin[axis]);
    if (i % 3 == 2) {
      origin[0] = value[0];
      origin[1] = value[1];
    }
  }
  return PointTypeOf(points, count);
}

BOOL Rdr_WalkPath(Rdr_Pdev* pdev, PATHOBJ* path, BOOL asClip) {
  if (pdev == nullptr || path == nullptr) return TRUE;
  std::vector<PathRecord> records = CollectRecords(path);
  if (records.empty()) return TRUE;
  if (asClip) {
    if (MatchAndCache(pdev, records)) return TRUE;
    Draw_ResetClipToPrintable(pdev);
    Xl_SetClipModeCached(pdev, 0);
    Xl_NewPath(Rdr_OutputOf(pdev));
  }
  EmitRecords(pdev, records);
  if (asClip) Draw_ReplaceClipWithPageRect(pdev, 0);
  return TRUE;
}

void Rdr_FreePathCache(Rdr_Pdev* pdev) {
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  auto** table = static_cast<void**>(live->pPathTable);
  if (table != nullptr)
    for (DWORD i = 0; i < pdev->dwPathCount; ++i) GlobalFree(table[i]);
  GlobalFree(table);
  GlobalFree(live->pPathSizes);
  Rdr_SetSlot(pdev->pPathTable, live->pPathTable, static_cast<void*>(nullptr));
  Rdr_SetSlot(pdev->pPathSizes, live->pPathSizes, static_cast<void*>(nullptr));
  pdev->dwPathCount = 0;
}
