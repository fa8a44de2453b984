#pragma once

// A host end of the rich clipboard channel that answers as a test tells it,
// at once or when the test releases the reply.

#include "kestrovale/design/formatted_text/rich_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QList>
#include <QLoggingCategory>
#include <QStringList>

#include <functional>
#include <utility>

namespace kestrovale {

class FakeMethodChannel : public MethodChannel
{
public:
    struct Call {
        QString method;
        QVariant arguments;
    };

    /// Answers per method; a method not listed has no handler.
    QHash<QString, MethodChannelReply> answers;
    QList<Call> calls;
    bool holdReplies = false;
    QList<std::function<void()>> heldReplies;

    void invokeMethod(const QString &method, const QVariant &arguments,
                      std::function<void(MethodChannelReply)> reply) override
    {
        calls.append({method, arguments});
        MethodChannelReply answer = answers.value(method,
                                                  {.status = MethodChannelReply::Status::missingHandler});
        if (holdReplies)
            heldReplies.append([reply = std::move(reply), answer] { reply(answer); });
        else
            reply(answer);
    }

    QStringList methods() const
    {
        QStringList names;
        for (const Call &call : calls)
            names.append(call.method);
        return names;
    }
};

inline MethodChannelReply answer(QVariant value)
{
    return {.status = MethodChannelReply::Status::answered, .value = std::move(value)};
}

inline MethodChannelReply failure(MethodChannelReply::Status status, QString message = {})
{
    return {.status = status, .message = std::move(message)};
}

/// Collects what the design package logs while it lives.
class DesignLogCapture
{
public:
    DesignLogCapture()
    {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context,
                                               const QString &text) {
            if (context.category && QByteArrayView(context.category) == "kestrovale.design")
                s_lines->append(text);
        });
    }
    ~DesignLogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList &lines() const { return m_lines; }

private:
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace kestrovale
