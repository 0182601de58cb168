#include "game/shop/shop_data.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"

namespace {
using Json = nlohmann::ordered_json;

constexpr std::int64_t Lowest_Stored = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t Highest_Stored = std::numeric_limits<std::int32_t>::max();

std::optional<Shop_Item_Data> Read_Element(const Json& e) {
    if (!e.is_object()) return std::nullopt;
    const auto name = e.find("Item_Name");
    const auto state = e.find("Item_State");
    if (name == e.end() || state == e.end() || !name->is_string()) return std::nullopt;
    std::int64_t value = 0;
    if (state->is_number_unsigned()) {
        if (state->get<std::uint64_t>() > static_cast<std::uint64_t>(Highest_Stored)) return std::nullopt;
        value = static_cast<std::int64_t>(state->get<std::uint64_t>());
    } else if (state->is_number_integer()) {
        value = state->get<std::int64_t>();
    } else {
        return std::nullopt;
    }
    // A state this build does not know is kept as it stands, so a later save writes it back
    // unchanged; only a number that cannot be a 32-bit state is left out.
    if (value < Lowest_Stored || value > Highest_Stored) return std::nullopt;
    return Shop_Item_Data(name->get<std::string>(), static_cast<Shop_Item::e_Item_State>(value));
}
}  // namespace

std::string Shop_Data::To_Json() const {
    Json items = Json::array();
    for (const Shop_Item_Data& d : Shop_Items) {
        Json e = Json::object();
        e["Item_Name"] = d.Item_Name;
        e["Item_State"] = static_cast<std::int32_t>(d.Item_State);
        items.push_back(std::move(e));
    }
    Json root = Json::object();
    root["Shop_Items"] = std::move(items);
    // A name that is not valid UTF-8 is written with replacement characters rather than
    // throwing out of a save.
    return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<Shop_Data> Shop_Data::From_Json(std::string_view text) {
    Json root;
    if (!engine::Parse_Json_Text(text, root).Ok || !root.is_object()) return std::nullopt;
    const auto items = root.find("Shop_Items");
    if (items == root.end() || !items->is_array()) return std::nullopt;
    Shop_Data data;
    data.Shop_Items.reserve(items->size());
    for (const Json& e : *items)
        if (auto d = Read_Element(e)) data.Shop_Items.push_back(std::move(*d));
    return data;
}
