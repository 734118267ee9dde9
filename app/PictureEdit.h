#pragma once

#include "PassVariant.h"
#include "tools/ToolStep.h"

#include <QString>
#include <functional>

class PassRunner;
class PictureDocument;
class QWidget;

// One user action on the picture, bound to a scope. Opening it takes the
// control lock and begins the history step, recorded the way the step
// declares it writes (WritesOf); the document hears of every range of rows
// written as they are written, so the picture counts as changed from the
// first one on (a close during the action asks). Its passes refresh at the
// runner's refresh points. Going out of scope, also by an exception, ends the
// step and releases the lock: a stopped or failed action leaves the part it
// did as one step, which undo takes back whole.
class PictureEdit
{
public:
    PictureEdit(PictureDocument& document, PassRunner& runner, const QString& name,
                StepWrites writes);
    ~PictureEdit();
    PictureEdit(const PictureEdit&) = delete;
    PictureEdit& operator=(const PictureEdit&) = delete;

    // Runs step on the picture as one pass of variant; returns what it did.
    // A step that works pass after pass (AUTO) gets a refresh point after
    // each of its passes and stops at Esc or a close.
    StepOutcome Run(const ToolStep& step, const PassVariant& variant);
    // The same for row work of the action's own, called in batches of rows;
    // it returns the pixels it wrote. For a SeparateRows step it is called
    // on parts of a batch at once, on rows of their own.
    std::size_t RunRows(const PassVariant& variant, int rowCount, const ToolRowWork& work);

    // Rows first .. last were written outside a batch.
    void RowsWritten(int first, int last);

private:
    // beforeRows, when given, runs once the pass has begun, before its first batch.
    std::size_t RunBatches(const PassVariant& variant, int rowCount, const ToolRowWork& work,
                           const std::function<void()>& beforeRows = {});
    // Rows [yBegin, yEnd) were written, or the pixels the pass named there.
    void ReportWritten(int yBegin, int yEnd);
    // The passes since the last tell wrote pixels anywhere in [0, height).
    void TellPasses(int height);

    PictureDocument& m_document;
    PassRunner& m_runner;
    bool m_namesPixels;            // the step names the pixels it writes
    bool m_copiesRows;             // the history copies each batch's rows
    bool m_separateRows;           // the history copies each part of a batch, on all cores
    bool m_fillsRuns;              // the step names runs: its rows come quickly
    int m_openBatch[2] = {-1, -1}; // the batch under way: its first and end row
    bool m_reported = false;       // the batch's rows were reported while it ran
    bool m_passesUntold = false;   // passes wrote since the views last heard
};

// Runs one action of the window; a failed allocation inside it (its edit
// already closed) shows the out-of-memory message instead of ending the
// program. False when the action failed so.
bool RunAction(QWidget* parent, const std::function<void()>& action);
