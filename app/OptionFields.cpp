/*
 * Moves option values between the settings store and the controls, with option.name as the key in
 * both directions. Only the spin box has a range: it gets the option's limits when made, and later
 * reads and writes ask the field for them, not the option.
 */
#include "OptionFields.h"

#include "settings/SettingsStore.h"
#include "widgets/ColorSwatch.h"
#include "widgets/Controls.h"

#include <QCheckBox>
#include <QSpinBox>

QSpinBox* NewOptionSpin(QWidget* parent, const StoredOption& option, QRect geometry)
{
    return NewSpinEdit(parent, option.name, geometry, option.minimum, option.maximum,
                       option.initial);
}

void ReadOption(const SettingsStore& store, const StoredOption& option, QSpinBox* field)
{
    // With ActRate's range of 1 to 1000, a stored 5000 shows as 1000.
    if (const auto value = store.readInt(QLatin1String(option.name)))
        field->setValue(LimitToRange(*value, field->minimum(), field->maximum()));
}

bool ReadOption(const SettingsStore& store, const StoredOption& option, QCheckBox* box)
{
    const auto value = store.readInt(QLatin1String(option.name));
    // Any number but 0 ticks the box, so a stored 2 is written back as 1.
    if (value)
        box->setChecked(*value != 0);
    return value.has_value();
}

bool ReadOption(const SettingsStore& store, const StoredOption& option, ColorSwatch* swatch)
{
    const auto value = store.readInt(QLatin1String(option.name));
    if (value)
        swatch->setColor(*value);
    return value.has_value();
}

void WriteOption(SettingsStore& store, const StoredOption& option, const QSpinBox* field)
{
    // The text is parsed instead of taking value(), so an out-of-range number is stored unchanged
    // and limited only when ReadOption loads it.
    store.writeInt(QLatin1String(option.name),
                   ParseInt32(field->cleanText()).value_or(field->minimum()));
}

void WriteOption(SettingsStore& store, const StoredOption& option, const QCheckBox* box)
{
    store.writeInt(QLatin1String(option.name), box->isChecked() ? 1 : 0);
}

void WriteOption(SettingsStore& store, const StoredOption& option, const ColorSwatch* swatch)
{
    store.writeInt(QLatin1String(option.name), swatch->color());
}
