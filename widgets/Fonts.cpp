#include "Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

QFont MakeFont(const QStringList& families, QFont::StyleHint hint, int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The captions were laid out for Tahoma. Where the system has none, Wine's
// metric-compatible Tahoma (Debian's fonts-wine) is loaded from its folder,
// which fontconfig does not search; the condensed DejaVu is the last resort.
bool EnsureTahoma()
{
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        return true;
    bool loaded = false;
    for (const char* file : {"tahoma.ttf", "tahomabd.ttf"})
        loaded |= QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/") +
                                                    QLatin1String(file)) >= 0;
    return loaded;
}

} // namespace

QFont UiFont(int pixelSize, bool bold)
{
    [[maybe_unused]] static const bool tahoma = EnsureTahoma();
    return MakeFont({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                     QStringLiteral("DejaVu Sans")},
                    QFont::SansSerif, pixelSize, bold);
}

// MS Sans Serif is narrow; of the fonts at hand Tahoma comes closest, and the
// wide DejaVu Sans would push the longer captions into their frames.
QFont DialogFont(bool bold, bool underline)
{
    [[maybe_unused]] static const bool tahoma = EnsureTahoma();
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Tahoma"),
                      QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

QFont MonoFont(int pixelSize)
{
    return MakeFont({QStringLiteral("Courier"), QStringLiteral("Courier New"),
                     QStringLiteral("DejaVu Sans Mono")},
                    QFont::TypeWriter, pixelSize, false);
}

QFont SymbolFont(int pixelSize, bool bold)
{
    return MakeFont({QStringLiteral("DejaVu Sans")}, QFont::SansSerif, pixelSize, bold);
}
