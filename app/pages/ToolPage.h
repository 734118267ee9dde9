#pragma once

#include "tools/ToolStep.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

class ColorSwatch;
class DockPanel;
class ImageArea;
class PassRunner;
class PictureDocument;
class PictureFolder;
class QFont;
class QWidget;
class SettingsStore;
class SwatchChooser;
struct PassVariant;
struct StoredOption;

// What the window shell hands every tool page: the picture, the pass runner,
// the colour chooser behind the swatches, what a page may do with the image
// area, and the window its dialogs belong to.
struct PageContext
{
    QWidget* window;
    PictureDocument& document;
    PassRunner& runner;
    SwatchChooser& chooser;
    ImageArea& area;
    // Where the picture dialogs open.
    const PictureFolder& folder;
};

// One page of the right-hand column, chosen by its button in the tool bar.
// A page builds its controls on its own panel, hands the pass runner the
// controls the lock switches, and keeps its options.
class ToolPage : public QObject
{
    Q_OBJECT

public:
    ~ToolPage() override;

    DockPanel* Panel() const { return m_panel; }
    // Whether this page is the one chosen; holds whether or not the window
    // itself is on screen.
    bool Shown() const;

    // The page was chosen, or another page replaced it.
    virtual void Enter() {}
    virtual void Leave() {}
    // The panel got its size (the window was resized or the page chosen).
    virtual void Arrange() {}
    // A new picture was read.
    virtual void PictureReplaced() {}
    // A picture is about to be read.
    virtual void BeforeOpening() {}
    // "Bild öffnen" ended, with a picture read or not, while this page is shown.
    virtual void AfterOpening() {}
    // Undo or redo brought back an earlier or later picture.
    virtual void PictureRestored() {}

    virtual void LoadOptions(const SettingsStore&) {}
    virtual void SaveOptions(SettingsStore&) const {}

protected:
    // A page docked onto dock, hidden, with its title label.
    ToolPage(const PageContext& context, DockPanel* dock, const char* name, const char* titleName,
             const QString& title);

    // A swatch showing a stored colour option; a click opens the colour
    // chooser, and after OK chosen runs.
    ColorSwatch* NewSwatch(const StoredOption& option, QRect geometry, const QString& hint,
                           std::function<void()> chosen = {});
    // Runs the tool step on the picture as one action (PictureEdit): one pass
    // of the runner in variant, one step of the history named name; the
    // step's row work is the batch program's too. Returns what the step did;
    // nothing when memory ran out (the message was shown, the part done is
    // the step).
    std::optional<StepOutcome> RunStep(const QString& name, const PassVariant& variant,
                                       const ToolStep& step);
    static QFont ButtonFont();

    PageContext m_context;

private:
    DockPanel* m_panel;
};
