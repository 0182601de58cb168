#pragma once
// `runner --watch`: the designer's live reload. Follows the files the level in play was built
// from (its scene, prefabs, materials and animations) and, a moment after one changes on disk,
// tries the level anew without playing it: when it loads and keeps its data rules, the level
// in play starts again from its start with the new files; when not, the last good level goes
// on, one error line is logged and a banner over the game shows the error (file, object and
// field) until a good reload. A change while no level is played (home, result screens) is
// picked up by the next level start. The banner is a canvas of its own that takes no touches.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/file_watch.h"
#include "engine/core/object.h"

namespace engine {
class UI_Text;
}
class Game_Control;

class Level_Watch : public engine::Component {
  public:
    // Of unscaled time: how often the files are looked at, and how long an edit must rest
    // (one look without a further change) before the level is tried.
    static constexpr double Poll_Seconds = 0.2;

    void Awake() override;
    void Update() override;

    bool Error_Shown() const;
    const std::string& Error_Text() const { return error_; }
    int Reloads() const { return reloads_; }
    // The files under assets/ watched now.
    std::vector<std::string> Watched_Files() const;

  private:
    void Follow_Level(Game_Control& game);
    void Act_On_Changes(Game_Control& game);
    // Builds the level without playing it; false with error set to the first problem.
    bool Try_Level(std::string_view name, std::string& error, std::vector<std::string>& files);
    void Watch_Also(const std::vector<std::string>& files);
    void Show_Error(std::string_view heading, const std::string& error);
    void Hide_Error();
    void Build_Banner();

    engine::File_Watch watch_;
    std::vector<std::string> watched_;  // as watch_ has them, under assets/
    std::string scene_;                 // the level whose files are watched
    engine::Scene_Handle followed_;
    bool stall_seen_ = false;
    bool pending_ = false;  // a change seen, waiting for the edit to rest
    std::vector<std::string> changed_;
    double next_poll_ = 0.0;
    int reloads_ = 0;
    std::string error_;
    engine::Object* banner_ = nullptr;
    engine::UI_Text* banner_text_ = nullptr;
};
