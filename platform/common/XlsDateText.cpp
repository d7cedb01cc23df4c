#include "common/XlsDateText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/XlsDecimal.h"
#include "common/XlsFormatLimits.h"

namespace KvoCommon {

namespace {

struct CivilDate {
    int64_t year = 1900;
    int64_t month = 1;
    int64_t day = 0;
};

// The month and day of each day of a year counted from 1 March, so that 29 February is the last
// day and one table serves common and leap years.
struct MonthDay {
    uint8_t month, day;
};
struct MarchYear {
    MonthDay days[366] = {};
    constexpr MarchYear() {
        constexpr uint8_t kLengths[] = {31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 31, 29};  // March to February
        size_t at = 0;
        for (uint8_t m = 0; m < 12; ++m)
            for (uint8_t d = 1; d <= kLengths[m]; ++d)
                days[at++] = {static_cast<uint8_t>(m < 10 ? m + 3 : m - 9), d};
    }
};
constexpr MarchYear kMarchYear{};

// The proleptic Gregorian date `days` after 1 March of the year 0. Every serial falls after it, so
// the arithmetic is unsigned and fits in 32 bits.
CivilDate civilFromDays(uint32_t days) {
    const uint32_t era = days / 146097;
    const uint32_t doe = days - era * 146097;
    const uint32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const uint32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const MonthDay monthDay = kMarchYear.days[doy];
    CivilDate date;
    date.day = monthDay.day;
    date.month = monthDay.month;
    date.year = yoe + era * 400 + (date.month <= 2 ? 1 : 0);
    return date;
}

constexpr int64_t kDaysTo1970 = 719468;     // from 1 March of the year 0 to 1 January 1970
constexpr int64_t kDays1899Dec30 = -25569;  // from 1 January 1970
constexpr int64_t kDays1899Dec31 = -25568;
constexpr int64_t kDays1904Jan1 = -24107;

CivilDate civilFrom1970(int64_t days) { return civilFromDays(static_cast<uint32_t>(kDaysTo1970 + days)); }

int64_t weekdayOf(int64_t daysFrom1970) { return ((daysFrom1970 % 7) + 7 + 4) % 7; }  // 1970-01-01 was a Thursday

// The date of a serial day (0 to the last serial of the system).
CivilDate dateOfSerial(int64_t serial, const XlsDateSystem& system) {
    if (system.date1904)
        return civilFrom1970(kDays1904Jan1 + serial);
    if (!system.leapYear1900)
        return civilFrom1970(kDays1899Dec30 + serial);
    // Spreadsheets take 1900 for a leap year: day 0 is "0 January 1900" and day 60 is 29 February 1900.
    if (serial == 0)
        return CivilDate{1900, 1, 0};
    if (serial == 60)
        return CivilDate{1900, 2, 29};
    return civilFrom1970((serial < 60 ? kDays1899Dec31 : kDays1899Dec30) + serial);
}

// 0 Sunday .. 6 Saturday; in the spreadsheet count of 1900 the week days before 1 March 1900
// follow that count (day 1 is a Sunday).
int64_t weekdayOfSerial(int64_t serial, const XlsDateSystem& system) {
    if (system.date1904)
        return weekdayOf(kDays1904Jan1 + serial);
    if (!system.leapYear1900)
        return weekdayOf(kDays1899Dec30 + serial);
    return (serial + 6) % 7;
}

struct Era {
    int64_t startYear, startMonth, startDay;
    const char16_t* initial;
    const char16_t* firstCharacter;
    const char16_t* name;
};

// Japanese eras from Meiji on; every date a serial number reaches falls in one of them.
constexpr Era kEras[] = {
    {1868, 1, 1, u"M", u"\u660E", u"\u660E\u6CBB"},
    {1912, 7, 30, u"T", u"\u5927", u"\u5927\u6B63"},
    {1926, 12, 25, u"S", u"\u662D", u"\u662D\u548C"},
    {1989, 1, 8, u"H", u"\u5E73", u"\u5E73\u6210"},
    {2019, 5, 1, u"R", u"\u4EE4", u"\u4EE4\u548C"},
};

const Era& eraOf(const CivilDate& date) {
    const Era* found = &kEras[0];
    for (const Era& era : kEras) {
        int64_t start = era.startYear * 10000 + era.startMonth * 100 + era.startDay;
        if (date.year * 10000 + date.month * 100 + date.day >= start)
            found = &era;
    }
    return *found;
}

const char16_t* const kMonths[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                   u"July",    u"August",   u"September", u"October", u"November", u"December"};
const char16_t* const kDays[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};

char16_t* putName(const char16_t* name, size_t letters, char16_t* out) {
    const size_t length = std::char_traits<char16_t>::length(name);
    return putText(name, letters == 0 ? length : std::min(length, letters), out);
}

// Writes n with at least `digits` digits (zeros in front), n being 100 or more or `digits` more than 2.
char16_t* putLongNumber(uint64_t n, size_t digits, char16_t* out) {
    if (n < 10000 && digits == 4) {  // a year
        std::memcpy(out, &kDigitPairs<char16_t>.pairs[n / 100 * 2], 2 * sizeof(char16_t));
        std::memcpy(out + 2, &kDigitPairs<char16_t>.pairs[n % 100 * 2], 2 * sizeof(char16_t));
        return out + 4;
    }
    const size_t count = std::max(static_cast<size_t>(decimalDigitCount(n)), digits);
    writeDigits(n, count, out);
    return out + count;
}

// Writes value with at least `digits` digits (zeros in front).
inline char16_t* putNumber(int64_t value, size_t digits, char16_t* out) {
    const auto n = static_cast<uint64_t>(value);
    if (n >= 100 || digits > 2)
        return putLongNumber(n, digits, out);
    if (n < 10 && digits < 2) {  // the parts of dates and times
        *out = static_cast<char16_t>(u'0' + n);
        return out + 1;
    }
    std::memcpy(out, &kDigitPairs<char16_t>.pairs[n * 2], 2 * sizeof(char16_t));
    return out + 2;
}

}  // namespace

char16_t* writeDateSection(const XlsFormatSection& section, double serial, const XlsDateSystem& system, char16_t* out) {
    const int64_t maxSerial = system.date1904 ? XlsFormatLimits::kMaxSerial1904 : XlsFormatLimits::kMaxSerial1900;
    if (!(serial >= 0.0) || serial >= static_cast<double>(maxSerial + 1))
        return nullptr;
    const XlsWriteProgram& program = section.program;
    const int secondDigits = section.secondDigits;
    const int64_t perSecond = static_cast<int64_t>(kPowersOf10[secondDigits]);
    // Rounded half up to the smallest unit shown (whole seconds, or the digits of a second);
    // minutes and hours are then cut, not rounded. The count stays below 2^53, where taking the
    // whole part and comparing the rest with one half is exact.
    const double scaled = serial * 86400.0 * static_cast<double>(perSecond);
    int64_t units = static_cast<int64_t>(scaled);
    units += scaled - static_cast<double>(units) >= 0.5 ? 1 : 0;
    const int64_t totalSeconds = units / perSecond;
    const int64_t days = totalSeconds / 86400;
    if (days > maxSerial)
        return nullptr;
    const auto secondOfDay = static_cast<uint32_t>(totalSeconds - days * 86400);  // below 86400: 32-bit parts
    const CivilDate date = program.needsDate ? dateOfSerial(days, system) : CivilDate{};
    const uint32_t hour = secondOfDay / 3600;
    const char16_t* text = program.text.data();
    for (const XlsWriteStep& step : program.steps) {
        switch (step.op) {
            case XlsWriteOp::Text: out = putText(text + step.at, step.count, out); break;
            case XlsWriteOp::Year: out = putNumber(step.count == 2 ? date.year % 100 : date.year, step.count, out); break;
            case XlsWriteOp::Month: out = putNumber(date.month, step.count, out); break;
            case XlsWriteOp::MonthName: out = putName(kMonths[date.month - 1], step.count, out); break;
            case XlsWriteOp::Day: out = putNumber(date.day, step.count, out); break;
            case XlsWriteOp::DayName: out = putName(kDays[weekdayOfSerial(days, system)], step.count, out); break;
            case XlsWriteOp::Hour:
                out = putNumber(section.twelveHours ? (hour % 12 == 0 ? 12 : hour % 12) : hour, step.count, out);
                break;
            case XlsWriteOp::Minute: out = putNumber(secondOfDay / 60 % 60, step.count, out); break;
            case XlsWriteOp::Second: out = putNumber(secondOfDay % 60, step.count, out); break;
            case XlsWriteOp::SecondFraction: {
                // The first `count` of the section's second digits.
                char16_t digits[XlsFormatLimits::kMaxSecondDigits];
                writeDigits(static_cast<uint64_t>(units % perSecond), static_cast<size_t>(secondDigits), digits);
                *out++ = u'.';
                out = putText(digits, step.count, out);
                break;
            }
            case XlsWriteOp::AmPm:
                out = hour < 12 ? putText(text + step.at, step.count, out)
                                : putText(text + step.at + step.count, step.flag, out);
                break;
            case XlsWriteOp::ElapsedHours: out = putNumber(totalSeconds / 3600, step.count, out); break;
            case XlsWriteOp::ElapsedMinutes: out = putNumber(totalSeconds / 60, step.count, out); break;
            case XlsWriteOp::ElapsedSeconds: out = putNumber(totalSeconds, step.count, out); break;
            case XlsWriteOp::Era: {
                const Era& era = eraOf(date);
                out = putName(step.count == 1 ? era.initial : step.count == 2 ? era.firstCharacter : era.name, 0, out);
                break;
            }
            case XlsWriteOp::EraYear: out = putNumber(date.year - eraOf(date).startYear + 1, step.count, out); break;
            default: break;
        }
    }
    return out;
}

}  // namespace KvoCommon
