/*
 * Checks that comparing two picture sizes for multiplying gives the fixed German warning when they
 * differ and an empty string when they match, first against the literal text and then over a table
 * of second sizes held against 5 x 4.
 */
#include "app/PageWarnings.h"

#include <QTest>

class TestPageWarnings : public QObject
{
    Q_OBJECT

private slots:
    void multiplyWarningText()
    {
        QCOMPARE(PageWarnings::MultiplySizeText(),
                 QString::fromUtf8("Warnung! Die Bilder sind unterschiedlich gro\u00df. Das "
                                   "Ergebnis k\u00f6nnte unerw\u00fcnscht sein."));
        QCOMPARE(PageWarnings::MultiplySize(QSize(3, 2), QSize(3, 3)),
                 PageWarnings::MultiplySizeText());
        QCOMPARE(PageWarnings::MultiplySize(QSize(3, 2), QSize(3, 2)), QString());
    }

    // The second pictures of the multiplier's size test: only the same size is quiet.
    void multiplyWarningOnlyForDifferentSizes_data()
    {
        QTest::addColumn<QSize>("secondSize");
        QTest::newRow("same") << QSize(5, 4);
        QTest::newRow("narrower and shorter") << QSize(3, 2);
        QTest::newRow("wider and taller") << QSize(9, 7);
        QTest::newRow("wider, shorter") << QSize(8, 1);
        QTest::newRow("empty") << QSize(0, 0);
    }
    void multiplyWarningOnlyForDifferentSizes()
    {
        QFETCH(QSize, secondSize);
        // Both sides are booleans: the row "same" needs an empty text, while the other rows, 0 x 0
        // included, need a warning.
        QCOMPARE(PageWarnings::MultiplySize(QSize(5, 4), secondSize).isEmpty(),
                 secondSize == QSize(5, 4));
    }
};

QTEST_APPLESS_MAIN(TestPageWarnings)
#include "test_page_warnings.moc"
