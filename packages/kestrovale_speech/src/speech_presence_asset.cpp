// The voice-activity model, embedded at build time from the npm cache (see
// scripts/fetch-npm-deps.sh); it is never part of the repository.
#include "kestrovale/speech/speech_presence.h"

#ifndef KESTROVALE_SPEECH_PRESENCE_ASSET
#error "KESTROVALE_SPEECH_PRESENCE_ASSET must name the voice-activity model file"
#endif

#define KESTROVALE_STRINGIFY_(x) #x
#define KESTROVALE_STRINGIFY(x)  KESTROVALE_STRINGIFY_(x)

__asm__(
    ".section .rodata\n"
    ".balign 16\n"
    "kestrovale_speech_presence_asset_begin:\n"
    ".incbin \"" KESTROVALE_STRINGIFY(
        KESTROVALE_SPEECH_PRESENCE_ASSET) "\"\n"
                                          "kestrovale_speech_presence_asset_end:\n"
                                          ".balign 8\n"
                                          "kestrovale_speech_presence_asset_size:\n"
                                          ".quad kestrovale_speech_presence_asset_end - kestrovale_speech_presence_asset_begin\n"
                                          ".previous\n");

extern "C" const char kestrovale_speech_presence_asset_begin[];
extern "C" const quint64 kestrovale_speech_presence_asset_size;

namespace kestrovale {

QByteArray speechPresenceAsset()
{
    // The bytes live in the binary for the process's lifetime: no copy.
    return QByteArray::fromRawData(kestrovale_speech_presence_asset_begin,
                                   qsizetype(kestrovale_speech_presence_asset_size));
}

} // namespace kestrovale
