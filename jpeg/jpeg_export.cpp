// The library's one export.
#include "jpeg/jpeg_encoder.h"

// Passes its arguments on unchanged and returns the result of Jpeg_Encode.
DLLEXPORT DWORD WINAPI Jpeg_EncodeStart(Jpeg_Params* params, DWORD mode,
                                        const Jpeg_LiveBuffers* live) {
  return Jpeg_Encode(params, mode, live);
}
