// Xvfb, worked through xdotool.
#include "tests/support/virtual_display.h"

#include <csignal>

namespace {

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

std::string ShellWord(const std::string& text)
{
    std::string word = "'";
    for (const char character : text)
        word += character == '\'' ? std::string("'\\''") : std::string(1, character);
    return word + '\'';
}

}  // namespace

// The server picks a free display number, and prints it when it is ready.
virtual_display::virtual_display(window_manager manager)
    : server({"Xvfb", "-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"}, folder.Base()),
      name(":" + FirstLine(server.WaitFor("\n")))
{
    if (manager == window_manager::none)
        return;
    process_options options = Options();
    options.environment.push_back("XDG_CACHE_HOME=" + folder.Base());
    manager_process.emplace(std::vector<std::string>{"openbox", "--sm-disable", "--startup", "echo ready"},
                            folder.Base(), options);
    manager_process->WaitFor("ready");
}

// Asked to end, the server removes its socket.
virtual_display::~virtual_display()
{
    manager_process.reset();
    server.Signal(SIGTERM);
    server.WaitForExit();
}

std::string virtual_display::Run(const std::string& command) const
{
    return RunTool("export DISPLAY=" + name + "; timeout " + std::to_string(PATIENCE_SECONDS) + " " + command);
}

std::string virtual_display::Focus(const std::string& title_pattern) const
{
    const std::string window = FirstLine(Do("search --sync --onlyvisible --name " + ShellWord(title_pattern)));
    Do("mousemove --window " + window + " --polar 0 0 windowfocus --sync " + window);
    return window;
}

void virtual_display::Unfocus() const
{
    const std::string root = FirstLine(Do("search --maxdepth 0 --name ''"));
    Do("windowfocus " + root);
}
