#include "Windows1252.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <locale.h>

namespace {

// glibc's transliteration tables come with the thread's locale; the plain C
// locale knows almost none of them.
locale_t TransliterationLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C.UTF-8", locale_t(nullptr));
    return locale;
}

class ScopedLocale
{
public:
    explicit ScopedLocale(locale_t locale)
        : m_previous(locale ? uselocale(locale) : locale_t(nullptr))
    {}
    ~ScopedLocale()
    {
        if (m_previous)
            uselocale(m_previous);
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    locale_t m_previous;
};

// Length of the UTF-8 sequence starting with lead, at least 1.
int SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    return lead >= 0xC0 ? 2 : 1;
}

} // namespace

QByteArray EncodeWindows1252(const QString& text)
{
    const ScopedLocale scope(TransliterationLocale());
    const iconv_t converter = iconv_open("WINDOWS-1252//TRANSLIT", "UTF-8");
    if (converter == iconv_t(-1))
        return text.toLatin1(); // glibc without the code page: the nearest we have
    QByteArray input = text.toUtf8();
    QByteArray output;
    char* in = input.data();
    std::size_t inLeft = std::size_t(input.size());
    char buffer[4096];
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        output.append(buffer, out - buffer);
        if (result != std::size_t(-1) || error == E2BIG)
            continue;
        // Unconvertible or broken input: one "?" for the whole character.
        output.append('?');
        const std::size_t skip = std::min<std::size_t>(
            inLeft, std::size_t(SequenceLength(static_cast<unsigned char>(*in))));
        in += skip;
        inLeft -= skip;
    }
    iconv_close(converter);
    return output;
}
