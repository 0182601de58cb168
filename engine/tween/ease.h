#pragma once
// Easing curves: how a tween's progress (0 to 1 in time) maps to progress in value.
// Every curve starts exactly at 0 and ends exactly at 1; back and elastic overshoot between.
#include <array>
#include <span>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    In_Quad,
    Out_Quad,
    In_Out_Quad,
    In_Cubic,
    Out_Cubic,
    In_Out_Cubic,
    In_Quart,
    Out_Quart,
    In_Out_Quart,
    In_Sine,
    Out_Sine,
    In_Out_Sine,
    In_Expo,
    Out_Expo,
    In_Out_Expo,
    In_Circ,
    Out_Circ,
    In_Out_Circ,
    In_Back,
    Out_Back,
    In_Out_Back,
    In_Elastic,
    Out_Elastic,
    In_Out_Elastic,
    In_Bounce,
    Out_Bounce,
    In_Out_Bounce,
};

inline constexpr int Ease_Count = static_cast<int>(Ease::In_Out_Bounce) + 1;

// t is clamped to [0, 1].
float Evaluate_Ease(Ease ease, float t);

// Names as scene files write them ("Out_Quad").
std::span<const std::string_view> Enum_Names(Ease);

}  // namespace engine
