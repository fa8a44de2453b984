#pragma once

#include "kestrovale/core/enum_names.h"

#include <QString>

namespace kestrovale {

/// The outside cloud services whose logo the design package carries.
enum class KestrovaleBrand { dropbox, googleDrive };
constexpr auto enumNamesOf(KestrovaleBrand)
{
    return enumNameList(u"KestrovaleBrand", {u"dropbox", u"googleDrive"});
}

/// The logo's file name: "dropbox.svg", "googleDrive.png".
QString brandFile(KestrovaleBrand brand);
/// "assets/brand/" and the file: where the logo lies in the design package.
QString brandAssetPath(KestrovaleBrand brand);
/// Whether the logo is a vector drawing (an ".svg" file) rather than a bitmap.
bool brandIsVector(KestrovaleBrand brand);
/// "packages/kestrovale_design/assets/brand/" and the file: the logo's key in an asset manifest.
QString brandBundleKey(KestrovaleBrand brand);

} // namespace kestrovale
