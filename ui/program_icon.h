#pragma once

#include <QIcon>

// The program's own icon (packaging/kelvaro.svg, rendered in every size a
// taskbar, title bar or task switcher asks for), built into the program.
QIcon program_icon();
