#pragma once

#include "kestrovale/engine/channel_endpoint.h"

namespace kestrovale {

/// Cuts the line between `end` and its other end, for both ends: every send
/// in flight either way ends now, inside this call: with the answer the
/// other end already gave, else with none; messages not yet handed over are
/// dropped; later sends from either end answer none at once. An end that is
/// destroyed cuts its line so too.
///
/// Every send on a `ChannelEndpoint` ends exactly once, so that the
/// coroutine awaiting it unwinds and frees what it holds: with the answer,
/// or with none once no answer can come. An engine that ends hangs up
/// first, while what its waiters stand on is still there; a waiter resumed
/// by an end that goes later must check that its owner still lives. Keep no
/// end alive from a posted event: an end destroyed while the application
/// drops its posted events would resume its waiters under the
/// application's lock.
void hangUp(ChannelEndpoint &end);

} // namespace kestrovale
