#pragma once
// An invisible touch area: a text graphic left empty draws nothing but still receives
// touches.
#include "engine/ui/ui_text.h"

class Touchable : public engine::UI_Text {};
