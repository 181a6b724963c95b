// Keeps the leak checker to our own leaks. The system's graphics and bus libraries never free their start-up data.

#if defined(VANTOREL_SANITIZE)

extern "C" {

// A driver that is unloaded takes the pointers to its data with it, and the data would then look leaked.
int dlclose(void*)
{
    return 0;
}

// The run-time library guesses the bounds of a loaded driver's thread-local data, and a wrong guess crashes the leak
// check.
const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
}

#endif
