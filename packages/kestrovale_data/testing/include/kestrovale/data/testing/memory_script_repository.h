#pragma once

#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/data/script_repository.h"

#include <QList>
#include <QPointer>

#include <optional>

namespace kestrovale::testing {

/// Scripts held in memory: every save and delete tells each watcher the
/// whole new list at once. A read fails with `getFailure` and a save with
/// `saveFailure` while they are set; a read waits at `getGate` and a save
/// at `saveGate` while one is set, so that a test can act while it is in
/// flight. `put` changes a
/// script under whoever reads it.
class MemoryScriptRepository final : public ScriptRepository
{
public:
    static Script script(const QString &id, const QString &title, const QString &text, qint64 rev = 1)
    {
        return Script(ScriptFields{.id = id,
                                   .title = title,
                                   .languageCode = QStringLiteral("en"),
                                   .text = text,
                                   .updatedAt = DateTime::fromMillisecondsSinceEpoch(1'700'000'000'000, true),
                                   .coverColor = 0xFF336699,
                                   .rev = rev});
    }

    void put(const Script &script)
    {
        for (Script &kept : m_scripts) {
            if (kept.id() == script.id()) {
                kept = script;
                publish();
                return;
            }
        }
        m_scripts.append(script);
        publish();
    }
    QList<Script> scripts() const { return m_scripts; }
    void remove(const QString &id)
    {
        m_scripts.removeIf([&](const Script &kept) { return kept.id() == id; });
        publish();
    }

    QCoro::Task<RepositoryResult<std::optional<Script>>> getScript(QString id) override
    {
        ++gets;
        if (TestGate *gate = getGate)
            co_await gate->wait();
        if (getFailure)
            co_return *getFailure;
        for (const Script &kept : m_scripts) {
            if (kept.id() == id)
                co_return std::optional<Script>(kept);
        }
        co_return std::optional<Script>();
    }
    QCoro::Task<RepositoryResult<Script>> createScript(QString languageCode, LanguageScope) override
    {
        Script made = script(QStringLiteral("new-") + QString::number(m_scripts.size()), {}, {});
        Q_UNUSED(languageCode);
        put(made);
        co_return made;
    }
    QCoro::Task<RepositoryResult<void>> saveScript(Script saved) override
    {
        ++saves;
        if (TestGate *gate = saveGate) {
            ++savesInFlight;
            co_await gate->wait();
            --savesInFlight;
        }
        if (saveFailure)
            co_return *saveFailure;
        put(saved);
        co_return {};
    }
    QCoro::Task<RepositoryResult<void>> deleteScript(QString id) override
    {
        remove(id);
        co_return {};
    }
    /// A new local text "imported-<n>" with the record's title and text.
    QCoro::Task<RepositoryResult<Script>> importScriptJson(QString json) override
    {
        const std::optional<Script> decoded = ScriptJson::tryDecode(json);
        if (!decoded)
            co_return RepositoryError::format(QStringLiteral("unrecognised script payload"));
        ScriptFields fields = decoded->fields();
        fields.id = QStringLiteral("imported-") + QString::number(++m_imports);
        fields.source = ScriptSource::local;
        fields.sourceText = std::nullopt;
        fields.rev = 1;
        const Script imported(fields);
        put(imported);
        co_return imported;
    }
    std::unique_ptr<ScriptStream> watchScripts() override
    {
        auto stream = std::make_unique<ScriptStream>(ScriptStream::Producer{
            .onListen = [this](ScriptStream &listened) { listened.add(m_scripts); },
            .onCancel = {},
        });
        m_streams.append(stream.get());
        return stream;
    }

    /// What every read fails with while set.
    std::optional<RepositoryError> getFailure;
    /// What every save fails with while set (tested when the save goes on
    /// past `saveGate`).
    std::optional<RepositoryError> saveFailure;
    /// Where every read started while it is set waits before it looks.
    TestGate *getGate = nullptr;
    /// Where every save started while it is set waits before it stores.
    TestGate *saveGate = nullptr;
    /// The reads and saves asked so far, failed ones included.
    int gets = 0;
    int saves = 0;
    /// Saves waiting at `saveGate` now.
    int savesInFlight = 0;

private:
    void publish()
    {
        m_streams.removeIf([](const QPointer<ScriptStream> &stream) { return stream.isNull(); });
        for (const QPointer<ScriptStream> &stream : std::as_const(m_streams))
            stream->add(m_scripts);
    }

    QList<Script> m_scripts;
    QList<QPointer<ScriptStream>> m_streams;
    int m_imports = 0;
};

} // namespace kestrovale::testing
