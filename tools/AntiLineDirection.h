#pragma once

#include <array>

// The eight anti-line directions, in the order of the arrow buttons, each named
// after the way the colours advance (the arrow drawn on its button).
enum class AntiLineDirection { RightDown, Down, LeftDown, Right, Left, RightTop, Up, LeftUp };

// Offset from a line pixel to the neighbour whose colour it takes (y grows downwards).
struct NeighbourOffset
{
    int dx;
    int dy;
    friend constexpr bool operator==(NeighbourOffset, NeighbourOffset) = default;
};

// The neighbour offset of a direction: the colours advance by (-dx, -dy).
constexpr NeighbourOffset OffsetOf(AntiLineDirection direction)
{
    switch (direction) {
    case AntiLineDirection::RightDown:
        return {-1, -1};
    case AntiLineDirection::Down:
        return {0, -1};
    case AntiLineDirection::LeftDown:
        return {1, -1};
    case AntiLineDirection::Right:
        return {-1, 0};
    case AntiLineDirection::Left:
        return {1, 0};
    case AntiLineDirection::RightTop:
        return {-1, 1};
    case AntiLineDirection::Up:
        return {0, 1};
    case AntiLineDirection::LeftUp:
        return {1, 1};
    }
    return {0, 0};
}

// AUTO A cycles through the straight directions, AUTO B through the diagonal ones.
enum class AutoAntiLineMode { A, B };

// The four passes of one AUTO cycle, in the order they run.
constexpr std::array<AntiLineDirection, 4> AutoCycle(AutoAntiLineMode mode)
{
    using D = AntiLineDirection;
    if (mode == AutoAntiLineMode::A)
        return {D::Right, D::Left, D::Down, D::Up};
    return {D::RightDown, D::LeftDown, D::RightTop, D::LeftUp};
}
