#pragma once

// Collects what the design package logs while it lives.

#include <QByteArrayView>
#include <QLoggingCategory>
#include <QStringList>

namespace kestrovale {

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
