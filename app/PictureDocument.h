#pragma once

#include "PictureHistory.h"
#include "core/Bitmap32.h"
#include "core/PictureFile.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

// The picture being worked on, apart from any widget: the working bitmap the
// tools write, the unmarked copy the analyser marks from, the frame around
// the picture where marking puts its ticks, and what the window needs to
// know about them (loaded, census stale, changed since opened or saved).
class PictureDocument : public QObject
{
    Q_OBJECT

public:
    explicit PictureDocument(QObject* parent = nullptr);
    ~PictureDocument() override;

    TBitmap32& Bitmap() { return m_bitmap; }
    const TBitmap32& Bitmap() const { return m_bitmap; }
    TBitmap32& Frame() { return m_frame; }

    // The file the picture was last read from or written to.
    QString Path() const { return m_path; }
    bool Loaded() const { return m_loaded; }
    bool Modified() const { return m_modified; }

    // Set by every pass that writes pixels, cleared by a finished census.
    bool CensusStale() const { return m_censusStale; }
    void SetCensusCurrent() { m_censusStale = false; }

    // Reads path into the working bitmap. On failure the previous picture
    // stays as it was and the error (a PictureError; PictureTooBig when the
    // picture or what it needs does not fit) is raised. A kept unmarked copy
    // gets the new picture's size; KeepUnmarkedCopy fills it.
    void Open(const QString& path);
    // Open with a picture read elsewhere (on a reading thread): takes it over
    // as Open would, the same failures included.
    void Replace(TBitmap32&& picture, const QString& path);
    // Raises the writer's error; an existing file then stays untouched.
    // A marking is a view, never part of the picture: while one is shown,
    // the unmarked copy is what is written.
    void Save(const QString& path);
    // What Save writes.
    const TBitmap32& SavedPicture() const
    {
        return m_marked && m_unmarked ? *m_unmarked : m_bitmap;
    }

    // A pass wrote pixels in rows first .. last. Outside a step the history
    // no longer fits the picture and is emptied.
    void RowsWritten(int first, int last);

    // Everything written between BeginStep and EndStep is one step of the
    // history, named name; a step that wrote nothing adds none. Steps may
    // nest: the outermost one counts. A step that can only change pixels of
    // one colour names it, and the history keeps only their places.
    void BeginStep(const QString& name, std::optional<TColor32> onlyColour = {});
    // A step whose pass reports the pixels it writes (LogWritten), each of
    // colour before; the history keeps just those.
    void BeginLoggedStep(const QString& name, TColor32 colour);
    void LogWritten(std::size_t first, const std::uint32_t* offsets, unsigned count)
    {
        m_history.Written(first, offsets, count);
    }
    void EndStep();
    // A step of a pass in batches of rows (PassRunner::RunToolPass): the
    // history copies each batch's rows just before it and takes their
    // change just after it.
    void BeginBatchedStep(const QString& name);
    void BatchStarts(int yEnd) { m_history.BeforeRows(m_bitmap, yEnd); }
    void BatchEnded(int yEnd) { m_history.AfterRows(m_bitmap, yEnd); }
    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }
    QString UndoName() const { return m_history.UndoName(); }
    QString RedoName() const { return m_history.RedoName(); }
    // Callers remove a shown marking first. The census is stale afterwards,
    // and the picture changed unless it is back as last opened or saved.
    void Undo();
    void Redo();
    PictureHistory& History() { return m_history; }

    // The unmarked copy: null once released at the window's end.
    TBitmap32* Unmarked() { return m_unmarked.get(); }
    void KeepUnmarkedCopy();
    // The working bitmap shows a marking (set when one starts).
    bool Marked() const { return m_marked; }
    void SetMarked() { m_marked = true; }
    // Entering the analyser copies the picture again, so a big picture is not
    // held twice while other pages work on it.
    void DropUnmarkedCopy();
    void RestoreUnmarked();
    void ReleaseUnmarked() { m_unmarked.reset(); }

signals:
    void replaced();
    void rowsChanged(int first, int last);
    void modifiedChanged(bool modified);
    // A step was added, undone or redone, or the history emptied.
    void historyChanged();

private:
    void SetModified(bool modified);
    void HistoryMoved();

    TBitmap32 m_bitmap;
    TBitmap32 m_frame;
    std::unique_ptr<TBitmap32> m_unmarked;
    QString m_path;
    bool m_loaded = false;
    bool m_modified = false;
    bool m_censusStale = false;
    bool m_marked = false;
    PictureHistory m_history;
    std::uint64_t m_savedState = 0; // the history's state when opened or saved
    int m_stepDepth = 0;
    QString m_stepName;
    bool m_stepWrote = false;
};
