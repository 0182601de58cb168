// The preferences store reading prefs.json from the player's data folder.
#include "engine/services/preferences.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet_Log();
    static const fuzz::Temp_Folder folder("prefs");
    folder.Clear();
    // Goes through the file until the store can parse text it is handed.
    fuzz::Write_File(folder.Path() / engine::Preferences::File_Name, fuzz::Text(data, size));
    {
        engine::Preferences store(folder.Path());
        // Whatever it made of the file, the store must still save and read back a change.
        store.Set_Int("fuzz_check", 7);
        if (!store.Save()) fuzz::Broken("the store could not save into a fresh folder");
    }
    engine::Preferences again(folder.Path());
    if (again.Get_Int("fuzz_check") != 7) fuzz::Broken("a saved key did not read back");
    return 0;
}
