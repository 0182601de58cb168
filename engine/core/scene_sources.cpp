/*
 * Lists the files a loaded scene was made from or names in its data: its own JSON, its prefabs,
 * and the .json resources found in its components' fields. Those fields are read from the live
 * objects through Reflect, so the scene must already be loaded. All three sources go into one list
 * without repeats.
 */
#include "engine/core/scene_sources.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {
namespace {

class Resource_Collector : public Fields {
  public:
    explicit Resource_Collector(std::vector<std::string>& out) : out_(out) {}

    void Visit(std::string_view, const Field_Ref& ref) override { Take(ref); }

  private:
    // A record reflects back into this collector and a list is walked element by element, so paths
    // nested at any depth are found.
    void Take(const Field_Ref& ref) {
        switch (ref.Kind) {
            case Field_Kind::Resource: {
                const std::string& path = static_cast<const Resource_Path*>(ref.Ptr)->Path;
                // Other resources, such as images, and empty paths are passed over.
                if (path.ends_with(".json")) Add(path);
                break;
            }
            case Field_Kind::Record:
                ref.Reflect(ref.Ptr, *this);
                break;
            case Field_Kind::List:
                for (size_t i = 0, n = ref.Size(ref.Ptr); i < n; ++i) Take(ref.Element(ref.Ptr, i));
                break;
            default:
                break;
        }
    }
    void Add(const std::string& path) {
        // Keeps the order of first use; paths match only by exact text.
        if (std::find(out_.begin(), out_.end(), path) == out_.end()) out_.push_back(path);
    }
    std::vector<std::string>& out_;
};

void Collect(Object& object, Resource_Collector& collector) {
    for (const auto& c : object.Components()) c->Reflect(collector);
    for (Transform* child : object.Transform().Children()) Collect(child->Owner(), collector);
}

}  // namespace

std::vector<std::string> Scene_Source_Files(World& world, Scene_Handle scene, std::string_view name,
                                            std::span<const std::string> prefabs) {
    std::vector<std::string> files{"scenes/" + std::string(name) + ".json"};
    for (const std::string& p : prefabs)
        if (std::find(files.begin(), files.end(), p) == files.end()) files.push_back(p);
    Resource_Collector collector(files);
    for (Object* root : world.Root_Objects(scene)) Collect(*root, collector);
    return files;
}

}  // namespace engine
