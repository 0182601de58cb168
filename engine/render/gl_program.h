#pragma once
// OpenGL ES 3.0 entry points and a linked shader program that frees itself.
#include <GLES3/gl3.h>

#include <string>
#include <string_view>

namespace engine {

class Gl_Program {
  public:
    Gl_Program() = default;
    ~Gl_Program() { Reset(); }
    Gl_Program(const Gl_Program&) = delete;
    Gl_Program& operator=(const Gl_Program&) = delete;

    // Compiles and links; on failure error holds the name and the driver's log.
    bool Build(std::string_view name, const char* vertex_source, const char* fragment_source,
               std::string& error);
    void Reset();
    GLuint Id() const { return id_; }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

  private:
    GLuint id_ = 0;
};

}  // namespace engine
