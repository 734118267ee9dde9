// Every caption, label and value of every page shows in full.
#include "WindowDriver.h"
#include "widgets/DockPanel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace {

// The width a control's text needs, and the width it has for it.
struct Fit
{
    // Both stay 0 for a control that is not measured. As 0 is not greater than 0, such a control
    // counts as fitting.
    int needed = 0;
    int room = 0;
};

// Picks the measurement by widget type, since each type loses a different part of its width to
// frames, ticks or arrows.
Fit FitOf(QWidget& widget)
{
    // The size hint already contains the tick box and the gap beside it, so it is compared with
    // the full width.
    if (auto* box = qobject_cast<QCheckBox*>(&widget))
        return {box->sizeHint().width(), box->width()};
    if (auto* button = qobject_cast<QPushButton*>(&widget)) {
        // The style tells how much of the button is left for its contents once the frame is taken
        // off. The plain button width would let a text run into the frame.
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        return {button->fontMetrics().horizontalAdvance(button->text()), contents.width()};
    }
    // The text is measured as a single line. A label 200 wide at x = 150 on a panel 300 wide has
    // only 150 to show it, so the smaller of the two widths counts.
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        if (!label->pixmap().isNull())
            return {};
        // A label may not reach beyond the panel it lies on.
        const int room = std::min(label->width(), label->parentWidget()->width() - label->x());
        return {label->fontMetrics().horizontalAdvance(label->text()), room};
    }
    if (auto* group = qobject_cast<QGroupBox*>(&widget))
        return {group->fontMetrics().horizontalAdvance(group->title()) + 16, group->width()};
    if (auto* spin = qobject_cast<QSpinBox*>(&widget)) {
        // The largest value beside the arrows.
        const int arrows = spin->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
        // Measures the maximum and not the current value, so the field still fits when the user
        // enters the largest number.
        return {spin->fontMetrics().horizontalAdvance(QString::number(spin->maximum())) + arrows,
                spin->width()};
    }
    return {};
}

} // namespace

class TestMainFormTexts : public QObject
{
    Q_OBJECT

private slots:
    // One row per page, named after its button, so a failure tells the page and each page gets a
    // fresh window.
    void everyTextFits_data()
    {
        QTest::addColumn<QString>("page");
        for (const char* button : {"BtnToolCA", "BtnToolCC", "BtnToolAL", "BtnToolAE",
                                   "BtnToolFill", "BtnToolSW", "BtnToolMultiply", "BtnToolMisc"})
            QTest::newRow(button) << QString::fromLatin1(button);
    }

    void everyTextFits()
    {
        QFETCH(QString, page);
        TMainForm form;
        // A fixed size keeps the room for each control the same from run to run.
        form.resize(1024, 700);
        form.show();
        QVERIFY(ShowPage(form, page));
        // The count at its widest: a 16384 x 16384 picture can hold 16,777,216 colours.
        if (page == u"BtnToolCA")
            Control<QLabel>(form, "lbl_farben_value").setText(QStringLiteral("16777216"));
        // Collects every misfit before failing, so one run lists all texts to correct on the page.
        QStringList clipped;
        const QList<QWidget*> controls = form.findChildren<QWidget*>();
        for (QWidget* control : controls) {
            if (!control->isVisible() || control->objectName().isEmpty())
                continue;
            const Fit fit = FitOf(*control);
            if (fit.needed > fit.room)
                clipped << QStringLiteral("%1 needs %2 px, has %3")
                               .arg(control->objectName())
                               .arg(fit.needed)
                               .arg(fit.room);
        }
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
    }

    // The arrows of the number fields stand out from their buttons: the
    // darkest pixel inside the arrow buttons is far darker than the lightest.
    void spinBoxArrowsShow_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("field");
        QTest::newRow("Weißgrenze") << "BtnToolSW"
                                    << "SWGrenze";
        QTest::newRow("Aktualisierungsrate") << "BtnToolMisc"
                                             << "ActRate";
        QTest::newRow("Fadenkreuzpuls") << "BtnToolMisc"
                                        << "CrossPuls";
    }
    // Renders the field to an image and looks only at the strip on the right that holds the
    // arrows.
    void spinBoxArrowsShow()
    {
        QFETCH(QString, page);
        QFETCH(QString, field);
        TMainForm form;
        form.show();
        QVERIFY(ShowPage(form, page));
        auto& spin = Control<QSpinBox>(form, field);
        const QImage shot = spin.grab().toImage();
        // The start values are the wrong way round on purpose: the first pixel replaces both. If
        // no pixel were scanned, the difference would be -255 and the check would fail.
        int darkest = 255, lightest = 0;
        const int arrows = spin.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // Three pixels at the outer edges are left out, so a dark frame cannot pass for an arrow.
        // With a width of 60 and arrows of 16, x runs from 46 to 56.
        for (int y = 3; y < shot.height() - 3; ++y)
            for (int x = shot.width() - arrows + 2; x < shot.width() - 3; ++x) {
                const int grey = qGray(shot.pixel(x, y));
                darkest = std::min(darkest, grey);
                lightest = std::max(lightest, grey);
            }
        QVERIFY2(lightest - darkest > 100,
                 qPrintable(QStringLiteral("%1 to %2").arg(darkest).arg(lightest)));
    }
};

QTEST_MAIN(TestMainFormTexts)
#include "test_mainform_texts.moc"
