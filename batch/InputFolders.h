#pragma once

#include <QString>
#include <QStringList>

// The inputs a command line names, with each folder in place of the picture files it
// holds, or the complaint about a folder without any (German, one line).
struct ExpandedInputs
{
    QStringList files;
    QString problem;
};

// A file stays as it is; a folder stands for the picture files directly in it (by
// their extension, hidden ones left out) in name order, and with recursive for those
// of all its subfolders too, ordered by their path below it.
ExpandedInputs ExpandInputFolders(const QStringList& arguments, bool recursive);
