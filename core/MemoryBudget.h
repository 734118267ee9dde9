#pragma once

#include <cstdint>

// How much memory a new picture may take: what the machine has available
// (MemAvailable on Linux) and, where the process's address space is limited,
// what is left of that limit. Unknown parts count as unlimited.
std::uint64_t AvailableMemory();

// Throws PictureTooBig, naming both figures, when bytes exceed
// AvailableMemory(); checked before anything that large is allocated, so a
// small file that declares a huge picture is refused at once.
void RequireMemory(std::uint64_t bytes);
