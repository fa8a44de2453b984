#pragma once

// A rich clipboard that answers as a test tells it, at once or when the test
// releases the answer. What the test leaves unsaid it answers as the plain
// system clipboard does, like a host that serves no rich clipboard.

#include "kestrovale/design/formatted_text/plain_text_clipboard.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace kestrovale {

class FakeRichClipboard : public RichClipboard
{
public:
    struct Write {
        std::optional<QString> html;
        QString plain;
        std::optional<QString> rtf;
        friend bool operator==(const Write &, const Write &) = default;
    };

    /// The answer to reads; none: the plain clipboard's (nothing).
    std::optional<ClipboardRead> readAnswer;
    /// The error a write fails with; none: the plain clipboard takes the text.
    std::optional<QString> writeError;
    /// "read" and "write", in the order they were asked.
    QStringList calls;
    QList<Write> writes;
    bool holdReplies = false;
    QList<std::function<void()>> heldReplies;

    void read(std::function<void(ClipboardRead)> done) override
    {
        calls.append(QStringLiteral("read"));
        answer([this, done = std::move(done)] {
            if (readAnswer)
                return done(*readAnswer);
            m_plain.read(done);
        });
    }

    void write(const std::optional<QString> &html, const QString &plain, const std::optional<QString> &rtf,
               std::function<void(std::optional<QString> error)> done) override
    {
        calls.append(QStringLiteral("write"));
        writes.append({html, plain, rtf});
        answer([this, html, plain, rtf, done = std::move(done)] {
            if (writeError)
                return done(writeError);
            m_plain.write(html, plain, rtf, done);
        });
    }

private:
    void answer(std::function<void()> reply)
    {
        if (holdReplies)
            heldReplies.append(std::move(reply));
        else
            reply();
    }

    PlainTextClipboard m_plain;
};

} // namespace kestrovale
