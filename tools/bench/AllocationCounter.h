#pragma once

// Counts the heap allocations one thread makes between start() and stop():
// every malloc, calloc, realloc and aligned allocation, whoever calls it (our
// code, the C++ library, SDL and the libraries under it). Only programs that
// link AllocationCounter.cpp count anything: it puts its own allocation
// functions in front of the C library's (or, in a sanitizer build, hooks the
// sanitizer's allocator), so it belongs in measuring programs, never in the
// game.
namespace allocation_counter {

// Counts from now on, from zero, the allocations of the calling thread.
void start();
// Stops counting; count() keeps the figure.
void stop();
long count();

// With the environment variable VORTHANE_ALLOCATION_TRACE set, every counted
// allocation prints a stack trace on standard error: where a frame allocates.
bool tracing();

} // namespace allocation_counter
