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
    uint32_t year = 1900;
    uint32_t month = 1;
    uint32_t day = 0;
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

// The proleptic Gregorian date `days` after 1 March of the year 0: the century and the day in it,
// then the year of the century and the day in it, each from one multiplication and a shift. Every
// serial falls after that day and before the year 10000, so the sums fit in 32 bits.
CivilDate civilFromDays(uint32_t days) {
    const uint32_t centuryDays = 4 * days + 3;
    const uint32_t century = centuryDays / 146097;
    const uint32_t yearDays = centuryDays % 146097 | 3;  // the day of the century, times 4, plus 3
    const uint64_t yearProduct = uint64_t{2939745} * yearDays;
    const auto yearOfCentury = static_cast<uint32_t>(yearProduct >> 32);
    const uint32_t dayOfYear = static_cast<uint32_t>(yearProduct) / 2939745 / 4;
    const MonthDay monthDay = kMarchYear.days[dayOfYear];
    const uint32_t nextYear = monthDay.month <= 2 ? 1 : 0;  // January and February end the March year
    return {100 * century + yearOfCentury + nextYear, monthDay.month, monthDay.day};
}

// Days from 1 March of the year 0 to the day before serial 1 (1900 system) or to serial 0 (1904).
constexpr uint32_t kDays1899Dec30 = 693899;
constexpr uint32_t kDays1899Dec31 = 693900;
constexpr uint32_t kDays1904Jan1 = 695361;

// The date of a serial day (0 to the last serial of the system).
CivilDate dateOfSerial(uint32_t serial, const XlsDateSystem& system) {
    if (system.date1904)
        return civilFromDays(kDays1904Jan1 + serial);
    if (serial > 60 || !system.leapYear1900)
        return civilFromDays(kDays1899Dec30 + serial);
    // Spreadsheets take 1900 for a leap year: day 0 is "0 January 1900" and day 60 is 29 February 1900.
    if (serial == 0)
        return CivilDate{1900, 1, 0};
    if (serial == 60)
        return CivilDate{1900, 2, 29};
    return civilFromDays(kDays1899Dec31 + serial);
}

// 0 Sunday .. 6 Saturday (1 March of the year 0 was a Wednesday); in the spreadsheet count of 1900
// the week days before 1 March 1900 follow that count (day 1 is a Sunday).
uint32_t weekdayOfSerial(uint32_t serial, const XlsDateSystem& system) {
    if (system.date1904)
        return (kDays1904Jan1 + serial + 3) % 7;
    if (!system.leapYear1900)
        return (kDays1899Dec30 + serial + 3) % 7;
    return (serial + 6) % 7;
}

struct Era {
    uint32_t startYear, startMonth, startDay;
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
        const uint32_t start = era.startYear * 10000 + era.startMonth * 100 + era.startDay;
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

// Writes n with at least `digits` digits (zeros in front).
char16_t* putLongNumber(uint64_t n, size_t digits, char16_t* out) {
    const size_t count = std::max(static_cast<size_t>(decimalDigitCount(n)), digits);
    writeDigits(n, count, out);
    return out + count;
}

// Writes a part below 100 in two digits, or in one when `count` asks for one and n has one.
inline char16_t* putPart(uint32_t n, uint32_t count, char16_t* out) {
    if (count < 2 && n < 10) {
        *out = static_cast<char16_t>(u'0' + n);
        return out + 1;
    }
    std::memcpy(out, &kDigitPairs<char16_t>.pairs[n * 2], 2 * sizeof(char16_t));
    return out + 2;
}

inline char16_t* putPair(uint32_t n, char16_t* out) {
    std::memcpy(out, &kDigitPairs<char16_t>.pairs[n * 2], 2 * sizeof(char16_t));
    return out + 2;
}

}  // namespace

char16_t* writeDateSection(const XlsFormatSection& section, double serial, const XlsDateSystem& system, char16_t* out) {
    const int64_t maxSerial = system.date1904 ? XlsFormatLimits::kMaxSerial1904 : XlsFormatLimits::kMaxSerial1900;
    if (!(serial >= 0.0) || serial >= static_cast<double>(maxSerial + 1))
        return nullptr;
    // Rounded half up to the smallest unit shown (whole seconds, or the digits of a second);
    // minutes and hours are then cut, not rounded. The count stays below 2^53, where taking the
    // whole part and comparing the rest with one half is exact.
    const int secondDigits = section.secondDigits;
    const double scaled = serial * 86400.0 * kDoublePowersOf10[secondDigits];
    int64_t units = static_cast<int64_t>(scaled);
    units += scaled - static_cast<double>(units) >= 0.5 ? 1 : 0;
    const int64_t totalSeconds = secondDigits == 0 ? units : units / static_cast<int64_t>(kPowersOf10[secondDigits]);
    const auto days = static_cast<uint32_t>(totalSeconds / 86400);
    if (days > maxSerial)
        return nullptr;
    // The day and the second of the day split once; each part is worked out where a step shows it.
    const auto secondOfDay = static_cast<uint32_t>(totalSeconds - int64_t{days} * 86400);
    const XlsWriteProgram& program = section.program;
    const CivilDate date = program.needsDate ? dateOfSerial(days, system) : CivilDate{};
    const char16_t* text = program.text.data();
    for (const XlsWriteStep& step : program.steps) {
        if (step.ch != 0)
            *out++ = step.ch;  // the part's lead
        switch (step.op) {
            case XlsWriteOp::Text: out = putText(text + step.at, step.count, out); break;
            case XlsWriteOp::Year:
                if (step.count == 2) {
                    out = putPair(date.year % 100, out);
                } else {  // every year shown has four digits
                    out = putPair(date.year / 100, out);
                    out = putPair(date.year % 100, out);
                }
                break;
            case XlsWriteOp::Month: out = putPart(date.month, step.count, out); break;
            case XlsWriteOp::MonthName: out = putName(kMonths[date.month - 1], step.count, out); break;
            case XlsWriteOp::Day: out = putPart(date.day, step.count, out); break;
            case XlsWriteOp::DayName: out = putName(kDays[weekdayOfSerial(days, system)], step.count, out); break;
            case XlsWriteOp::Hour: {
                const uint32_t hour = secondOfDay / 3600;
                out = putPart(section.twelveHours ? (hour % 12 == 0 ? 12 : hour % 12) : hour, step.count, out);
                break;
            }
            case XlsWriteOp::Minute: out = putPart(secondOfDay / 60 % 60, step.count, out); break;
            case XlsWriteOp::Second: out = putPart(secondOfDay % 60, step.count, out); break;
            case XlsWriteOp::SecondFraction: {
                // The first `count` of the section's second digits.
                char16_t digits[XlsFormatLimits::kMaxSecondDigits];
                writeDigits(static_cast<uint64_t>(units % static_cast<int64_t>(kPowersOf10[secondDigits])),
                            static_cast<size_t>(secondDigits), digits);
                *out++ = u'.';
                out = putText(digits, step.count, out);
                break;
            }
            case XlsWriteOp::AmPm:
                out = secondOfDay < 12 * 3600 ? putText(text + step.at, step.count, out)
                                              : putText(text + step.at + step.count, step.flag, out);
                break;
            case XlsWriteOp::ElapsedHours: out = putLongNumber(totalSeconds / 3600, step.count, out); break;
            case XlsWriteOp::ElapsedMinutes: out = putLongNumber(totalSeconds / 60, step.count, out); break;
            case XlsWriteOp::ElapsedSeconds: out = putLongNumber(totalSeconds, step.count, out); break;
            case XlsWriteOp::Era: {
                const Era& era = eraOf(date);
                out = putName(step.count == 1 ? era.initial : step.count == 2 ? era.firstCharacter : era.name, 0, out);
                break;
            }
            case XlsWriteOp::EraYear: {
                const uint32_t year = date.year - eraOf(date).startYear + 1;
                out = year < 100 ? putPart(year, step.count, out) : putLongNumber(year, step.count, out);
                break;
            }
            default: break;
        }
    }
    return out;
}

}  // namespace KvoCommon
