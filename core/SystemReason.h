#pragma once

#include <QString>

class QSaveFile;

// The system's reason for a failed file operation, in German for the common
// ones (a full disk, a file too large, no permission, ...); any other in the
// system's own words.
QString SystemReason(int errorCode);

// The same for a reason Qt already put into words (a device's errorString()).
QString SystemReason(const QString& qtText);

// Ends a write through a QSaveFile: everything still buffered must reach the
// file before it is renamed over the target (Qt 6.4's commit() reports
// success when that last flush fails, leaving an empty or cut-short file).
// On failure the write is cancelled, the target stays as it was, and reason
// says why.
bool FinishSaveFile(QSaveFile& file, QString& reason);
