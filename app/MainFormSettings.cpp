// Loading and saving the options and swatch colours. Read once when the
// window is first shown, written once when it closes; a store that cannot be
// read or written changes nothing and says nothing.
#include "MainForm.h"
#include "chooser/ColorForm.h"
#include "settings/SettingNames.h"
#include "settings/SettingsStore.h"
#include "widgets/ColorSwatch.h"
#include "widgets/Palette.h"

#include <QCheckBox>
#include <QSpinBox>

namespace {

void ReadSpin(const SettingsStore& store, const char* name, QSpinBox* field)
{
    if (const auto value = store.readInt(QLatin1String(name)))
        field->setValue(LimitToRange(*value, field->minimum(), field->maximum()));
}

void ReadColor(const SettingsStore& store, const char* name, ColorSwatch* swatch)
{
    if (const auto value = store.readInt(QLatin1String(name)))
        swatch->setColor(*value);
}

// The number the field's text shows, out of range or not; text that is not a
// whole number stores the field's minimum.
std::int32_t ShownNumber(const QSpinBox* field)
{
    return ParseInt32(field->cleanText()).value_or(field->minimum());
}

} // namespace

void TMainForm::LoadSettings()
{
    CaptureSystemColors(); // stored system colours resolve against today's palette
    namespace N = SettingNames;
    {
        SettingsStore store(SettingsStore::Mode::Read);
        if (store.isOpen()) {
            if (const auto value = store.readInt(QLatin1String(N::ProgressPanel))) {
                ProgressPanel->setChecked(*value != 0);
                ProgressPanelClick();
            }
            ReadSpin(store, N::ActRate, ActRate);
            ReadSpin(store, N::SWGrenze, SWGrenze);
            ReadSpin(store, N::CrossPuls, CrossPuls);
            ReadColor(store, N::ColorEscapeColor, ColorEscapeColor);
            ReadColor(store, N::ColorEscapeLinie, ColorEscapeLinie);
            if (const auto value = store.readInt(QLatin1String(N::ColorAntiLine))) {
                ColorAntiLine->setColor(*value);
                UpdateLineColorMark(!LineColorPresent());
            }
            ReadColor(store, N::ColorBorderSelect, ColorBorderSelect);
            ReadColor(store, N::ColorMarkSelect, ColorMarkSelect);
            ReadColor(store, N::ColorChangerDest, ColorChangerDest);
            ReadColor(store, N::ColorChangerSource, ColorChangerSource);
        }
    }
    ColorForm->LoadConfiguration();
}

void TMainForm::SaveSettings()
{
    namespace N = SettingNames;
    {
        SettingsStore store(SettingsStore::Mode::Write);
        store.writeInt(QLatin1String(N::ProgressPanel), ProgressPanel->isChecked() ? 1 : 0);
        store.writeInt(QLatin1String(N::ActRate), ShownNumber(ActRate));
        store.writeInt(QLatin1String(N::SWGrenze), ShownNumber(SWGrenze));
        store.writeInt(QLatin1String(N::CrossPuls), ShownNumber(CrossPuls));
        store.writeInt(QLatin1String(N::ColorEscapeColor), ColorEscapeColor->color());
        store.writeInt(QLatin1String(N::ColorEscapeLinie), ColorEscapeLinie->color());
        store.writeInt(QLatin1String(N::ColorAntiLine), ColorAntiLine->color());
        store.writeInt(QLatin1String(N::ColorBorderSelect), ColorBorderSelect->color());
        store.writeInt(QLatin1String(N::ColorMarkSelect), ColorMarkSelect->color());
        store.writeInt(QLatin1String(N::ColorChangerDest), ColorChangerDest->color());
        store.writeInt(QLatin1String(N::ColorChangerSource), ColorChangerSource->color());
        store.close();
    }
    ColorForm->SaveConfiguration();
}
