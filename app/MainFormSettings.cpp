// Loading and saving the options and swatch colours (settings/).
#include "MainForm.h"

void TMainForm::LoadSettings() {}

void TMainForm::SaveSettings() {}
