// The one source of kestrovale_test_headers: it exists so that the target
// compiles the precompiled header every test binary reuses.
