#pragma once

#include <QString>
#include <QUrl>

// Where the user guide lies. Installed, it is in the data folder beside the
// program's folder (…/bin and …/share/doc/farbkorn-studio); the build lays it
// out the same way, so one path relative to the program finds it in both.

// The guide's page seen from a program in programDir; empty when it is not there.
QString GuideFile(const QString& programDir);

// What "Farbkorn Tutorial (Web-PDF)" opens: the guide beside this program as a
// file: address, or the web address when the guide cannot be found.
QUrl TutorialUrl();
