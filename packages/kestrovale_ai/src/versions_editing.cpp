#include "kestrovale/ai/versions_editing.h"

#include <utility>

namespace kestrovale {

VersionsEditing::VersionsEditing(Frozen frozen, OnChanged onChanged, const Script &script, QObject *parent)
    : Observable(parent), m_frozen(std::move(frozen)), m_onChanged(std::move(onChanged)), m_script(script)
{
}

QString VersionsEditing::original() const
{
    return m_script.primaryLanguage();
}
QString VersionsEditing::detected() const
{
    return {};
}
QList<ScriptBlock> VersionsEditing::rows() const
{
    return {};
}
bool VersionsEditing::frozen() const
{
    return m_frozen && m_frozen();
}
QStringList VersionsEditing::unchecked() const
{
    return {};
}
bool VersionsEditing::editDirty() const
{
    return false;
}
VersionTally VersionsEditing::tally(const QString &) const
{
    return {};
}
bool VersionsEditing::setOriginal(const QString &)
{
    return false;
}
bool VersionsEditing::addVersion(const QString &)
{
    return false;
}
void VersionsEditing::select(const QString &) {}
bool VersionsEditing::removeVersion(const QString &)
{
    return false;
}
void VersionsEditing::beginEdit(const QString &) {}
void VersionsEditing::endEdit() {}
void VersionsEditing::blurEdit(const QString &) {}
void VersionsEditing::cancelEdit() {}
void VersionsEditing::editBlock(const QString &, const QString &) {}
void VersionsEditing::clearBlock(const QString &) {}
bool VersionsEditing::acceptBlock(const QString &)
{
    return false;
}
void VersionsEditing::keepBlock(const QString &) {}
qsizetype VersionsEditing::acceptAll()
{
    return 0;
}
std::optional<VersionPasteReport> VersionsEditing::paste(const QString &)
{
    return std::nullopt;
}
void VersionsEditing::donePaste() {}
void VersionsEditing::cancelPaste() {}
void VersionsEditing::split(qsizetype, std::optional<qsizetype>) {}
void VersionsEditing::join(qsizetype) {}
void VersionsEditing::moveUp(qsizetype) {}
void VersionsEditing::moveDown(qsizetype) {}
void VersionsEditing::seamAt(qsizetype) {}
void VersionsEditing::alignEdit(qsizetype, const QString &) {}
void VersionsEditing::adopt(const Script &) {}
bool VersionsEditing::applyTranslation(const QString &, const QString &, const QString &, const QString &,
                                       const std::optional<QString> &, const QString &)
{
    return false;
}
bool VersionsEditing::applyOwnWords(const QString &, const QString &, const QString &,
                                    const std::optional<QString> &, const QString &)
{
    return false;
}
void VersionsEditing::commit(const Script &) {}
void VersionsEditing::aligned(const VersionAlignment &) {}
std::optional<VersionBlock> VersionsEditing::blockIn(const Script &, const QString &, const QString &)
{
    return std::nullopt;
}
std::optional<VersionBlock> VersionsEditing::storedBlock(const QString &, const QString &) const
{
    return std::nullopt;
}
std::optional<Script> VersionsEditing::readyForResult(const QString &, const QString &,
                                                      const std::optional<QString> &) const
{
    return std::nullopt;
}

} // namespace kestrovale
