/*
 * Turns a tween's linear progress into eased progress. Evaluate_Ease settles the ends first, then
 * picks one formula for the values strictly between 0 and 1. The bounce and elastic families rest
 * on one helper each, written for the Out form; the In and In_Out forms are mirrored or halved
 * copies of it. Enum_Names supplies the curves' names as text.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// Sets how far the Back curves leave the 0 to 1 range: Out_Back peaks near 1.1 at t about 0.58,
// and In_Back dips to about -0.1.
constexpr float Back_Overshoot = 1.70158f;

// Four parabolas that meet at 1. As n is d squared, the first reaches 1 at t = 1/d; the later ones
// are centred on their arcs by the shift of t and bottom out at 0.75, 0.9375 and 0.984375. For t =
// 0.5 the second gives 0.765625.
float Out_Bounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Out_Elastic(float t) {
    constexpr float period = 0.3f;
    // The quarter-period shift makes the sine -1 at t = 0, so the curve starts at 0. It then
    // swings past 1 (about 1.35 at t = 0.15) while the power shrinks the swing; at t = 1 it is
    // still about 0.0005 off, which the caller's end check hides.
    return std::pow(2.0f, -10.0f * t) * std::sin((t - period / 4.0f) * (2.0f * Pi) / period) + 1.0f;
}

}  // namespace

// A NaN t counts as 0. Only t is limited, not the result: Back and Elastic curves go outside 0 to
// 1, so callers must accept such values.
float Evaluate_Ease(Ease ease, float t) {
    // The ends are exact so that a finished tween lands on its end value to the bit.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::In_Quad:
            return t * t;
        case Ease::Out_Quad:
            return t * (2.0f - t);
        case Ease::In_Out_Quad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::In_Cubic:
            return t * t * t;
        case Ease::Out_Cubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        // Each half is the plain curve at double speed and half height: 0.5 * (2t)^3 is 4t^3, and
        // both halves meet at 0.5. The quartic's factor 8 comes about the same way.
        case Ease::In_Out_Cubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::In_Quart:
            return t * t * t * t;
        case Ease::Out_Quart: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u * u;
        }
        case Ease::In_Out_Quart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            const float u = 1.0f - t;
            return 1.0f - 8.0f * u * u * u * u;
        }
        case Ease::In_Sine:
            return 1.0f - std::cos(t * Pi / 2.0f);
        case Ease::Out_Sine:
            return std::sin(t * Pi / 2.0f);
        case Ease::In_Out_Sine:
            return 0.5f * (1.0f - std::cos(Pi * t));
        case Ease::In_Expo:
            // Near t = 0 this is about 0.001, not 0, so the curve begins with a tiny jump from the
            // exact end value.
            return std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::Out_Expo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::In_Out_Expo:
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f)
                            : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
        case Ease::In_Circ:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::Out_Circ: {
            const float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::In_Out_Circ: {
            if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
        }
        case Ease::In_Back:
            return t * t * ((Back_Overshoot + 1.0f) * t - Back_Overshoot);
        case Ease::Out_Back: {
            const float u = t - 1.0f;
            return u * u * ((Back_Overshoot + 1.0f) * u + Back_Overshoot) + 1.0f;
        }
        case Ease::In_Out_Back: {
            // Halving the curve would also halve its overshoot; the larger s, about 2.59, brings
            // the dip back to roughly -0.1.
            constexpr float s = Back_Overshoot * 1.525f;
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return 0.5f * (u * u * ((s + 1.0f) * u - s));
            }
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
        }
        case Ease::In_Elastic:
            // Running the Out curve backwards and upside down gives the In curve; In_Bounce does
            // the same, so its value at 0.5 is 1 - 0.765625 = 0.234375.
            return 1.0f - Out_Elastic(1.0f - t);
        case Ease::Out_Elastic:
            return Out_Elastic(t);
        case Ease::In_Out_Elastic:
            return t < 0.5f ? 0.5f * (1.0f - Out_Elastic(1.0f - 2.0f * t))
                            : 0.5f * (Out_Elastic(2.0f * t - 1.0f) + 1.0f);
        case Ease::In_Bounce:
            return 1.0f - Out_Bounce(1.0f - t);
        case Ease::Out_Bounce:
            return Out_Bounce(t);
        case Ease::In_Out_Bounce:
            return t < 0.5f ? 0.5f * (1.0f - Out_Bounce(1.0f - 2.0f * t))
                            : 0.5f * (Out_Bounce(2.0f * t - 1.0f) + 1.0f);
    }
    // Reached only by a value that matches no case, which then eases linearly.
    return t;
}

// The argument only selects the overload by its type. The array is static, so the returned span
// stays valid after the call; its names follow the order of the switch above.
std::span<const std::string_view> Enum_Names(Ease) {
    static constexpr std::array<std::string_view, Ease_Count> names = {
        "Linear",         "In_Quad",   "Out_Quad",   "In_Out_Quad",   "In_Cubic",   "Out_Cubic",
        "In_Out_Cubic",   "In_Quart",  "Out_Quart",  "In_Out_Quart",  "In_Sine",    "Out_Sine",
        "In_Out_Sine",    "In_Expo",   "Out_Expo",   "In_Out_Expo",   "In_Circ",    "Out_Circ",
        "In_Out_Circ",    "In_Back",   "Out_Back",   "In_Out_Back",   "In_Elastic", "Out_Elastic",
        "In_Out_Elastic", "In_Bounce", "Out_Bounce", "In_Out_Bounce",
    };
    return names;
}

}  // namespace engine
