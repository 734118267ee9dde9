/*
 * Codes the queued literals and matches of a DeflateStream as blocks with dynamic Huffman codes.
 * EndBlock counts the symbols, turns the counts into code lengths and those into canonical codes,
 * then writes the block header, the run-length coded lengths and the symbols themselves. All
 * output goes through Put, whose leftover bits carry over from one block to the next, so blocks
 * need not start at a whole byte. Flush and Finish both pad to a byte, but only Finish marks a
 * block as the last, so it has to be the final call.
 */
#include "Deflate.h"

#include <algorithm>
#include <array>
#include <queue>

namespace {

constexpr int kEndOfBlock = 256;
// 256 literals, the end of block and 29 length symbols.
constexpr int kLengthSymbols = 286;
constexpr int kDistanceSymbols = 30;
constexpr int kCodeLengthSymbols = 19;

// Match lengths 3..258: the length symbol's base and extra bits (RFC 1951, 3.2.5).
constexpr std::array<int, 29> kLengthBase{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                          15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                          67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// Distances 1..32768: the distance symbol's base and extra bits.
constexpr std::array<int, kDistanceSymbols> kDistanceBase{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, kDistanceSymbols> kDistanceExtra{0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                           4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                           9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Distance symbol of distance - 1: the first 256 directly, the rest by their 128s
// (entries 256 + (d - 1) / 128), as zlib looks them up.
const std::array<std::uint8_t, 512>& DistanceIndex()
{
    // Built once, on first use; the language makes this initialisation safe when several threads
    // code streams side by side.
    static const std::array<std::uint8_t, 512> table = [] {
        std::array<std::uint8_t, 512> t{};
        auto symbolOf = [](int distance) {
            int index = 0;
            while (index + 1 < kDistanceSymbols &&
                   kDistanceBase[std::size_t(index + 1)] <= distance)
                ++index;
            return std::uint8_t(index);
        };
        for (int d = 0; d < 256; ++d)
            t[std::size_t(d)] = symbolOf(d + 1);
        // One entry per 128 is enough because from distance 257 on each symbol covers a multiple
        // of 128 distances. Distance 300 looks up entry 256 + (299 >> 7) = 258, which holds symbol
        // 16 (base 257).
        for (int d = 256; d < 32768; d += 128)
            t[std::size_t(256 + (d >> 7))] = symbolOf(d + 1);
        return t;
    }();
    return table;
}

std::size_t DistanceSymbol(const std::array<std::uint8_t, 512>& table, std::uint32_t distanceLess1)
{
    return table[distanceLess1 < 256 ? distanceLess1 : 256 + (distanceLess1 >> 7)];
}

// Length symbol index (0..28, symbol 257 + index) of every length 0..258.
const std::array<std::uint8_t, 259>& LengthIndex()
{
    static const std::array<std::uint8_t, 259> table = [] {
        std::array<std::uint8_t, 259> t{};
        for (int length = 3, index = 0; length <= 258; ++length) {
            // The highest base not above the length wins: 257 gets index 27 with 30 as its extra
            // bits, while 258 gets index 28 and needs none.
            while (index + 1 < 29 && kLengthBase[index + 1] <= length)
                ++index;
            t[length] = std::uint8_t(index);
        }
        return t;
    }();
    return table;
}

struct Code
{
    // Indexed by symbol; length 0 means the symbol has no code.
    std::vector<std::uint8_t> lengths;
    std::vector<std::uint16_t> bits; // bit-reversed, as deflate sends codes
};

// Huffman code lengths of at most `limit` bits for the given counts. Unused symbols get
// none; at least two symbols get one, so every code is complete. Counts are halved
// until the deepest code fits, which costs little and happens rarely.
std::vector<std::uint8_t> CodeLengths(std::vector<std::uint32_t> counts, int limit)
{
    int used = int(std::count_if(counts.begin(), counts.end(), [](auto c) { return c > 0; }));
    // The lowest unused symbols fill up the count: a block without matches still gets one-bit
    // codes for distance symbols 0 and 1. The counts need at least two entries for this to end.
    for (std::size_t i = 0; used < 2; ++i) {
        if (counts[i] == 0) {
            counts[i] = 1;
            ++used;
        }
    }
    std::vector<std::uint8_t> lengths(counts.size(), 0);
    for (;;) {
        struct Node
        {
            int left, right; // children, or -1 and the symbol for a leaf
        };
        std::vector<Node> nodes;
        using Entry = std::pair<std::uint64_t, int>; // weight, node
        // The lightest node is on top; equal weights come out by lower node number, so the same
        // counts give the same tree on every run.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
        for (int s = 0; s < int(counts.size()); ++s) {
            if (counts[std::size_t(s)] > 0) {
                nodes.push_back({-1, s});
                queue.push({counts[std::size_t(s)], int(nodes.size()) - 1});
            }
        }
        while (queue.size() > 1) {
            const Entry a = queue.top();
            queue.pop();
            const Entry b = queue.top();
            queue.pop();
            nodes.push_back({a.second, b.second});
            queue.push({a.first + b.first, int(nodes.size()) - 1});
        }
        std::vector<int> depth(nodes.size(), 0);
        int deepest = 0;
        // Children are always stored before their parent, so walking backwards from the root, the
        // last node, finds each parent's depth settled before its children need it.
        for (int n = int(nodes.size()) - 1; n >= 0; --n) {
            const Node& node = nodes[std::size_t(n)];
            if (node.left >= 0) {
                depth[std::size_t(node.left)] = depth[std::size_t(node.right)] =
                    depth[std::size_t(n)] + 1;
            } else {
                lengths[std::size_t(node.right)] = std::uint8_t(depth[std::size_t(n)]);
                deepest = std::max(deepest, depth[std::size_t(n)]);
            }
        }
        if (deepest <= limit)
            return lengths;
        // Setting the low bit keeps used symbols above zero, or they would lose their code: 1000
        // becomes 501, 1 stays 1. At worst all counts reach 1 and the tree is balanced, 9 deep for
        // 286 symbols, so the loop ends.
        for (std::uint32_t& c : counts)
            c = c > 0 ? (c >> 1) | 1 : 0;
    }
}

// The canonical code of the lengths (RFC 1951, 3.2.2), bit-reversed.
Code CanonicalCode(std::vector<std::uint8_t> lengths)
{
    std::array<int, 16> perLength{};
    for (const std::uint8_t l : lengths)
        ++perLength[l];
    // Symbols without a code must not shift the first code of length 1.
    perLength[0] = 0;
    std::array<int, 16> next{};
    // next holds the first code of each length. Lengths 1, 0, 2, 2 give next[1] = 0 and next[2] =
    // 2, so the codes are 0, none, 10 and 11.
    for (int bits = 1, code = 0; bits < 16; ++bits) {
        code = (code + perLength[std::size_t(bits - 1)]) << 1;
        next[std::size_t(bits)] = code;
    }
    Code result{std::move(lengths), {}};
    result.bits.resize(result.lengths.size());
    for (std::size_t s = 0; s < result.lengths.size(); ++s) {
        const int length = result.lengths[s];
        if (length == 0)
            continue;
        int code = next[std::size_t(length)]++;
        int reversed = 0;
        // Put sends the lowest bit first, but a Huffman code must arrive highest bit first, hence
        // the reversal: 10 is stored as 01.
        for (int i = 0; i < length; ++i, code >>= 1)
            reversed = reversed << 1 | (code & 1);
        result.bits[s] = std::uint16_t(reversed);
    }
    return result;
}

// The code lengths of both alphabets, run-length coded with symbols 16, 17 and 18:
// each entry is a symbol and its extra bits.
std::vector<std::pair<std::uint8_t, std::uint8_t>>
RunLengthCoded(const std::vector<std::uint8_t>& lengths)
{
    std::vector<std::pair<std::uint8_t, std::uint8_t>> coded;
    for (std::size_t i = 0; i < lengths.size();) {
        const std::uint8_t value = lengths[i];
        std::size_t run = 1;
        while (i + run < lengths.size() && lengths[i + run] == value)
            ++run;
        i += run;
        if (value == 0) {
            // 140 zeros become one symbol 18 for 138 of them and two plain zeros, since a rest
            // below 3 has no run symbol.
            for (; run >= 11; run -= std::min<std::size_t>(run, 138))
                coded.push_back({18, std::uint8_t(std::min<std::size_t>(run, 138) - 11)});
            if (run >= 3) {
                coded.push_back({17, std::uint8_t(run - 3)});
                run = 0;
            }
        } else {
            // Symbol 16 repeats the length before it, so the value itself goes first. Nine equal
            // lengths give the value, a 16 for six more and two plain values.
            coded.push_back({value, 0});
            for (--run; run >= 3; run -= std::min<std::size_t>(run, 6))
                coded.push_back({16, std::uint8_t(std::min<std::size_t>(run, 6) - 3)});
        }
        for (; run > 0; --run)
            coded.push_back({value, 0});
    }
    return coded;
}

} // namespace

void DeflateStream::EndBlock(bool last)
{
    const auto& lengthIndex = LengthIndex();
    const auto& distanceIndex = DistanceIndex();
    std::vector<std::uint32_t> literalCounts(kLengthSymbols, 0);
    std::vector<std::uint32_t> distanceCounts(kDistanceSymbols, 0);
    for (const std::uint32_t s : m_symbols) {
        // A match has length 3 or more above bit 16, so it can't be mistaken for a literal.
        if (s < 256) {
            ++literalCounts[s];
        } else {
            ++literalCounts[257 + std::size_t(lengthIndex[s >> 16])];
            ++distanceCounts[DistanceSymbol(distanceIndex, s & 0xFFFF)];
        }
    }
    // Counted even in an empty block, as the decoder needs its code to find the end.
    ++literalCounts[kEndOfBlock];
    const Code literals = CanonicalCode(CodeLengths(literalCounts, 15));
    const Code distances = CanonicalCode(CodeLengths(distanceCounts, 15));

    // Unused symbols at the end are not sent. The count can't drop below 257, because the header
    // stores it less 257.
    int literalCodes = kLengthSymbols;
    while (literalCodes > 257 && literals.lengths[std::size_t(literalCodes - 1)] == 0)
        --literalCodes;
    int distanceCodes = kDistanceSymbols;
    while (distanceCodes > 1 && distances.lengths[std::size_t(distanceCodes - 1)] == 0)
        --distanceCodes;
    // Both alphabets form one sequence, so a run may cross from the literal lengths into the
    // distance lengths.
    std::vector<std::uint8_t> allLengths(literals.lengths.begin(),
                                         literals.lengths.begin() + literalCodes);
    allLengths.insert(allLengths.end(), distances.lengths.begin(),
                      distances.lengths.begin() + distanceCodes);
    const auto coded = RunLengthCoded(allLengths);
    std::vector<std::uint32_t> codeLengthCounts(kCodeLengthSymbols, 0);
    for (const auto& [symbol, extra] : coded)
        ++codeLengthCounts[symbol];
    // At most 7 bits, because these lengths are themselves sent in 3 bits each.
    const Code codeLengths = CanonicalCode(CodeLengths(codeLengthCounts, 7));
    // The order the format prescribes for sending these lengths; zeros at its end are dropped,
    // down to the four that the header field counts from.
    static constexpr std::array<int, kCodeLengthSymbols> kOrder{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                11, 4,  12, 3, 13, 2, 14, 1, 15};
    int orderedCodes = kCodeLengthSymbols;
    while (orderedCodes > 4 &&
           codeLengths.lengths[std::size_t(kOrder[std::size_t(orderedCodes - 1)])] == 0)
        --orderedCodes;

    Put(last ? 1 : 0, 1);
    Put(2, 2); // dynamic Huffman codes
    Put(std::uint32_t(literalCodes - 257), 5);
    Put(std::uint32_t(distanceCodes - 1), 5);
    Put(std::uint32_t(orderedCodes - 4), 4);
    for (int i = 0; i < orderedCodes; ++i)
        Put(codeLengths.lengths[std::size_t(kOrder[std::size_t(i)])], 3);
    for (const auto& [symbol, extra] : coded) {
        Put(codeLengths.bits[symbol], codeLengths.lengths[symbol]);
        // The extra bits of symbols 16, 17 and 18.
        static constexpr std::array<int, 3> kExtraBits{2, 3, 7};
        if (symbol >= 16)
            Put(extra, kExtraBits[std::size_t(symbol - 16)]);
    }
    for (const std::uint32_t s : m_symbols) {
        if (s < 256) {
            Put(literals.bits[s], literals.lengths[s]);
            continue;
        }
        // Length 20 at distance 300: length index 12 (base 19) sends symbol 269 and 1 in two bits,
        // then distance symbol 16 (base 257) sends 43 in seven bits.
        const int length = int(s >> 16);
        const std::size_t index = lengthIndex[std::size_t(length)];
        Put(literals.bits[257 + index], literals.lengths[257 + index]);
        Put(std::uint32_t(length - kLengthBase[index]), kLengthExtra[index]);
        const std::uint32_t distanceLess1 = s & 0xFFFF;
        const std::size_t d = DistanceSymbol(distanceIndex, distanceLess1);
        Put(distances.bits[d], distances.lengths[d]);
        Put(distanceLess1 + 1 - std::uint32_t(kDistanceBase[d]), kDistanceExtra[d]);
    }
    Put(literals.bits[kEndOfBlock], literals.lengths[kEndOfBlock]);
    // Only the symbols are dropped; up to seven bits may still wait in m_bits for the next block.
    m_symbols.clear();
}

void DeflateStream::Flush()
{
    if (!m_symbols.empty())
        EndBlock(false);
    Put(0, 3); // a stored block, not the last
    // Put leaves 0 to 7 bits waiting. At 5, three zeros fill the byte; at 0 nothing may be added,
    // as a whole zero byte would be read as part of the length.
    if (m_count > 0)
        Put(0, 8 - m_count);
    // Low half first, so the stream ends in the bytes 00 00 FF FF.
    Put(0xFFFF0000u, 32); // its length 0 and that length's complement
}

void DeflateStream::Finish()
{
    // Written even without symbols, since a stream is only complete with a block marked as last.
    EndBlock(true);
    if (m_count > 0)
        Put(0, 8 - m_count);
}
