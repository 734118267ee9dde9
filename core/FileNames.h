#pragma once

#include <QByteArray>
#include <QString>

// File names as the system keeps them: bytes, usually UTF-8 but not always. A name
// from the command line or a drop is kept in a QString whose bytes that are no UTF-8
// stand as the lone surrogates U+DC80..U+DCFF, so that it reaches the very file named
// (Qt's own conversion would turn such a byte into U+FFFD, the name of another file).
// Every access to the file system goes through LocalFileName.

// The system's bytes of a name as a QString, bytes that are no UTF-8 kept as above.
QString FileNameFromLocal(const QByteArray& bytes);

// The system's bytes of a name made by FileNameFromLocal (or any ordinary QString).
QByteArray LocalFileName(const QString& name);

// The name as shown in a text: each kept byte as the replacement character U+FFFD,
// with the system's separators.
QString ShownFileName(const QString& name);

// Whether anything of that name is there (a dangling link counts).
bool FileNameTaken(const QString& name);

// Makes the folder and the folders above it that are missing; true when it is there.
bool MakeFolderPath(const QString& name);
