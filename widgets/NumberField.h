#pragma once

#include <QSpinBox>

// A whole-number field that takes free typing: any number may be typed, also
// one out of range, and the field may be cleared. When the field loses the
// focus (or Enter is pressed) the value is brought into range, and a field
// left without a number counts as its minimum.
class NumberField : public QSpinBox
{
    Q_OBJECT

public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;
    int valueFromText(const QString& text) const override;
};
