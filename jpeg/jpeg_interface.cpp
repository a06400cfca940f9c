// The encoder's call: parameter checks, then the size pass or the encode
// pass, each on its own stack-held state and streams. The size pass keeps
// its coded scan in the thread's scan cache; the encode pass that follows
// copies it when the parameters and the source rows still match.
#include "jpeg/jpeg_encoder.h"

namespace {

// The two live buffers, a missing one counting as empty.
struct Buffers {
  // Null with a sourceSize of 0 when the caller gave no source.
  uint8_t* source;
  uint32_t sourceSize;
  uint8_t* output;
  uint32_t outputSize;
};

// Takes each size from params only when its pointer is present; the zeroed Buffers covers the
// rest, so a null pointer never carries a length.
Buffers LiveBuffers(const Jpeg_Params* params, const Jpeg_LiveBuffers* live) {
  Buffers b{};
  if (live && live->source) {
    b.source = const_cast<uint8_t*>(live->source);  // the input stream only reads
    b.sourceSize = params->sourceSize;
  }
  if (live && live->output) {
    b.output = live->output;
    b.outputSize = params->outputSize;
  }
  return b;
}

// The state borrows both streams, so they have to outlive this call; Jpeg_SetupEncoder fills in
// the state and then runs the whole write.
uint32_t RunPass(const Jpeg_Params* params, Jpeg_Options* options, Jpeg_Stream* input,
                 Jpeg_Stream* output) {
  Jpeg_EncoderState state{};
  state.input = input;
  state.output = output;
  return Jpeg_SetupEncoder(params, options, &state) ? 1 : 0;
}

}  // namespace

// Fills the options both passes share and leaves passKind, capture and replay for the pass to set.
// A rejected call adds a status and leaves options untouched.
int Jpeg_CheckParams(const Jpeg_Params* params, Jpeg_Options* options) {
  if (params->width == 0 || params->height == 0) {
    Jpeg_AddStatus(Jpeg_StatusEmptyImage);
    return 0;
  }
  if (params->quality == 0 || params->quality > 100 || params->sampling > 2) {
    Jpeg_AddStatus(Jpeg_StatusBadOption);
    return 0;
  }
  // Only 1 selects the Bgr converters; other values fall to the Rgb ones, and 8-bit input ignores
  // the order.
  const bool windowsOrder = params->pixelOrder == 1;
  Jpeg_Converter converter;
  switch (params->bitsPerPixel) {
    case 8:
      converter = Jpeg_ConvertGray8;
      break;
    case 16:
      converter = windowsOrder ? Jpeg_ConvertBgr555 : Jpeg_ConvertRgb555;
      break;
    case 24:
      converter = windowsOrder ? Jpeg_ConvertBgr24 : Jpeg_ConvertRgb24;
      break;
    case 32:
      converter = windowsOrder ? Jpeg_ConvertBgrx32 : Jpeg_ConvertRgbx32;
      break;
    default:
      Jpeg_AddStatus(Jpeg_StatusBadDepth);
      return 0;
  }
  options->quality = params->quality;
  options->sampling = params->sampling;
  options->converter = converter;
  options->blockCoder = Jpeg_EncodeBlock;
  return 1;
}

int Jpeg_SetupEncoder(const Jpeg_Params* params, const Jpeg_Options* options,
                      Jpeg_EncoderState* state) {
  state->quality = options->quality;
  state->passKind = options->passKind;
  state->converter = options->converter;
  state->blockCoder = options->blockCoder;
  state->capture = options->capture;
  state->replay = options->replay;
  state->input->SetReadByteOrder(state->input, 1);
  state->output->SetWriteByteOrder(state->output, 0);
  state->sourceStart = state->input->GetPosition(state->input);
  state->width = params->width;
  state->height = params->height;
  // Gray input ignores options->sampling: with one component there is no chroma to reduce.
  if (params->bitsPerPixel == 8) {
    state->componentCount = 1;
    state->mcuWidth = state->mcuHeight = 8;
    state->assembler = nullptr;
  } else {
    state->componentCount = 3;
    switch (options->sampling) {
      case 0:
        state->mcuWidth = 16, state->mcuHeight = 16, state->assembler = Jpeg_AssembleMcu420;
        break;
      case 1:
        state->mcuWidth = 16, state->mcuHeight = 8, state->assembler = Jpeg_AssembleMcu422;
        break;
      // Jpeg_CheckParams admits nothing above 2, so this is sampling 2.
      default:
        state->mcuWidth = 8, state->mcuHeight = 8, state->assembler = Jpeg_AssembleMcu444;
        break;
    }
  }
  // Rows are padded to whole 4-byte words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, 16 bytes. The width is widened first because the product can exceed 32 bits.
  state->rowStride = (static_cast<uint64_t>(params->width) * params->bitsPerPixel + 31) / 32 * 4;
  return Jpeg_WriteStream(state);
}

uint32_t Jpeg_MeasurePass(const Jpeg_Params* params, const Jpeg_LiveBuffers* live,
                          Jpeg_Options* options) {
  Buffers b = LiveBuffers(params, live);
  Jpeg_Stream input, output;
  Jpeg_MemStream(&input, b.sourceSize, b.source);
  Jpeg_CountStream(&output);
  options->passKind = Jpeg_PassMeasure;
  options->capture = Jpeg_BeginCapture(params, b.source, b.sourceSize);
  options->replay = nullptr;
  const bool ok = RunPass(params, options, &input, &output);
  // Called on failure too, with ok false, so the capture begun above is closed either way.
  Jpeg_EndCapture(options->capture, ok);
  // The counting stream reports its total in capacity, where the encode pass reads position.
  return ok ? output.capacity : 0;
}

uint32_t Jpeg_EncodePass(const Jpeg_Params* params, const Jpeg_LiveBuffers* live,
                         Jpeg_Options* options) {
  Buffers b = LiveBuffers(params, live);
  Jpeg_Stream input, output;
  Jpeg_MemStream(&input, b.sourceSize, b.source);
  Jpeg_MemStream(&output, b.outputSize, b.output);
  options->passKind = Jpeg_PassEncode;
  options->capture = nullptr;
  options->replay = Jpeg_FindCapture(params, b.source, b.sourceSize);
  const bool ok = RunPass(params, options, &input, &output);
  // Comes after RunPass because the state holds the replay pointer while it runs, and is done on
  // failure as well.
  Jpeg_ReleaseCapture();
  return ok ? output.position : 0;
}

// params->outputSize is both input and result: the encode pass reads it as the room in the output
// buffer, then the length replaces it. A failed pass sets it to 0, while a rejected parameter or
// mode leaves it alone.
DWORD Jpeg_Encode(Jpeg_Params* params, DWORD mode, const Jpeg_LiveBuffers* live) {
  Jpeg_ResetStatus();
  Jpeg_Options options{};
  if (!Jpeg_CheckParams(params, &options)) return Jpeg_GetStatus();
  uint32_t length;
  switch (mode & 0xFF) {
    case Jpeg_ModeMeasure:
      length = Jpeg_MeasurePass(params, live, &options);
      break;
    case Jpeg_ModeEncode:
      length = Jpeg_EncodePass(params, live, &options);
      break;
    default:
      Jpeg_AddStatus(Jpeg_StatusBadOption);
      return Jpeg_GetStatus();
  }
  params->outputSize = length;
  // The full length is in params->outputSize; the return value keeps just its upper 16 bits, so
  // 0x12345 returns 0x10000 and 0x1234 returns 0. A length of 0 returns the status instead.
  return length ? (length & 0xFFFF0000u) : Jpeg_GetStatus();
}
