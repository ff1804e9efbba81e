// Preloaded into the sanitized whole-program tests only (LD_PRELOAD): dlclose leaves every
// library loaded until the process ends.
//
// Mesa's drivers (the llvmpipe renderer behind offscreen drawing) are opened with dlopen and
// closed at exit, before LeakSanitizer looks: the memory they still held then shows as leaked,
// with stacks into a module that is gone ("<unknown module>"), which no suppression can name.
// Kept loaded, that memory stays reachable from the driver, and any real leak of ours is still
// reported with a whole stack.
extern "C" int dlclose(void* /*handle*/) { return 0; }
