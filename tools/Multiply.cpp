#include "Multiply.h"

#include "RowScan.h"

#include <algorithm>
#include <cstdint>

namespace {

// Byte-wise, so the compiler multiplies in 16-bit lanes; the alpha byte is multiplied
// along and then set to 255. Same result as MultiplyColors per pixel.
TOOLS_ROW_KERNEL void MultiplyRow(TColor32* __restrict row, const TColor32* __restrict other,
                                  int width)
{
    auto* __restrict bytes = reinterpret_cast<std::uint8_t*>(row);
    const auto* __restrict otherBytes = reinterpret_cast<const std::uint8_t*>(other);
    for (int i = 0, n = 4 * width; i < n; ++i)
        bytes[i] = std::uint8_t(MultiplyChannel(bytes[i], otherBytes[i]));
    for (int x = 0; x < width; ++x)
        row[x] |= 0xFF000000u;
}

} // namespace

int MultiplyRowLimit(const TBitmap32& image, const TBitmap32& second)
{
    return std::min(image.Height(), second.Height());
}

std::size_t MultiplyRows(TBitmap32& image, const TBitmap32& second, int yBegin, int yEnd)
{
    const auto [begin, end] =
        tools_detail::ClampRows(image, yBegin, std::min(yEnd, second.Height()));
    const int width = std::min(image.Width(), second.Width());
    for (int y = begin; y < end; ++y)
        MultiplyRow(image.ScanLine(y), second.ScanLine(y), width);
    return std::size_t(end - begin) * std::size_t(width);
}

QString MultiplySizeWarningText()
{
    return QStringLiteral(
        "Warnung! Die Bilder sind unterschiedlich groß. Das Ergebnis könnte unerwünscht sein.");
}

QString MultiplySizeWarning(QSize imageSize, QSize secondSize)
{
    return imageSize == secondSize ? QString() : MultiplySizeWarningText();
}
