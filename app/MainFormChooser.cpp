// The swatch click protocol: the colour chooser dialog arrives with chooser/.
#include "MainForm.h"

void TMainForm::ColorSelect(QObject*) {}
