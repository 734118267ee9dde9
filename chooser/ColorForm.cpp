/*
 * Lets the user choose one colour from saved slots, from the colours of the picture or from the
 * system's colour dialog, and leaves it in FColorChoose when the dialog is accepted. ColorWindows
 * holds the candidate: the list and the colour dialog write to it, and OK copies it to
 * FColorChoose. A left click on a slot bypasses it and accepts at once. Each opening starts again
 * from FColorChoose and from the colours the picture has by then. The slots and the candidate can
 * be loaded from and saved to the settings, which neither opening nor accepting the dialog does by
 * itself.
 */
#include "ColorForm.h"

#include "analyzer/ColorListModel.h"
#include "settings/SettingNames.h"
#include "settings/SettingsStore.h"
#include "widgets/ColorListDelegate.h"
#include "widgets/ColorPanel.h"
#include "widgets/Controls.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>

namespace {

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QPoint pos,
                  bool underline = false)
{
    return NewLabel(parent, name, pos, text, DialogFont(false, underline));
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    return NewButton(parent, name, geometry, text, DialogFont(true));
}

} // namespace

TColorForm::TColorForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ColorForm"));
    setWindowTitle(QStringLiteral("Farbe wählen"));
    // CustomizeWindowHint switches off the default title bar buttons, so just the hints named here
    // apply.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setModal(true);
    setFixedSize(330, 473);
    setFont(DialogFont());

    MakeBlack(this);
    MakeWhiteText(this);

    buildSavedColors();
    buildOtherColors();

    // One dialog serves all calls of ColorWindowsClick. It begins at black and is not told the
    // candidate colour.
    dlg_color = new QColorDialog(Qt::black, this);
    dlg_color->setObjectName(QStringLiteral("dlg_color"));
}

TColorForm::~TColorForm() = default;

void TColorForm::buildSavedColors()
{
    GrpColorSave = new QGroupBox(QStringLiteral("Gespeicherte Farben"), this);
    GrpColorSave->setObjectName(QStringLiteral("GrpColorSave"));
    GrpColorSave->setGeometry(8, 8, 313, 153);

    for (int n = 1; n <= SavedColorCount; ++n) {
        auto* slot = new ColorPanel(ColorPanel::Bevel::Raised, GrpColorSave);
        slot->setObjectName(SettingNames::ColorSave(n));
        // Nine slots to a row, 32 pixels apart: slot 1 sits at (16, 24), slot 9 at (272, 24) and
        // slot 10 at (16, 56).
        slot->setGeometry(16 + 32 * ((n - 1) % 9), 24 + 32 * ((n - 1) / 9), 25, 25);
        connect(slot, &ColorPanel::released, this,
                [this, slot](Qt::MouseButton button) { ColorSaveMouseUp(slot, button); });
        // Slots are numbered from 1, as in the setting names, but stored from 0.
        m_slots[std::size_t(n - 1)] = slot;
    }
    LblMouseBtn =
        makeLabel(GrpColorSave, "LblMouseBtn",
                  QStringLiteral("Rechte Maustaste: Speichern; Linke Maustaste: Laden"), {16, 128});
}

void TColorForm::buildOtherColors()
{
    GrpOther = new QGroupBox(QStringLiteral("Andere Farben wählen"), this);
    GrpOther->setObjectName(QStringLiteral("GrpOther"));
    GrpOther->setGeometry(8, 168, 313, 297);

    LblFarbenImBild =
        makeLabel(GrpOther, "LblFarbenImBild", QStringLiteral("Farben im Bild"), {16, 24}, true);

    // The view does not take ownership of its model or its delegate, so both get a parent: the
    // form for the model, the view for the delegate.
    m_bildfarben = new ColorListModel(this);
    LbxBildfarben = new QListView(GrpOther);
    LbxBildfarben->setObjectName(QStringLiteral("LbxBildfarben"));
    LbxBildfarben->setGeometry(16, 48, 281, 153);
    LbxBildfarben->setModel(m_bildfarben);
    LbxBildfarben->setItemDelegate(new ColorListDelegate(LbxBildfarben));
    // Spares the view from measuring each row, which counts when a picture has very many colours.
    LbxBildfarben->setUniformItemSizes(true);
    LbxBildfarben->setSelectionMode(QAbstractItemView::SingleSelection);
    LbxBildfarben->setCursor(Qt::PointingHandCursor);
    // Has to follow setModel, which creates the selection model; setting another model later would
    // leave this connection on the old one. Listening to the selection covers the keyboard as well
    // as the mouse.
    connect(LbxBildfarben->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { LbxBildfarbenClick(); });
    connect(LbxBildfarben, &QListView::doubleClicked, this, [this] { LbxBildfarbenDblClick(); });

    LblFarbe =
        makeLabel(GrpOther, "LblFarbe", QStringLiteral("Ausgewählte Farbe"), {16, 216}, true);
    ColorWindows = new ColorPanel(ColorPanel::Bevel::Raised, GrpOther);
    ColorWindows->setObjectName(QStringLiteral("ColorWindows"));
    ColorWindows->setGeometry(16, 240, 41, 41);
    // Reached with the Tab key; a click on it does not move the focus.
    ColorWindows->setFocusPolicy(Qt::TabFocus);
    connect(ColorWindows, &ColorPanel::clicked, this, &TColorForm::ColorWindowsClick);
    LblWinExplain1 = makeLabel(GrpOther, "LblWinExplain1",
                               QStringLiteral("Klicken, um den Farbdialog"), {64, 240});
    LblWinExplain2 =
        makeLabel(GrpOther, "LblWinExplain2", QStringLiteral("des Systems aufzurufen."), {64, 256});

    CancelBtn = makeButton(GrpOther, "CancelBtn", QStringLiteral("Abbrechen"), {208, 224, 89, 25});
    OKBtn = makeButton(GrpOther, "OKBtn", QStringLiteral("OK"), {208, 256, 89, 25});
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &TColorForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TColorForm::CancelBtnClick);

    // Builds the chain OK, list, Cancel, ColorWindows. Each call puts its second widget behind its
    // first, so the order of the calls matters.
    setTabOrder(OKBtn, LbxBildfarben);
    setTabOrder(LbxBildfarben, CancelBtn);
    setTabOrder(CancelBtn, ColorWindows);
}

void TColorForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when the minimised window is
    // restored. Resetting then would throw away the candidate the user had already picked.
    if (!event->spontaneous())
        FormShow();
}

void TColorForm::FormShow()
{
    // Asked on each opening, so the list follows the current picture; with no callback set it is
    // emptied.
    if (imageColors)
        m_bildfarben->SetEntries(imageColors().Entries());
    else
        m_bildfarben->Clear();
    // This may call LbxBildfarbenClick, which finds nothing selected and leaves the colour alone.
    LbxBildfarben->selectionModel()->clear();
    LbxBildfarben->setCurrentIndex({});
    // Replaces whatever the panel showed, including a colour put there by LoadConfiguration.
    ColorWindows->setColor(FColorChoose);
    OKBtn->setFocus();
}

// The left button returns the slot's colour at once and leaves ColorWindows as it was. The right
// button stores the candidate in the slot and keeps the dialog open; the slot reaches the settings
// with SaveConfiguration. Other buttons do nothing.
void TColorForm::ColorSaveMouseUp(ColorPanel* slot, Qt::MouseButton button)
{
    if (button == Qt::LeftButton) {
        FColorChoose = slot->color();
        accept();
    } else if (button == Qt::RightButton) {
        slot->setColor(ColorWindows->color());
    }
}

void TColorForm::LbxBildfarbenClick()
{
    const QModelIndexList selected = LbxBildfarben->selectionModel()->selectedRows();
    // An emptied selection keeps the last candidate.
    if (!selected.isEmpty())
        ColorWindows->setColor(m_bildfarben->Entry(selected.front().row()).value);
}

void TColorForm::LbxBildfarbenDblClick()
{
    // Brings the row's colour into ColorWindows first, since OKBtnClick takes its result from
    // there.
    LbxBildfarbenClick();
    if (OKBtn->isEnabled())
        OKBtnClick();
}

void TColorForm::ColorWindowsClick()
{
    if (dlg_color->exec() != QDialog::Accepted)
        return;
    const TColor chosen = FromQColor(dlg_color->selectedColor());
    ColorWindows->setColor(chosen);

    // Values are distinct, so at most one entry matches; none keeps the selection.
    const int row = m_bildfarben->RowOfValue(chosen);
    // The result does not depend on a match: OK reads ColorWindows, not the list.
    if (row < 0)
        return;
    const QModelIndex index = m_bildfarben->index(row);
    // Selecting the row calls LbxBildfarbenClick, which sets ColorWindows again to the same value,
    // as the row was found by it.
    LbxBildfarben->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    LbxBildfarben->scrollTo(index);
}

void TColorForm::OKBtnClick()
{
    // Stored before accept(), so the result is in place when the caller learns of the acceptance.
    FColorChoose = ColorWindows->color();
    accept();
}

void TColorForm::CancelBtnClick()
{
    // FColorChoose keeps its old value, but slots overwritten with the right button stay changed.
    reject();
}

void TColorForm::LoadConfiguration()
{
    SettingsStore store(SettingsStore::Mode::Read);
    if (!store.isOpen())
        return;
    for (int n = 1; n <= SavedColorCount; ++n) {
        // A value missing from the store leaves the slot's present colour, and a store that cannot
        // be opened leaves them all.
        if (const auto value = store.readInt(SettingNames::ColorSave(n)))
            savedColor(n)->setColor(*value);
    }
    if (const auto value = store.readInt(QLatin1String(SettingNames::ColorWindows)))
        ColorWindows->setColor(*value);
}

void TColorForm::SaveConfiguration()
{
    SettingsStore store(SettingsStore::Mode::Write);
    if (!store.isOpen())
        return;
    // Uses the same names as LoadConfiguration; the two have to change together, or saved colours
    // would no longer be found.
    for (int n = 1; n <= SavedColorCount; ++n)
        store.writeInt(SettingNames::ColorSave(n), savedColor(n)->color());
    store.writeInt(QLatin1String(SettingNames::ColorWindows), ColorWindows->color());
    store.close();
}
