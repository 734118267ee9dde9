#pragma once

class QCoreApplication;

// Qt's own texts (file dialogs, the overwrite question, the colour dialog,
// the context menus of text fields, the command line's complaints) in
// German, whatever the system's language, since the whole interface is
// German. True when Qt's German translations were found.
bool InstallGermanTranslations(QCoreApplication& application);
