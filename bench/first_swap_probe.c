// Preloaded (LD_PRELOAD) into a program that scripts/perf-report.sh times: when the program's
// first SDL_GL_SwapWindow returns, the frame is finished (glFinish) and the wall clock in
// microseconds is written to the file FIRST_SWAP_FILE names. The same probe in the game and in
// the minimal program measures both the same way, from outside their code. Built by the script
// (a shared object; bench/*.cpp are programs).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Window SDL_Window;

void SDL_GL_SwapWindow(SDL_Window* window) {
    static void (*real_swap)(SDL_Window*);
    static int written;
    if (!real_swap) real_swap = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real_swap(window);
    if (written) return;
    written = 1;
    void (*finish)(void) = (void (*)(void))dlsym(RTLD_DEFAULT, "glFinish");
    if (finish) finish();
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char* name = getenv("FIRST_SWAP_FILE");
    FILE* out = name ? fopen(name, "w") : NULL;
    if (!out) return;
    fprintf(out, "%lld.%06ld\n", (long long)now.tv_sec, now.tv_nsec / 1000);
    fclose(out);
}
