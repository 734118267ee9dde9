/*
 * Loads into a local bitmap in the background and sorts whatever was thrown into an outcome; the
 * three callbacks share one progress object, and the caller's bitmap is touched only after the
 * pass returns.
 */
#include "PictureReading.h"

#include "PassRunner.h"
#include "core/Bitmap32.h"
#include "core/PictureFile.h"

ReadingOutcome ReadWithProgress(PassRunner& runner, const QString& path, TBitmap32& out)
{
    ReadingProgress progress;
    ReadingOutcome outcome;
    TBitmap32 read;
    runner.RunInBackground(
        [&] {
            try {
                LoadPicture(read, path, &progress);
            } catch (const PictureReadingStopped&) {
                outcome.kind = ReadingOutcome::Kind::Stopped;
            } catch (...) {
                outcome = {ReadingOutcome::Kind::Failed, std::current_exception()};
            }
        },
        [&] {
            const qint64 size = progress.fileSize;
            // A size of 0 gives 0.0 instead of a division by zero; 50 of 200 bytes gives 0.25.
            return size > 0 ? double(progress.bytesRead) / double(size) : 0.0;
        },
        [&] { progress.stopRequested = true; });
    // Asked to stop is stopped, even when the reading was done by then.
    if (progress.stopRequested && outcome.kind == ReadingOutcome::Kind::Read)
        outcome.kind = ReadingOutcome::Kind::Stopped;
    if (outcome.kind == ReadingOutcome::Kind::Read) {
        // out keeps its outer colour through the swap.
        read.SetOuterColor(out.OuterColor());
        out.swap(read);
    }
    return outcome;
}
