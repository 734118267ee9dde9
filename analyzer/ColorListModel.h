#pragma once

#include "analyzer/ColorEntry.h"
#include "analyzer/ColorHash.h"

#include <QAbstractListModel>
#include <span>
#include <vector>

// The colour list: each colour once, in the order the census found them,
// with its text. Shared by the analyser's list and the colour chooser's copy.
// Finding the row of a colour is a hash look-up, since the list can hold
// hundreds of thousands of entries and the pointer asks on every move.
class ColorListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        ValueRole = Qt::UserRole + 1, // the TColor as int
    };

    explicit ColorListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Appends an unnamed entry per colour; colours already listed are skipped.
    void AppendColors(std::span<const TColor> colors);
    // Replaces the whole list, e.g. the chooser copying the analyser's list.
    void SetEntries(std::span<const ColorEntry> entries);
    void Clear();

    // A non-empty name becomes the entry's text as typed; an empty one
    // changes nothing. False when nothing changed.
    bool Rename(int row, const QString& name);
    // The text becomes the colour text again.
    bool ResetName(int row);

    // Row holding value, or -1.
    int RowOfValue(TColor value) const;

    int Count() const { return int(m_entries.size()); }
    const ColorEntry& Entry(int row) const { return m_entries[std::size_t(row)]; }
    const std::vector<ColorEntry>& Entries() const { return m_entries; }

private:
    bool ValidRow(int row) const { return row >= 0 && row < Count(); }
    void SetText(int row, const QString& text);

    std::vector<ColorEntry> m_entries;
    ColorHashIndex m_rowOfValue;
};
