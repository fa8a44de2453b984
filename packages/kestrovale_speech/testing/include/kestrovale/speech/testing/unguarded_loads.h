#pragma once

#include "kestrovale/speech/recognizer_backend.h"

namespace kestrovale::testing {

/// A load guard that checks nothing and loads with the provider "cpu": for
/// tests whose loads are the synthetic pack or a fake library's, which the
/// checks of `standardLoadGuard` have nothing to add to. The app never
/// loads unchecked.
RecognizerLoadGuard unguardedLoads();

} // namespace kestrovale::testing
