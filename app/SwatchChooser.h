#pragma once

#include <QObject>
#include <functional>

class ColorListModel;
class ColorSwatch;
class QWidget;
class SettingsStore;
class TColorForm;

// The swatch click protocol: every colour swatch hands its colour to the one
// colour chooser of the window and takes the chosen one back on OK.
class SwatchChooser : public QObject
{
    Q_OBJECT

public:
    // imageColors brings the picture's colour list up to date and hands it over.
    SwatchChooser(QWidget* window, std::function<const ColorListModel&()> imageColors);

    // A left click on swatch opens the chooser; after OK the swatch shows the
    // chosen colour and chosen runs.
    void Attach(ColorSwatch* swatch, std::function<void()> chosen = {});

    // The chooser's 27 saved colours and its last colour.
    void LoadConfiguration();
    void SaveConfiguration();

private:
    void Choose(ColorSwatch* swatch, const std::function<void()>& chosen);

    TColorForm* m_form;
};
