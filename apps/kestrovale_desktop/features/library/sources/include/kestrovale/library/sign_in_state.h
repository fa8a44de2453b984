#pragma once

#include <QString>

namespace kestrovale {

/// The state a browser sign-in sends out and must get back: 24 base-36
/// characters from the secure random source; empty when it has none to
/// give.
QString randomSignInState();

} // namespace kestrovale
