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
    // The server's keyboard takes its map from the device that last typed. So the first key that xdotool sends tells
    // every client that the map has changed, and a window manager then lets go of its shortcuts and takes them again:
    // a key that comes in between passes it by. Typed before any client is there, that key troubles nobody.
    Do("key shift");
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
    if (manager_process)
        WaitForActive(window);
    return window;
}

// A manager's shortcuts work on the window that it takes for the active one, which it learns after the server does.
void virtual_display::WaitForActive(const std::string& window, bool active) const
{
    Run("sh -c 'until id=$(xdotool getactivewindow) && [ $id " + std::string(active ? "=" : "!=") + " " + window +
        " ]; do sleep 0.05; done'");
}

void virtual_display::WaitForState(const std::string& window, const std::string& state) const
{
    Run("sh -c 'until xprop -id " + window + " _NET_WM_STATE | grep -qw " + state + "; do sleep 0.05; done'");
}

void virtual_display::Unfocus() const
{
    const std::string root = FirstLine(Do("search --maxdepth 0 --name ''"));
    Do("windowfocus " + root);
}
