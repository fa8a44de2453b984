#pragma once

#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <optional>

class QWidget;

namespace kestrovale {

class ConnectivityHub;

/// The add-device sheet, a desk modal card 780 by 580 over the window of
/// `context`, that a press on the barrier does not close. `about` names the
/// device the sheet was opened for, whose user is told to open "Add a
/// device" there. Starts loading the hub's known devices when they have not
/// been loaded (without waiting for it); ends when the sheet has closed.
QCoro::Task<void> showAddDeviceSheet(QWidget *context, std::optional<QString> about, ConnectivityHub &hub);

/// The object names of the sheet's parts that automation addresses.
inline constexpr QStringView addDeviceNoticeKey = u"add-device-notice";
inline constexpr QStringView addDeviceOwnPinKey = u"add-device-own-pin";
inline constexpr QStringView addDeviceCopyLinkKey = u"add-device-copy-link";
inline constexpr QStringView addDeviceOwnAddressKey = u"add-device-own-address";
inline constexpr QStringView addDeviceStatusKey = u"add-device-status";
inline constexpr QStringView addDeviceEntryKey = u"add-device-entry";
inline constexpr QStringView addDeviceEntryErrorKey = u"add-device-entry-error";
inline constexpr QStringView addDeviceEntryGoKey = u"add-device-entry-go";
/// Followed by the device id.
inline constexpr QStringView addDeviceNearbyKeyPrefix = u"add-device-nearby-";
inline constexpr QStringView addDevicePinSourceKey = u"add-device-pin-source";
inline constexpr QStringView addDevicePinKey = u"add-device-pin";
inline constexpr QStringView addDevicePinGoKey = u"add-device-pin-go";
inline constexpr QStringView addDeviceMakeMineKey = u"add-device-make-mine";
inline constexpr QStringView addDeviceScreenOnlyKey = u"add-device-screen-only";
inline constexpr QStringView addDeviceCancelKey = u"add-device-cancel";
inline constexpr QStringView addDeviceScreenAskKey = u"add-device-screen-ask";
inline constexpr QStringView addDeviceScreenDeclineKey = u"add-device-screen-decline";
inline constexpr QStringView addDeviceScreenAllowKey = u"add-device-screen-allow";
inline constexpr QStringView addDeviceConsentScreenOnlyKey = u"add-device-consent-screen-only";
inline constexpr QStringView addDeviceConsentLinkKey = u"add-device-consent-link";
/// The header's back arrow and close button.
inline constexpr QStringView addDeviceBackKey = u"add-device-back";
inline constexpr QStringView addDeviceCloseKey = u"add-device-close";

} // namespace kestrovale
