// Built into the program's own folder, so the window here finds the guide as
// "farbkorn-studio" run from the build folder does.
#include "UrlCatcher.h"
#include "WindowDriver.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTest>

class TestGuideButton : public QObject
{
    Q_OBJECT

private slots:
    void tutorialOpensTheGuideKelvornTheWeb()
    {
        // The window reports a canonical path, so the expected one is made canonical too; it is
        // empty when the page does not exist, which the next check catches.
        const QString built =
            QFileInfo(QStringLiteral(FARBKORN_GUIDE_BUILD_DIR "/index.html")).canonicalFilePath();
        QVERIFY2(!built.isEmpty(), "the build made the guide");
        TMainForm form;
        UrlCatcher files, web;
        // Sorting by scheme shows which way each button went: one file address from the tutorial
        // button, one https address from the update button.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &files, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &web, "open");
        Press(form, "BtnToolMisc");
        Press(form, "BtnTutorial");
        Press(form, "BtnUpdate");
        // Unset before the checks, since a failing one leaves the method early.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(files.urls, QList<QUrl>{QUrl::fromLocalFile(built)});
        QCOMPARE(web.urls, QList<QUrl>{QUrl(QStringLiteral("https://kelvorn.example/"))});
        // Reading the title through the caught address proves that it leads to a readable guide
        // page.
        QFile page(files.urls.value(0).toLocalFile());
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(page.readAll().contains("<title>Farbkorn Studio"));
    }
};

QTEST_MAIN(TestGuideButton)
#include "test_guide_button.moc"
