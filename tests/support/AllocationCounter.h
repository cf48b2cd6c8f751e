// Counts every allocation of the program that links it: tests and benchmarks use it to show
// that steady frames and steps allocate nothing.
#pragma once

namespace tw::test {

// Allocations made through any form of operator new since the program started.
long AllocationCount();

// Writes the call stack of each of the next `count` allocations to standard error (0 stops),
// to find where a steady step allocates.
void TraceNextAllocations(int count);

}  // namespace tw::test
