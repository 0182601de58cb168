// Leaks the leak checker leaves out of the sanitizer build's test runs. Mesa's software driver
// loses a shown window's buffers when its context goes (seen with SDL's offscreen driver);
// nothing of ours is in those stacks. In the binary, not the environment, so a direct run of the
// tests and ctest agree.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n";
}
