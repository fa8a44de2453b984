#pragma once

#include "kestrovale/handoff/handoff_sections.h"

#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <memory>
#include <optional>

class QWidget;

namespace kestrovale {

class ConnectivityHub;
class LocalMediaLibrary;
class ScriptRepository;

/// What the send and receive sheet works with.
struct HandoffServices {
    ConnectivityHub *hub = nullptr;
    /// The library's texts the Send panel offers.
    std::shared_ptr<ScriptRepository> scripts;
    /// Where pulled media are saved.
    std::shared_ptr<LocalMediaLibrary> media;
};

/// The send and receive sheet, a desk modal card 780 by 580 over the window
/// of `context`, that a press outside the card closes: the pairing view
/// while no device is connected, else the connected devices with their
/// Receive and Send panels. `initialDeviceId` is the member key to choose
/// first; `mediaOnly` offers no texts. Ends when the sheet has closed.
QCoro::Task<void> showHandoffModal(QWidget *context, HandoffServices services, HandoffMode mode,
                                   std::optional<QString> initialDeviceId = std::nullopt,
                                   bool mediaOnly = false);

/// The object names of the sheet's parts that automation addresses.
inline constexpr QStringView handoffCloseKey = u"handoff-close";
inline constexpr QStringView handoffTitleKey = u"handoff-title";
inline constexpr QStringView handoffPinKey = u"handoff-pin";
inline constexpr QStringView handoffTabsKey = u"handoff-tabs";
/// Followed by the member key.
inline constexpr QStringView handoffMemberKeyPrefix = u"handoff-member-";
/// Followed by the item id.
inline constexpr QStringView handoffItemKeyPrefix = u"handoff-item-";
inline constexpr QStringView handoffRefreshKey = u"handoff-refresh";
inline constexpr QStringView handoffFooterKey = u"handoff-footer";
inline constexpr QStringView handoffImportKey = u"handoff-import";
inline constexpr QStringView handoffDoneKey = u"handoff-done";
inline constexpr QStringView handoffSendStatusKey = u"handoff-send-status";
/// Followed by the script id.
inline constexpr QStringView handoffSendKeyPrefix = u"handoff-send-";

} // namespace kestrovale
