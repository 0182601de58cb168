/*
 * Runs a World: it creates and destroys objects, wakes and starts their components, loads and
 * unloads scenes, and resumes coroutines, all driven by Step once per frame. New components are
 * woken at once, or at the end of the outermost batch in order; they then wait in a start queue,
 * and the next Step starts them and puts them in the update lists. Destruction, scene loading and
 * unloading are queued by the public calls and carried out late in a frame, so hooks can go on
 * using the pointers they hold. Hooks may add objects, systems, routines or scenes while a loop
 * runs, so many loops go by index and read the size again. Raw pointers to components sit in
 * several lists, and these must be purged before the memory is freed.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <typeindex>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"

namespace engine {

namespace {
// The world constructed last takes this place. A world being destroyed clears it only if it still
// points to that world.
World* current_world = nullptr;
constexpr std::uint32_t No_Slot = UINT32_MAX;

// Scene names come from data; keep them from reaching outside the scenes folder (a NUL
// would cut the file name short when the system sees it).
bool Scene_Is_Loadable_Name(std::string_view name) {
    // The length 3 is given explicitly because a plain literal would end at the NUL. Any ".." is
    // refused, so "a..b" fails as well as "../a"; an empty name fails too.
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}
std::string Bad_Scene_Name_Error(std::string_view name) {
    return "scene \"" + std::string(name) + "\" not found: a scene name is a file name under scenes/";
}
}  // namespace

// A record is registered before its objects are built, since Add_Root finds it by handle. Loaded
// stays false until the build has succeeded and its components were woken.
struct World::Scene_Record {
    Scene_Handle Handle;
    std::string Name;
    std::vector<Object*> Roots;
    std::vector<std::string> Prefabs;
    bool Loaded = false;
};

// One entry of the routine table. Slots are reused, so a slot number alone does not name a
// routine: Generation tells a handle to an earlier tenant from one to the present tenant.
struct World::Routine_Slot {
    Routine::Handle H;
    Component* Owner = nullptr;
    Wait_Kind Kind = Wait_Kind::None;
    double Wake_At = 0.0;
    long long Frame = 0;
    long long Physics_Step = 0;
    Operation Op;
    std::uint32_t Generation = 0;
    // The owner's other routines, by slot, so stopping them never scans the table.
    std::uint32_t Prev_Of_Owner = No_Slot;
    std::uint32_t Next_Of_Owner = No_Slot;
    bool In_Use = false;
    // True while the coroutine is executing inside Resume. Its frame must not be destroyed then,
    // so a stop sets Stop_Requested and Resume does the freeing afterwards.
    bool Running = false;
    bool Stop_Requested = false;
};

// A load or unload waiting for Finish_Scene_Operations. Requested_Frame holds it back until a
// later frame than the one it was asked in.
struct World::Pending_Operation {
    bool Load = true;
    Scene_Handle Handle;
    std::string Name;
    Operation Op;
    long long Requested_Frame = 0;
};

void Routine::promise_type::unhandled_exception() noexcept {
    Log::Error("unhandled exception in a routine");
    std::terminate();
}
Routine& Routine::operator=(Routine&& o) noexcept {
    // Without this test a self-move would destroy the very frame it is about to keep.
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}
Routine::~Routine() {
    if (handle_) handle_.destroy();
}
void detail::Register_Wait(Routine::Handle h, Wait_Kind kind, double amount, Operation op) {
    // The promise's world and slot are filled in by Start_Routine before it first resumes the
    // coroutine, so a wait can be registered only from a routine started through a World.
    h.promise().world->Register_Wait(h.promise().slot, kind, amount, std::move(op));
}

World::World(World_Options options) : options_(std::move(options)) {
    if (options_.Assets_Root.empty()) options_.Assets_Root = RUNNER_SOURCE_ASSETS;
    current_world = this;
    fixed_update_list_.reserve(256);
    update_list_.reserve(256);
    late_update_list_.reserve(256);
    routines_.reserve(64);
    free_routine_slots_.reserve(64);
    // Room for a few items taken in one frame before the destruction's vectors first grow.
    for (auto* v : {&destroy_queue_, &destroy_flush_, &destroy_subtrees_}) v->reserve(64);
    parents_scratch_.reserve(64);
}

// Systems shut down first, while objects and routines still exist. Routines go next, because their
// frames may hold locals that refer to objects, and the objects last.
World::~World() {
    Shutdown();
    for (std::uint32_t i = 0; i < routines_.size(); ++i)
        if (routines_[i].In_Use) {
            Routine::Handle h = routines_[i].H;
            // Freed before the destroy below: a local in the frame may stop this same routine as
            // it ends, and must then find the slot no longer in use.
            Free_Routine(i);
            h.destroy();
        }
    // A few rounds: a destroy hook may make objects while the world goes.
    for (int round = 0; round < 4 && !objects_.empty(); ++round) {
        std::vector<Object*> all;
        for (auto& o : objects_) all.push_back(o.get());
        Destroy_Now(all);
    }
    if (current_world == this) current_world = nullptr;
}

World* World::Current() {
    return current_world;
}

// ---------------------------------------------------------------- systems

size_t detail::Next_System_Type_Id() {
    // The counter is shared by the whole process, so one id can index the slot table of any world.
    static size_t next = 0;
    return next++;
}

// Stores a failed lookup as well: a null found with Known set means the search need not be
// repeated. The table grows to at least 32 entries; id 3 on an empty table gives 32, id 40 gives
// 41.
void World::Remember_System(size_t id, void* found, bool stand_in) const {
    if (id >= system_slots_.size()) system_slots_.resize(std::max(id + 1, size_t(32)));
    system_slots_[id] = {found, true, stand_in};
}

void World::Forget_Missing_Systems() {
    // A found system stays the answer: a later one never comes before the first that matched.
    for (System_Slot& s : system_slots_)
        if (!s.Found || s.Stand_In) s.Known = false;
}

void World::Report_Missing_System(std::string_view name) {
    Log::Error(std::string(name) +
               " was not added to this world; a stand-in that never runs takes its calls");
}

void World::Keep_Stand_In(size_t id, std::unique_ptr<System> system, void* as_type) {
    if (id >= stand_ins_.size()) stand_ins_.resize(id + 1, nullptr);
    stand_ins_[id] = as_type;
    stand_in_owners_.push_back(std::move(system));
    if (id < system_slots_.size()) system_slots_[id].Known = false;
}

void World::Shutdown() {
    if (shut_down_) return;
    // Set before the hooks run, so a system that calls Shutdown again from its own hook returns at
    // once.
    shut_down_ = true;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Shutdown(*this);
}

// ---------------------------------------------------------------- objects

Object& World::Create_Object(std::string name, Object* parent, Scene_Handle scene) {
    // A parent decides the scene, whatever handle was passed, so a child and its parent start in
    // the same one.
    if (parent) scene = parent->Scene();
    if (!scene) {
        // With neither parent nor scene given, the main scene is used. If there is none, as before
        // the first load or after the main scene was unloaded, an empty one is made here and
        // counts as loaded.
        if (!main_scene_) {
            auto rec = std::make_unique<Scene_Record>();
            rec->Handle = Scene_Handle{next_scene_id_++};
            rec->Name = "Untitled";
            rec->Loaded = true;
            main_scene_ = rec->Handle;
            scenes_.push_back(std::move(rec));
        }
        scene = main_scene_;
    }
    auto obj = std::make_unique<Object>(*this, std::move(name), scene);
    Object& ref = *obj;
    // The object remembers its place in objects_, which lets Destroy_Now remove it without a
    // search. Whoever moves an entry must update this index.
    ref.index_ = objects_.size();
    objects_.push_back(std::move(obj));
    if (parent) {
        // Linked directly instead of through Set_Parent: the new transform is already dirty, and
        // it has no components or children yet whose state would need refreshing.
        ref.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&ref.transform_);
    } else {
        Add_Root(ref);
    }
    return ref;
}

// Queues the object; it stays alive, and its live components keep receiving hooks, until
// Flush_Destroyed. The flag makes repeated calls harmless and lets the flush see that an ancestor
// is queued.
void World::Destroy(Object& object) {
    if (object.destroy_requested_) return;
    object.destroy_requested_ = true;
    destroy_queue_.push_back(&object);
}

// Queues one component for Flush_Destroyed. The first test covers one already torn down along with
// its object, the second a repeated call.
void World::Destroy(Component& component) {
    if (component.destroyed_ || component.destroy_queued_) return;
    component.destroy_queued_ = true;
    component_destroy_queue_.push_back(&component);
}

// Null for a handle whose scene was unloaded or failed to load. Records are held by pointer, so
// adding another scene does not move the one returned.
World::Scene_Record* World::Find_Scene(Scene_Handle h) {
    for (auto& s : scenes_)
        if (s->Handle == h) return s.get();
    return nullptr;
}
const World::Scene_Record* World::Find_Scene(Scene_Handle h) const {
    for (auto& s : scenes_)
        if (s->Handle == h) return s.get();
    return nullptr;
}

const std::vector<Object*>& World::Root_Objects(Scene_Handle scene) const {
    // Gives the function something to refer to when the scene is unknown, so callers can loop over
    // the result without a test.
    static const std::vector<Object*> none;
    const Scene_Record* rec = Find_Scene(scene);
    return rec ? rec->Roots : none;
}

Object* World::Find_Root(Scene_Handle scene, std::string_view name) const {
    for (Object* o : Root_Objects(scene))
        if (o->Name() == name) return o;
    return nullptr;
}

Object* World::Find_Path(Scene_Handle scene, std::string_view path) const {
    // For "Rig/Arm/Hand" the root "Rig" is looked up here and "Arm/Hand" is left to
    // Transform::Find. Without a slash, npos makes substr take the whole path as the root's name.
    const size_t slash = path.find('/');
    Object* root = Find_Root(scene, path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    Transform* t = root->Transform().Find(path.substr(slash + 1));
    return t ? &t->Owner() : nullptr;
}

void World::Add_Root(Object& o) {
    if (Scene_Record* rec = Find_Scene(o.scene_)) rec->Roots.push_back(&o);
}
void World::Remove_Root(Object& o) {
    // Erasing keeps the other roots in order, which Root_Index and the search by name depend on.
    if (Scene_Record* rec = Find_Scene(o.scene_)) std::erase(rec->Roots, &o);
}
int World::Root_Index(const Object& o) const {
    const auto& roots = Root_Objects(o.scene_);
    auto it = std::find(roots.begin(), roots.end(), &o);
    return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
}

// ---------------------------------------------------------------- lifecycle

void World::Component_Added(Component& c) {
    // Breaks ties between components of equal order, so they wake, start and update in the order
    // they were added.
    c.sequence_ = next_sequence_++;
    // Looks up the dynamic type of the component. A type that is not registered keeps the order
    // and hook bits it was built with.
    if (const Component_Type* t = Component_Registry::Find(std::type_index(typeid(c)))) {
        c.order_ = t->Order;
        c.hooks_ = t->Hooks;
    }
    // Inside a batch nothing wakes yet, so an Awake can later find the other objects of the scene
    // already built.
    if (batch_depth_ > 0) {
        batch_.push_back(&c);
        return;
    }
    if (c.Game_Object().Active_In_Hierarchy()) Wake(c);
}

void World::Begin_Batch() {
    ++batch_depth_;
}

void World::End_Batch() {
    // Batches nest; an inner end leaves the components for the outermost one to wake.
    if (--batch_depth_ > 0) return;
    std::vector<Component*> batch;
    // Moved into a local first. Awake hooks may open a new batch or add components, which would
    // change batch_ under the loop; with the depth at zero, components they add wake at once.
    batch.swap(batch_);
    // Lower order first, then the earlier added. Orders 5, -1 and 5 added in that sequence wake as
    // the second, the first and then the third.
    std::sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
        if (a->order_ != b->order_) return a->order_ < b->order_;
        return a->sequence_ < b->sequence_;
    });
    for (Component* c : batch)
        if (!c->destroyed_ && c->Game_Object().Active_In_Hierarchy()) Wake(*c);
}

// Awake runs once per component, even for a disabled one, provided its object is active. The flag
// is set before the hook so that a nested call from inside Awake cannot run it again.
void World::Wake(Component& c) {
    if (c.awoken_ || c.destroyed_ || c.Game_Object().being_destroyed_) return;
    c.awoken_ = true;
    c.Awake();
    // Tested anew after Awake, which may have disabled the component, destroyed it or switched its
    // object off. If Awake already made it live, Set_Live finds no change and returns.
    if (c.enabled_ && !c.destroyed_ && c.Game_Object().Active_In_Hierarchy()) Set_Live(c, true);
}

void World::Set_Live(Component& c, bool live) {
    if (c.live_ == live) return;
    // Nothing comes back to life on an object that is going away now.
    if (live && c.Game_Object().being_destroyed_) return;
    // Stored before the hook, so a hook that flips the state back sees the new value and gets its
    // matching opposite call.
    c.live_ = live;
    if (live) {
        // Start is due once in a component's life, so enabling it again later does not queue it
        // again. One switched off before its turn was not started, and this queues it anew.
        if (!c.started_ && !c.start_queued_) {
            c.start_queued_ = true;
            start_queue_.push_back(&c);
        }
        c.On_Enable();
    } else {
        c.On_Disable();
    }
}

void World::Component_Enabled_Changed(Component& c) {
    // Before Awake the change needs no action, because Wake reads enabled_ itself when it gets
    // there.
    if (!c.awoken_ || c.destroyed_) return;
    Set_Live(c, c.enabled_ && c.Game_Object().Active_In_Hierarchy());
}

void World::Refresh_Live(Object& o) {
    // Walks the subtree by index so hooks that add children or components stay safe. A hook
    // that flips the activation again starts its own walk; this one then stops.
    const bool active = o.Active_In_Hierarchy();
    for (size_t i = 0; i < o.components_.size(); ++i) {
        if (o.Active_In_Hierarchy() != active) return;
        Component& c = *o.components_[i];
        if (c.destroyed_) continue;
        if (active) {
            if (!c.awoken_)
                Wake(c);
            else
                Set_Live(c, c.enabled_ && o.Active_In_Hierarchy());
        } else {
            Set_Live(c, false);
            // Routines stop when the object goes inactive. Disabling just the component goes
            // through Component_Enabled_Changed, which leaves them running.
            Stop_Routines_Of(c);
        }
    }
    if (!o.active_) return;  // its subtree did not change
    for (size_t i = 0; i < o.transform_.children_.size(); ++i) {
        if (o.Active_In_Hierarchy() != active) return;
        Refresh_Live(o.transform_.children_[i]->Owner());
    }
}

// was_active is the state in the hierarchy before the caller's change. Inside a batch nothing is
// done here, since End_Batch checks the activation itself before waking.
void World::Hierarchy_Activation_Changed(Object& root, bool was_active) {
    if (batch_depth_ > 0 || root.being_destroyed_) return;
    // Flipping an object's own flag under an inactive parent changes nothing in effect, so no hook
    // runs.
    if (root.Active_In_Hierarchy() == was_active) return;
    if (!was_active) {
        Refresh_Live(root);
        return;
    }
    // Deactivation: the root's own flag may be false now, but its subtree still has to go dark.
    for (size_t i = 0; i < root.components_.size(); ++i) {
        if (root.Active_In_Hierarchy()) return;  // a hook turned it back on; that walk took over
        Component& c = *root.components_[i];
        if (c.destroyed_) continue;
        Set_Live(c, false);
        Stop_Routines_Of(c);
    }
    for (size_t i = 0; i < root.transform_.children_.size(); ++i) {
        if (root.Active_In_Hierarchy()) return;
        Object& child = root.transform_.children_[i]->Owner();
        // A child whose own flag is off was dark already, and so was everything below it.
        if (child.active_) Refresh_Live(child);
    }
}

void World::Run_Starts() {
    if (start_queue_.empty()) return;
    // Sorts what was queued before this pass. A Start that enables further components appends
    // them, and the loop reaches them in this same pass, after the sorted ones.
    std::sort(start_queue_.begin(), start_queue_.end(), [](const Component* a, const Component* b) {
        if (a->order_ != b->order_) return a->order_ < b->order_;
        return a->sequence_ < b->sequence_;
    });
    for (size_t i = 0; i < start_queue_.size(); ++i) {
        Component* c = start_queue_[i];
        // Cleared even when the component is then skipped; otherwise one disabled before its Start
        // could never be queued again.
        c->start_queued_ = false;
        if (c->destroyed_ || !c->live_ || c->started_) continue;
        c->started_ = true;
        // Membership lasts until destruction. Disabling leaves the component in the lists, and the
        // frame loops test live_ instead, so toggling costs no insertion or sort.
        if (!c->in_update_list_) {
            c->in_update_list_ = true;
            // Only the lists whose hook bit is set are joined, so a component without an Update
            // costs nothing in the update loop.
            if (c->hooks_ & Hook_Fixed_Update) fixed_update_list_.push_back(c);
            if (c->hooks_ & Hook_Update) update_list_.push_back(c);
            if (c->hooks_ & Hook_Late_Update) late_update_list_.push_back(c);
            update_lists_dirty_ = true;
        }
        c->Start();
    }
    start_queue_.clear();
    if (update_lists_dirty_) {
        const auto by_order = [](const Component* a, const Component* b) {
            if (a->order_ != b->order_) return a->order_ < b->order_;
            return a->sequence_ < b->sequence_;
        };
        std::sort(fixed_update_list_.begin(), fixed_update_list_.end(), by_order);
        std::sort(update_list_.begin(), update_list_.end(), by_order);
        std::sort(late_update_list_.begin(), late_update_list_.end(), by_order);
        update_lists_dirty_ = false;
    }
}

// Puts a parent before its children and keeps the children's order, so hooks run from the top of
// the tree down.
void World::Collect_Subtree(Object& o, std::vector<Object*>& out) {
    out.push_back(&o);
    for (Transform* child : o.transform_.children_) Collect_Subtree(child->Owner(), out);
}

// Tears objects down at once, in stages: mark, disable, destroy hooks, unlink, free. The caller
// lists whole subtrees. Nothing may be freed before the last stage, since hooks and list purges
// still read the dying objects.
void World::Destroy_Now(std::vector<Object*>& objects) {
    if (objects.empty()) return;
    // Marked first: the hooks below may not wake, enable or start routines on these objects.
    for (Object* o : objects) {
        o->destroy_requested_ = true;
        o->being_destroyed_ = true;
    }
    // By index: a hook may add a component to an object of the list.
    for (Object* o : objects)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.destroyed_) continue;
            if (c.live_) {
                c.live_ = false;
                c.On_Disable();
            }
            Stop_Routines_Of(c);
        }
    // A second pass, so that On_Destroy on the first object runs after the listed components were
    // disabled, with their memory still there to read.
    for (Object* o : objects)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.destroyed_) continue;
            c.destroyed_ = true;
            // A component that never woke gets no On_Destroy, so a discarded scene build leaves no
            // trace through hooks.
            if (c.awoken_) c.On_Destroy();
            c.Mark_Dead();
        }
    // Children a hook made under (or moved into) a dying object go with it.
    std::vector<Object*> late;
    for (Object* o : objects)
        for (Transform* child : o->transform_.children_)
            if (!child->Owner().being_destroyed_) Collect_Subtree(child->Owner(), late);
    // Done while the parents in this list still exist. The recursion ends when a round of hooks
    // has added no new children, as an empty list returns at once.
    Destroy_Now(late);
    // The object's mark is tested too: a hook may have added a component to an object that the
    // loops above had already passed, and that one is not marked destroyed itself. It reads the
    // owner, so it must run before the objects are freed.
    const auto dying = [](const Component* c) { return c->destroyed_ || c->object_->being_destroyed_; };
    std::erase_if(fixed_update_list_, dying);
    std::erase_if(update_list_, dying);
    std::erase_if(late_update_list_, dying);
    std::erase_if(start_queue_, dying);
    std::erase_if(batch_, dying);
    std::erase_if(component_destroy_queue_, dying);
    // Each surviving parent is compacted once, however many of its children go.
    bool roots_changed = false;
    // No hook runs between filling and reading it, so a nested batch cannot disturb it.
    std::vector<Transform*>& parents = parents_scratch_;
    parents.clear();
    for (Object* o : objects) {
        if (Transform* p = o->transform_.parent_) {
            // A dying parent is left out, as its child list goes with it.
            if (!p->Owner().being_destroyed_) parents.push_back(p);
            o->transform_.parent_ = nullptr;
        } else {
            roots_changed = true;
        }
    }
    // Sorted by address just to bring duplicates together. A parent losing 500 children then
    // appears once and has its list filtered in one pass.
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (Transform* p : parents)
        std::erase_if(p->children_, [](const Transform* t) { return t->Owner().being_destroyed_; });
    // One pass per scene: removing roots one by one is quadratic when a big scene goes.
    if (roots_changed)
        for (auto& rec : scenes_)
            std::erase_if(rec->Roots, [](const Object* r) { return r->being_destroyed_; });
    std::erase_if(destroy_queue_, [](const Object* o) { return o->being_destroyed_; });
    for (Object* o : objects) {
        const size_t idx = o->index_;
        if (idx >= objects_.size() || objects_[idx].get() != o) continue;
        if (idx != objects_.size() - 1) {
            // The last entry fills the gap, so removal takes constant time but objects_ keeps no
            // order. With five objects, removing index 1 moves the one at 4 to 1 and sets its
            // index_ to 1; the pop then frees the removed object.
            std::swap(objects_[idx], objects_.back());
            objects_[idx]->index_ = idx;
        }
        objects_.pop_back();
    }
}

// Single components go first, then whole objects. Both loops run until their queue is empty,
// because the destroy hooks may queue more.
void World::Flush_Destroyed() {
    // The queues swap with vectors kept across frames, so neither loses its capacity.
    while (!component_destroy_queue_.empty()) {
        std::vector<Component*>& queue = component_flush_;
        queue.clear();
        queue.swap(component_destroy_queue_);
        for (Component* c : queue) {
            if (c->destroyed_) continue;
            if (c->live_) {
                c->live_ = false;
                c->On_Disable();
            }
            Stop_Routines_Of(*c);
            c->destroyed_ = true;
            if (c->awoken_) c->On_Destroy();
            c->Mark_Dead();
        }
        // The pointers leave the update and start lists before the loop below frees the
        // components.
        const auto gone = [](const Component* c) { return c->destroyed_; };
        std::erase_if(fixed_update_list_, gone);
        std::erase_if(update_list_, gone);
        std::erase_if(late_update_list_, gone);
        std::erase_if(start_queue_, gone);
        // Freed after the hooks of the whole round have run, so one component's On_Destroy can
        // still reach another from the same round.
        for (Component* c : queue) {
            Object& o = c->Game_Object();
            std::erase_if(o.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        queue.clear();
    }
    while (!destroy_queue_.empty()) {
        std::vector<Object*>& queue = destroy_flush_;
        queue.clear();
        queue.swap(destroy_queue_);
        std::vector<Object*>& all = destroy_subtrees_;
        all.clear();
        for (Object* o : queue) {
            // Skip objects whose ancestor is also queued; the ancestor's subtree takes them.
            bool covered = false;
            // With Car and its child Wheel both queued, Wheel is skipped and Car's subtree brings
            // it in. Listing it twice would run into freed memory in the last stage of
            // Destroy_Now.
            for (Transform* p = o->transform_.parent_; p; p = p->parent_)
                if (p->Owner().destroy_requested_) covered = true;
            if (!covered) Collect_Subtree(*o, all);
        }
        queue.clear();
        Destroy_Now(all);
        all.clear();
    }
}

// ---------------------------------------------------------------- scenes

std::filesystem::path World::Scene_Path(std::string_view name) const {
    // Joins the name as it is. Instantiate and Trial_Load test it with Scene_Is_Loadable_Name
    // before they come here.
    return options_.Assets_Root / "scenes" / (std::string(name) + ".json");
}

Scene_Result World::Instantiate(std::string_view name, Scene_Handle handle) {
    if (!Scene_Is_Loadable_Name(name)) {
        Scene_Result bad;
        bad.Error = Bad_Scene_Name_Error(name);
        return bad;
    }
    // Holds back waking until the whole file is built. If the build fails, the partial tree is
    // destroyed inside the batch, which also takes its components out of batch_, so none of them
    // ever wakes.
    Begin_Batch();
    Scene_Result result = Build_Scene_From_File(*this, Scene_Path(name), handle);
    if (!result.Ok) {
        std::vector<Object*> all;
        for (Object* root : std::vector<Object*>(Root_Objects(handle))) Collect_Subtree(*root, all);
        Destroy_Now(all);
    }
    End_Batch();
    result.Handle = result.Ok ? handle : Scene_Handle{};
    // The record is looked up again because the hooks run by End_Batch may have changed the
    // scenes. Those hooks still see an empty prefab list.
    if (Scene_Record* rec = Find_Scene(handle); rec && result.Ok) rec->Prefabs = result.Prefabs;
    return result;
}

Scene_Result World::Load_Scene_Now(std::string_view name) {
    auto rec = std::make_unique<Scene_Record>();
    rec->Handle = Scene_Handle{next_scene_id_++};
    rec->Name = std::string(name);
    Scene_Handle handle = rec->Handle;
    const bool first = !main_scene_;
    scenes_.push_back(std::move(rec));
    // Made the main scene before the build, so objects that hooks create without a scene already
    // land in it. A failed load undoes this. Later scenes do not replace an existing main scene.
    if (first) main_scene_ = handle;
    Scene_Result result = Instantiate(name, handle);
    if (!result.Ok) {
        if (first) main_scene_ = {};
        std::erase_if(scenes_, [&](const auto& s) { return s->Handle == handle; });
        return result;
    }
    // Set after the components woke, so Scene_Is_Loaded is still false inside their Awake. This
    // direct path does not call the scene-loaded listeners.
    Find_Scene(handle)->Loaded = true;
    return result;
}

Operation World::Load_Scene_Additive(std::string_view name, Scene_Handle* out_handle) {
    auto rec = std::make_unique<Scene_Record>();
    rec->Handle = Scene_Handle{next_scene_id_++};
    rec->Name = std::string(name);
    Scene_Handle handle = rec->Handle;
    // Registered right away, so the handle given out is valid at once and the scene can be
    // unloaded even before it has loaded. Until then it has a name but is not reported as loaded.
    scenes_.push_back(std::move(rec));
    auto op = std::make_shared<Operation_State>();
    pending_operations_.push_back({true, handle, std::string(name), op, clock_.Frame_Count});
    if (out_handle) *out_handle = handle;
    return op;
}

// Carried out in a later frame, like a load. A handle that names no scene then ends the operation
// with Succeeded false.
Operation World::Unload_Scene(Scene_Handle scene) {
    auto op = std::make_shared<Operation_State>();
    pending_operations_.push_back({false, scene, {}, op, clock_.Frame_Count});
    return op;
}

Scene_Result World::Trial_Load(std::string_view name, const std::function<void(Scene_Handle)>& inspect) {
    auto rec = std::make_unique<Scene_Record>();
    const Scene_Handle handle{next_scene_id_++};
    rec->Handle = handle;
    rec->Name = std::string(name);
    scenes_.push_back(std::move(rec));
    // Building, inspecting and destroying all happen inside the batch, so the components never
    // wake and no Awake, Start or On_Destroy of theirs runs. The inspector sees the complete but
    // sleeping tree.
    Begin_Batch();
    Scene_Result result;
    if (Scene_Is_Loadable_Name(name)) {
        result = Build_Scene_From_File(*this, Scene_Path(name), handle);
        if (result.Ok && inspect) inspect(handle);
    } else {
        result.Error = Bad_Scene_Name_Error(name);
    }
    std::vector<Object*> all;
    for (Object* root : std::vector<Object*>(Root_Objects(handle))) Collect_Subtree(*root, all);
    Destroy_Now(all);
    End_Batch();
    std::erase_if(scenes_, [&](const auto& s) { return s->Handle == handle; });
    // The scene is gone by now, so the result carries just the outcome and no handle.
    result.Handle = {};
    return result;
}

bool World::Scene_Is_Loaded(Scene_Handle scene) const {
    const Scene_Record* rec = Find_Scene(scene);
    return rec && rec->Loaded;
}

std::span<const std::string> World::Scene_Prefabs(Scene_Handle scene) const {
    const Scene_Record* rec = Find_Scene(scene);
    // A view into the record, not a copy: it must not be used after the scene is unloaded.
    return rec ? std::span<const std::string>(rec->Prefabs) : std::span<const std::string>{};
}

std::string_view World::Scene_Name(Scene_Handle scene) const {
    const Scene_Record* rec = Find_Scene(scene);
    return rec ? std::string_view(rec->Name) : std::string_view{};
}

void World::Add_Scene_Loaded_Listener(Callback<Scene_Handle> listener) {
    scene_loaded_listeners_.push_back(std::move(listener));
}
void World::Remove_Scene_Loaded_Listener(const Callback<Scene_Handle>& listener) {
    auto it = std::find(scene_loaded_listeners_.begin(), scene_loaded_listeners_.end(), listener);
    // Removes the first match alone, so a listener added twice needs two removals.
    if (it != scene_loaded_listeners_.end()) scene_loaded_listeners_.erase(it);
}

void World::Release_Unused_Assets() {
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Release_Unused(*this);
}

void World::Finish_Scene_Operations() {
    if (pending_operations_.empty()) return;
    // Moved out before any of them runs, because hooks and listeners may queue new operations.
    // Those stay in the pending list for a later frame.
    std::vector<Pending_Operation> due;
    for (auto it = pending_operations_.begin(); it != pending_operations_.end();) {
        // Strictly later: a load asked for in frame 10 runs in frame 11 at the earliest. Request
        // order is kept, so a load and then an unload of the same scene asked in one frame both
        // run, in that order.
        if (it->Requested_Frame < clock_.Frame_Count) {
            due.push_back(std::move(*it));
            it = pending_operations_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending_Operation& p : due) {
        if (p.Load) {
            Scene_Record* rec = Find_Scene(p.Handle);
            if (!rec) {  // unloaded before it finished loading
                p.Op->Done = true;
                continue;
            }
            Scene_Result r = Instantiate(p.Name, p.Handle);
            // Marked done before the listeners are called, so they find the operation finished.
            p.Op->Done = true;
            p.Op->Succeeded = r.Ok;
            if (!r.Ok) {
                Log::Error(r.Error);
                std::erase_if(scenes_, [&](const auto& s) { return s->Handle == p.Handle; });
                continue;
            }
            Find_Scene(p.Handle)->Loaded = true;
            for (size_t i = 0; i < scene_loaded_listeners_.size(); ++i) {
                // Copied, since a listener may add or remove listeners and so move or erase the
                // stored one while it runs.
                Callback<Scene_Handle> cb = scene_loaded_listeners_[i];
                cb(p.Handle);
            }
        } else {
            Scene_Record* rec = Find_Scene(p.Handle);
            if (rec) {
                std::vector<Object*> all;
                for (Object* root : std::vector<Object*>(rec->Roots)) Collect_Subtree(*root, all);
                Destroy_Now(all);
                // The next object created without parent or scene then gets a fresh main scene.
                if (main_scene_ == p.Handle) main_scene_ = {};
                std::erase_if(scenes_, [&](const auto& s) { return s->Handle == p.Handle; });
            }
            p.Op->Done = true;
            // rec is only compared with null here; the record it pointed to has been erased.
            p.Op->Succeeded = rec != nullptr;
        }
    }
}

// ---------------------------------------------------------------- routines

Routine_Handle World::Start_Routine(Component& owner, Routine routine) {
    // The World owns the coroutine frame from here on, so each refusal below has to destroy it.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (owner.destroyed_ || owner.Game_Object().being_destroyed_) {
        Log::Error("Cannot start a routine on \"" + owner.Game_Object().Path() + "\": it is being destroyed");
        h.destroy();
        return {};
    }
    if (!owner.Game_Object().Active_In_Hierarchy()) {
        Log::Error("Cannot start a routine on inactive object \"" + owner.Game_Object().Path() + "\"");
        h.destroy();
        return {};
    }
    std::uint32_t idx;
    if (!free_routine_slots_.empty()) {
        idx = free_routine_slots_.back();
        free_routine_slots_.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(routines_.size());
        routines_.emplace_back();
        // Grows with the table, so that ending a routine never allocates.
        if (free_routine_slots_.capacity() < routines_.capacity())
            free_routine_slots_.reserve(routines_.capacity());
    }
    Link_Routine(idx, owner);
    Routine_Slot& s = routines_[idx];
    s.H = h;
    s.Kind = Wait_Kind::None;
    s.In_Use = true;
    s.Stop_Requested = false;
    // Makes handles to the slot's earlier routine stale. On overflow 0 is skipped, so a running
    // routine never carries generation 0.
    if (++s.Generation == 0) s.Generation = 1;
    // Taken before Resume, which may finish the routine, hand its slot on or grow the table and
    // leave s dangling.
    const Routine_Handle handle{idx, s.Generation};
    h.promise().world = this;
    h.promise().slot = idx;
    // Runs the routine up to its first wait before returning. If it ends without waiting, the
    // handle returned is already stale.
    Resume(idx);
    return handle;
}

void World::Resume(std::uint32_t idx) {
    {
        Routine_Slot& s = routines_[idx];
        // The old wait is cleared first, so what the slot holds after the resume is the wait the
        // routine registered this time. With none registered, neither waiter loop picks it up
        // again.
        s.Kind = Wait_Kind::None;
        s.Op.reset();
        s.Running = true;
    }
    Routine::Handle h = routines_[idx].H;
    h.resume();
    Routine_Slot& s = routines_[idx];  // the table may have grown meanwhile
    s.Running = false;
    // A stop asked for during the run takes effect here, now that the coroutine is suspended. The
    // slot is freed before the frame is destroyed, as in Stop_Routine.
    if (h.done() || s.Stop_Requested) {
        Free_Routine(idx);
        h.destroy();
    }
}

void World::Link_Routine(std::uint32_t slot, Component& owner) {
    // Kept in slot order: the owner's routines stop in the order a scan of the table met them.
    std::uint32_t prev = No_Slot;
    // Walks to the first slot above the new one. With 2 and 7 in the list, slot 5 goes between
    // them: prev becomes 2 and next becomes 7.
    std::uint32_t next = owner.first_routine_;
    while (next != No_Slot && next < slot) {
        prev = next;
        next = routines_[next].Next_Of_Owner;
    }
    Routine_Slot& s = routines_[slot];
    s.Owner = &owner;
    s.Prev_Of_Owner = prev;
    s.Next_Of_Owner = next;
    if (prev == No_Slot)
        owner.first_routine_ = slot;
    else
        routines_[prev].Next_Of_Owner = slot;
    if (next != No_Slot) routines_[next].Prev_Of_Owner = slot;
}

// Also when stopped while it runs: its owner may be gone by the time the resume returns.
void World::Unlink_Routine(std::uint32_t slot) {
    Routine_Slot& s = routines_[slot];
    // A null owner means it was unlinked already, as when a running routine was stopped and Resume
    // frees it later.
    if (!s.Owner) return;
    if (s.Prev_Of_Owner == No_Slot)
        s.Owner->first_routine_ = s.Next_Of_Owner;
    else
        routines_[s.Prev_Of_Owner].Next_Of_Owner = s.Next_Of_Owner;
    if (s.Next_Of_Owner != No_Slot) routines_[s.Next_Of_Owner].Prev_Of_Owner = s.Prev_Of_Owner;
    s.Prev_Of_Owner = s.Next_Of_Owner = No_Slot;
    s.Owner = nullptr;
}

// Gives back the slot but not the frame: the caller keeps the coroutine handle and destroys it
// afterwards. Generation stays until reuse; old handles fail on In_Use meanwhile.
void World::Free_Routine(std::uint32_t slot) {
    Unlink_Routine(slot);
    Routine_Slot& s = routines_[slot];
    s.In_Use = false;
    s.Op.reset();
    s.Kind = Wait_Kind::None;
    free_routine_slots_.push_back(slot);
}

void World::Register_Wait(std::uint32_t slot, Wait_Kind kind, double amount, Operation op) {
    Routine_Slot& s = routines_[slot];
    s.Kind = kind;
    // The current frame and step are noted so that the wait cannot be met within the same one,
    // even with an amount of zero.
    s.Frame = clock_.Frame_Count;
    s.Physics_Step = clock_.Physics_Step_Count;
    s.Op = std::move(op);
    // Amounts count from now: 2.0 registered at time 10.5 is due once the clock reaches 12.5.
    // Scaled waits stand still during a pause; real ones go on.
    if (kind == Wait_Kind::Scaled) s.Wake_At = clock_.Time + amount;
    if (kind == Wait_Kind::Real) s.Wake_At = clock_.Real_Time + amount;
}

void World::Stop_Routine(Routine_Handle handle) {
    if (!handle || handle.Slot >= routines_.size()) return;
    Routine_Slot& s = routines_[handle.Slot];
    // A handle to a finished routine, or to one whose slot was reused, does nothing.
    if (!s.In_Use || s.Generation != handle.Generation) return;
    // A coroutine may be destroyed only while suspended, so one that stops itself, directly or
    // through a hook it calls, is flagged for Resume. Taking it off the owner's list also lets
    // Stop_Routines_Of come to an end.
    if (s.Running) {
        s.Stop_Requested = true;
        Unlink_Routine(handle.Slot);
        return;
    }
    // Freed before the frame goes: what the frame's locals do as they end cannot stop it again.
    Routine::Handle h = s.H;
    Free_Routine(handle.Slot);
    h.destroy();
}

void World::Stop_Routines_Of(const Component& owner) {
    // From the head each time: ending one frame may end others of this owner. Every stop
    // takes its slot off the owner's list.
    while (owner.first_routine_ != No_Slot) {
        const std::uint32_t i = owner.first_routine_;
        Stop_Routine({i, routines_[i].Generation});
    }
}

bool World::Routine_Running(Routine_Handle handle) const {
    if (!handle || handle.Slot >= routines_.size()) return false;
    const Routine_Slot& s = routines_[handle.Slot];
    // A routine that was stopped while running counts as ended at once, though its code goes on to
    // the next suspension.
    return s.In_Use && s.Generation == handle.Generation && !s.Stop_Requested;
}

size_t World::Routine_Count() const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](const Routine_Slot& s) {
        return s.In_Use && !s.Stop_Requested;
    }));
}

void World::Resume_Physics_Waiters() {
    for (std::uint32_t i = 0; i < routines_.size(); ++i) {
        const Routine_Slot& s = routines_[i];
        // A wait registered during step 7 is met after step 8, because the count has to have
        // grown. The Running test keeps a nested call from resuming a routine that is already
        // executing.
        if (s.In_Use && !s.Running && s.Kind == Wait_Kind::Physics &&
            s.Physics_Step < clock_.Physics_Step_Count)
            Resume(i);
    }
}

void World::Resume_Frame_Waiters() {
    for (std::uint32_t i = 0; i < routines_.size(); ++i) {
        const Routine_Slot& s = routines_[i];
        // A routine that waits again while being resumed here records the current frame, so it is
        // not resumed twice in one frame.
        if (!s.In_Use || s.Running || s.Frame >= clock_.Frame_Count) continue;
        bool due = false;
        switch (s.Kind) {
            case Wait_Kind::Frame:
                due = true;
                break;
            case Wait_Kind::Scaled:
                due = clock_.Time >= s.Wake_At;
                break;
            case Wait_Kind::Real:
                due = clock_.Real_Time >= s.Wake_At;
                break;
            case Wait_Kind::Operation:
                // A wait on no operation ends in the next frame instead of hanging forever.
                due = !s.Op || s.Op->Done;
                break;
            default:
                break;
        }
        if (due) Resume(i);
    }
}

// ---------------------------------------------------------------- the frame

void World::Step(float real_dt) {
    // Written as a negation so that NaN, for which every comparison is false, becomes zero along
    // with negative values.
    if (!(real_dt >= 0.0f)) real_dt = 0.0f;
    Clock& c = clock_;
    c.Real_Delta_Time = real_dt;
    // Caps how far game time can jump after a hitch. With a maximum of 0.1, a frame of 0.5 seconds
    // moves Unscaled_Time by 0.1 but Real_Time by the full 0.5.
    c.Unscaled_Delta_Time = std::min(real_dt, c.Maximum_Delta_Time);
    // A negative time scale counts as zero, so Time never runs backwards.
    c.Delta_Time = c.Paused ? 0.0f : c.Unscaled_Delta_Time * std::max(c.Time_Scale, 0.0f);
    c.Time += c.Delta_Time;
    c.Unscaled_Time += c.Unscaled_Delta_Time;
    c.Real_Time += real_dt;
    // Raised before any hook runs, so waits and scene operations requested in this frame carry its
    // number and fall due in a later one.
    ++c.Frame_Count;

    Run_Starts();

    c.Physics_Accumulator += c.Delta_Time;
    // A limit in seconds, not in steps. If the maximum is 5 and the default step 0.02, the budget
    // is 0.1, and a step set to 0.01 may run ten times.
    const double budget = c.Maximum_Physics_Steps * static_cast<double>(Clock::Default_Fixed_Delta_Time);
    double simulated = 0.0;
    int steps = 0;
    // Raised before the loop, where the 1e-9 tolerance is small beside any step it is used with.
    if (c.Fixed_Delta_Time > 0.0f && c.Fixed_Delta_Time < Clock::Minimum_Fixed_Delta_Time)
        c.Fixed_Delta_Time = Clock::Minimum_Fixed_Delta_Time;
    // The pause is tested on each round because a hook may pause the game between steps.
    while (!c.Paused && c.Fixed_Delta_Time > 0.0f && c.Physics_Accumulator >= c.Fixed_Delta_Time - 1e-9) {
        // Counted before the step runs. With budget 0.1, step 0.02 and 0.25 accumulated, five
        // steps leave 0.15; the sixth would reach 0.12, so the rest is cut to 0.01. A first step
        // longer than the whole budget still runs, or physics would never advance.
        simulated += c.Fixed_Delta_Time;
        // A step's rounding, summed, must not cost the last step that fits.
        if ((simulated > budget + 1e-3 * c.Fixed_Delta_Time && simulated > c.Fixed_Delta_Time) ||
            ++steps > Clock::Maximum_Physics_Step_Count) {
            // Behind after a hitch: drop the time that did not fit, keep the fraction.
            c.Physics_Accumulator = std::fmod(c.Physics_Accumulator, static_cast<double>(c.Fixed_Delta_Time));
            break;
        }
        c.Physics_Accumulator -= c.Fixed_Delta_Time;
        // Raised before the hooks, so a routine that starts waiting during this step is not
        // resumed at its end.
        ++c.Physics_Step_Count;
        c.In_Fixed_Step = true;
        for (size_t i = 0; i < fixed_update_list_.size(); ++i)
            if (fixed_update_list_[i]->live_) fixed_update_list_[i]->Fixed_Update();
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Physics_Step(*this, c.Fixed_Delta_Time);
        c.In_Fixed_Step = false;
        // Routines resume after the systems have stepped, so they see the results of this step,
        // and with In_Fixed_Step already false.
        Resume_Physics_Waiters();
    }
    // The tolerance in the loop test can let the last step take slightly more than was there.
    if (c.Physics_Accumulator < 0.0) c.Physics_Accumulator = 0.0;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->After_Physics_Steps(*this);

    // By index: a hook may add a system.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Input(*this);

    // live_ is tested at each call because an earlier Update may have disabled a later component.
    // Destroy merely queues, so the pointers in the list stay valid.
    for (size_t i = 0; i < update_list_.size(); ++i)
        if (update_list_[i]->live_) update_list_[i]->Update();

    Resume_Frame_Waiters();
    // Comes after the routines, so one waiting on an operation finished here resumes in the next
    // frame. Components of a scene loaded here wake now but get their Start, and with it their
    // first Late_Update, in the next frame.
    Finish_Scene_Operations();

    for (size_t i = 0; i < late_update_list_.size(); ++i)
        if (late_update_list_[i]->live_) late_update_list_[i]->Late_Update();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Late_Update(*this);

    if (!options_.Headless)
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Draw(*this);

    // Runs after drawing, so objects destroyed during the frame are still drawn in it, and before
    // End_Frame, so systems find them gone there.
    Flush_Destroyed();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->End_Frame(*this);
}

}  // namespace engine
