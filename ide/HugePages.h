// The process's heap in large pages, asked for before anything is allocated.
#pragma once

namespace qvide {

// A large project group holds millions of small strings (its lines, a search's result rows). Where
// the system hands memory out a 4 KB page at a time, each page's first touch a fault, touching that
// memory costs more than the work done in it. The C library takes transparent huge pages for its
// heap when its tunable says so, and reads the tunable only as a process starts: so qvide starts
// itself once more with it set, then gives the environment back as it was (the programs it runs see
// the caller's). Where the system cannot start it again, it runs on as it is.
void UseHugePagesForTheHeap(char** argv);

// An open reads a project's files on several threads, each into a heap of its own that the C library
// grows by only what the next block needs: a system call for nearly every file read. Grown in steps
// of several megabytes instead, the heaps take a few calls an open; the memory a step sets aside is
// not touched, and so costs nothing until it is used.
void GrowTheHeapInLargeSteps();

}  // namespace qvide
