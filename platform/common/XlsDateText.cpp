#include "common/XlsDateText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "common/XlsDecimal.h"
#include "common/XlsFormatLimits.h"

namespace KvoCommon {

namespace {

struct CivilDate {
    int64_t year = 1900;
    int64_t month = 1;
    int64_t day = 0;
    int64_t weekday = 0;  // 0 Sunday .. 6 Saturday
};

// The proleptic Gregorian date `days` after 1 January 1970 (days may be negative).
CivilDate civilFromDays(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    CivilDate date;
    date.day = doy - (153 * mp + 2) / 5 + 1;
    date.month = mp < 10 ? mp + 3 : mp - 9;
    date.year = yoe + era * 400 + (date.month <= 2 ? 1 : 0);
    return date;
}

constexpr int64_t kDays1899Dec30 = -25569;  // from 1 January 1970
constexpr int64_t kDays1899Dec31 = -25568;
constexpr int64_t kDays1904Jan1 = -24107;

int64_t weekdayOf(int64_t daysFrom1970) { return ((daysFrom1970 % 7) + 7 + 4) % 7; }  // 1970-01-01 was a Thursday

CivilDate dateOfSerial(int64_t serial, const XlsDateSystem& system) {
    if (system.date1904) {
        CivilDate date = civilFromDays(kDays1904Jan1 + serial);
        date.weekday = weekdayOf(kDays1904Jan1 + serial);
        return date;
    }
    if (!system.leapYear1900) {
        CivilDate date = civilFromDays(kDays1899Dec30 + serial);
        date.weekday = weekdayOf(kDays1899Dec30 + serial);
        return date;
    }
    // Spreadsheets take 1900 for a leap year: day 0 is "0 January 1900", day 60 is 29 February 1900,
    // and the week days before 1 March 1900 follow that count (day 1 is a Sunday).
    CivilDate date;
    if (serial == 0) {
        date = CivilDate{1900, 1, 0, 0};
    } else if (serial == 60) {
        date = CivilDate{1900, 2, 29, 0};
    } else {
        date = civilFromDays((serial < 60 ? kDays1899Dec31 : kDays1899Dec30) + serial);
    }
    date.weekday = (serial + 6) % 7;
    return date;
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

void appendName(XlsText& out, std::u16string_view name, int32_t length = -1) {
    out.append(name.data(), length < 0 ? name.size() : std::min<size_t>(name.size(), static_cast<size_t>(length)));
}

}  // namespace

bool formatDateSection(const XlsFormatSection& section, double serial, const XlsDateSystem& system, XlsText& out) {
    const int64_t maxSerial = system.date1904 ? XlsFormatLimits::kMaxSerial1904 : XlsFormatLimits::kMaxSerial1900;
    if (!(serial >= 0.0) || serial >= static_cast<double>(maxSerial + 1))
        return false;
    const int secondDigits = section.secondDigits;
    const bool twelveHours = section.twelveHours;
    const int64_t perSecond = static_cast<int64_t>(kPowersOf10[secondDigits]);
    // Rounded to the smallest unit shown (whole seconds, or the digits of a second); minutes and
    // hours are then cut, not rounded.
    const int64_t units = std::llround(serial * 86400.0 * static_cast<double>(perSecond));
    const int64_t totalSeconds = units / perSecond;
    const int64_t days = totalSeconds / 86400;
    if (days > maxSerial)
        return false;
    const int64_t secondOfDay = totalSeconds % 86400;
    const CivilDate date = dateOfSerial(days, system);
    const int64_t hour = secondOfDay / 3600;

    for (const auto& t : section.tokens) {
        switch (t.kind) {
            case XlsTokenKind::Year:
                if (t.count <= 2)
                    appendDecimal(out, date.year % 100, 2);
                else
                    appendDecimal(out, date.year, 4);
                break;
            case XlsTokenKind::Month:
                if (t.count <= 2)
                    appendDecimal(out, date.month, static_cast<size_t>(t.count));
                else
                    appendName(out, kMonths[date.month - 1], t.count == 3 ? 3 : t.count == 5 ? 1 : -1);
                break;
            case XlsTokenKind::Day:
                if (t.count <= 2)
                    appendDecimal(out, date.day, static_cast<size_t>(t.count));
                else
                    appendName(out, kDays[date.weekday], t.count == 3 ? 3 : -1);
                break;
            case XlsTokenKind::Hour:
                appendDecimal(out, twelveHours ? (hour % 12 == 0 ? 12 : hour % 12) : hour,
                              static_cast<size_t>(std::min(t.count, 2)));
                break;
            case XlsTokenKind::Minute:
                appendDecimal(out, secondOfDay / 60 % 60, static_cast<size_t>(std::min(t.count, 2)));
                break;
            case XlsTokenKind::Second:
                appendDecimal(out, secondOfDay % 60, static_cast<size_t>(std::min(t.count, 2)));
                break;
            case XlsTokenKind::SecondFraction: {
                XlsText digits;
                appendDecimal(digits, units % perSecond, static_cast<size_t>(secondDigits));
                out.push_back(u'.');
                out.append(digits.data(), std::min(digits.size(), static_cast<size_t>(t.count)));
                break;
            }
            case XlsTokenKind::AmPm: {
                const std::u16string_view text(t.text.getBuffer(), static_cast<size_t>(t.text.length()));
                const size_t slash = text.find(u'/');
                const std::u16string_view shown = hour < 12 ? text.substr(0, slash) : text.substr(slash + 1);
                out.append(shown.data(), shown.size());
                break;
            }
            case XlsTokenKind::ElapsedHours:
                appendDecimal(out, totalSeconds / 3600, static_cast<size_t>(t.count));
                break;
            case XlsTokenKind::ElapsedMinutes:
                appendDecimal(out, totalSeconds / 60, static_cast<size_t>(t.count));
                break;
            case XlsTokenKind::ElapsedSeconds:
                appendDecimal(out, totalSeconds, static_cast<size_t>(t.count));
                break;
            case XlsTokenKind::Era: {
                const Era& era = eraOf(date);
                appendName(out, t.count == 1 ? era.initial : t.count == 2 ? era.firstCharacter : era.name);
                break;
            }
            case XlsTokenKind::EraYear:
                appendDecimal(out, date.year - eraOf(date).startYear + 1, static_cast<size_t>(std::min(t.count, 2)));
                break;
            default:
                appendText(out, t.text);
                break;
        }
    }
    return true;
}

}  // namespace KvoCommon
