// The preferences store reading prefs.json from the player's data folder.
#include "engine/services/preferences.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet_Log();
    // The text alone, then the same bytes as the file the store finds at start.
    const engine::Preferences::Parsed_Store parsed =
        engine::Preferences::Parse_Store_Text(fuzz::Text(data, size));
    if (!parsed.Ok && parsed.Reason.empty()) fuzz::Broken("text refused without a reason");
    static const fuzz::Temp_Folder folder("prefs");
    folder.Clear();
    fuzz::Write_File(folder.Path() / engine::Preferences::File_Name, fuzz::Text(data, size));
    {
        engine::Preferences store(folder.Path());
        // Whatever it made of the file, the store must still save and read back a change.
        store.Set_Int("fuzz_check", 7);
        if (!store.Save()) fuzz::Broken("the store could not save into a fresh folder");
    }
    engine::Preferences again(folder.Path());
    if (again.Get_Int("fuzz_check") != 7) fuzz::Broken("a saved key did not read back");
    // Nothing the store could read is lost by a save of another key. Strings are left out:
    // text that is not UTF-8 is written with replacement characters on purpose.
    if (parsed.Ok) {
        const auto saved = engine::Preferences::Parse_Store_Text(fuzz::Read_File(again.File_Path()));
        if (!saved.Ok) fuzz::Broken("the saved store does not read back");
        for (const auto& [key, value] : parsed.Values) {
            if (key == "fuzz_check" || std::holds_alternative<std::string>(value)) continue;
            const auto it = saved.Values.find(key);
            if (it == saved.Values.end() || it->second != value)
                fuzz::Broken("a stored value changed in a save");
        }
    }
    return 0;
}
