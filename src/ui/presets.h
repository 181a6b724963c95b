// The built-in quick menus and the effect presets.
#pragma once

// The `qmenu` command: builds the menu, or applies the preset, that its argument names.
void QMenu_f();
