#pragma once

#include "kestrovale/domain/clipboard_forms.h"
#include "kestrovale/domain/formatted_fragment.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// The answer of one call on a method channel.
struct MethodChannelReply {
    enum class Status {
        answered,       ///< `value` holds the answer (invalid for "nothing")
        missingHandler, ///< the host registered no handler for the channel
        platformError,  ///< the handler reported a failure of the platform
        otherError,     ///< anything else went wrong; `message` says what
    };
    Status status = Status::answered;
    QVariant value;
    QString message;
};

/// The app's end of a channel to the host program: a method name plus
/// arguments (maps with string keys, strings, byte arrays, booleans) and one
/// reply, which may come later.
class MethodChannel
{
public:
    virtual ~MethodChannel() = default;
    virtual void invokeMethod(const QString &method, const QVariant &arguments,
                              std::function<void(MethodChannelReply)> reply)
        = 0;
};

/// A channel no host serves: every call is answered at once with
/// `missingHandler`. This platform's host registers nothing for the rich
/// clipboard, so this is the channel the app uses.
class UnservedMethodChannel : public MethodChannel
{
public:
    void invokeMethod(const QString &method, const QVariant &arguments,
                      std::function<void(MethodChannelReply)> reply) override;
};

/// The result of reading the rich clipboard: the content, none, or an error
/// the caller reports.
struct ClipboardRead {
    std::optional<ClipboardContent> content;
    std::optional<QString> error;
};

/// HTML and RTF beside plain text on the system clipboard.
class RichClipboard
{
public:
    virtual ~RichClipboard() = default;
    /// The clipboard's content, none when the host answered nothing, has no
    /// handler or failed; other errors come back in `error`.
    virtual void read(std::function<void(ClipboardRead)> done) = 0;
    /// Writes the given forms; without a host handler (or when it fails) the
    /// plain text goes on the system clipboard. `done` gets the error of any
    /// other failure, none on success.
    virtual void write(const std::optional<QString> &html, const QString &plain,
                       const std::optional<QString> &rtf,
                       std::function<void(std::optional<QString> error)> done)
        = 0;
};

/// The rich clipboard over the method channel "kestrovale/rich_clipboard".
class MethodChannelRichClipboard : public RichClipboard
{
public:
    static inline const QString channelName = QStringLiteral("kestrovale/rich_clipboard");

    /// Without a channel, the unserved one.
    explicit MethodChannelRichClipboard(std::shared_ptr<MethodChannel> channel = nullptr);

    void read(std::function<void(ClipboardRead)> done) override;
    void write(const std::optional<QString> &html, const QString &plain, const std::optional<QString> &rtf,
               std::function<void(std::optional<QString> error)> done) override;

private:
    std::shared_ptr<MethodChannel> m_channel;
};

/// The rich clipboard with the reader that turns HTML or RTF into a fragment
/// and the writer that turns a fragment into HTML, plain text and RTF. The
/// document reader and writer live in the files package; the app (or a test)
/// plugs them in. Without a writer a copy gives plain text only; without a
/// reader a paste is plain.
struct FormattedClipboard {
    using Reader = std::function<std::optional<FormattedFragment>(const ClipboardContent &content)>;
    using Writer = std::function<ClipboardForms(const FormattedFragment &fragment)>;

    std::shared_ptr<RichClipboard> clipboard = std::make_shared<MethodChannelRichClipboard>();
    Reader reader;
    Writer writer;
};

} // namespace kestrovale
