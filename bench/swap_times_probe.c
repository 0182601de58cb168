// Preloaded (LD_PRELOAD) into the runner by scripts/perf-report.sh for the window's frame times
// beside the browser build's: the wall clock of every SDL_GL_SwapWindow's return, in seconds, one
// a line, written to the file SWAP_TIMES_FILE names when the program exits (kept in memory until
// then, so the probe adds no file writes to the frames it times).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Window SDL_Window;

enum { Max_Swaps = 1 << 16 };
static double swaps[Max_Swaps];
static int swap_count;

void SDL_GL_SwapWindow(SDL_Window* window) {
    static void (*real_swap)(SDL_Window*);
    if (!real_swap) real_swap = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real_swap(window);
    if (swap_count == Max_Swaps) return;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    swaps[swap_count++] = (double)now.tv_sec + now.tv_nsec / 1e9;
}

__attribute__((destructor)) static void Write_Swaps(void) {
    const char* name = swap_count ? getenv("SWAP_TIMES_FILE") : NULL;
    FILE* out = name ? fopen(name, "w") : NULL;
    if (!out) return;
    for (int i = 0; i < swap_count; ++i) fprintf(out, "%.6f\n", swaps[i]);
    fclose(out);
}
