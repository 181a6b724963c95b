// The list of video modes, and the choice among them that the command line and the saved start-up mode make.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/window.h"

constexpr int WINDOWED_MODE = 0;

struct video_mode_t {
    int width = 0;
    int height = 0;
    int bpp = 0;               // 0 for the windowed mode
    bool half_screen = false;  // the display is switched to twice this width
    std::string description;
};

// What scripts/startup.txt holds.
struct startup_mode {
    int width = 0;
    int bpp = 0;  // 0 for a window
};

struct video_setup {
    std::vector<video_mode_t> modes;  // the windowed mode, then the full-screen ones
    int current = WINDOWED_MODE;
    bool desktop_mode = false;  // -current: mode 1 stands for the desktop as it is
    int conwidth = 0;
    int conheight = 0;
};

std::optional<startup_mode> VID_ReadStartupMode();

// Whether the display can be switched to a setting.
using display_test = std::function<bool(const display_mode&)>;

// Lists the display's settings that it can be switched to, and a few small sizes where it has them. Fatal when the
// mode that is asked for is not to be had.
video_setup VID_ChooseMode(const display_mode& desktop, std::span<const display_mode> settings,
                           const display_test& display_has, const std::optional<startup_mode>& saved);

// Registers the commands that describe and save the modes of a set-up, which must last.
void VID_AddModeCommands(const video_setup& setup);

std::string VID_GetModeName(const video_setup& setup);
