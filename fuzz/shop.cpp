// The shop's save string, as the store hands it back.
#include "fuzz/fuzz_support.h"
#include "game/shop/shop_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet_Log();
    const std::optional<Shop_Data> read = Shop_Data::From_Json(fuzz::Text(data, size));
    if (!read) return 0;
    // What was read is saved again at the next change: it must read back the same.
    const std::string saved = read->To_Json();
    const std::optional<Shop_Data> again = Shop_Data::From_Json(saved);
    if (!again || again->Shop_Items != read->Shop_Items) fuzz::Broken("a saved shop did not read back");
    if (again->To_Json() != saved) fuzz::Broken("a shop saved twice gave two texts");
    return 0;
}
