#pragma once

#include "PixelReduction.h"
#include "analyzer/ColorMarker.h"
#include "core/Bitmap32.h"
#include "core/ChangedPlaces.h"
#include "core/FilledRuns.h"

#include <cstdint>
#include <span>
#include <vector>

// Copies of a picture reduced by blocks of 4, 8, 16, 32 and 64 pixels
// (kReducedBlocks), so that a zoomed-out view reads a few pixels per screen
// pixel instead of the whole picture. A pixel of a copy is the mean of its
// block, or the block's prominent pixel with alpha $FF (ReduceBoxes). The
// copy by 4 is made from the picture, each further one from the one before.
//
// A copy is made when first asked for and brought up to date row by row:
// changed picture rows only mark their copy rows stale, and a stale row is
// made again when a paint needs it, from the rows below it that it needs.
class ReducedPicture
{
public:
    // Forgets every copy and frees its memory.
    void Reset();
    // Rows first .. last of the picture were written.
    void RowsChanged(int first, int last);
    // The pixels at the places were written, best named row by row: the
    // rows of the further copies that hold them are made again, and of the
    // copy by 4 only their blocks. Where the change is known and nothing is
    // prominent, a block takes its pixels' change into its sum at once,
    // without reading the picture again.
    void PlacesChanged(const ChangedPlaces& changed, Prominence prominence);
    // The runs were filled (FilledRuns.h), or, undone, hold filled.before
    // again but for the odd places: a block of the copy by 4 that runs of one
    // colour cover whole takes that colour's reduction at once, read as
    // prominence says, and one they cover in part their pixels' change where
    // nothing is prominent; a narrow block at the right edge is made at once
    // from picture, which holds the runs already; the other blocks they
    // touch, and those of the odd places, are made again, and the rows of the
    // further copies.
    void RunsFilled(const FilledRuns& filled, bool undone, Prominence prominence,
                    const TBitmap32& picture);
    void AllChanged();
    // The rows from the first place's to the last place's were written,
    // whole: less work now than finding their blocks, more at the next paint.
    void RowsOfPlacesChanged(const std::uint32_t* places, std::size_t count);
    // The picture's rows [0, rowEnd) are read as marking shows them (a
    // marking the view draws); rowEnd 0 reads the picture as it is. Callers
    // report the rows this changes.
    void SetMarking(const Marking& marking, int rowEnd)
    {
        m_marking = marking;
        m_markedEnd = rowEnd;
    }

    // The copy reduced by block (one of kReducedBlocks) with its rows
    // [rowBegin, rowEnd) up to date, or null when there is no memory for it.
    // prominence says which pixels of the picture are prominent.
    const TBitmap32* Copy(const TBitmap32& picture, Prominence prominence, int block, int rowBegin,
                          int rowEnd);

private:
    struct Level
    {
        int block = 0;
        TBitmap32 pixels;
        std::vector<std::uint8_t> stale;      // one per row: kFresh, kStaleRow or kStaleBlocks
        std::vector<std::uint8_t> staleBlock; // the copy by 4: one per pixel, for kStaleBlocks rows
        // The copy by 4: each whole block's rest (none when there was no
        // memory for them), and per row whether they hold for the row's
        // blocks not marked stale; a row read marked has none.
        std::vector<BoxRest> rests;
        std::vector<std::uint8_t> summed;
        std::vector<int> begin, end; // each pixel's columns in the level below
    };

    bool Allocate(std::size_t count, const TBitmap32& picture);
    void Refresh(std::size_t index, const TBitmap32& picture, Prominence prominence, int rowBegin,
                 int rowEnd);
    void MakeRow(std::size_t index, const TBitmap32& picture, Prominence prominence, int row,
                 std::vector<TColor32>& markedRows);
    void MakeStaleBlocks(const TBitmap32& picture, Prominence prominence, int row);
    std::uint8_t* StaleBlocksOfRow(int y);
    std::uint8_t* QuarterBlocksOfRow(int y);
    void FurtherRowsChanged(int first, int last);
    // The places [begin, end) of changed, all of row y.
    struct PlaceRow
    {
        int y;
        std::size_t begin;
        std::size_t end;
    };
    // A place's change, with the block of its row of blocks it lies in.
    struct BlockChange
    {
        std::uint32_t block;
        TColor32 change;
    };
    // The rows of one part of the places, and the first and last of them.
    struct PlaceRows
    {
        std::vector<PlaceRow> rows;
        int first = 0;
        int last = -1;
    };
    void FindPlaceRows(const ChangedPlaces& changed, std::size_t begin, std::size_t end,
                       PlaceRows& found) const;
    void MarkPlaces(const ChangedPlaces& changed, const PlaceRow& row);
    void AddAllToSums(const ChangedPlaces& changed);
    bool AddToSums(int row, const BlockChange* changes, std::size_t count, TColor32 colour,
                   bool undone);
    BoxRest* RestsOfRow(int row, bool made);
    // Columns [left, right) of one row, of one colour.
    struct Columns
    {
        int left;
        int right;
        TColor32 colour;
    };
    // RunsFilled's scratch, one for each part: each row's columns, those all
    // rows cover, and the blocks taken whole.
    struct RunScratch
    {
        std::vector<Columns> rowColumns[4];
        std::vector<Columns> covered, meeting, whole;
    };
    void FillBlockRow(std::span<const FilledRun> runs, TColor32 before, bool undone,
                      Prominence prominence, const TBitmap32& picture, RunScratch& scratch);
    void CoveredColumns(const FilledRun* runs, std::size_t count, int y, RunScratch& scratch);
    static void RowsOfColumns(const FilledRun* runs, std::size_t count, int y,
                              std::vector<Columns> (&rows)[4]);
    static void Intersect(const std::vector<Columns>& a, const std::vector<Columns>& b,
                          std::vector<Columns>& out);

    static constexpr std::uint8_t kFresh = 0, kStaleRow = 1, kStaleBlocks = 2;

    std::vector<Level> m_levels; // m_levels[i] reduces by kReducedBlocks[i]
    std::vector<RunScratch> m_runScratch;
    // PlacesChanged's scratch: the rows of each part of the places, and
    // their changes sorted into rows of blocks, where each row of blocks'
    // begin, and each part's room in them.
    std::vector<PlaceRows> m_placeParts;
    std::vector<BlockChange> m_blockChanges;
    std::vector<std::size_t> m_blockRowStart, m_partRowStart;
    int m_width = 0;
    int m_height = 0;
    Marking m_marking;
    int m_markedEnd = 0;
};
