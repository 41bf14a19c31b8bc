// Counts the program's C++ heap allocations while switched on, so a test can
// show that a piece of code allocates nothing.
#pragma once

namespace alloc_counter {
void Start();  // count from 0
long Stop();   // the count since Start
long Count();  // the count since Start, still counting
}  // namespace alloc_counter
