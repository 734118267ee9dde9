#pragma once

#include "ToolPage.h"

class QFileDialog;

// Multiplies the picture with a second one chosen from a file, so the lines
// come back over the colours with soft edges.
class MultiplyPage : public ToolPage
{
    Q_OBJECT

public:
    MultiplyPage(const PageContext& context, DockPanel* dock);

private:
    void BtnLetMultiplyClick();
    bool MultiplyAnyway(const QString& warning);

    QFileDialog* dlg_open2;
};
