#pragma once

#include "ColorPanel.h"

// A colour swatch of the tool pages: a colour panel with a lowered bevel
// whose left click opens the colour chooser.
class ColorSwatch : public ColorPanel
{
    Q_OBJECT

public:
    explicit ColorSwatch(QWidget* parent = nullptr) : ColorPanel(Bevel::Lowered, parent) {}
};
