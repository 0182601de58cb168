#pragma once
// A coloured rectangle, optionally showing a sprite (a PNG under the assets folder).
// Filled images show only Fill_Amount (0..1) of themselves, growing from Fill_Origin:
// Horizontal (0 left, 1 right), Vertical (0 bottom, 1 top), Radial_360 (0 bottom,
// 1 right, 2 top, 3 left; clockwise unless Fill_Clockwise is off).
#include <memory>
#include <span>
#include <string_view>

#include "engine/ui/ui_graphic.h"

namespace engine {

enum class UI_Image_Type { Simple, Filled };
enum class UI_Fill_Method { Horizontal, Vertical, Radial_360 };
std::span<const std::string_view> Enum_Names(UI_Image_Type);
std::span<const std::string_view> Enum_Names(UI_Fill_Method);

class UI_Image : public UI_Graphic {
  public:
    Resource_Path Sprite;
    UI_Image_Type Image_Type = UI_Image_Type::Simple;
    UI_Fill_Method Fill_Method = UI_Fill_Method::Horizontal;
    int Fill_Origin = 0;
    bool Fill_Clockwise = true;
    bool Preserve_Aspect = false;

    void Reflect(Fields& f) override;
    void Awake() override;

    float Fill_Amount() const { return fill_amount_; }
    void Set_Fill_Amount(float amount);  // kept in 0..1

    // Loads the sprite (once per path, shared); an empty path shows the colour only.
    // A missing or unreadable file logs an error naming it and shows the colour.
    void Set_Sprite(const Resource_Path& sprite);
    const Image_Data* Sprite_Image() const { return image_.get(); }
    // Sizes the rectangle to the sprite's pixels.
    void Set_Native_Size();

    void Populate(UI_Mesh_Builder& builder, const UI_Rect& local) override;

  private:
    float fill_amount_ = 1.0f;
    std::shared_ptr<const Image_Data> image_;
    std::string loaded_path_;
};

}  // namespace engine
