#pragma once
// A picture of a level from above, for designers (`runner --overview SCENE --screenshot FILE`):
// the track, the collectables as markers coloured by kind, the traps, the enemy and the
// multiplier zones, with the scene's name and a legend. Nothing is played: the scene is loaded
// and drawn as it was laid out. A long level is cut along its length into columns laid side
// by side (start at the bottom left, each column read upwards), so the markers stay large
// enough to tell apart on a phone-shaped picture.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace engine {
class World;
struct App_Options;
}  // namespace engine

// The markers' colours, drawn unlit so a picture shows them exactly.
struct Overview_Color {
    std::uint8_t R, G, B;
};
inline constexpr Overview_Color Overview_Blue_Ball{30, 90, 255};
inline constexpr Overview_Color Overview_Red_Ball{235, 30, 40};
inline constexpr Overview_Color Overview_Coin{255, 200, 0};
inline constexpr Overview_Color Overview_Trap{170, 40, 230};
inline constexpr Overview_Color Overview_Enemy{245, 245, 245};

struct Level_Overview {
    struct Column {
        float Z_From = 0.0f, Z_To = 0.0f;  // the stretch of the level it shows, world z
        float Centre_X = 0.0f;             // world x at the column's middle
        int Left = 0, Width = 0;           // pixels
        int Bottom = 0, Height = 0;        // pixels, Bottom the row below the lowest drawn one
    };

    std::string Scene;
    int Blue_Balls = 0, Red_Balls = 0, Coins = 0, Traps = 0, Enemies = 0;
    float Pixels_Per_Unit = 0.0f;
    float Marker_Size = 0.0f;  // world units across a collectable's marker
    int Header_Height = 0;     // pixels of the title band at the top
    std::vector<Column> Columns;

    // The pixel (x right, y down) where a point on the ground is drawn; false when no column
    // shows it.
    bool Pixel_Of(engine::vec3 world, int& x, int& y) const;
    // "Level_1: 3 columns, 11.6 px a unit; 90 blue balls, 26 red balls, 66 coins, 3 traps, 1 enemy"
    std::string Summary() const;
};

// Loads scene as the World's main scene (the World must draw: a renderer, offscreen for
// pictures) and draws its overview into picture at the screen's size. The scene stays loaded
// with the markers, camera and captions added. False with error set when the scene does not
// load or holds no track.
bool Draw_Level_Overview(engine::World& world, std::string_view scene, engine::Image_Data& picture,
                         Level_Overview& overview, std::string& error);

// The runner's --overview: a World on the assets alone (nothing saved or sent), the picture
// written to options.Screenshot. Returns the exit code: 0, or 1 with one message.
int Run_Level_Overview(const engine::App_Options& options, std::string_view scene);
