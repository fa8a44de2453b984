#pragma once

#include "kestrovale/engine/observable.h"

#include <functional>

namespace kestrovale {

/// One source of changes a background job listens to: it subscribes the
/// listener and answers the connection that ends the subscription. A job
/// takes a list of these, so that the start-up can merge any sources
/// without a class of its own per mix.
using ChangeFeed = std::function<ScopedConnection(std::function<void()> listener)>;

/// The feed of an observable's `changed`; the observable outlives the feed's users.
inline ChangeFeed changeFeedOf(Observable &source)
{
    return [&source](std::function<void()> listener) { return source.observe(std::move(listener)); };
}

} // namespace kestrovale
