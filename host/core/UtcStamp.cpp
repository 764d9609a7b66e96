/*
 * Turns a time into fixed-width UTC text by integer arithmetic, writing straight into the caller's
 * buffer.
 */
#include "host/core/UtcStamp.h"

namespace host {

namespace {

// Fills from the right and pads with zeros: 7 at width 2 gives "07". The value must not be
// negative.
void putDigits(long value, int width, char* out) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

}  // namespace

void formatUtcStamp(std::time_t seconds, char* out) {
    // Days since 1970-01-01 to a civil date (the proleptic Gregorian calendar), without gmtime,
    // which is not safe in a signal handler.
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Division truncates towards zero, so times before 1970 need a borrow: -1 becomes day -1 with
    // 86399 seconds left.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Counts from 0000-03-01 instead, which puts the leap day at the end of the year. Day 0
    // becomes 719468: era 4, day 135080 of it, year 369, day 306, shifted month 10, which comes
    // out as 1970-01-01.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const long long month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    putDigits(static_cast<long>(year % 10000), 4, out);
    out[4] = '-';
    putDigits(static_cast<long>(month), 2, out + 5);
    out[7] = '-';
    putDigits(static_cast<long>(day), 2, out + 8);
    out[10] = 'T';
    putDigits(static_cast<long>(rest / 3600), 2, out + 11);
    out[13] = '-';
    putDigits(static_cast<long>(rest / 60 % 60), 2, out + 14);
    out[16] = '-';
    putDigits(static_cast<long>(rest % 60), 2, out + 17);
    out[19] = '\0';
}

}  // namespace host
