#pragma once
// What the UI hands the renderer each frame: triangles in screen pixels (top-left
// origin) in batches that share one image and one clip rectangle. Images are CPU pixels
// the renderer uploads and re-uploads when their version changes.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/math.h"

namespace engine {

struct Image_Data {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba;  // Width * Height * 4, row 0 at the top
    std::uint64_t Version = 1;       // bump after changing the pixels
};

struct UI_Vertex {
    vec2 Position;  // pixels
    vec2 Uv;
    vec4 Color;  // straight alpha
};

struct UI_Batch {
    const Image_Data* Image = nullptr;    // null draws plain colour
    vec4 Clip{0.0f, 0.0f, -1.0f, -1.0f};  // x, y, width, height in pixels; negative width: no clip
    std::uint32_t First_Vertex = 0;
    std::uint32_t Vertex_Count = 0;  // a multiple of 3
};

// A canvas drawn in the 3D scene: its batches' positions are canvas units, placed by the matrix.
struct UI_World_Canvas {
    glm::mat4 World_From_Canvas{1.0f};
    std::uint32_t First_Batch = 0;  // in World_Batches
    std::uint32_t Batch_Count = 0;
};

struct UI_Draw_List {
    vec2 Screen_Size{0.0f};
    std::vector<UI_Vertex> Vertices;  // of both kinds of batch
    std::vector<UI_Batch> Batches;    // on the screen, over the 3D view
    std::vector<UI_Batch> World_Batches;
    std::vector<UI_World_Canvas> World_Canvases;
    void Clear() {
        Vertices.clear();
        Batches.clear();
        World_Batches.clear();
        World_Canvases.clear();
    }
};

// Implemented by the UI system; the renderer draws its world canvases into the 3D view and its
// screen batches over it.
class UI_Draw_Source {
  public:
    virtual ~UI_Draw_Source() = default;
    virtual const UI_Draw_List& Build_UI_Draw_List(vec2 screen_size) = 0;
    // Before the first frame: adds the images every frame may need (a font atlas), loading
    // them now, so the renderer can upload them at once.
    virtual void Prepare_Draw(std::vector<const Image_Data*>& /*images*/) {}
};

}  // namespace engine
