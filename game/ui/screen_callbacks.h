#pragma once
// The shape every screen follows: Show takes the callbacks the screen will call later
// (stored, then the panel becomes visible), Hide takes none. Callers use the concrete
// screens; these bases keep the screens alike.
#include "engine/core/callback.h"

class Screen_0_Callback {
  public:
    virtual ~Screen_0_Callback() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

class Screen_1_Callback {
  public:
    virtual ~Screen_1_Callback() = default;
    virtual void Show(engine::Action callback_1) = 0;
    virtual void Hide() = 0;
};

class Screen_2_Callback {
  public:
    virtual ~Screen_2_Callback() = default;
    virtual void Show(engine::Action callback_1, engine::Action callback_2) = 0;
    virtual void Hide() = 0;
};

class Screen_3_Callback {
  public:
    virtual ~Screen_3_Callback() = default;
    virtual void Show(engine::Action callback_1, engine::Action callback_2, engine::Action callback_3) = 0;
    virtual void Hide() = 0;
};

class Screen_4_Callback {
  public:
    virtual ~Screen_4_Callback() = default;
    virtual void Show(engine::Action callback_1, engine::Action callback_2, engine::Action callback_3,
                      engine::Action callback_4) = 0;
    virtual void Hide() = 0;
};

class Screen_5_Callback {
  public:
    virtual ~Screen_5_Callback() = default;
    virtual void Show(engine::Action callback_1, engine::Action callback_2, engine::Action callback_3,
                      engine::Action callback_4, engine::Action callback_5) = 0;
    virtual void Hide() = 0;
};
