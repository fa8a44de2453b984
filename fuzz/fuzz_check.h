#pragma once

// What a fuzz target uses to state a property: a broken one prints what
// failed and aborts, which libFuzzer reports as a crash and saves the input.

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace kestrovale::fuzz {

[[noreturn]] inline void propertyBroken(const char *what, const char *file, int line, const QString &detail)
{
    std::fprintf(stderr, "\n==== property broken: %s\n     at %s:%d\n", what, file, line);
    if (!detail.isEmpty())
        std::fprintf(stderr, "     %s\n", detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

} // namespace kestrovale::fuzz

#define KESTROVALE_FUZZ_CHECK(condition, detail)                                          \
    do {                                                                                  \
        if (!(condition))                                                                 \
            ::kestrovale::fuzz::propertyBroken(#condition, __FILE__, __LINE__, (detail)); \
    } while (false)
