// Under AddressSanitizer or ThreadSanitizer a request too large for any
// address space must come back as null, as from the real allocator, so that
// the containers' "not enough memory" messages can be checked. (Options from
// ASAN_OPTIONS or TSAN_OPTIONS still apply on top of these.)
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
extern "C" const char* __tsan_default_options() { return "allocator_may_return_null=1"; }
