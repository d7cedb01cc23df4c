// The leak checker's suppressions, built into every fuzz target.
//
// libgsf's compound-file reader leaks the directory entries that the root entry's sibling links
// name: it reads them (in a static function of its own) with no parent to hold them and keeps no
// reference to them, whether or not the file then opens. OleCompFile hands it the data and unrefs
// what it returns; nothing it does keeps or loses these entries. Debian's libgsf has no symbol for
// that static function, so the suppression names the public call above it; a GsfInput that an
// infile we failed to unref would hold is made outside that call and stays visible.
//
// glib and libgsf are built without frame pointers, so the fast unwinder stops at g_malloc and
// the call is not on the recorded stack: the targets that open compound files (built with
// KVO_FUZZ_COMPOUND_FILES) record allocation stacks with the slow unwinder, at about a quarter of
// the speed.
extern "C" const char* __lsan_default_suppressions() { return "leak:gsf_infile_msole_new\n"; }

#ifdef KVO_FUZZ_COMPOUND_FILES
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
#endif
