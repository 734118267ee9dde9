/*
 * Checks how a NumberField corrects its input, using real key and focus events. Each data row
 * gives a range, the typed text and the value expected once another widget takes the focus.
 */
#include "widgets/NumberField.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// A number field takes what is typed and brings it into range when it is
// left: out of range to the nearest end, no number to the minimum.
class TestNumberField : public QObject
{
    Q_OBJECT

private slots:
    void typedValueComesIntoRangeWhenLeft_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("value");
        QTest::newRow("300 in 0..255") << 0 << 255 << "300" << 255;
        QTest::newRow("5000 in 1..1000") << 1 << 1000 << "5000" << 1000;
        QTest::newRow("0 in 1..255") << 1 << 255 << "0" << 1;
        // The text exceeds the int limit of 2147483647, yet it must end at the maximum and not at
        // the minimum like text without a number.
        QTest::newRow("beyond 32 bits") << 1 << 1000 << "99999999999" << 1000;
        QTest::newRow("cleared") << 1 << 1000 << "" << 1;
        QTest::newRow("in range") << 0 << 255 << "77" << 77;
        // The letters are refused, so the field is left empty and falls to the minimum.
        QTest::newRow("letters cannot be typed") << 0 << 255 << "ab" << 0;
    }

    void typedValueComesIntoRangeWhenLeft()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(QString, typed);
        QFETCH(int, value);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new NumberField;
        field->setRange(minimum, maximum);
        // The start value, such as 127 or 500, matches no expected result, so falling back to the
        // old value would fail.
        field->setValue(maximum / 2);
        auto* elsewhere = new QPushButton(QStringLiteral("weiter"));
        // Adding to the layout makes the window the parent, which deletes both widgets.
        layout->addWidget(field);
        layout->addWidget(elsewhere);
        window.show();
        // Focus changes need a window that is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, typed);
        if (!typed.isEmpty() && typed.front().isDigit())
            QCOMPARE(field->cleanText(), typed); // taken as typed while in the field
        elsewhere->setFocus();
        QCOMPARE(field->value(), value);
        QCOMPARE(field->cleanText(), QString::number(value));
    }
};

QTEST_MAIN(TestNumberField)
#include "test_number_field.moc"
