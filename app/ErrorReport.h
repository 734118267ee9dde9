#pragma once

#include "core/PictureFile.h"

#include <QMessageBox>
#include <QString>
#include <exception>

// The general error report: the error's own text with a stop icon under the
// application's title, for failures no fixed message covers.
inline void ShowErrorReport(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, QStringLiteral("Farbkorn Studio"), text);
}

// Runs work; an error it raises goes to the general error report.
// True when work ended without one.
template <typename Work>
bool ReportingErrors(QWidget* parent, Work&& work)
{
    try {
        work();
        return true;
    } catch (const PictureError& error) {
        ShowErrorReport(parent, error.message());
    } catch (const std::exception& error) {
        ShowErrorReport(parent, QString::fromLocal8Bit(error.what()));
    }
    return false;
}
