#pragma once

// A pen and a library import that a test plays, and the texts they carry,
// for the drafts of linked devices' texts.

#include "kestrovale/connectivity/hub_texts.h"
#include "kestrovale/connectivity/hub_texts_pen.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/data/script_json.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestrovale::testing {

/// A script of the device's library; a linked file when it has a source text.
inline Script deviceScript(const QString &id, const QString &text, qint64 rev = 1,
                           std::optional<QString> sourceText = std::nullopt)
{
    return Script(ScriptFields{.id = id,
                               .title = QStringLiteral("Title of ") + id,
                               .source = sourceText ? ScriptSource::file : ScriptSource::local,
                               .languageCode = QStringLiteral("en"),
                               .text = text,
                               .updatedAt = DateTime::fromMillisecondsSinceEpoch(1'700'000'000'000, true),
                               .coverColor = 0xFF336699,
                               .rev = rev,
                               .sourceText = std::move(sourceText)});
}

inline LibraryEntry homeCopy(const QString &id, const QString &text, qint64 rev,
                             std::optional<QString> sourceText = std::nullopt)
{
    return LibraryEntry{.id = id,
                        .rev = rev,
                        .json = ScriptJson::encode(deviceScript(id, text, rev, sourceText))};
}

/// The text of a script JSON, or "<no script>".
inline QString textOf(const QString &json)
{
    const std::optional<Script> script = ScriptJson::tryDecode(json);
    return script ? script->text() : QStringLiteral("<no script>");
}

/// A device's pen as the hub's channel to it would hold it: a granted pen
/// reads holding until it is given back. Answers at once with `answer`, or,
/// when that is none, once the test calls `answerWith`.
class FakePen final : public HubTextsPen
{
public:
    std::optional<EditLeaseState> answer = EditLeaseHolding{};
    bool deliverable = true;
    /// "acquire <device>/<id>", "push <device>/<id> <text>", "release <device>/<id>".
    QStringList calls;
    /// The JSON of every push, in order.
    QStringList pushed;
    /// Called at each push, before it is recorded.
    std::function<void()> onPush;
    /// Called once an acquire is granted and before it returns.
    std::function<void()> onGranted;
    QHash<QString, EditLeaseState> states;

    QCoro::Task<EditLeaseState> acquire(QString deviceKey, QString scriptId) override
    {
        const QString key = deviceKey + u'/' + scriptId;
        calls.append(QStringLiteral("acquire ") + key);
        EditLeaseState state;
        if (answer) {
            state = *answer;
        } else {
            states.insert(key, EditLeasePending{});
            const auto shot = InlineOneShot<EditLeaseState>::make();
            m_waiting.push_back(shot);
            auto waiting = shot->wait();
            state = co_await waiting;
        }
        states.insert(key, state);
        if (std::holds_alternative<EditLeaseHolding>(state) && onGranted)
            onGranted();
        co_return state;
    }
    QCoro::Task<void> release(QString deviceKey, QString scriptId) override
    {
        const QString key = deviceKey + u'/' + scriptId;
        calls.append(QStringLiteral("release ") + key);
        states.insert(key, EditLeaseIdle{});
        co_return;
    }
    void push(const QString &deviceKey, const QString &scriptId, const QString &json) override
    {
        if (onPush)
            onPush();
        calls.append(QStringLiteral("push ") + deviceKey + u'/' + scriptId + u' ' + textOf(json));
        pushed.append(json);
    }
    bool canDeliver(const QString &) const override { return deliverable; }
    EditLeaseState stateOf(const QString &deviceKey, const QString &scriptId) const override
    {
        return states.value(deviceKey + u'/' + scriptId, EditLeaseIdle{});
    }

    /// Answers the oldest ask still waiting.
    void answerWith(const EditLeaseState &state)
    {
        const auto shot = m_waiting.front();
        m_waiting.erase(m_waiting.begin());
        shot->complete(state);
    }
    int waitingAsks() const { return int(m_waiting.size()); }

private:
    std::vector<std::shared_ptr<InlineOneShot<EditLeaseState>>> m_waiting;
};

/// The library's import of a conflicting draft: a new local text "copy-<n>",
/// or the failure the test sets; held until `finish` while `hold` is set.
class FakeImport
{
public:
    std::optional<QString> failure;
    bool hold = false;
    /// The JSON of every import asked for.
    QStringList asked;

    ImportScriptJson function()
    {
        return [this](QString json) { return run(std::move(json)); };
    }
    void finish() { std::exchange(m_held, nullptr)->complete(true); }
    bool holding() const { return bool(m_held); }

private:
    QCoro::Task<RepositoryResult<Script>> run(QString json)
    {
        asked.append(json);
        if (hold) {
            m_held = InlineOneShot<bool>::make();
            auto waiting = m_held->wait();
            co_await waiting;
        }
        if (failure)
            co_return RepositoryError::format(*failure);
        const Script decoded = *ScriptJson::tryDecode(json);
        co_return decoded.withId(QStringLiteral("copy-") + QString::number(asked.size()));
    }

    std::shared_ptr<InlineOneShot<bool>> m_held;
};

} // namespace kestrovale::testing
