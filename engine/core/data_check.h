#pragma once
// Rules on loaded scene data that the loader cannot know (a list that must not be empty,
// two lists that must match). Components report problems through Check_Data; the level
// checker prints them in the scene loader's form: file: object "path": Type: field "F": message.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

struct Data_Problem {
    std::string File;
    std::string Object_Path;
    std::string Component;  // its type name
    std::string Field;
    std::string Message;
    std::string Text() const;
};

class Data_Check {
  public:
    void Problem(const Component& where, std::string_view field, std::string_view message);
    const std::vector<Data_Problem>& Problems() const { return problems_; }
    bool Ok() const { return problems_.empty(); }

  private:
    std::vector<Data_Problem> problems_;
};

}  // namespace engine
