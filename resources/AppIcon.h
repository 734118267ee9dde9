#pragma once

#include <QIcon>

// The application icon, a tile of flat colour areas parted by lines, at
// every size the build rendered (16 to 256 px), for the title bar, the
// task bar and the dialogs.
QIcon AppIcon();
