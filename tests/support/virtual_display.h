// An X server of a test's own, with a real keyboard and mouse for the test to work.
#pragma once

#include <optional>

#include "tests/support/engine_process.h"

// Full screen, and windows that get the focus by themselves, need a window manager.
enum class window_manager { none, openbox };

// 800 x 600 pixels. Declare it before the engine that uses it, so that it goes last.
class virtual_display {
public:
    explicit virtual_display(window_manager manager = window_manager::none);
    ~virtual_display();

    // As in DISPLAY, such as ":3".
    const std::string& Name() const { return name; }

    // What starts an engine_process on this display.
    process_options Options() const { return {.environment = {"DISPLAY=" + name}}; }

    // Runs a shell command on this display and returns what it printed.
    std::string Run(const std::string& command) const;

    // Runs xdotool: "key Escape", "keydown w", "click 1", "mousemove_relative -- 10 -5".
    std::string Do(const std::string& arguments) const { return Run("xdotool " + arguments); }

    // Waits for the window whose title matches, gives it the focus and puts the cursor at its centre. Returns its id.
    // Under a window manager it returns once the manager too names the window as its active one.
    std::string Focus(const std::string& title_pattern = "^Vantorel") const;

    // Waits until the window manager names the window as its active one, or names another.
    void WaitForActive(const std::string& window, bool active = true) const;

    // Waits until the window manager has put the window in a state such as _NET_WM_STATE_FULLSCREEN.
    void WaitForState(const std::string& window, const std::string& state) const;

    // Takes the focus away from every window.
    void Unfocus() const;

private:
    test_folder folder;
    child_process server;
    std::string name;
    std::optional<child_process> manager_process;
};

// A base of its own, so that the display outlives the engine.
struct with_display {
    virtual_display display;
};
