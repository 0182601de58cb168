#pragma once
// Runs every component's level-data rules over one loaded scene, inactive objects included,
// so a broken level is caught before it is played (and by the level checker, without play).
#include "engine/core/data_check.h"
#include "engine/core/object.h"

namespace engine {

class World;

void Check_Scene_Data(const World& world, Scene_Handle scene, Data_Check& check);

}  // namespace engine
