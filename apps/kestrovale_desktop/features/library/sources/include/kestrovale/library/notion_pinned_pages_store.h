#pragma once

#include "kestrovale/library/pinned_ids_store.h"

namespace kestrovale {

/// The Notion pages the user pinned, under "notion.pinned.v1".
class NotionPinnedPagesStore final : public PinnedIdsStore
{
public:
    static constexpr QStringView preferenceKey = u"notion.pinned.v1";

    explicit NotionPinnedPagesStore(std::shared_ptr<PreferenceStore> preferences, QObject *parent = nullptr)
        : PinnedIdsStore(std::move(preferences), preferenceKey, parent)
    {
    }
};

} // namespace kestrovale
