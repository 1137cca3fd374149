// The whole game in a window: Mesa's driver threads can crash LeakSanitizer's
// exit-time scan when the machine is loaded, so this one program runs without
// leak checking (every other test program keeps it).
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
