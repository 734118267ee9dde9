#include "MultiplyPage.h"

#include "app/Confirmation.h"
#include "app/ErrorReport.h"
#include "app/PageWarnings.h"
#include "app/PassRunner.h"
#include "app/PictureDialogs.h"
#include "app/PictureDocument.h"
#include "app/PictureFolder.h"
#include "app/PictureReading.h"
#include "widgets/Controls.h"
#include "widgets/DockPanel.h"

#include <QFileDialog>
#include <QPushButton>

// Docked above the other pages' panel in the same place.
MultiplyPage::MultiplyPage(const PageContext& context, DockPanel* dock)
    : ToolPage(context, dock, "pnl_multiply", "TitleMultiply", QStringLiteral("Multiplizierer"))
{
    Panel()->raise();
    QPushButton* multiply = NewButton(Panel(), "BtnLetMultiply", {24, 72, 145, 33},
                                      QStringLiteral("Mit Bild multiplizieren"), ButtonFont());
    connect(multiply, &QPushButton::clicked, this, &MultiplyPage::BtnLetMultiplyClick);
    dlg_open2 = NewPictureOpenDialog(context.window, "dlg_open2");
    dlg_open2->setWindowTitle(QStringLiteral("Bild zum Multiplizieren öffnen"));
    context.runner.AddLockable({multiply});
}

// An unreadable second picture goes to the general error report with the
// loader's own message; nothing is locked or changed then.
void MultiplyPage::BtnLetMultiplyClick()
{
    const QString path = m_context.folder.ExecOpen(dlg_open2);
    if (path.isEmpty())
        return;
    auto second = std::make_shared<TBitmap32>();
    const ReadingOutcome outcome = ReadWithProgress(m_context.runner, path, *second);
    if (outcome.kind == ReadingOutcome::Kind::Failed)
        ReportingErrors(m_context.window, [&] { std::rethrow_exception(outcome.error); });
    if (outcome.kind != ReadingOutcome::Kind::Read)
        return;
    const TBitmap32& bitmap = m_context.document.Bitmap();
    const QString warning = PageWarnings::MultiplySize(QSize(bitmap.Width(), bitmap.Height()),
                                                       QSize(second->Width(), second->Height()));
    if (!warning.isEmpty() && !MultiplyAnyway(warning))
        return;
    RunStep(QStringLiteral("Mit Bild multiplizieren"), PassVariants::Multiply,
            MultiplyStep{std::move(second)});
}

// Pictures of different sizes multiply only where they overlap; whether that
// is wanted is the user's choice.
bool MultiplyPage::MultiplyAnyway(const QString& warning)
{
    return Confirm(m_context.window, warning, QStringLiteral("Multiplizieren"), true);
}
