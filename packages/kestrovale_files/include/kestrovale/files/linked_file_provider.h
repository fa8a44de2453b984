#pragma once

#include "kestrovale/files/file_models.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// "iCloud Drive", "Dropbox", "OneDrive", "Google Drive"; none for `local`
/// and `unknownCloud`.
std::optional<QString> properNameOf(LinkedFileProvider provider);

/// The provider of an Android content URI, by its authority.
LinkedFileProvider providerFromAndroidUri(QStringView uri);

/// The provider of an Apple file-provider identifier; none for an unknown
/// or empty one.
std::optional<LinkedFileProvider> providerFromFileProviderId(const std::optional<QString> &identifier);

/// The file-provider identifier inside a Base64 bookmark: the first
/// reverse-domain piece of the printable text after the bytes "fp:/".
std::optional<QString> fileProviderIdOfBookmark(QStringView bookmark);

/// The provider of a macOS path, by the cloud folders it lies in.
LinkedFileProvider providerFromMacPath(QStringView path);

/// One provider from a stored and an inferred one: a named cloud stored
/// stays; a stored `local` gives way to an inferred non-local one; an absent
/// or `unknownCloud` stored one gives way to any inferred one.
std::optional<LinkedFileProvider> mergeProviders(std::optional<LinkedFileProvider> stored,
                                                 std::optional<LinkedFileProvider> inferred);

/// The short upper-case extension shown on a library card: "MD" for
/// notes.Markdown, "TXT" for a.text; none without an extension or for one
/// longer than five letters and digits.
std::optional<QString> linkedFileBadgeOf(QStringView fileName);

} // namespace kestrovale
