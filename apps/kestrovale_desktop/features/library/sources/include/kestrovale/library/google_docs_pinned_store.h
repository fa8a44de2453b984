#pragma once

#include "kestrovale/library/pinned_ids_store.h"

namespace kestrovale {

/// The Google documents the user pinned, under "gdocs.pinned.v1".
class GoogleDocsPinnedStore final : public PinnedIdsStore
{
public:
    static constexpr QStringView preferenceKey = u"gdocs.pinned.v1";

    explicit GoogleDocsPinnedStore(std::shared_ptr<PreferenceStore> preferences, QObject *parent = nullptr)
        : PinnedIdsStore(std::move(preferences), preferenceKey, parent)
    {
    }
};

} // namespace kestrovale
