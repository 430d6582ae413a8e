// SDL 1.2's streams over C files and memory, as the desktop library has them.

#include "WebSdl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// SDL streams report the new offset from a seek, while fseek gives only success or failure, so a
// separate ftell supplies the position. A seek of 0 from the current position therefore tells
// where the stream stands.
int stdioSeek(SDL_RWops* context, int offset, int whence)
{
    if (std::fseek(context->hidden.stdio.fp, offset, whence) != 0) {
        setErrorText("Error seeking in datastream");
        return -1;
    }
    return static_cast<int>(std::ftell(context->hidden.stdio.fp));
}

// Returns whole items, as fread does, so a partial item at the end is not counted.
int stdioRead(SDL_RWops* context, void* ptr, int size, int maxnum)
{
    const std::size_t read = std::fread(ptr, static_cast<std::size_t>(size),
                                        static_cast<std::size_t>(maxnum), context->hidden.stdio.fp);
    // A count of 0 means either the end of the file or a failure. The return value is the same for
    // both, and only a failure sets the error text.
    if (read == 0 && std::ferror(context->hidden.stdio.fp)) {
        setErrorText("Error reading from datastream");
    }
    return static_cast<int>(read);
}

int stdioWrite(SDL_RWops* context, const void* ptr, int size, int num)
{
    const std::size_t written =
        std::fwrite(ptr, static_cast<std::size_t>(size), static_cast<std::size_t>(num),
                    context->hidden.stdio.fp);
    if (written == 0 && std::ferror(context->hidden.stdio.fp)) {
        setErrorText("Error writing to datastream");
    }
    return static_cast<int>(written);
}

// The record is freed even when fclose fails, so the context must not be used after this call
// whatever it returns. With autoclose 0 the FILE stays open and remains the caller's to close.
int stdioClose(SDL_RWops* context)
{
    if (context == nullptr) {
        return 0;
    }
    int result = 0;
    if (context->hidden.stdio.autoclose != 0 && std::fclose(context->hidden.stdio.fp) != 0) {
        setErrorText("Error closing datastream");
        result = -1;
    }
    SDL_FreeRW(context);
    return result;
}

// Out-of-range seeks are clamped instead of failing: in a 100-byte buffer, offset 150 from the
// start lands on 100 and offset -5 on 0. A whence other than set or current counts from the end.
int memSeek(SDL_RWops* context, int offset, int whence)
{
    Uint8* base = context->hidden.mem.base;
    Uint8* position = whence == RW_SEEK_SET   ? base + offset
                      : whence == RW_SEEK_CUR ? context->hidden.mem.here + offset
                                              : context->hidden.mem.stop + offset;
    if (position < base) {
        position = base;
    }
    if (position > context->hidden.mem.stop) {
        position = context->hidden.mem.stop;
    }
    context->hidden.mem.here = position;
    return static_cast<int>(position - base);
}

// Copies whole items only and advances by what it copied. With 30 bytes left, a request for 10
// items of 4 bytes wants 40, is cut to 30 - 30 % 4 = 28, and returns 7; the last 2 bytes stay
// unread.
int memRead(SDL_RWops* context, void* ptr, int size, int maxnum)
{
    // This also keeps a zero size away from the remainder and the division below.
    if (size <= 0 || maxnum <= 0) {
        return 0;
    }
    const long left = context->hidden.mem.stop - context->hidden.mem.here;
    long wanted = static_cast<long>(size) * maxnum;
    if (wanted > left) {
        wanted = left - left % size;
    }
    std::memcpy(ptr, context->hidden.mem.here, static_cast<std::size_t>(wanted));
    context->hidden.mem.here += wanted;
    return static_cast<int>(wanted / size);
}

// Mirrors memRead, with the buffer as the target. The buffer has a fixed end and does not grow, so
// a full one returns 0 or a short count, which the caller must compare with what it asked for.
int memWrite(SDL_RWops* context, const void* ptr, int size, int num)
{
    if (size <= 0 || num <= 0) {
        return 0;
    }
    const long left = context->hidden.mem.stop - context->hidden.mem.here;
    long wanted = static_cast<long>(size) * num;
    if (wanted > left) {
        wanted = left - left % size;
    }
    std::memcpy(context->hidden.mem.here, ptr, static_cast<std::size_t>(wanted));
    context->hidden.mem.here += wanted;
    return static_cast<int>(wanted / size);
}

// Only the stream record is freed; the memory it ran over stays with whoever supplied it.
int memClose(SDL_RWops* context)
{
    SDL_FreeRW(context);
    return 0;
}

// The stream works directly on the caller's buffer, which must outlive it. `stop` is one past the
// last byte, so the distance from `here` is the number of bytes left.
SDL_RWops* fromMemory(Uint8* base, int size)
{
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == nullptr) {
        return nullptr;
    }
    rw->seek = memSeek;
    rw->read = memRead;
    rw->write = memWrite;
    rw->close = memClose;
    rw->hidden.mem.base = base;
    rw->hidden.mem.here = base;
    rw->hidden.mem.stop = base + size;
    return rw;
}

} // namespace

// Reads from the stream's current position and leaves closing to the caller. On success the caller
// owns `bytes` and releases it with std::free; on failure neither output is set.
bool readWholeStream(SDL_RWops* stream, std::uint8_t*& bytes, int& size)
{
    std::vector<std::uint8_t> all;
    std::uint8_t block[4096];
    for (;;) {
        // With an item size of 1 the result is a byte count, so a short last block is kept in
        // full.
        const int read = SDL_RWread(stream, block, 1, static_cast<int>(sizeof block));
        if (read < 0) {
            return false;
        }
        if (read == 0) {
            break;
        }
        all.insert(all.end(), block, block + read);
    }
    // malloc may return null for a size of 0, which would make an empty stream look like a failed
    // allocation.
    bytes = static_cast<std::uint8_t*>(std::malloc(all.empty() ? 1 : all.size()));
    if (bytes == nullptr) {
        return false;
    }
    std::memcpy(bytes, all.data(), all.size());
    size = static_cast<int>(all.size());
    return true;
}

extern "C" {

SDL_RWops* SDL_AllocRW(void)
{
    auto* rw = static_cast<SDL_RWops*>(std::calloc(1, sizeof(SDL_RWops)));
    if (rw == nullptr) {
        setErrorText("Out of memory");
    }
    return rw;
}

void SDL_FreeRW(SDL_RWops* area)
{
    std::free(area);
}

SDL_RWops* SDL_RWFromFP(FILE* fp, int autoclose)
{
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == nullptr) {
        return nullptr;
    }
    rw->seek = stdioSeek;
    rw->read = stdioRead;
    rw->write = stdioWrite;
    rw->close = stdioClose;
    rw->hidden.stdio.fp = fp;
    rw->hidden.stdio.autoclose = autoclose;
    return rw;
}

SDL_RWops* SDL_RWFromFile(const char* file, const char* mode)
{
    if (file == nullptr || mode == nullptr || file[0] == '\0') {
        setErrorText("SDL_RWFromFile(): No file or no mode specified");
        return nullptr;
    }
    FILE* fp = std::fopen(file, mode);
    if (fp == nullptr) {
        SDL_SetError("Couldn't open %s", file);
        return nullptr;
    }
    // Autoclose makes the stream the owner of the file. If the stream could not be made, that
    // ownership was not taken up, so the file is closed here.
    SDL_RWops* rw = SDL_RWFromFP(fp, 1);
    if (rw == nullptr) {
        std::fclose(fp);
    }
    return rw;
}

SDL_RWops* SDL_RWFromMem(void* mem, int size)
{
    return fromMemory(static_cast<Uint8*>(mem), size);
}

} // extern "C"
