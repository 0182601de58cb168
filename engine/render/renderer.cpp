#include "engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_scene.h"
#include "engine/render/sprite_renderer.h"

namespace engine {
namespace {

// Locations have to match the attribute pointers set in Gpu_For and Draw_Group. A matrix takes one
// location per column, so a_model fills 2 to 5 and a_normal_matrix 6 to 8. The flat outputs carry
// per-instance values, equal at all three corners, so nothing needs interpolating.
constexpr const char* Mesh_Vertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in mat4 a_model;
layout(location = 6) in mat3 a_normal_matrix;
layout(location = 9) in vec4 a_color;
layout(location = 10) in vec4 a_emission_unlit;
uniform mat4 u_view_proj;
uniform vec3 u_eye;
out vec3 v_normal;
out vec3 v_from_eye;  // affine in the position, so it interpolates exactly
flat out vec4 v_color;
flat out vec4 v_emission_unlit;
void main() {
    v_normal = a_normal_matrix * a_normal;
    v_color = a_color;
    v_emission_unlit = a_emission_unlit;
    vec4 world = a_model * vec4(a_position, 1.0);
    v_from_eye = world.xyz - u_eye;
    gl_Position = u_view_proj * world;
}
)";

// The w of v_emission_unlit is 0 or 1 and switches between the lit and the plain colour. Emission
// is added after that, so it shows without light, and fog comes last, so it covers emission too.
// With fog from 50 to 150, a point 100 away gets (100 - 50) * 0.01 = 0.5. Alpha passes through
// unchanged.
constexpr const char* Mesh_Fragment = R"(#version 300 es
precision mediump float;
in vec3 v_normal;
in highp vec3 v_from_eye;  // squared, hundreds of units pass what half floats hold
flat in vec4 v_color;
flat in vec4 v_emission_unlit;
uniform vec3 u_to_light;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_fog_color;
uniform highp vec3 u_fog;  // start, 1 / (end - start), on (0 or 1)
out vec4 o_color;
void main() {
    vec3 n = normalize(v_normal);
    vec3 lit = v_color.rgb * (u_ambient + u_light_color * max(dot(n, u_to_light), 0.0));
    vec3 c = mix(lit, v_color.rgb, v_emission_unlit.w) + v_emission_unlit.rgb;
    highp float distance = length(v_from_eye);
    float fog = clamp((distance - u_fog.x) * u_fog.y, 0.0, 1.0) * u_fog.z;
    o_color = vec4(mix(c, u_fog_color, fog), v_color.a);
}
)";

// The sky behind everything: one triangle over the screen; each pixel's view ray, from the
// camera's basis, picks its colour by how far above the horizon it points.
constexpr const char* Sky_Vertex = R"(#version 300 es
uniform vec3 u_forward;
uniform vec3 u_right;  // scaled to the screen's edge
uniform vec3 u_up;
out vec3 v_ray;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    v_ray = u_forward + p.x * u_right + p.y * u_up;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The squared term makes the colour leave the horizon fast and settle towards the top: at up =
// 0.5, t is already 0.75. Rays below the horizon clamp to 0 and show u_horizon.
constexpr const char* Sky_Fragment = R"(#version 300 es
precision mediump float;
in vec3 v_ray;
uniform vec3 u_top;
uniform vec3 u_horizon;
out vec4 o_color;
void main() {
    float up = clamp(normalize(v_ray).y, 0.0, 1.0);
    float t = 1.0 - (1.0 - up) * (1.0 - up);
    o_color = vec4(mix(u_horizon, u_top, t), 1.0);
}
)";

constexpr const char* Particle_Vertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

// Turns the quad into a soft disc. r is 0 at the centre and 1 at the middle of an edge; alpha is
// full up to 0.6, half at 0.8 and gone from 1.0, so the corners at about 1.41 are discarded.
constexpr const char* Particle_Fragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    float r = length(v_uv * 2.0 - 1.0);
    float a = v_color.a * (1.0 - smoothstep(0.6, 1.0, r));
    if (a <= 0.002) discard;
    o_color = vec4(v_color.rgb, a);
}
)";

// Maps UI units with y down to clip space with y up. On a 1920 by 1080 screen, (960, 270) becomes
// (0, 0.5) and the top left corner (-1, 1).
constexpr const char* UI_Vertex_Shader = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// World-space canvases: canvas units placed in the scene.
constexpr const char* UI_World_Vertex_Shader = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_clip_from_canvas;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_clip_from_canvas * vec4(a_position, 0.0, 1.0);
}
)";

// Shared by the screen and the world UI programs. Without an image the one-pixel white texture is
// sampled, so the product is just the vertex colour and no second shader is needed.
constexpr const char* UI_Fragment_Shader = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_uv) * v_color; }
)";

constexpr int Particle_Floats = 9;  // position 3, uv 2, colour 4

// Planes of the view volume from a clip matrix, each as (normal, distance), normalised.
std::array<vec4, 6> Frustum_Planes(const glm::mat4& m) {
    // glm stores columns, so after the transpose t[i] is row i of the matrix. A point is inside
    // when x, y and z lie between -w and w, and each sum or difference of rows is one of those six
    // tests, positive inside.
    const glm::mat4 t = glm::transpose(m);
    std::array<vec4, 6> p{t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // Divided by the normal's length, so the plane equation gives true distances that
    // Sphere_Visible can compare with a radius.
    for (vec4& q : p) q /= glm::length(vec3(q));
    return p;
}

// Drops a sphere only when it lies wholly behind one plane. One near a corner of the volume can
// pass all six tests while outside, which costs a draw but hides nothing visible.
bool Sphere_Visible(const std::array<vec4, 6>& planes, vec3 centre, float radius) {
    for (const vec4& p : planes)
        if (glm::dot(vec3(p), centre) + p.w < -radius) return false;
    return true;
}

// Clip rectangles follow UI sizes read from scenes, which may be anything: a corner is held
// far outside any screen and a size to twice that, so that every value and sum fits an int.
constexpr float Scissor_Reach = float(1 << 24);
// NaN is caught first, as std::clamp would pass it on and converting it to int is undefined. At
// the limits, a corner of -16777216 and a size of 33554432 still leave room for the sums in
// Draw_UI.
int Scissor_Corner(float v) {
    return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, -Scissor_Reach, Scissor_Reach));
}
int Scissor_Size(float v) {
    return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, 0.0f, 2.0f * Scissor_Reach));
}

// Zeroing the name makes a second call do nothing and lets later code test whether the object
// exists.
void Delete_Buffer(GLuint& b) {
    if (b) glDeleteBuffers(1, &b);
    b = 0;
}
void Delete_Vao(GLuint& v) {
    if (v) glDeleteVertexArrays(1, &v);
    v = 0;
}

}  // namespace

// After Shutdown this finds ready_ false and does nothing; otherwise the GL context must still be
// current here.
Renderer::~Renderer() {
    Release_Gl();
}

bool Renderer::Init(std::string& error) {
    if (!mesh_program_.Build("mesh", Mesh_Vertex, Mesh_Fragment, error) ||
        !particle_program_.Build("particle", Particle_Vertex, Particle_Fragment, error) ||
        !ui_program_.Build("ui", UI_Vertex_Shader, UI_Fragment_Shader, error) ||
        !ui_world_program_.Build("ui world", UI_World_Vertex_Shader, UI_Fragment_Shader, error) ||
        !sky_program_.Build("sky", Sky_Vertex, Sky_Fragment, error))
        return false;
    mesh_u_ = {mesh_program_.Uniform("u_view_proj"),   mesh_program_.Uniform("u_to_light"),
               mesh_program_.Uniform("u_light_color"), mesh_program_.Uniform("u_ambient"),
               mesh_program_.Uniform("u_eye"),         mesh_program_.Uniform("u_fog_color"),
               mesh_program_.Uniform("u_fog")};
    sky_u_ = {sky_program_.Uniform("u_forward"), sky_program_.Uniform("u_right"),
              sky_program_.Uniform("u_up"), sky_program_.Uniform("u_top"), sky_program_.Uniform("u_horizon")};
    glGenVertexArrays(1, &sky_vao_);
    glGenBuffers(1, &instance_vbo_);
    particle_view_proj_ = particle_program_.Uniform("u_view_proj");
    ui_screen_ = ui_program_.Uniform("u_screen");
    ui_texture_ = ui_program_.Uniform("u_texture");
    ui_world_clip_ = ui_world_program_.Uniform("u_clip_from_canvas");
    ui_world_texture_ = ui_world_program_.Uniform("u_texture");

    glGenVertexArrays(1, &particle_vao_);
    glGenBuffers(1, &particle_vbo_);
    glGenBuffers(1, &particle_ibo_);
    // The vertex array records the attribute pointers and the index buffer binding, so
    // Draw_Particles only has to bind it. The array buffer binding itself is not recorded, only
    // the buffer that each pointer was set from.
    glBindVertexArray(particle_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particle_ibo_);
    // Nine floats make 36 bytes a vertex: position at byte 0, uv at 12, colour at 20, the order in
    // which Draw_Particles writes.
    constexpr GLsizei stride = Particle_Floats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));

    glGenVertexArrays(1, &ui_vao_);
    glGenBuffers(1, &ui_vbo_);
    glBindVertexArray(ui_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
    constexpr GLsizei ui_stride = sizeof(UI_Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, ui_stride,
                          reinterpret_cast<const void*>(offsetof(UI_Vertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ui_stride,
                          reinterpret_cast<const void*>(offsetof(UI_Vertex, Uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ui_stride,
                          reinterpret_cast<const void*>(offsetof(UI_Vertex, Color)));
    // The sprite quad: x and y over 0..1, read by the world UI program. Its colour attribute
    // is left off, so each sprite's tint is set as the attribute's constant value.
    const UI_Vertex quad[6] = {
        {vec2(0.0f, 0.0f), vec2(0.0f, 1.0f), vec4(1.0f)}, {vec2(1.0f, 0.0f), vec2(1.0f, 1.0f), vec4(1.0f)},
        {vec2(1.0f, 1.0f), vec2(1.0f, 0.0f), vec4(1.0f)}, {vec2(0.0f, 0.0f), vec2(0.0f, 1.0f), vec4(1.0f)},
        {vec2(1.0f, 1.0f), vec2(1.0f, 0.0f), vec4(1.0f)}, {vec2(0.0f, 1.0f), vec2(0.0f, 0.0f), vec4(1.0f)}};
    glGenVertexArrays(1, &sprite_vao_);
    glGenBuffers(1, &sprite_vbo_);
    glBindVertexArray(sprite_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
    // Uploaded once, as each sprite places the same quad with its own matrix. v is 1 where y is 0,
    // because row 0 of an image is its top.
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, ui_stride,
                          reinterpret_cast<const void*>(offsetof(UI_Vertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ui_stride,
                          reinterpret_cast<const void*>(offsetof(UI_Vertex, Uv)));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_texture_);
    glBindTexture(GL_TEXTURE_2D, white_texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // Sampled as the images are (one pixel reads the same either way): drivers that compile a
    // shader per kind of sampling then compile one, not two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    meshes_.reserve(64);
    textures_.reserve(128);
    blended_.reserve(256);
    groups_.reserve(64);
    visible_.reserve(1024);
    instances_.resize(1024);
    world_ui_order_.reserve(16);
    sprite_order_.reserve(64);
    upload_scratch_.reserve(4096);
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    ready_ = true;
    return true;
}

void Renderer::Release_Gl() {
    if (!ready_) return;
    ready_ = false;
    prepared_ = false;
    prepared_source_ = nullptr;
    prepared_images_.clear();
    for (auto& [key, g] : meshes_) {
        Delete_Vao(g.Vao);
        Delete_Buffer(g.Vertices);
        Delete_Buffer(g.Indices);
    }
    meshes_.clear();
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.Id);
    textures_.clear();
    if (white_texture_) glDeleteTextures(1, &white_texture_);
    white_texture_ = 0;
    Delete_Vao(particle_vao_);
    Delete_Buffer(particle_vbo_);
    Delete_Buffer(particle_ibo_);
    Delete_Vao(ui_vao_);
    Delete_Buffer(ui_vbo_);
    Delete_Vao(sprite_vao_);
    Delete_Buffer(sprite_vbo_);
    Delete_Buffer(instance_vbo_);
    instance_capacity_ = 0;
    Free_Target();
    mesh_program_.Reset();
    particle_program_.Reset();
    ui_program_.Reset();
    ui_world_program_.Reset();
    sky_program_.Reset();
    Delete_Vao(sky_vao_);
}

void Renderer::Shutdown(World&) {
    Release_Gl();
}

void Renderer::Free_Target() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_rb_) glDeleteRenderbuffers(1, &color_rb_);
    if (depth_rb_) glDeleteRenderbuffers(1, &depth_rb_);
    fbo_ = color_rb_ = depth_rb_ = 0;
    target_w_ = target_h_ = 0;
}

bool Renderer::Ensure_Target(int width, int height) {
    // Storage is remade only when the size changes; a target kept at 1280 by 720 reuses the same
    // buffers each frame.
    if (fbo_ && target_w_ == width && target_h_ == height) return true;
    Free_Target();
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_rb_);
    glGenRenderbuffers(1, &depth_rb_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_rb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_rb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_rb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_rb_);
    target_w_ = width;
    target_h_ = height;
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

Renderer::Gpu_Mesh* Renderer::Gpu_For(const std::shared_ptr<const Mesh_Data>& mesh) {
    auto it = meshes_.find(mesh.get());
    // A dead entry at this address belongs to a mesh that was freed; this is a new one.
    if (it != meshes_.end() && !it->second.Source.expired())
        return it->second.Index_Count ? &it->second : nullptr;
    // Either a new entry or the dead one, whose GL names are kept and refilled below. The group
    // and blended lists hold pointers to entries during a frame, so the map must not move them
    // when it grows.
    Gpu_Mesh& g = meshes_[mesh.get()];
    g.Source = mesh;
    // Set before the checks, so a mesh that is invalid or empty is remembered with a count of 0:
    // it is logged at most once, and later calls return null at the top without checking again.
    g.Index_Count = 0;
    std::string why;
    if (!mesh->Valid(&why)) {
        Log::Error("Mesh not drawn: " + why);
        return nullptr;
    }
    if (mesh->Indices.empty()) return nullptr;
    ++stats_.Meshes_Uploaded;
    upload_scratch_.clear();
    // Interleaved as position then normal, six floats or 24 bytes a vertex; Valid has made sure
    // that there is a normal for each position.
    for (size_t i = 0; i < mesh->Positions.size(); ++i) {
        const vec3 p = mesh->Positions[i], n = mesh->Normals[i];
        upload_scratch_.insert(upload_scratch_.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    if (!g.Vao) {
        glGenVertexArrays(1, &g.Vao);
        glGenBuffers(1, &g.Vertices);
        glGenBuffers(1, &g.Indices);
    }
    glBindVertexArray(g.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.Vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_scratch_.size() * sizeof(float)),
                 upload_scratch_.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.Indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->Indices.size() * sizeof(std::uint32_t)), mesh->Indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    // One of each per instance; Draw_Group points them at the instance buffer.
    for (GLuint a = Model_Attribute; a <= Emission_Attribute; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // Unbound so that a later GL_ELEMENT_ARRAY_BUFFER binding does not replace this mesh's index
    // buffer.
    glBindVertexArray(0);
    // Set last: a count above 0 marks the entry as uploaded.
    g.Index_Count = static_cast<GLsizei>(mesh->Indices.size());
    return &g;
}

GLuint Renderer::Texture_For(const Image_Data* image) {
    // The byte count must match before GL reads the pixels, because it goes by width and height
    // and would read past a short buffer. An image that fails these tests is drawn white.
    if (!image || image->Width <= 0 || image->Height <= 0 ||
        image->Rgba.size() != static_cast<size_t>(image->Width) * static_cast<size_t>(image->Height) * 4)
        return white_texture_;
    Texture& t = textures_[image];
    t.Last_Used = frame_;
    // The pixel buffer and size are checked too: a new image may take a freed one's address.
    if (t.Id && t.Version == image->Version && t.Pixels == image->Rgba.data() && t.Width == image->Width &&
        t.Height == image->Height)
        return t.Id;
    if (!t.Id) glGenTextures(1, &t.Id);
    ++stats_.Textures_Uploaded;
    glBindTexture(GL_TEXTURE_2D, t.Id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // At the same size the storage is kept and only its pixels are replaced; a new size needs new
    // storage.
    if (t.Width == image->Width && t.Height == image->Height)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image->Width, image->Height, GL_RGBA, GL_UNSIGNED_BYTE,
                        image->Rgba.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->Width, image->Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image->Rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.Version = image->Version;
    t.Pixels = image->Rgba.data();
    t.Width = image->Width;
    t.Height = image->Height;
    return t.Id;
}

void Renderer::Release_Unused(World&) {
    // Keeps textures used in this frame or the one before; pinned ones stay whatever their age.
    Release_Stale(1);
}

void Renderer::Release_Stale(long long unused_frames) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // Meshes go by ownership, not by age: the weak pointer expires when the last shared one is
        // dropped.
        if (!it->second.Source.expired()) {
            ++it;
            continue;
        }
        Delete_Vao(it->second.Vao);
        Delete_Buffer(it->second.Vertices);
        Delete_Buffer(it->second.Indices);
        it = meshes_.erase(it);
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        // At frame 600 with 300 unused frames allowed, a texture last used at 300 stays and one
        // last used at 299 goes.
        if (it->second.Pinned || it->second.Last_Used >= frame_ - unused_frames) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.Id);
        it = textures_.erase(it);
    }
}

bool Renderer::Bind_Target(World& world, int& w, int& h) {
    Screen& screen = Screen::Of(world);
    // At least one pixel each way, so that the aspect ratio in Draw never divides by zero.
    w = std::max(screen.Width, 1);
    h = std::max(screen.Height, 1);
    if (options_.Offscreen) {
        if (!Ensure_Target(w, h)) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, w, h);
    return true;
}

void Renderer::Prepare(World& world) {
    if (!ready_) return;
    // Set at once, so that a target that cannot be bound does not make Draw repeat all this each
    // frame.
    prepared_ = true;
    UI_Draw_Source* source = world.Get_System<UI_Draw_Source>();
    prepared_source_ = source;
    // Counts on Custom being the last kind, so the loop covers the built-in ones; a kind that
    // gives null is skipped.
    for (int k = 0; k < static_cast<int>(Mesh_Kind::Custom); ++k)
        if (const auto mesh = Builtin_Mesh(static_cast<Mesh_Kind>(k))) Gpu_For(mesh);
    prepared_images_.clear();
    if (source) source->Prepare_Draw(prepared_images_);
    for (const Image_Data* image : prepared_images_) {
        Texture_For(image);
        // An unusable image gets the white texture and no entry, hence the lookup. Pinning keeps
        // these uploads from Release_Stale even when they are not drawn for a long time.
        if (auto it = textures_.find(image); it != textures_.end()) it->second.Pinned = true;
    }
    // The sprites there are now go up here rather than in the first frame that shows them.
    if (const Render_Scene* scene = world.Get_System<Render_Scene>())
        for (const Sprite_Renderer* s : scene->Sprites())
            if (s->Sprite_Image()) Texture_For(s->Sprite_Image());
    int w = 0, h = 0;
    if (Bind_Target(world, w, h)) Warm_Up();
}

// Draws a tiny piece with each program in state combinations that real frames use, because drivers
// may put off compiling until a draw. What it leaves on the target and in the GL state is replaced
// by Draw, which clears first and whose passes set what they need.
void Renderer::Warm_Up() {
    const auto box = Builtin_Mesh(Mesh_Kind::Box);
    Gpu_Mesh* g = Gpu_For(box);
    if (!g) return;
    // A speck at the middle of the target, which the first frame clears.
    const glm::mat4 speck = glm::scale(glm::mat4(1.0f), vec3(0.01f));
    const Instance instance{speck, glm::mat3(1.0f), vec4(1.0f), vec4(0.0f)};
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    instance_capacity_ = std::max(instance_capacity_, sizeof(Instance));
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(Instance), &instance);

    glUseProgram(mesh_program_.Id());
    const glm::mat4 identity(1.0f);
    glUniformMatrix4fv(mesh_u_.View_Proj, 1, GL_FALSE, glm::value_ptr(identity));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Once per winding, as Draw_Group switches the front face; the third call below runs with
    // blending on and depth writes off, as Draw_Blended does.
    Draw_Group({g, false, 1, 0});
    Draw_Group({g, true, 1, 0});
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    Draw_Group({g, false, 1, 0});

    // One small triangle for the UI programs, with each kind of texture they sample.
    const UI_Vertex corner[3] = {{vec2(0.0f), vec2(0.0f), vec4(1.0f)},
                                 {vec2(4.0f, 0.0f), vec2(1.0f, 0.0f), vec4(1.0f)},
                                 {vec2(0.0f, 4.0f), vec2(0.0f, 1.0f), vec4(1.0f)}};
    glBindVertexArray(ui_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corner, corner, GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    auto each_texture = [&] {
        glBindTexture(GL_TEXTURE_2D, white_texture_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        for (const Image_Data* image : prepared_images_) {
            glBindTexture(GL_TEXTURE_2D, Texture_For(image));
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
    };
    glDisable(GL_CULL_FACE);
    glUseProgram(ui_world_program_.Id());
    const glm::mat4 tiny = glm::scale(glm::mat4(1.0f), vec3(0.005f));
    glUniformMatrix4fv(ui_world_clip_, 1, GL_FALSE, glm::value_ptr(tiny));
    glUniform1i(ui_world_texture_, 0);
    each_texture();
    // A sprite: the same program fed from the quad with a constant colour.
    glBindVertexArray(sprite_vao_);
    // The sprite's colour attribute has no array, so the shader reads this constant. It is context
    // state, not part of the vertex array.
    glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, white_texture_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(ui_vao_);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(ui_program_.Id());
    glUniform2f(ui_screen_, 1000.0f, 1000.0f);
    glUniform1i(ui_texture_, 0);
    each_texture();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 4, 4);
    each_texture();
    glDisable(GL_SCISSOR_TEST);

    glUseProgram(sky_program_.Id());
    glDisable(GL_BLEND);
    glBindVertexArray(sky_vao_);
    glScissor(0, 0, 1, 1);
    glEnable(GL_SCISSOR_TEST);  // the sky covers the target; a pixel of it is enough
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);

    const float particle[3 * Particle_Floats] = {0, 0, 0, 0, 0, 1,     1, 1, 1, 0.01f, 0, 0, 1, 0,
                                                 1, 1, 1, 1, 0, 0.01f, 0, 0, 1, 1,     1, 1, 1};
    glBindVertexArray(particle_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof particle, particle, GL_STREAM_DRAW);
    glUseProgram(particle_program_.Id());
    glUniformMatrix4fv(particle_view_proj_, 1, GL_FALSE, glm::value_ptr(identity));
    glEnable(GL_DEPTH_TEST);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    // The driver compiles on the draws; waiting here keeps that out of the first frame.
    glFinish();
}

void Renderer::Draw(World& world) {
    if (!ready_) return;
    // Also runs again when the UI source is a different object, whose images may not have been
    // uploaded yet.
    if (!prepared_ || world.Get_System<UI_Draw_Source>() != prepared_source_) Prepare(world);
    ++frame_;
    // Reset after Prepare, so warm-up draws and early uploads are not counted to the frame.
    stats_ = {};
    int w = 0, h = 0;
    if (!Bind_Target(world, w, h)) return;
    // glClear obeys the scissor and the write masks, so all of them must be open before it.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // Without a camera the target is cleared to black and only the screen UI is drawn.
    Camera* camera = Camera::Main(world);
    const vec4 clear = camera ? camera->Clear_Color : vec4(0.0f, 0.0f, 0.0f, 1.0f);
    glClearColor(clear.x, clear.y, clear.z, clear.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Built once: world-space canvases are drawn inside the 3D view, the rest over it.
    const UI_Draw_List* ui = nullptr;
    if (UI_Draw_Source* source = world.Get_System<UI_Draw_Source>()) {
        ui = &source->Build_UI_Draw_List(vec2(static_cast<float>(w), static_cast<float>(h)));
        if (!ui->Vertices.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, ui_vbo_);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui->Vertices.size() * sizeof(UI_Vertex)),
                         ui->Vertices.data(), GL_STREAM_DRAW);
        }
    }
    if (camera) {
        const float aspect = static_cast<float>(w) / static_cast<float>(h);
        const glm::mat4 view_proj = camera->Projection_Matrix(aspect) * camera->View_Matrix();
        // The sky goes first because it neither reads nor writes depth. Opaque meshes then fill
        // the depth buffer, and the blended passes after them test against it without writing.
        if (camera->Draw_Sky) Draw_Sky(*camera, aspect);
        Draw_Meshes(world, view_proj, *camera);
        if (ui) Draw_World_UI(*ui, view_proj);
        Draw_Blended();
        Draw_Sprites(world, view_proj);
        Draw_Particles(world, view_proj, camera->Transform().Right(), camera->Transform().Up());
    }
    if (ui) Draw_UI(*ui, w, h);

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    // Read while the frame is still in the bound target. The request is for one frame, so the
    // pointer is dropped afterwards.
    if (capture_) {
        Read_Pixels(*capture_);
        capture_ = nullptr;
    }
    // Textures not drawn for a while belong to images that may be gone.
    if (frame_ % 600 == 0) Release_Stale(300);
}

Renderer::Instance Renderer::Instance_Of(const Mesh_Renderer& m, const glm::mat4& model) {
    Instance i;
    i.Model = model;
    // The inverse transpose keeps normals square to the surface under uneven scale: with scale (2,
    // 1, 1) a normal's x is halved, not doubled. The fragment shader brings the length back to 1.
    i.Normal_Matrix = glm::transpose(glm::inverse(glm::mat3(model)));
    i.Color = m.Base_Color;
    i.Emission_Unlit = vec4(m.Emission, m.Unlit ? 1.0f : 0.0f);
    return i;
}

int Renderer::Group_For(Gpu_Mesh& g, bool mirrored) {
    // The first use in a frame resets both slots, which saves a pass over the whole mesh cache.
    // Indices from an earlier frame would point into a groups_ list that has been cleared since.
    // This relies on meshes being gathered at most once per value of frame_.
    if (g.Group_Frame != frame_) {
        g.Group_Frame = frame_;
        g.Group[0] = g.Group[1] = -1;
    }
    // The two windings need separate draws because the front face is set per draw.
    int& slot = g.Group[mirrored ? 1 : 0];
    if (slot < 0) {
        slot = static_cast<int>(groups_.size());
        groups_.push_back({&g, mirrored, 0, 0});
    }
    return slot;
}

void Renderer::Draw_Group(const Group& group) {
    glBindVertexArray(group.Gpu->Vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    // ES 3.0 has no base instance: the per-instance attributes are pointed at the group's run.
    const auto base = static_cast<std::uintptr_t>(group.First) * sizeof(Instance);
    constexpr GLsizei stride = sizeof(Instance);
    // With First 4, an attribute at offset o starts at 4 * sizeof(Instance) + o; the stride then
    // steps from instance to instance.
    const auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    // A matrix is passed column by column, 16 bytes each for the model and 12 for the normal
    // matrix, so the matrices in Instance must be tightly packed floats.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(Model_Attribute + c, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, Model) + c * sizeof(vec4)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(Normal_Matrix_Attribute + c, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, Normal_Matrix) + c * sizeof(vec3)));
    glVertexAttribPointer(Color_Attribute, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, Color)));
    glVertexAttribPointer(Emission_Attribute, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(Instance, Emission_Unlit)));
    // A mirroring scale turns the winding over.
    glFrontFace(group.Mirrored ? GL_CCW : GL_CW);
    glDrawElementsInstanced(GL_TRIANGLES, group.Gpu->Index_Count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(group.Count));
    ++stats_.Draw_Calls;
    ++stats_.Mesh_Draw_Calls;
    stats_.Meshes_Drawn += static_cast<int>(group.Count);
}

void Renderer::Draw_Sky(const Camera& camera, float aspect) {
    const engine::Transform& t = camera.Transform();
    const float up = std::tan(glm::radians(camera.Field_Of_View_At(aspect)) * 0.5f);
    const vec3 forward = t.Forward(), right = t.Right() * (up * aspect), top = t.Up() * up;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(sky_program_.Id());
    glUniform3fv(sky_u_.Forward, 1, glm::value_ptr(forward));
    glUniform3fv(sky_u_.Right, 1, glm::value_ptr(right));
    glUniform3fv(sky_u_.Up, 1, glm::value_ptr(top));
    glUniform3fv(sky_u_.Top, 1, glm::value_ptr(camera.Sky_Top));
    glUniform3fv(sky_u_.Horizon, 1, glm::value_ptr(camera.Sky_Horizon));
    glBindVertexArray(sky_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.Draw_Calls;
    glDepthMask(GL_TRUE);
}

void Renderer::Draw_Meshes(World& world, const glm::mat4& view_proj, const Camera& camera) {
    blended_.clear();
    groups_.clear();
    visible_.clear();
    Render_Scene* scene = world.Get_System<Render_Scene>();
    if (!scene) return;

    vec3 to_light = glm::normalize(vec3(0.3f, 1.0f, -0.4f));
    vec3 light_color(0.8f), ambient(0.4f);
    if (const Directional_Light* l = scene->Light_For(camera.Transform().Position())) {
        to_light = -glm::normalize(l->Direction());
        light_color = l->Color * l->Intensity;
        ambient = l->Ambient_Color;
    }

    // Opaque meshes in groups of one mesh and one winding, each group one instanced draw; the
    // material travels with each instance.
    const auto planes = Frustum_Planes(view_proj);
    for (Mesh_Renderer* m : scene->Meshes()) {
        if (!m->Is_Live()) continue;
        const auto& source = m->Mesh_Source();
        if (!source) continue;
        Gpu_Mesh* g = Gpu_For(source);
        if (!g) continue;
        const glm::mat4 model = m->Transform().World_From_Local();
        const vec3 centre = vec3(model * vec4(source->Bounds_Center, 1.0f));
        const float scale =
            std::max({glm::length(vec3(model[0])), glm::length(vec3(model[1])), glm::length(vec3(model[2]))});
        if (!Sphere_Visible(planes, centre, source->Bounds_Radius * scale)) {
            ++stats_.Meshes_Culled;
            continue;
        }
        const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
        if (m->Base_Color.w < 1.0f) {
            const vec4 clip = view_proj * vec4(centre, 1.0f);
            blended_.push_back({m, g, model, clip.w, mirrored});
            continue;
        }
        const int group = Group_For(*g, mirrored);
        ++groups_[static_cast<size_t>(group)].Count;
        visible_.push_back({m, model, static_cast<std::uint32_t>(group)});
    }
    // Far to near, so nearer glass shows what is behind it.
    std::sort(blended_.begin(), blended_.end(),
              [](const Blended& a, const Blended& b) { return a.Depth > b.Depth; });

    // Each group's instances side by side, in the order the scene lists them; the blended ones
    // after them, far to near.
    const size_t total = visible_.size() + blended_.size();
    if (total == 0) return;
    if (instances_.size() < total) instances_.resize(std::max(total, instances_.size() * 2));
    std::uint32_t next = 0;
    for (Group& g : groups_) {
        g.First = next;
        next += g.Count;
    }
    for (const Visible& v : visible_) {
        Group& g = groups_[v.Group];
        instances_[g.First + g.Filled++] = Instance_Of(*v.Mesh, v.Model);
    }
    for (const Blended& b : blended_) instances_[next++] = Instance_Of(*b.Mesh, b.Model);

    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    const size_t needed = instances_.size() * sizeof(Instance);
    if (instance_capacity_ < needed) instance_capacity_ = needed;
    // A fresh store each frame, so the driver need not wait for last frame's draws to finish.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(total * sizeof(Instance)), instances_.data());

    glUseProgram(mesh_program_.Id());
    glUniformMatrix4fv(mesh_u_.View_Proj, 1, GL_FALSE, glm::value_ptr(view_proj));
    glUniform3fv(mesh_u_.To_Light, 1, glm::value_ptr(to_light));
    glUniform3fv(mesh_u_.Light_Color, 1, glm::value_ptr(light_color));
    glUniform3fv(mesh_u_.Ambient, 1, glm::value_ptr(ambient));
    const vec3 eye = camera.Transform().Position(), fog_color = camera.Fog_Color();
    const vec3 fog = camera.Fog_On()
                         ? vec3(camera.Fog_Start, 1.0f / (camera.Fog_End - camera.Fog_Start), 1.0f)
                         : vec3(0.0f);
    glUniform3fv(mesh_u_.Eye, 1, glm::value_ptr(eye));
    glUniform3fv(mesh_u_.Fog_Color, 1, glm::value_ptr(fog_color));
    glUniform3fv(mesh_u_.Fog, 1, glm::value_ptr(fog));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    for (const Group& g : groups_) Draw_Group(g);
}

void Renderer::Draw_Blended() {
    if (blended_.empty()) return;
    // The matrix, light and fog set in Draw_Meshes are still in force: uniforms belong to the
    // program and outlive a switch to another one.
    glUseProgram(mesh_program_.Id());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour is mixed by source alpha, while alpha adds up as coverage: 0.5 over 0.5 gives 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Runs of one mesh next to each other in the far-to-near order share a draw; instances
    // are drawn in order, so the order holds.
    auto first = static_cast<std::uint32_t>(visible_.size());
    for (size_t i = 0; i < blended_.size();) {
        size_t j = i + 1;
        // For meshes A, A, B, A this gives draws of 2, 1 and 1. The last A is not joined to the
        // first two, as that would break the order.
        while (j < blended_.size() && blended_[j].Gpu == blended_[i].Gpu &&
               blended_[j].Mirrored == blended_[i].Mirrored)
            ++j;
        const auto count = static_cast<std::uint32_t>(j - i);
        Draw_Group({blended_[i].Gpu, blended_[i].Mirrored, count, first});
        first += count;
        i = j;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Textured quads in the scene: depth is read, not written, so the clear parts of a quad hide
// nothing drawn after it.
void Renderer::Begin_World_Blend() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui_world_program_.Id());
    glUniform1i(ui_world_texture_, 0);
    glActiveTexture(GL_TEXTURE0);
}

void Renderer::Draw_Sprites(World& world, const glm::mat4& view_proj) {
    Render_Scene* scene = world.Get_System<Render_Scene>();
    if (!scene || scene->Sprites().empty()) return;
    const auto& sprites = scene->Sprites();
    sprite_order_.clear();
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Sprite_Renderer* s = sprites[i];
        if (!s->Is_Live() || !s->Sprite_Image()) continue;
        const vec4 clip = view_proj * s->Transform().World_From_Local()[3];
        sprite_order_.push_back({clip.w, static_cast<std::uint32_t>(i)});
    }
    if (sprite_order_.empty()) return;
    // Far to near: a nearer label is blended over a farther one.
    std::sort(sprite_order_.begin(), sprite_order_.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });

    Begin_World_Blend();
    glBindVertexArray(sprite_vao_);
    for (const auto& [depth, index] : sprite_order_) {
        const Sprite_Renderer& s = *sprites[index];
        // The quad's 0..1 to the object's local plane: x runs to local -X, so the image reads
        // the right way round from +Z, as a world-space canvas does.
        glm::mat4 quad(1.0f);
        quad[0] = vec4(-s.Size.x, 0.0f, 0.0f, 0.0f);
        quad[1] = vec4(0.0f, s.Size.y, 0.0f, 0.0f);
        // For Size (2, 1) the corner (0, 0) goes to (1, -0.5) and (1, 1) to (-1, 0.5), so the
        // sprite is centred on its object.
        quad[3] = vec4(0.5f * s.Size.x, -0.5f * s.Size.y, 0.0f, 1.0f);
        const glm::mat4 clip_from_quad = view_proj * s.Transform().World_From_Local() * quad;
        glUniformMatrix4fv(ui_world_clip_, 1, GL_FALSE, glm::value_ptr(clip_from_quad));
        glVertexAttrib4fv(2, glm::value_ptr(s.Color));
        glBindTexture(GL_TEXTURE_2D, Texture_For(s.Sprite_Image()));
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++stats_.Draw_Calls;
        ++stats_.Sprites_Drawn;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::Draw_Particles(World& world, const glm::mat4& view_proj, vec3 right, vec3 up) {
    Render_Scene* scene = world.Get_System<Render_Scene>();
    if (!scene || scene->Particles().empty()) return;
    // Counted with the same Is_Live test that the fill loop uses; the buffer is sized from this
    // count, so the two must stay alike.
    size_t quads = 0;
    for (const Particle_Effect* p : scene->Particles())
        if (p->Is_Live()) quads += p->Live_Particles().size();
    if (quads == 0) return;

    // Grows to the most particles ever seen at once, then stays.
    const size_t floats = quads * 4 * Particle_Floats;
    if (particle_vertices_.size() < floats) particle_vertices_.resize(floats);
    float* out = particle_vertices_.data();
    static constexpr vec2 corners[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (const Particle_Effect* effect : scene->Particles()) {
        if (!effect->Is_Live()) continue;
        const float size = effect->Size;
        // Local particles go through their object's matrix as it is now; the disc around each
        // stays camera-facing and Size world units across.
        const bool local = effect->Space == Simulation_Space::Local;
        const glm::mat4 to_world = effect->Draw_Matrix();
        for (const Particle& p : effect->Live_Particles()) {
            const vec4 c = effect->Color_At(p);
            const vec3 centre = local ? vec3(to_world * vec4(p.Position, 1.0f)) : p.Position;
            for (const vec2 uv : corners) {
                // uv runs from 0 to 1, so taking 0.5 off centres the quad, and right and up turn
                // it to the camera: with size 0.2 the corners lie 0.1 away along each axis.
                const vec3 pos = centre + (right * (uv.x - 0.5f) + up * (uv.y - 0.5f)) * size;
                const float v[Particle_Floats] = {pos.x, pos.y, pos.z, uv.x, uv.y, c.x, c.y, c.z, c.w};
                std::memcpy(out, v, sizeof v);
                out += Particle_Floats;
            }
        }
    }

    // Bound before the index upload below, because GL_ELEMENT_ARRAY_BUFFER means the index buffer
    // of the bound vertex array.
    glBindVertexArray(particle_vao_);
    if (particle_quads_ < quads) {
        // Indices depend only on the quad's number, so they are rebuilt only on growth: from 100
        // quads, a need for 150 makes room for 200.
        particle_quads_ = std::max(quads, particle_quads_ * 2);
        std::vector<std::uint32_t> indices;
        indices.reserve(particle_quads_ * 6);
        for (std::uint32_t q = 0; q < particle_quads_; ++q) {
            // Quad 2 owns vertices 8 to 11 and becomes the triangles 8, 9, 10 and 8, 10, 11.
            const std::uint32_t a = q * 4;
            indices.insert(indices.end(), {a, a + 1, a + 2, a, a + 2, a + 3});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floats * sizeof(float)), particle_vertices_.data(),
                 GL_STREAM_DRAW);

    glUseProgram(particle_program_.Id());
    glUniformMatrix4fv(particle_view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++stats_.Draw_Calls;
    glDepthMask(GL_TRUE);
    stats_.Particles_Drawn = static_cast<int>(quads);
}

void Renderer::Draw_UI_Batch(const UI_Draw_List& list, const UI_Batch& b) {
    const auto vertex_total = static_cast<std::uint64_t>(list.Vertices.size());
    // Whole triangles only, and none past the end of the list. With 10 vertices, a batch of 8 from
    // vertex 3 is cut to 6; a batch of 6 from vertex 6 has 4 left and draws 3.
    std::uint64_t count = b.Vertex_Count - b.Vertex_Count % 3;
    if (b.First_Vertex >= vertex_total || count == 0) return;
    count = std::min<std::uint64_t>(count, (vertex_total - b.First_Vertex) / 3 * 3);
    glBindTexture(GL_TEXTURE_2D, Texture_For(b.Image));
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.First_Vertex), static_cast<GLsizei>(count));
    ++stats_.UI_Batches;
    ++stats_.Draw_Calls;
}

void Renderer::Draw_World_UI(const UI_Draw_List& list, const glm::mat4& view_proj) {
    if (list.World_Canvases.empty() || list.Vertices.empty()) return;
    // Far to near, as the blended meshes: a nearer canvas covers a farther one.
    world_ui_order_.clear();
    for (size_t i = 0; i < list.World_Canvases.size(); ++i) {
        const vec4 clip = view_proj * list.World_Canvases[i].World_From_Canvas[3];
        world_ui_order_.push_back({clip.w, static_cast<std::uint32_t>(i)});
    }
    std::sort(world_ui_order_.begin(), world_ui_order_.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });

    Begin_World_Blend();
    glBindVertexArray(ui_vao_);
    const auto batch_total = static_cast<std::uint64_t>(list.World_Batches.size());
    for (const auto& [depth, index] : world_ui_order_) {
        const UI_World_Canvas& c = list.World_Canvases[index];
        const glm::mat4 clip_from_canvas = view_proj * c.World_From_Canvas;
        glUniformMatrix4fv(ui_world_clip_, 1, GL_FALSE, glm::value_ptr(clip_from_canvas));
        // Both ends are held to the batches there are and added in 64 bits, so a range that runs
        // past the list is cut: first 5 with count 10 out of 8 batches draws 5 to 7.
        const std::uint64_t first = std::min<std::uint64_t>(c.First_Batch, batch_total);
        const std::uint64_t last = std::min<std::uint64_t>(first + c.Batch_Count, batch_total);
        for (std::uint64_t i = first; i < last; ++i) Draw_UI_Batch(list, list.World_Batches[i]);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::Draw_UI(const UI_Draw_List& list, int width, int height) {
    if (list.Vertices.empty() || list.Batches.empty()) return;
    // The list may be laid out in units other than pixels; without a usable size, target pixels
    // are taken as the units.
    const vec2 screen = list.Screen_Size.x > 0.0f && list.Screen_Size.y > 0.0f
                            ? list.Screen_Size
                            : vec2(static_cast<float>(width), static_cast<float>(height));
    // A 960 by 540 layout on a 1920 by 1080 target gives 2 pixels a unit. Only the scissor needs
    // this, as GL takes its rectangle in pixels.
    const vec2 to_pixels = vec2(static_cast<float>(width), static_cast<float>(height)) / screen;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui_program_.Id());
    glUniform2f(ui_screen_, screen.x, screen.y);
    glUniform1i(ui_texture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(ui_vao_);
    for (const UI_Batch& b : list.Batches) {
        // A negative clip width means no clipping, and NaN fails the test and takes that path too;
        // a width of 0 hides the batch.
        if (b.Clip.z >= 0.0f) {
            // GL counts scissor rows from the bottom.
            const int x = Scissor_Corner(b.Clip.x * to_pixels.x);
            const int cw = Scissor_Size(b.Clip.z * to_pixels.x + 0.5f);
            const int ch = Scissor_Size(b.Clip.w * to_pixels.y + 0.5f);
            // On a target 1080 high, a clip at 200 with height 100 starts at 1080 - 200 - 100 =
            // 780.
            const int y = height - Scissor_Corner(b.Clip.y * to_pixels.y) - ch;
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, y, cw, ch);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        Draw_UI_Batch(list, b);
    }
    glDisable(GL_SCISSOR_TEST);
}

bool Renderer::Read_Pixels(Image_Data& out) {
    if (!ready_) return false;
    GLint viewport[4] = {0, 0, 0, 0};
    // The size comes from the current viewport, which Bind_Target sets to the whole target.
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int w = viewport[2], h = viewport[3];
    if (w <= 0 || h <= 0) return false;
    out.Width = w;
    out.Height = h;
    out.Rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.Rgba.data());
    // GL's row 0 is the bottom one.
    const size_t row = static_cast<size_t>(w) * 4;
    // Swaps rows from both ends inward: with 5 rows, 0 with 4 and 1 with 3, while the middle row
    // stays.
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(out.Rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                         out.Rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         out.Rgba.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row));
    // Makes Texture_For upload again if this image is also drawn.
    ++out.Version;
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
