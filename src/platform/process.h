// Another program, run beside this one.
#pragma once

#include <optional>
#include <string>
#include <vector>

using process_id = int;

// Starts the program of that name in the folder, which is also where it works. No shell sees the arguments, and it
// inherits no open files. Nothing when it cannot be started.
std::optional<process_id> Sys_StartProcess(const std::string& folder, const std::string& program,
                                           std::vector<std::string> arguments);

enum class process_status { running, ended, unknown };

// Does not wait. The id is spent once the answer is anything but running.
process_status Sys_PollProcess(process_id id);
