/*
 * Turns a pair of shader sources into one linked OpenGL program. Each stage is compiled first,
 * then both are linked; the first step that fails puts the driver's log in the caller's error text
 * and leaves the object holding program 0. All of it needs a current GL context.
 */
#include "engine/render/gl_program.h"

#include <vector>

namespace engine {
namespace {

GLuint Compile(GLenum kind, const char* source, std::string_view name, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // One byte at least, zeroed, so the text below is a valid empty string when the driver has no
    // log.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error =
        std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
}

}  // namespace

bool Gl_Program::Build(std::string_view name, const char* vertex_source, const char* fragment_source,
                       std::string& error) {
    Reset();
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex_source, name, error);
    if (!vs) return false;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment_source, name, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // A linked program no longer needs its shader objects; GL keeps an attached one until the
    // program itself is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok) return true;
    GLint length = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1));
    glGetProgramInfoLog(id_, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(name) + " program: " + log.data();
    // Only after the log is read, since this deletes the program that holds it.
    Reset();
    return false;
}

void Gl_Program::Reset() {
    if (id_) glDeleteProgram(id_);
    id_ = 0;
}

}  // namespace engine
