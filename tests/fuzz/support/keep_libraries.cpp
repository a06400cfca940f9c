// Linked into the libFuzzer programs only. libFuzzer keeps the coverage
// counters of every instrumented library it has seen and clears them before
// each input; a driver library unloaded by FreeLibrary would leave those
// pointing at unmapped memory. So in these programs nothing is unmapped:
// the loader's dlclose is answered here and the library stays in memory, as
// if another client still held it. Loading it again finds it as it was.
extern "C" int dlclose(void*) {
  return 0;
}
