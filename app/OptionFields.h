#pragma once

#include "Options.h"

#include <QRect>

class ColorSwatch;
class QCheckBox;
class QSpinBox;
class QWidget;
class SettingsStore;

// The controls that show stored options, made from the option table, and
// their way in and out of the settings store.
QSpinBox* NewOptionSpin(QWidget* parent, const StoredOption& option, QRect geometry);

// A value that is missing or not a whole 32-bit number leaves the control
// as it is; a number out of range is limited to it.
void ReadOption(const SettingsStore& store, const StoredOption& option, QSpinBox* field);
// Each is true when a value was read.
bool ReadOption(const SettingsStore& store, const StoredOption& option, QCheckBox* box);
bool ReadOption(const SettingsStore& store, const StoredOption& option, ColorSwatch* swatch);

// A spin box stores the number its text shows, out of range or not; text
// that is not a whole number stores the field's minimum.
void WriteOption(SettingsStore& store, const StoredOption& option, const QSpinBox* field);
void WriteOption(SettingsStore& store, const StoredOption& option, const QCheckBox* box);
void WriteOption(SettingsStore& store, const StoredOption& option, const ColorSwatch* swatch);
