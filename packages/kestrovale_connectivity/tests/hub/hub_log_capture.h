#pragma once

// Every diagnostic line written while a capture lives, for tests that check
// what the hub says and when.

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <functional>

namespace kestrovale::testing {

/// Captures every line, whatever its category or level, as "<category>:
/// <text>"; `heard` sees each one as it is written.
class LogCapture
{
public:
    explicit LogCapture(std::function<void(const QString &line)> heard = {})
    {
        lines().clear();
        listener() = std::move(heard);
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context,
                                               const QString &text) {
            const QString line = QString::fromUtf8(context.category ? context.category : "")
                + QStringLiteral(": ") + text;
            lines().append(line);
            if (listener())
                listener()(line);
        });
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        listener() = {};
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    static QStringList &lines()
    {
        static QStringList kept;
        return kept;
    }
    /// The captured lines that contain the text.
    static QStringList containing(const QString &text) { return lines().filter(text); }

private:
    static std::function<void(const QString &line)> &listener()
    {
        static std::function<void(const QString &line)> heard;
        return heard;
    }
    QtMessageHandler m_previous = nullptr;
};

} // namespace kestrovale::testing
