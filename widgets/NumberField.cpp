#include "NumberField.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Digits with an optional sign; no other characters can be typed.
const QRegularExpression kNumber(QStringLiteral("^[+-]?[0-9]*$"));

} // namespace

QValidator::State NumberField::validate(QString& text, int&) const
{
    const QString typed = text.trimmed();
    if (!kNumber.match(typed).hasMatch())
        return QValidator::Invalid;
    bool ok = false;
    typed.toLongLong(&ok);
    return ok ? QValidator::Acceptable : QValidator::Intermediate;
}

void NumberField::fixup(QString& text) const
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    if (!ok)
        text = QString::number(minimum());
}

// Out of range is limited to the range, also beyond 32 bits.
int NumberField::valueFromText(const QString& text) const
{
    bool ok = false;
    const qlonglong typed = text.trimmed().toLongLong(&ok);
    if (!ok)
        return minimum();
    return int(std::clamp<qlonglong>(typed, minimum(), maximum()));
}
