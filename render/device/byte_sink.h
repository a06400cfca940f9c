// A place written bytes go: the job output of a device record
// (Rdr_OutputOf in output_sink.h), or a buffer of a tool or a test. Writers
// that take a sink report no failure: a sink that can fail records the
// failure itself (the device record's output state does).
#pragma once

#include "platform/win_types.h"

struct Rdr_Sink {
  void* Context;
  void (*Write)(void* context, const BYTE* bytes, DWORD count);
};

inline void Rdr_SinkWrite(Rdr_Sink out, const void* bytes, DWORD count) {
  if (count != 0) out.Write(out.Context, static_cast<const BYTE*>(bytes), count);
}
