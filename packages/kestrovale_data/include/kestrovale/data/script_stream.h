#pragma once

#include "kestrovale/data/repository_error.h"
#include "kestrovale/domain/script.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace kestrovale {

/// A single-listener stream of whole script lists, as `watchScripts` gives
/// it. Connect to the signals, then `listen`: nothing happens before. While
/// paused, lists and errors wait and arrive on `resume`, in order.
/// Destroying the stream cancels it.
class ScriptStream : public QObject
{
    Q_OBJECT
public:
    /// The producer's side: called once on `listen` and once on the cancel
    /// that ends a listened stream.
    struct Producer {
        std::function<void(ScriptStream &stream)> onListen;
        std::function<void()> onCancel;
    };

    explicit ScriptStream(Producer producer, QObject *parent = nullptr);
    ~ScriptStream() override;

    void listen();
    void pause();
    void resume();
    void cancel();
    bool isListening() const { return m_listening; }
    bool isPaused() const { return m_paused; }
    bool isCancelled() const { return m_cancelled; }

    // For the producer. Ignored before `listen` and after `cancel`.
    void add(const QList<Script> &scripts);
    void addError(const RepositoryError &error);

Q_SIGNALS:
    void scriptsChanged(const QList<Script> &scripts);
    void failed(const RepositoryError &error);

private:
    using Event = std::variant<QList<Script>, RepositoryError>;
    void deliver(const Event &event);

    Producer m_producer;
    QList<Event> m_waiting;
    bool m_listening = false;
    bool m_paused = false;
    bool m_cancelled = false;
};

} // namespace kestrovale
