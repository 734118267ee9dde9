#pragma once

// Helpers shared by the fuzz targets: the readers under test take files, so
// each input is written to a file in a folder of the process's own.

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>

namespace Fuzz {

// A folder that lives as long as the process; under TMPDIR, which make fuzz
// points into the build folder.
inline const QTemporaryDir& ScratchDir()
{
    static const QTemporaryDir dir;
    if (!dir.isValid())
        std::abort(); // no place for the inputs: nothing can be tested
    return dir;
}

// Replaces the file name in the scratch folder with bytes; returns its path.
inline QString WriteScratch(const QString& name, QByteArrayView bytes)
{
    const QString path = ScratchDir().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), bytes.size()) != bytes.size())
        std::abort();
    return path;
}

} // namespace Fuzz
