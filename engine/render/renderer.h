#pragma once
// Draws a frame with OpenGL ES 3.0 through the main camera: its sky or clear colour, the
// opaque meshes (one instanced draw per mesh), the world-space canvases, the see-through
// meshes far to near, the sprites far to near, the particles, then the screen UI on top. Needs a current GL
// context (the Window's) for its whole life; the Window calls Release_Gl before the context goes.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/render/draw_list.h"
#include "engine/render/gl_program.h"
#include "engine/render/mesh_data.h"

namespace engine {

class Camera;
class Mesh_Renderer;

struct Renderer_Options {
    // Draw into a framebuffer of its own, the Screen's size, rather than the window's
    // (screenshots and tests read it back).
    bool Offscreen = false;
};

struct Render_Stats {
    int Draw_Calls = 0;       // every draw of the frame
    int Mesh_Draw_Calls = 0;  // one per group of instances of a mesh
    int Meshes_Drawn = 0;
    int Meshes_Culled = 0;
    int Particles_Drawn = 0;
    int Sprites_Drawn = 0;
    int UI_Batches = 0;
    // Work that belongs to loading; a steady frame has none.
    int Meshes_Uploaded = 0;
    int Textures_Uploaded = 0;
};

class Renderer : public System {
  public:
    explicit Renderer(Renderer_Options options = {}) : options_(options) {}
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the shaders and buffers; error says what the driver refused.
    bool Init(std::string& error);
    bool Ready() const { return ready_; }
    // Before the first frame (Draw does it when it has not been done, or for a new UI source):
    // uploads the built-in meshes and the UI's fixed images (the font atlas, baked now), and
    // draws a few pixels with every program in every state a frame uses, so the driver
    // finishes compiling them here rather than in the first frame that needs each one.
    void Prepare(World& world);
    bool Prepared() const { return prepared_; }
    void Draw(World& world) override;
    void Release_Unused(World& world) override;
    void Shutdown(World& world) override;
    void Release_Gl();

    // The next drawn frame is read into out (row 0 at the top) right after it is drawn.
    void Capture_Next_Frame(Image_Data* out) { capture_ = out; }
    // Reads what the last Draw left in the target.
    bool Read_Pixels(Image_Data& out);
    const Render_Stats& Stats() const { return stats_; }

  private:
    struct Gpu_Mesh {
        GLuint Vao = 0, Vertices = 0, Indices = 0;
        GLsizei Index_Count = 0;
        std::weak_ptr<const Mesh_Data> Source;
        // This frame's groups of it, plain and mirrored (-1: none yet).
        long long Group_Frame = 0;
        int Group[2] = {-1, -1};
    };
    // What the mesh shader reads per instance.
    struct Instance {
        glm::mat4 Model;
        glm::mat3 Normal_Matrix;
        vec4 Color;
        vec4 Emission_Unlit;  // emission, then 1 when unlit
    };
    static constexpr GLuint Model_Attribute = 2, Normal_Matrix_Attribute = 6, Color_Attribute = 9,
                            Emission_Attribute = 10;
    // Instances of one mesh drawn by one call: a run of the instance buffer.
    struct Group {
        Gpu_Mesh* Gpu;
        bool Mirrored;
        std::uint32_t Count;
        std::uint32_t First;
        std::uint32_t Filled = 0;
    };
    struct Visible {
        Mesh_Renderer* Mesh;
        glm::mat4 Model;
        std::uint32_t Group;
    };
    struct Texture {
        GLuint Id = 0;
        std::uint64_t Version = 0;
        const std::uint8_t* Pixels = nullptr;
        int Width = 0, Height = 0;
        long long Last_Used = 0;
        bool Pinned = false;  // prepared: kept while unused
    };
    struct Blended {
        Mesh_Renderer* Mesh;
        Gpu_Mesh* Gpu;
        glm::mat4 Model;
        float Depth;
        bool Mirrored;
    };

    bool Bind_Target(World& world, int& width, int& height);
    void Warm_Up();
    bool Ensure_Target(int width, int height);
    void Free_Target();
    void Release_Stale(long long unused_frames);
    Gpu_Mesh* Gpu_For(const std::shared_ptr<const Mesh_Data>& mesh);
    GLuint Texture_For(const Image_Data* image);
    void Draw_Sky(const Camera& camera, float aspect);
    void Draw_Meshes(World& world, const glm::mat4& view_proj, const Camera& camera);
    static Instance Instance_Of(const Mesh_Renderer& m, const glm::mat4& model);
    int Group_For(Gpu_Mesh& g, bool mirrored);
    void Draw_Group(const Group& group);
    void Draw_Blended();
    void Begin_World_Blend();
    void Draw_Sprites(World& world, const glm::mat4& view_proj);
    void Draw_Particles(World& world, const glm::mat4& view_proj, vec3 right, vec3 up);
    void Draw_UI_Batch(const UI_Draw_List& list, const UI_Batch& batch);
    void Draw_World_UI(const UI_Draw_List& list, const glm::mat4& view_proj);
    void Draw_UI(const UI_Draw_List& list, int width, int height);

    Renderer_Options options_;
    bool ready_ = false;
    bool prepared_ = false;
    const UI_Draw_Source* prepared_source_ = nullptr;
    std::vector<const Image_Data*> prepared_images_;
    Gl_Program mesh_program_, particle_program_, ui_program_, ui_world_program_;
    struct {
        GLint View_Proj, To_Light, Light_Color, Ambient, Eye, Fog_Color, Fog;
    } mesh_u_{};
    struct {
        GLint Forward, Right, Up, Top, Horizon;
    } sky_u_{};
    Gl_Program sky_program_;
    GLuint sky_vao_ = 0;  // no attributes: the sky's corners come from the vertex number
    GLint particle_view_proj_ = -1;
    GLint ui_screen_ = -1, ui_texture_ = -1;
    GLint ui_world_clip_ = -1, ui_world_texture_ = -1;
    std::vector<std::pair<float, std::uint32_t>> world_ui_order_;  // depth, canvas
    std::vector<std::pair<float, std::uint32_t>> sprite_order_;    // depth, sprite
    // One unit quad that every sprite is drawn from; the tint is a constant attribute.
    GLuint sprite_vao_ = 0, sprite_vbo_ = 0;

    GLuint fbo_ = 0, color_rb_ = 0, depth_rb_ = 0;
    int target_w_ = 0, target_h_ = 0;

    std::unordered_map<const Mesh_Data*, Gpu_Mesh> meshes_;
    std::vector<float> upload_scratch_;
    std::vector<Blended> blended_;
    // Grow-only, so a steady frame allocates nothing.
    std::vector<Group> groups_;
    std::vector<Visible> visible_;
    std::vector<Instance> instances_;
    GLuint instance_vbo_ = 0;
    size_t instance_capacity_ = 0;  // bytes

    GLuint particle_vao_ = 0, particle_vbo_ = 0, particle_ibo_ = 0;
    size_t particle_quads_ = 0;  // quads the index buffer covers
    std::vector<float> particle_vertices_;

    GLuint ui_vao_ = 0, ui_vbo_ = 0, white_texture_ = 0;
    std::unordered_map<const Image_Data*, Texture> textures_;

    long long frame_ = 0;
    Image_Data* capture_ = nullptr;
    Render_Stats stats_;
};

}  // namespace engine
