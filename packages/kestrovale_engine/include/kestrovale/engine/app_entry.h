#pragma once

#include "kestrovale/engine/engine_init.h"

#include <QObject>

/// The C entry points of an app library, which the host resolves by name.
/// Host and library are built from one tree and share the C++ types of
/// `EngineInit`; the version guards against a library of another build.
extern "C" {
/// Answers the library's `kHostApiVersion`.
using KestrovaleHostApiVersionEntry = int (*)();
/// Starts one engine in the window of `init`. The host owns the object it
/// answers and deletes it to end the engine; null when the engine could
/// not start.
using KestrovaleEngineEntry = QObject *(*)(const kestrovale::EngineInit *init);
}

/// Marks an entry point of an app library.
#define KESTROVALE_APP_ENTRY extern "C" __attribute__((visibility("default")))

namespace kestrovale::AppEntry {
inline constexpr char hostApiVersionSymbol[] = "kestrovale_hostApiVersion";
/// The main window's engine.
inline constexpr char mainSymbol[] = "kestrovale_main";
/// The engine of every secondary window.
inline constexpr char windowSymbol[] = "kestrovale_desktopWindowMain";
} // namespace kestrovale::AppEntry
