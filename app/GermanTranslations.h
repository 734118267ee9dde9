#pragma once

class QCoreApplication;

// Qt's own texts (file dialogs, the overwrite question, the colour dialog,
// the context menus of text fields) in German, whatever the system's
// language, since the whole interface is German. True when Qt's German
// translations were found.
bool InstallGermanTranslations(QCoreApplication& application);
