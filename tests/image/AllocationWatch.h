// Watches the largest single allocation made through operator new (std::vector and friends), so
// that tests can show a decoder never asks for memory out of proportion to its input.
#pragma once

#include <cstddef>

void ResetLargestAllocation();
std::size_t LargestAllocation();
