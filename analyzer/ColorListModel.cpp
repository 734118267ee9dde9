/*
 * Serves the colour list to Qt views from a vector of entries, with a hash index beside it that
 * gives the row of a colour. Code that adds or replaces rows must keep both in step, since a row
 * number in the index is a position in the vector. Renaming touches only the text, so the index
 * stays valid.
 */
#include "ColorListModel.h"

#include "core/QtColor.h"

#include <QColor>

ColorListModel::ColorListModel(QObject* parent) : QAbstractListModel(parent) {}

int ColorListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a row has no children.
    return parent.isValid() ? 0 : Count();
}

QVariant ColorListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !ValidRow(index.row()))
        return {};
    const ColorEntry& entry = Entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return entry.text;
    case ValueRole:
        return int(entry.value);
    case Qt::BackgroundRole:
        return ToQColor(entry.value);
    case Qt::ForegroundRole:
        return ToQColor(ContrastTextColor(entry.value));
    default:
        return {};
    }
}

QHash<int, QByteArray> ColorListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(ValueRole, "value");
    return names;
}

void ColorListModel::AppendColors(std::span<const TColor> colors)
{
    std::vector<ColorEntry> fresh;
    // The index gets each colour's future row before the rows exist: with 5 entries listed, three
    // new colours are stored as 5, 6 and 7. Repeats within the span drop out here too.
    for (const TColor value : colors) {
        // Insert refuses colours already listed and anything but plain colours.
        if (m_rowOfValue.Insert(std::uint32_t(value), Count() + int(fresh.size())))
            fresh.push_back(UnnamedColorEntry(value));
    }
    // An empty batch has to stop here, as the inclusive last row passed below would come before
    // the first.
    if (fresh.empty())
        return;
    beginInsertRows({}, Count(), Count() + int(fresh.size()) - 1);
    m_entries.insert(m_entries.end(), std::make_move_iterator(fresh.begin()),
                     std::make_move_iterator(fresh.end()));
    endInsertRows();
}

void ColorListModel::SetEntries(std::span<const ColorEntry> entries)
{
    beginResetModel();
    m_entries.assign(entries.begin(), entries.end());
    m_rowOfValue.Clear();
    // Insert keeps the value already stored, so a colour listed twice is found at its earlier row.
    for (int row = 0; row < Count(); ++row)
        m_rowOfValue.Insert(std::uint32_t(m_entries[std::size_t(row)].value), row);
    endResetModel();
}

void ColorListModel::Clear()
{
    beginResetModel();
    m_entries.clear();
    m_rowOfValue.Clear();
    endResetModel();
}

bool ColorListModel::Rename(int row, const QString& name)
{
    if (!ValidRow(row) || name.isEmpty())
        return false;
    SetText(row, name);
    return true;
}

bool ColorListModel::ResetName(int row)
{
    if (!ValidRow(row))
        return false;
    SetText(row, ColorToRGBText(Entry(row).value));
    return true;
}

int ColorListModel::RowOfValue(TColor value) const
{
    if (value < 0)
        return -1;
    return m_rowOfValue.Find(std::uint32_t(value));
}

void ColorListModel::SetText(int row, const QString& text)
{
    m_entries[std::size_t(row)].text = text;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DisplayRole});
}
