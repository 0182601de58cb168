#pragma once
// Holder published through the registry; nothing reads its sample object yet.
#include "engine/core/component.h"
#include "engine/core/object.h"

class Settings : public engine::Component {
  public:
    engine::Object* Sample_Object = nullptr;
    void Reflect(engine::Fields& f) override;
};
