#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kestrovale {

/// One entry of the licence page: the packages it covers and its text,
/// whose line breaks stay when shown (paragraphs apart by blank lines).
struct LicenseEntry {
    QStringList packages;
    QString paragraphs;

    friend bool operator==(const LicenseEntry &, const LicenseEntry &) = default;
};

/// The licences the licence page lists. Collectors are kept, not run: the
/// page asks for the entries when it is built, so start-up reads no text.
class LicenseRegistry
{
public:
    static constexpr QStringView serviceKey = u"LicenseRegistry";

    using Collector = std::function<QList<LicenseEntry>()>;

    void addCollector(Collector collector);
    /// Every collector's entries, collectors in the order they were added.
    QList<LicenseEntry> entries() const;

private:
    QList<Collector> m_collectors;
};

/// Adds the notices of the libraries the app is built on, which the
/// licence page lists before the models'.
void registerLibraryLicenses(LicenseRegistry &registry);

/// Adds the notices of the speech and language models the app downloads
/// or carries, in the order the licence page lists them.
void registerModelLicenses(LicenseRegistry &registry);

} // namespace kestrovale
