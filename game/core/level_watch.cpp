/*
 * Update drives everything here: each frame Follow_Level lines the watch up with the level the
 * game has linked or stalled on, and then, at most once per Poll_Seconds, the files are looked at.
 * A look that finds changes only collects their names; the next look that finds none hands them to
 * Act_On_Changes. Both the stall path and the change path judge a level through Try_Level and pass
 * the files it reports to Watch_Also. watched_ and watch_ must be filled in the same order and
 * emptied together, because the indexes from Changed() are used in watched_.
 */
#include "game/core/level_watch.h"

#include <algorithm>

#include "engine/anim/animation_set.h"
#include "engine/core/component_registry.h"
#include "engine/core/data_check.h"
#include "engine/core/log.h"
#include "engine/core/scene_check.h"
#include "engine/core/scene_sources.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/core/game_control.h"
#include "game/core/quorv.h"
#include "game/gameplay/level_control.h"

ENGINE_REGISTER_COMPONENT(Level_Watch);

namespace {
// Over the game's screens, under the demo ads' overlay.
constexpr int Banner_Sort_Order = 1 << 19;
constexpr float Banner_Font_Size = 30.0f;
constexpr float Banner_Padding = 30.0f;  // canvas units around the text, in all
}  // namespace

void Level_Watch::Awake() {
    Build_Banner();
}

void Level_Watch::Build_Banner() {
    engine::World& world = World();
    engine::UI_Canvas& canvas = Game_Object().Add_Component<engine::UI_Canvas>();
    canvas.Sort_Order = Banner_Sort_Order;
    engine::Rect_Transform::Of(Game_Object());

    engine::Object& banner = world.Create_Object("Error_Banner", &Game_Object());
    engine::Rect_Transform& r = engine::Rect_Transform::Of(banner);
    r.Anchor_Min = {0.0f, 1.0f};
    r.Anchor_Max = {1.0f, 1.0f};
    // The pivot is on the top edge, so when Show_Error sets a new height only the bottom edge
    // moves.
    r.Pivot = {0.5f, 1.0f};
    // Under the HUD's counters and the pause button, which stay in sight and in reach.
    r.Anchored_Position = {0.0f, -460.0f};
    // The anchors span the parent's width, so x is a difference from it: 40 units narrower, 20
    // left free on each side. y is the height itself, replaced whenever an error is shown.
    r.Size_Delta = {-40.0f, 200.0f};
    engine::UI_Image& back = banner.Add_Component<engine::UI_Image>();
    back.Color = {0.35f, 0.02f, 0.04f, 0.9f};
    back.Raycast_Target = false;

    engine::Object& text = world.Create_Object("Text", &banner);
    engine::Rect_Transform& t = engine::Rect_Transform::Of(text);
    t.Set_Stretch();
    t.Size_Delta = {-Banner_Padding, -Banner_Padding};
    banner_text_ = &text.Add_Component<engine::UI_Text>();
    banner_text_->Font_Size = Banner_Font_Size;
    banner_text_->Alignment = engine::UI_Text_Anchor::Upper_Left;
    banner_text_->Color = {1.0f, 0.92f, 0.75f, 1.0f};
    banner_text_->Raycast_Target = false;
    banner_ = &banner;
    banner.Set_Active(false);
}

bool Level_Watch::Error_Shown() const {
    return banner_ && banner_->Active_Self();
}

std::vector<std::string> Level_Watch::Watched_Files() const {
    return watched_;
}

void Level_Watch::Update() {
    Game_Control* game = Quorv::Game_Control;
    if (!game) return;
    Follow_Level(*game);
    // Unscaled time keeps the looks going while game time is slowed or stopped.
    const double now = World().Time().Unscaled_Time;
    if (now < next_poll_) return;
    next_poll_ = now + Poll_Seconds;
    if (watch_.Poll()) {
        // Editors write in steps; the level is tried once the files rest.
        for (const std::size_t i : watch_.Changed())
            if (std::find(changed_.begin(), changed_.end(), watched_[i]) == changed_.end())
                changed_.push_back(watched_[i]);
        // Each further change puts the trial off again: edits found by the looks at 1.0 s and 1.2
        // s are acted on at about 1.4 s, if that look finds nothing new.
        pending_ = true;
        return;
    }
    if (!pending_) return;
    pending_ = false;
    Act_On_Changes(*game);
    // Cleared only now, since Act_On_Changes reads the names from it.
    changed_.clear();
}

void Level_Watch::Follow_Level(Game_Control& game) {
    engine::World& world = World();
    if (game.Level_Control && game.Current_Level_Scene != followed_) {
        // A level was linked and passed its checks: its files are the ones to follow now.
        followed_ = game.Current_Level_Scene;
        scene_ = std::string(world.Scene_Name(followed_));
        watched_.clear();
        // Emptied together with watched_, or the indexes of later changes would point at the wrong
        // names.
        watch_.Watch({});
        Watch_Also(engine::Scene_Source_Files(world, followed_, scene_, world.Scene_Prefabs(followed_)));
        stall_seen_ = false;
        Hide_Error();
        return;
    }
    if (!game.Level_Stalled()) {
        stall_seen_ = false;
        return;
    }
    // One trial per stall: Level_Stalled stays true from frame to frame, and without this flag the
    // whole level would be loaded again in each of them.
    if (stall_seen_) return;
    // A level start that could not play (broken before it started): name why on screen, and
    // follow what it read so that mending it reloads.
    stall_seen_ = true;
    // When the same level stalls, the files already followed stay; another level's list starts
    // empty.
    if (game.Current_Scene_Name != scene_) {
        scene_ = game.Current_Scene_Name;
        watched_.clear();
        watch_.Watch({});
    }
    std::string error;
    std::vector<std::string> files;
    if (!Try_Level(scene_, error, files)) Show_Error("Live reload: the level cannot start.", error);
    Watch_Also(files);
}

void Level_Watch::Act_On_Changes(Game_Control& game) {
    engine::World& world = World();
    std::string names;
    for (const std::string& file : changed_) {
        // Only the reader of that kind keeps it; forgetting it elsewhere costs nothing.
        engine::Material_Library::Of(world).Forget(file);
        engine::Forget_Animation_Set(world.Options().Assets_Root, file);
        names += (names.empty() ? "" : ", ") + file;
    }
    std::string error;
    std::vector<std::string> files;
    const bool ok = Try_Level(scene_, error, files);
    // Done before the result is looked at: if an edited scene now names another prefab and the
    // trial fails, that prefab is followed too, and mending it starts a new trial.
    Watch_Also(files);
    if (!ok) {
        engine::Log::Error("watch: " + names + " changed; " + scene_ + " was not reloaded: " + error);
        Show_Error(game.Level_Stalled() ? "Live reload: the level cannot start."
                                        : "Live reload: the last good level goes on.",
                   error);
        return;
    }
    Hide_Error();
    // A stalled level is restarted as well, which is how a mended file gets the game past a failed
    // start.
    if (game.Playing || game.Level_Stalled()) {
        engine::Log::Info("watch: " + names + " changed; reloading " + scene_);
        ++reloads_;
        game.Restart_Level();
    } else {
        engine::Log::Info("watch: " + names + " changed; " + scene_ + " reads it when it next starts");
    }
}

bool Level_Watch::Try_Level(std::string_view name, std::string& error, std::vector<std::string>& files) {
    engine::World& world = World();
    engine::Data_Check check;
    std::string link_problem;
    // The callback works on the trial instance and leaves its findings in check, files and
    // link_problem, which are read after the load returns.
    const engine::Scene_Result r = world.Trial_Load(name, [&](engine::Scene_Handle scene) {
        engine::Check_Scene_Data(world, scene, check);
        files = engine::Scene_Source_Files(world, scene, name, {});
        const engine::Object* root = world.Find_Root(scene, "Level_Control");
        if (!root || !root->Get_Component<Level_Control>())
            link_problem = "scenes/" + std::string(name) +
                           ".json: no root object \"Level_Control\" with a Level_Control: the level cannot "
                           "be linked";
    });
    // Still empty when the callback did not run; the scene's own file is then followed, so that
    // mending it is noticed.
    if (files.empty()) files.push_back("scenes/" + std::string(name) + ".json");
    for (const std::string& p : r.Prefabs)
        if (std::find(files.begin(), files.end(), p) == files.end()) files.push_back(p);
    if (!r.Ok) {
        error = r.Error;
        return false;
    }
    if (!check.Ok()) {
        // Only the first problem is spelled out: with three, its text is followed by " (and 2
        // more)".
        const size_t more = check.Problems().size() - 1;
        error = check.Problems().front().Text();
        if (more > 0) error += " (and " + std::to_string(more) + " more)";
        return false;
    }
    if (!link_problem.empty()) {
        error = link_problem;
        return false;
    }
    return true;
}

void Level_Watch::Watch_Also(const std::vector<std::string>& files) {
    const std::filesystem::path& root = World().Options().Assets_Root;
    for (const std::string& f : files) {
        // Files are only ever added here, and one already followed is skipped, so the two lists
        // keep one entry per file.
        if (std::find(watched_.begin(), watched_.end(), f) != watched_.end()) continue;
        watched_.push_back(f);
        watch_.Add(root / f);
    }
}

void Level_Watch::Show_Error(std::string_view heading, const std::string& error) {
    // Kept even without a banner, so Error_Text still answers.
    error_ = error;
    if (!banner_) return;
    banner_->Set_Active(true);
    banner_text_->Set_Text(std::string(heading) + "\n" + error);
    // As tall as the text, so a short error hides little of the game.
    const int lines = std::max(banner_text_->Line_Count(), 2);
    // Two lines give 2 * 30 * 1.25 + 30 = 105 units, the least height; four lines give 180. The
    // text must be set first, as the lines counted are those of the new text.
    engine::Rect_Transform::Of(*banner_).Size_Delta.y =
        static_cast<float>(lines) * Banner_Font_Size * 1.25f + Banner_Padding;
}

void Level_Watch::Hide_Error() {
    error_.clear();
    if (banner_) banner_->Set_Active(false);
}
