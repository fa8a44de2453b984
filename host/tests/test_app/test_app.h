#pragma once

#include "kestrovale/engine/app_entry.h"

#include <QList>
#include <QStringList>

#include <optional>

/// What the test app library records, for the tests that load it.
struct TestAppState {
    int liveEngines = 0;
    int windowEnginesStarted = 0;
    /// The start arguments of every window engine, in order.
    QList<QStringList> windowArguments;
    /// What each window engine was started with, in order.
    QList<kestrovale::EngineInit> windowInits;
    /// What the main engine was started with.
    std::optional<kestrovale::EngineInit> mainInit;
};

using TestAppStateEntry = TestAppState *(*)();
inline constexpr char testAppStateSymbol[] = "kestrovale_test_state";
