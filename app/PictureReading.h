#pragma once

#include <QString>
#include <exception>

class PassRunner;
class TBitmap32;

// How a reading through ReadWithProgress ended.
struct ReadingOutcome
{
    enum class Kind { Read, Stopped, Failed } kind = Kind::Read;
    std::exception_ptr error; // what the reading raised, when it failed
};

// Reads the picture at path into out on a thread of its own, through the
// runner's background pass: the window stays responsive, a slow reading shows
// the marker moving with the bytes read, and Esc or a close stop it. out
// changes only when the reading succeeds.
ReadingOutcome ReadWithProgress(PassRunner& runner, const QString& path, TBitmap32& out);
