#pragma once

#include "PictureHistory.h"
#include "core/Bitmap32.h"
#include "core/ChangedPlaces.h"
#include "core/PictureFile.h"
#include "tools/ToolStep.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

// The picture being worked on, apart from any widget: the working bitmap the
// tools write, the frame around the picture where a marking puts its ticks,
// and what the window needs to know about them (loaded, census stale, changed
// since opened or saved). A marking is the view's business: the picture never
// holds marked pixels.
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
    // picture or what it needs does not fit) is raised.
    void Open(const QString& path);
    // Open with a picture read elsewhere (on a reading thread): takes it over
    // as Open would, the same failures included.
    void Replace(TBitmap32&& picture, const QString& path);
    // Raises the writer's error; an existing file then stays untouched.
    void Save(const QString& path);

    // A pass wrote pixels in rows first .. last: the picture changed from
    // the first such report on. Outside a step the history no longer fits
    // the picture and is emptied.
    void RowsWritten(int first, int last);
    // RowsWritten for a NamedPixels step's pass: the pixels it named since
    // the last report are told (placesChanged), or all rows when the history
    // does not keep them.
    void NamedPixelsWritten();

    // Everything written between BeginStep and EndStep is one step of the
    // history, named name; a step that wrote nothing adds none. How it is
    // recorded follows from what the step declares it writes (WritesOf):
    // Rows: each batch's rows are copied just before it (BatchStarts) and
    // their change taken just after it (BatchEnded); SeparateRows: likewise,
    // part by part (WriteSeparateRows); OnlyColour: the places
    // of that colour's pixels are kept; NamedPixels: the pass names what it
    // writes (LogWritten); Runs: the fill names the runs it filled
    // (RunsFilled). Steps do not nest (PictureEdit opens them).
    void BeginStep(const QString& name, StepWrites writes);
    void BatchStarts(int yEnd);
    void BatchEnded(int yEnd);
    // A batch of a SeparateRows step, instead of BatchStarts and BatchEnded:
    // write runs on the rows in parts on all cores, each part recorded as
    // it is written. Returns what write returned, summed.
    std::size_t WriteSeparateRows(int yBegin, int yEnd, const PictureHistory::RowWrite& write);
    void LogWritten(std::size_t first, const std::uint32_t* offsets, unsigned count)
    {
        m_history.Written(m_bitmap, first, offsets, count);
    }
    // A Runs step filled these runs: the picture changed, the history keeps
    // them and the views hear of them (runsFilled).
    void RunsFilled(const FilledRuns& filled);
    // Ends the step, also one a failure cut short; never throws.
    void EndStep() noexcept;
    bool InStep() const { return m_inStep; }
    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }
    QString UndoName() const { return m_history.UndoName(); }
    QString RedoName() const { return m_history.RedoName(); }
    // Callers remove a shown marking first. The census is stale afterwards,
    // and the picture changed unless it is back as last opened or saved.
    void Undo();
    void Redo();
    PictureHistory& History() { return m_history; }

signals:
    void replaced();
    void rowsChanged(int first, int last);
    // The pixels at the places were written.
    void placesChanged(const ChangedPlaces& changed);
    // The runs' pixels were written: each run holds its colour (undone,
    // filled.before again), but at the odd places, which may hold anything.
    void runsFilled(const FilledRuns& filled, bool undone);
    void modifiedChanged(bool modified);
    // A step was added, undone or redone, or the history emptied.
    void historyChanged();

private:
    void SetModified(bool modified);
    void MarkWritten();
    // places: those of the step moved over when only they changed.
    void HistoryMoved(PictureHistory::Moved moved);

    TBitmap32 m_bitmap;
    TBitmap32 m_frame;
    QString m_path;
    bool m_loaded = false;
    bool m_modified = false;
    bool m_censusStale = false;
    PictureHistory m_history;
    std::uint64_t m_savedState = 0; // the history's state when opened or saved
    bool m_inStep = false;
    StepWrites m_stepWrites;
    QString m_stepName;
    bool m_stepWrote = false;
    std::size_t m_placesTold = 0; // NamedPixels: the named places told so far
#ifndef NDEBUG
    // A debug build checks the promise of OnlyColour and NamedPixels steps:
    // every pixel not of the step's colour before is unchanged after it.
    TBitmap32 m_beforeStep;
    void CheckOnlyColourChanged() const;
#endif
};
