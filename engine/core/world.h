#pragma once
// The running game: objects, scenes, components' lifecycle, routines, systems and the
// frame. One frame runs in the order written in docs/architecture.md.
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/clock.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/system.h"

namespace engine {

namespace detail {
size_t Next_System_Type_Id();
// A small number per type asked for, the same in every World.
template <class T>
size_t System_Type_Id() {
    static const size_t id = Next_System_Type_Id();
    return id;
}
}  // namespace detail

// Which ad provider the World's ad slot gets: none, or the engine's on-screen stand-in.
enum class Ad_Mode { None, Demo };

struct World_Options {
    std::filesystem::path Assets_Root;
    std::filesystem::path Data_Dir;
    bool Headless = true;
    Ad_Mode Ads = Ad_Mode::None;
};

struct Scene_Result {
    bool Ok = false;
    std::string Error;
    Scene_Handle Handle;
    // Prefab files the scene instanced, under assets/, first use first (as far as a failed load got).
    std::vector<std::string> Prefabs;
};

class World {
  public:
    explicit World(World_Options options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The World most recently made and still alive (there is one per program in practice).
    static World* Current();

    const World_Options& Options() const { return options_; }
    bool Headless() const { return options_.Headless; }
    Clock& Time() { return clock_; }
    const Clock& Time() const { return clock_; }

    // --- objects
    // Made active, at the origin: under parent and in its scene when one is given, else as a root
    // of the scene (the main scene when none is given).
    Object& Create_Object(std::string name, Object* parent = nullptr, Scene_Handle scene = {});
    // Takes effect at the end of the frame.
    void Destroy(Object& object);
    void Destroy(Component& component);
    const std::vector<Object*>& Root_Objects(Scene_Handle scene) const;
    Object* Find_Root(Scene_Handle scene, std::string_view name) const;
    // "A/B/C" from the roots of a scene.
    Object* Find_Path(Scene_Handle scene, std::string_view path) const;
    size_t Object_Count() const { return objects_.size(); }

    // --- scenes
    // Loads and instantiates at once, with creation and enable; the first such scene is the main scene.
    Scene_Result Load_Scene_Now(std::string_view name);
    // Completes on a later frame, then raises the scene-loaded event with the new handle.
    Operation Load_Scene_Additive(std::string_view name, Scene_Handle* out_handle = nullptr);
    // Completes on a later frame; the scene's objects get disable and destroy.
    Operation Unload_Scene(Scene_Handle scene);
    Scene_Handle Main_Scene() const { return main_scene_; }
    bool Scene_Is_Loaded(Scene_Handle scene) const;
    std::string_view Scene_Name(Scene_Handle scene) const;
    void Add_Scene_Loaded_Listener(Callback<Scene_Handle> listener);
    void Remove_Scene_Loaded_Listener(const Callback<Scene_Handle>& listener);
    void Release_Unused_Assets();
    std::filesystem::path Scene_Path(std::string_view name) const;
    // The prefab files a loaded scene was built from (for the level checker).
    std::span<const std::string> Scene_Prefabs(Scene_Handle scene) const;
    // Builds the scene as a load does, hands it to inspect (when it built), then takes it down
    // before any creation: nothing of it wakes, runs or stays. Tries an edited level before
    // it replaces the running one.
    Scene_Result Trial_Load(std::string_view name, const std::function<void(Scene_Handle)>& inspect);

    // --- systems
    // Called in the order added; add them once, at start-up (Add_Standard_Systems).
    template <class T, class... A>
    T& Add_System(A&&... args) {
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *s;
        systems_.push_back(std::move(s));
        Forget_Missing_Systems();
        return ref;
    }
    // The first system added that is a T (a base or an interface works too), else T's stand-in
    // when one was made, else nullptr. Each answer is kept: after the first, a lookup is an index.
    template <class T>
    T* Get_System() const {
        const size_t id = detail::System_Type_Id<T>();
        if (id < system_slots_.size() && system_slots_[id].Known)
            return static_cast<T*>(system_slots_[id].Found);
        T* found = nullptr;
        for (const auto& s : systems_)
            if ((found = dynamic_cast<T*>(s.get()))) break;
        const bool stand_in = !found && id < stand_ins_.size() && stand_ins_[id];
        if (stand_in) found = static_cast<T*>(stand_ins_[id]);
        Remember_System(id, found, stand_in);
        return found;
    }
    // For X::Of when the system was not added: one error line, then a stand-in of type Made that
    // takes the calls (Get_System finds it too) but that the frame never runs.
    template <class T, class Made = T, class... A>
    T& Stand_In_System(std::string_view name, A&&... args) {
        const size_t id = detail::System_Type_Id<T>();
        if (id < stand_ins_.size() && stand_ins_[id]) return *static_cast<T*>(stand_ins_[id]);
        Report_Missing_System(name);
        auto s = std::make_unique<Made>(std::forward<A>(args)...);
        T& ref = *s;
        Keep_Stand_In(id, std::move(s), static_cast<void*>(&ref));
        return ref;
    }

    // --- the frame
    void Step(float real_dt);
    // Ends every system; objects are destroyed with the World.
    void Shutdown();

    // --- routines (through Component)
    Routine_Handle Start_Routine(Component& owner, Routine routine);
    void Stop_Routine(Routine_Handle handle);
    void Stop_Routines_Of(const Component& owner);
    bool Routine_Running(Routine_Handle handle) const;
    size_t Routine_Count() const;

    // --- called by Object, Transform, Component and the scene loader
    void Component_Added(Component& c);
    void Component_Enabled_Changed(Component& c);
    void Hierarchy_Activation_Changed(Object& root, bool was_active);
    void Add_Root(Object& o);
    void Remove_Root(Object& o);
    int Root_Index(const Object& o) const;
    void Register_Wait(std::uint32_t slot, Wait_Kind kind, double amount, Operation op);
    // Holds back creation and enable while a scene's objects and fields are being built.
    void Begin_Batch();
    void End_Batch();

  private:
    struct Scene_Record;
    struct Routine_Slot;
    struct Pending_Operation;

    Scene_Record* Find_Scene(Scene_Handle h);
    const Scene_Record* Find_Scene(Scene_Handle h) const;
    Scene_Result Instantiate(std::string_view name, Scene_Handle handle);
    void Wake(Component& c);
    void Set_Live(Component& c, bool live);
    void Refresh_Live(Object& o);
    void Collect_Subtree(Object& o, std::vector<Object*>& out);
    void Run_Starts();
    void Resume(std::uint32_t slot);
    void Link_Routine(std::uint32_t slot, Component& owner);
    void Unlink_Routine(std::uint32_t slot);
    void Free_Routine(std::uint32_t slot);
    void Resume_Physics_Waiters();
    void Resume_Frame_Waiters();
    void Finish_Scene_Operations();
    void Destroy_Now(std::vector<Object*>& objects);
    void Flush_Destroyed();

    World_Options options_;
    Clock clock_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<std::unique_ptr<Scene_Record>> scenes_;
    int next_scene_id_ = 1;
    Scene_Handle main_scene_;
    std::vector<Callback<Scene_Handle>> scene_loaded_listeners_;
    std::vector<Pending_Operation> pending_operations_;
    struct System_Slot {
        void* Found = nullptr;  // the T* of the slot's type
        bool Known = false;
        bool Stand_In = false;
    };
    void Remember_System(size_t id, void* found, bool stand_in) const;
    void Forget_Missing_Systems();
    void Report_Missing_System(std::string_view name);
    void Keep_Stand_In(size_t id, std::unique_ptr<System> system, void* as_type);

    std::vector<std::unique_ptr<System>> systems_;
    mutable std::vector<System_Slot> system_slots_;  // by detail::System_Type_Id
    std::vector<std::unique_ptr<System>> stand_in_owners_;
    std::vector<void*> stand_ins_;  // by detail::System_Type_Id

    // Started components that override each hook, by execution order.
    std::vector<Component*> fixed_update_list_;
    std::vector<Component*> update_list_;
    std::vector<Component*> late_update_list_;
    bool update_lists_dirty_ = false;
    std::vector<Component*> start_queue_;
    std::vector<Component*> batch_;
    int batch_depth_ = 0;
    std::uint64_t next_sequence_ = 1;

    std::vector<Object*> destroy_queue_;
    std::vector<Component*> component_destroy_queue_;
    // Scratch for the end-of-frame destruction, kept so that it allocates only while growing.
    std::vector<Object*> destroy_flush_;
    std::vector<Object*> destroy_subtrees_;
    std::vector<Component*> component_flush_;
    std::vector<Transform*> parents_scratch_;

    std::vector<Routine_Slot> routines_;
    std::vector<std::uint32_t> free_routine_slots_;
    bool shut_down_ = false;
};

}  // namespace engine
