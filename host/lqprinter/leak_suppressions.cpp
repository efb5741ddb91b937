// PAPPL's main loop parses the command line into a CUPS option array that it never frees,
// and PAPPL replaces the system's UUID text without freeing the one before: both are made
// once per run and live until the process ends. LeakSanitizer is told of exactly these two;
// every other leak still fails the run. Without a sanitizer nothing calls this.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:cupsAddOption\n"
         "leak:papplSystemSetUUID\n";
}
