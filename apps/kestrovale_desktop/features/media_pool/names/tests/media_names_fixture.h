#pragma once

#include "kestrovale/core/date_time.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace kestrovale {

/// Local times in a zone with summer time, and a wall clock in mid-2024, so
/// "this year" is 2024 whatever day the tests run.
class MediaNamesTest : public testing::TestFixture
{
protected:
    MediaNamesTest()
    {
        useZone("Europe/Berlin");
        clock.setWallClock(local(2024, 6, 15, 12, 0, 0));
    }

    static void useZone(const QByteArray &zone)
    {
        qputenv("TZ", zone);
        ::tzset();
    }

    static DateTime local(int year, int month, int day, int hour, int minute, int second)
    {
        DateTime::Fields fields;
        fields.year = year;
        fields.month = month;
        fields.day = day;
        fields.hour = hour;
        fields.minute = minute;
        fields.second = second;
        return *DateTime::fromFields(fields, false);
    }

    testing::VirtualClock clock;
};

} // namespace kestrovale
