#pragma once

#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/data/script_repository.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace kestrovale::testing {

/// Scripts in memory. A save can be made to fail or to wait at a gate
/// until the test opens it; reads and saves are logged ("get s1", "save s1").
class MemoryScriptRepository final : public ScriptRepository
{
public:
    void put(const Script &script) { m_scripts.insert(script.id(), script); }
    std::optional<Script> stored(const QString &id) const
    {
        const auto found = m_scripts.constFind(id);
        return found == m_scripts.cend() ? std::nullopt : std::optional(*found);
    }

    QCoro::Task<RepositoryResult<std::optional<Script>>> getScript(QString id) override
    {
        log.append(QStringLiteral("get ") + id);
        if (failReads)
            co_return RepositoryError::format(QStringLiteral("unreadable"));
        co_return stored(id);
    }
    QCoro::Task<RepositoryResult<Script>> createScript(QString, LanguageScope) override
    {
        co_return RepositoryError::format(QStringLiteral("not here"));
    }
    QCoro::Task<RepositoryResult<void>> saveScript(Script script) override
    {
        log.append(QStringLiteral("save ") + script.id());
        if (saveGate)
            co_await saveGate->wait();
        if (failSaves)
            co_return RepositoryError::format(QStringLiteral("disk full"));
        put(script);
        co_return RepositoryResult<void>{};
    }
    QCoro::Task<RepositoryResult<void>> deleteScript(QString id) override
    {
        m_scripts.remove(id);
        co_return RepositoryResult<void>{};
    }
    std::unique_ptr<ScriptStream> watchScripts() override
    {
        return std::make_unique<ScriptStream>(ScriptStream::Producer{.onListen = {}, .onCancel = {}});
    }

    QStringList log;
    bool failReads = false;
    bool failSaves = false;
    /// Saves wait here while it is set and closed.
    std::shared_ptr<TestGate> saveGate;

private:
    QHash<QString, Script> m_scripts;
};

} // namespace kestrovale::testing
