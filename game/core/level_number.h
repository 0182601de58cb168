#pragma once
// The level numbers a player reads. Current_Level_Index counts the levels finished, so the
// level being played is LEVEL index + 1 (it keeps counting past the cycle of scenes). An
// unlock level is the index of the level whose completion makes a reward due: an item with
// Unlock_Level n is earned by beating LEVEL n + 1. The stored numbers stay 0-based.
#include <climits>

constexpr int Level_Number(int level_index) {
    return level_index < INT_MAX ? level_index + 1 : INT_MAX;
}
