#pragma once

#include <QObject>

namespace kestrovale::testing {

/// An observable model of three flags and a counter that changes nothing shown.
class FlagModel : public QObject
{
    Q_OBJECT

public:
    bool playing = false;
    bool busy = false;
    bool mirrored = false;
    int ticks = 0;

    void notify() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
};

} // namespace kestrovale::testing
