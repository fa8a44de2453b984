/*
 * Installs a process-wide Qt message handler for the lifetime of an object and puts the previous
 * one back afterwards. The handler is a plain function without captures, so it finds the
 * collecting object through a static pointer; captures must therefore not overlap. While one is
 * active, messages of other categories are dropped, not passed on.
 */
#pragma once

// Collects the hub's and the cast inbox's diagnostic lines while it lives.

#include <QByteArrayView>
#include <QLoggingCategory>
#include <QStringList>

namespace kestrovale::testing {

class ConnectivityLogCapture
{
public:
    ConnectivityLogCapture()
    {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context,
                                               const QString &text) {
            // The view compares the category's text; comparing the bare pointers would not.
            if (s_lines && context.category && QByteArrayView(context.category) == "kestrovale.connectivity")
                s_lines->append(text);
        });
    }
    ~ConnectivityLogCapture()
    {
        // The old handler returns before the pointer is cleared.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    ConnectivityLogCapture(const ConnectivityLogCapture &) = delete;
    ConnectivityLogCapture &operator=(const ConnectivityLogCapture &) = delete;

    const QStringList &lines() const { return m_lines; }
    /// The lines that begin with the text.
    QStringList startingWith(const QString &start) const
    {
        QStringList found;
        for (const QString &line : m_lines)
            if (line.startsWith(start))
                found.append(line);
        return found;
    }
    qsizetype count(const QString &start) const { return startingWith(start).size(); }

private:
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace kestrovale::testing
