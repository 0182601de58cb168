#pragma once
// What may sit at a resource's name instead of a file: a folder, a FIFO and links to two endless
// devices. Each reader must refuse them at once, naming the path and the reason.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test_support {

struct Non_File_Entry {
    std::string Name;    // under the folder given
    std::string Reason;  // a piece of the error each reader gives for it
};

// Makes them in folder as <kind><extension> (extension with its dot) and lists them.
inline std::vector<Non_File_Entry> Make_Non_File_Entries(const std::filesystem::path& folder,
                                                         const std::string& extension) {
    namespace fs = std::filesystem;
    std::vector<Non_File_Entry> made = {{"folder" + extension, "is a folder"},
                                        {"fifo" + extension, "is a FIFO"},
                                        {"zero" + extension, "is a device"},
                                        {"random" + extension, "is a device"}};
    fs::create_directory(folder / made[0].Name);
    if (::mkfifo((folder / made[1].Name).c_str(), 0600) != 0) ADD_FAILURE() << "cannot make a FIFO";
    fs::create_symlink("/dev/zero", folder / made[2].Name);
    fs::create_symlink("/dev/urandom", folder / made[3].Name);
    return made;
}

}  // namespace test_support
