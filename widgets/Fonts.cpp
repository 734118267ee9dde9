#include "Fonts.h"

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

} // namespace

// Where Tahoma is missing, the condensed DejaVu comes closest to its width,
// so captions keep to the places laid out for them.
QFont UiFont(int pixelSize, bool bold)
{
    return MakeFont({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                     QStringLiteral("DejaVu Sans")},
                    QFont::SansSerif, pixelSize, bold);
}

QFont DialogFont(bool bold, bool underline)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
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
