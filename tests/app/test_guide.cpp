// The user guide as the build lays it out: found from the program's folder
// by the installed layout, its pictures all there, and every text of the
// window it quotes the program's own. Without a guide beside the program the
// tutorial button goes to the web address.
#include "UrlCatcher.h"
#include "WindowDriver.h"
#include "app/GuideLocation.h"
#include "app/PageWarnings.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>

namespace {

const QString kBuilt = QStringLiteral(FARBKORN_GUIDE_BUILD_DIR);

// A file that cannot be opened reads as an empty string, just like an empty file, so callers check
// the result or the number of matches.
QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The page's text as a reader sees it: tags gone, entities resolved, runs of
// white space one space.
QString Plain(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

// The pattern needs one capture group, as only group 1 is kept. Matches stay in text order with
// duplicates, and no match gives an empty list.
QStringList Captures(const QString& text, const QString& pattern)
{
    QStringList found;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(1);
    return found;
}

// Every quoted string of the window's sources, as the program shows it.
QSet<QString> ProgramTexts()
{
    QSet<QString> texts;
    for (const char* folder : {"app", "chooser", "widgets", "analyzer"}) {
        QDirIterator it(QStringLiteral(FARBKORN_SOURCE_DIR "/") + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            // Adjacent literals on consecutive lines are one string.
            QString source = ReadText(it.next());
            // This has to happen before the strings are captured: "Bitte " at the end of one line
            // and "warten" at the start of the next become "Bitte warten", which is how the guide
            // quotes it.
            source.replace(QRegularExpression(QStringLiteral("\"\\s*\\n\\s*\"")), QString());
            for (const QString& s : Captures(source, QStringLiteral("\"([^\"]+)\"")))
                texts.insert(s);
        }
    }
    return texts;
}

} // namespace

class TestGuide : public QObject
{
    Q_OBJECT

private slots:
    void guideIsFoundInTheInstalledLayout_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("found");
        const QString installed = QStringLiteral(FARBKORN_GUIDE_DIR "/index.html");
        QTest::newRow("installed") << installed << true;
        QTest::newRow("none") << QString() << false;
        // The trailing slash tells the test to create a folder called index.html, which must not
        // pass for the page.
        QTest::newRow("a folder of that name") << installed + u'/' << false;
        // A page directly in the program's folder does not count either; only the guide folder of
        // the installed layout does.
        QTest::newRow("beside the program")
            << QStringLiteral(FARBKORN_BIN_DIR "/index.html") << false;
    }

    void guideIsFoundInTheInstalledLayout()
    {
        QFETCH(QString, page);
        QFETCH(bool, found);
        // Each data row gets a fresh prefix, so a page created for one row cannot be found by the
        // next.
        QTemporaryDir prefix;
        const QDir root(prefix.path());
        QVERIFY(root.mkpath(QStringLiteral(FARBKORN_BIN_DIR)));
        if (page.endsWith(u'/')) {
            QVERIFY(root.mkpath(page));
        } else if (!page.isEmpty()) {
            // The parent folder has to exist before the file can be created. Opening it for
            // writing is enough, since an empty page is found as well.
            QVERIFY(root.mkpath(QFileInfo(page).path()));
            QFile file(root.filePath(page));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // canonicalFilePath resolves symbolic links, which the temporary path may contain, and
        // gives an empty string for a missing file, so it is called only after the page has been
        // created.
        const QString expected = found ? QFileInfo(root.filePath(page)).canonicalFilePath() : "";
        QCOMPARE(GuideFile(root.filePath(QStringLiteral(FARBKORN_BIN_DIR))), expected);
    }

    void theProgramInTheBuildFolderFindsTheBuiltGuide()
    {
        const QString program = QFileInfo(QStringLiteral(FARBKORN_STUDIO_BIN)).absolutePath();
        QCOMPARE(GuideFile(program), QFileInfo(kBuilt + "/index.html").canonicalFilePath());
        // Were the guide not built, both sides above would be empty and equal; this check rules
        // that out.
        QVERIFY(!GuideFile(program).isEmpty());
    }

    void tutorialFallsBackToTheWebAddress()
    {
        // Precondition of the test: with a guide in this folder the button would open a file and
        // the web address would not be reached.
        QVERIFY2(GuideFile(QCoreApplication::applicationDirPath()).isEmpty(),
                 "no guide beside the tests");
        TMainForm form;
        UrlCatcher files, web;
        // The handlers take the addresses over by scheme, so no browser or viewer starts during
        // the test.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &files, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &web, "open");
        Press(form, "BtnToolMisc");
        Press(form, "BtnTutorial");
        // Removed before the checks, because a failing check returns from the method at once and
        // would skip these lines.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QVERIFY(files.urls.isEmpty());
        QCOMPARE(web.urls, QList<QUrl>{QUrl(
                               QStringLiteral("https://kelvorn.example/farbkorn-tutorial.pdf"))});
    }

    // Each picture the page shows was grabbed, and each grabbed one is shown.
    void everyPictureIsBuiltAndShown()
    {
        const QString page = ReadText(kBuilt + "/index.html");
        QVERIFY(!page.isEmpty());
        const QStringList shown = Captures(page, QStringLiteral("<img src=\"([^\"]+)\""));
        // The lower bound keeps the loop below from passing on an empty list if the pattern stops
        // matching the page.
        QVERIFY(shown.size() >= 7);
        for (const QString& picture : shown)
            QVERIFY2(QImage(kBuilt + u'/' + picture).width() > 0, qPrintable(picture));
        // The other direction: entryList gives bare names, so "a.png" is looked up among the
        // page's sources as "bilder/a.png".
        const QStringList built = QDir(kBuilt + "/bilder").entryList({"*.png"}, QDir::Files);
        for (const QString& picture : built)
            QVERIFY2(shown.contains("bilder/" + picture), qPrintable(picture));
        QVERIFY(page.contains(QStringLiteral("href=\"guide.css\"")));
        QVERIFY(QFileInfo(kBuilt + "/guide.css").size() > 0);
    }

    // Controls, captions and messages are quoted exactly as the window has them.
    void everyQuotedTextIsTheProgramsOwn()
    {
        const QString page = ReadText(QStringLiteral(FARBKORN_SOURCE_DIR "/docs/guide/index.html"));
        // The lazy .*? ends at the first closing tag, so two quotations on one line are captured
        // as two texts.
        const QStringList quoted =
            Captures(page, QStringLiteral("<span class=\"ui\">(.*?)</span>"));
        QVERIFY(quoted.size() >= 40);
        const QSet<QString> program = ProgramTexts();
        for (const QString& html : quoted) {
            // Markup inside the quotation goes and "&amp;" becomes "&" before the lookup. The set
            // holds whole literals, so a shortened quotation fails.
            const QString text = Plain(html);
            QVERIFY2(program.contains(text), qPrintable(u'"' + text + u'"'));
        }
        const QString plain = Plain(page);
        // The page warnings may stand anywhere in the running text; they are searched in the whole
        // plain page and need no "ui" span.
        for (const QString& warning : {PageWarnings::AntiEscape(), PageWarnings::BlackWhite(),
                                       PageWarnings::MultiplySizeText()})
            QVERIFY2(plain.contains(warning), qPrintable(warning));
    }
};

QTEST_MAIN(TestGuide)
#include "test_guide.moc"
