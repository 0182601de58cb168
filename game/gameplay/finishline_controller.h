#pragma once
// The row of numbered multiplier zones after the duel; the finale fills it in. Nothing in
// the run calls it.
#include "engine/core/component.h"

class FinishLine_Controller : public engine::Component {};
