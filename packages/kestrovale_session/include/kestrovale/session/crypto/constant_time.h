#pragma once

#include <QByteArrayView>

namespace kestrovale::crypto {

/// Whether two byte strings are equal, in a time that depends on their
/// lengths only, not on where they first differ. Credentials, proofs and
/// tags are compared with this and never with `==`.
bool constantTimeEquals(QByteArrayView left, QByteArrayView right);

} // namespace kestrovale::crypto
