#pragma once

#include <QString>

// Where the two web buttons of the misc page lead; the tutorial's address is
// used only when the guide shipped with the program cannot be found.
namespace WebAddresses {
inline QString MakerSite()
{
    return QStringLiteral("https://kelvorn.example/");
}
inline QString Tutorial()
{
    return QStringLiteral("https://kelvorn.example/farbkorn-tutorial.pdf");
}
} // namespace WebAddresses
