#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"

#include <QStringView>

namespace kestrovale {

/// The two sharing switches the connectivity hub reads. Nothing is cached:
/// each getter reads the preferences, with the default held here.
class DesktopSharingSettings final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopSharingSettings";
    static constexpr QStringView lanOnlyKey = u"desk.sharing.lanOnly";
    static constexpr QStringView networkFoldersKey = u"desk.sharing.networkFolders";

    explicit DesktopSharingSettings(PreferenceStore preferences, QObject *parent = nullptr);
    ~DesktopSharingSettings() override;

    /// Shows only over the local network; false when never set.
    bool lanOnly() const;
    /// Writes (not awaited) and notifies only when the value changes.
    void setLanOnly(bool on);

    /// Read only: nothing in the app writes it; true when never set.
    bool networkFolders() const;

private:
    PreferenceStore m_preferences;
};

} // namespace kestrovale
