#pragma once
// Helpers of the browser tests: the live processes of an engine's process group.
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace wintest {

// The processes of process group `group` that still run (ended ones that wait to be reaped by
// the system do not count).
inline int liveProcessesInGroup(pid_t group) {
    int live = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        // After "(name)": state, parent, process group.
        std::istringstream fields(line.substr(line.rfind(')') + 1));
        char state = 0;
        long parent = 0;
        long pgid = 0;
        if (fields >> state >> parent >> pgid && pgid == group && state != 'Z' && state != 'X')
            ++live;
    }
    return live;
}

}  // namespace wintest
