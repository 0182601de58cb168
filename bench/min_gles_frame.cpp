// The least a program does to show a frame: SDL2 opens the game's window (the same size, the
// same OpenGL ES 3.0 attributes, multisampled first as the game asks), compiles one shader,
// draws one triangle, swaps and exits. scripts/perf-report.sh times the game's first frame
// against this one; not a Google Benchmark, so it has its own main.
//   min_gles_frame [--size WIDTHxHEIGHT]     prints the GL renderer after the swap
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>

namespace {

// SDL keeps GL attributes as global state and reads them when the window and its context are
// created, so they must all be set before SDL_CreateWindow. Returns null when SDL cannot create
// the window.
SDL_Window* Open_Window(int width, int height, bool multisample) {
    // Drops whatever an earlier attempt set, so a second call starts from SDL's defaults.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);
    return SDL_CreateWindow(
        "min_gles_frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
}

// The compile status is not read here: a shader that failed to compile makes the program's link
// fail, and main reports that.
GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The corners come from gl_VertexID, so the draw needs no vertex buffer, only a count of 3. The
// #version line must come first in a GLSL ES 3.00 source, which is why the text starts right after
// the opening parenthesis.
constexpr const char* Vertex_Source = R"(#version 300 es
const vec2 corners[3] = vec2[3](vec2(-0.8, -0.8), vec2(0.8, -0.8), vec2(0.0, 0.8));
void main() { gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0); }
)";
constexpr const char* Fragment_Source = R"(#version 300 es
precision mediump float;
out vec4 colour;
void main() { colour = vec4(1.0, 0.6, 0.1, 1.0); }
)";

}  // namespace

int main(int argc, char** argv) {
    int width = 540, height = 960;
    for (int i = 1; i < argc; ++i) {
        // Both numbers must parse and be positive: "--size 540" converts only one, so it falls
        // through to the usage message and exit code 2. The bound on i + 1 is tested before argv[i
        // + 1] is read.
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc &&
            std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
            ++i;
            continue;
        }
        std::fprintf(stderr, "usage: min_gles_frame [--size WIDTHxHEIGHT]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "min_gles_frame: cannot start SDL video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = Open_Window(width, height, true);
    // Multisampling is a preference, so a refused window is asked for once more without it.
    if (!window) window = Open_Window(width, height, false);
    // A missing window also leaves context null, so the single check below covers both failures.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "min_gles_frame: no OpenGL ES 3.0 window: %s\n", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SDL_GL_MakeCurrent(window, context);
    // An interval of -1 asks for adaptive vsync; where the driver lacks it the call fails and
    // plain vsync is used.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);

    const GLuint program = glCreateProgram();
    const GLuint vs = Compile(GL_VERTEX_SHADER, Vertex_Source);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, Fragment_Source);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Read here but judged only after the swap and the teardown, so a failed link still ends in an
    // orderly exit with code 1.
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    int drawable_w = width, drawable_h = height;
    // On a high-DPI display the drawable can have more pixels than the window's nominal size, and
    // glViewport counts pixels.
    SDL_GL_GetDrawableSize(window, &drawable_w, &drawable_h);
    glViewport(0, 0, drawable_w, drawable_h);
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    SDL_GL_SwapWindow(window);

    // Asked for after the swap, so neither the query nor the print delays the frame being timed.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::printf("GL_RENDERER: %s\n", renderer ? renderer : "unknown");
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    // Teardown goes inwards out: the context is released, then deleted, and only then does its
    // window go.
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    if (linked != GL_TRUE) {
        std::fprintf(stderr, "min_gles_frame: the triangle's shader did not link\n");
        return 1;
    }
    return 0;
}
