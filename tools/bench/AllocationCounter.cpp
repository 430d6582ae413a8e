#include "AllocationCounter.h"

#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
pthread_t owner;
bool traceEach = false;
thread_local bool insideTrace = false;

void note()
{
    if (!counting.load(std::memory_order_relaxed) || !pthread_equal(pthread_self(), owner)) {
        return;
    }
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (traceEach && !insideTrace) {
        // backtrace may allocate itself; that must not be traced again.
        insideTrace = true;
        void* frames[32];
        const int depth = backtrace(frames, 32);
        static const char rule[] = "---- allocation\n";
        (void)!write(2, rule, sizeof rule - 1);
        backtrace_symbols_fd(frames, depth, 2);
        insideTrace = false;
    }
}

} // namespace

namespace allocation_counter {

void start()
{
    if (traceEach || std::getenv("VORTHANE_ALLOCATION_TRACE") != nullptr) {
        if (!traceEach) {
            // The first backtrace loads the unwinder; do it while not counting.
            void* warm[4];
            backtrace(warm, 4);
        }
        traceEach = true;
    }
    owner = pthread_self();
    allocations.store(0, std::memory_order_relaxed);
    counting.store(true, std::memory_order_release);
}

void stop()
{
    counting.store(false, std::memory_order_release);
}

long count()
{
    return allocations.load(std::memory_order_relaxed);
}

bool tracing()
{
    return traceEach;
}

} // namespace allocation_counter

#if defined(__SANITIZE_ADDRESS__)
#define VORTHANE_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORTHANE_SANITIZED_ALLOCATOR 1
#endif
#endif

#ifdef VORTHANE_SANITIZED_ALLOCATOR

// The sanitizer owns malloc; replacing it would hand the sanitizer blocks it
// never made. It calls these hooks for every allocation instead. (Declared
// here: GCC ships the sanitizer runtime without this header.)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*));

namespace {

void onMalloc(const volatile void*, std::size_t)
{
    note();
}

void onFree(const volatile void*) {}

[[maybe_unused]] const int hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);

} // namespace

#else

// The C library's own entry points: these definitions come first in symbol
// lookup for the whole process, the shared libraries included, and hand every
// request on unchanged. free needs no counting and stays the library's.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);

void* malloc(std::size_t size)
{
    note();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    note();
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size)
{
    note();
    return __libc_realloc(block, size);
}

void* reallocarray(void* block, std::size_t count, std::size_t size)
{
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(block, bytes);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    note();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    note();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    note();
    void* block = __libc_memalign(alignment, size);
    if (block == nullptr) {
        return ENOMEM;
    }
    *result = block;
    return 0;
}

void* valloc(std::size_t size)
{
    note();
    return __libc_valloc(size);
}

void* pvalloc(std::size_t size)
{
    note();
    return __libc_pvalloc(size);
}
}

#endif
