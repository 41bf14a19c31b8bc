// The largest single malloc or realloc a stretch of code asked for, seen by
// standing in for both in this test binary (glibc's own do the work). Under
// the sanitizers their allocator is in the way: available() says false there.
#pragma once

#include <cstddef>

namespace largest_alloc {
bool available();
void Start();   // forget what was seen, watch from now on
size_t Stop();  // stop watching; the largest request seen (bytes)
}  // namespace largest_alloc
