#include "common/XlsNumberText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/XlsDecimal.h"
#include "common/XlsFormatLimits.h"

namespace KvoCommon {

namespace {

using Tokens = std::vector<XlsFormatToken>;

// Fixed-point text of a decimal: digits before and after the point, no trailing zeros.
std::string fixedText(const XlsDecimal& d) {
    std::string integer = d.integerDigits();
    int64_t decimals = std::max<int64_t>(0, static_cast<int64_t>(d.digits().size()) - d.exponent() - 1);
    std::string out = integer.empty() ? "0" : integer;
    if (decimals > 0)
        out += "." + d.fractionDigits(decimals);
    return out;
}

std::string scientificText(double magnitude, int width) {
    for (;;) {
        XlsDecimal probe(magnitude);
        int64_t exponent = probe.exponent();
        int expDigits = std::abs(exponent) >= 100 ? 3 : 2;
        int room = width - 2 - expDigits;  // characters left for the mantissa
        if (room < 1)
            return std::string();
        int significant = std::min(room >= 3 ? room - 1 : 1, XlsFormatLimits::kSignificantDigits);
        probe.roundToSignificant(significant);
        if (probe.exponent() != exponent && (std::abs(probe.exponent()) >= 100 ? 3 : 2) != expDigits) {
            // 9.99E+99 rounded to 1E+100 needs one more exponent digit: try again one digit shorter.
            if (--width < 1)
                return std::string();
            continue;
        }
        const std::string& digits = probe.digits();
        std::string out(1, digits[0]);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        std::string expText = std::to_string(std::abs(probe.exponent()));
        if (expText.size() < 2)
            expText.insert(0, 1, '0');
        out += probe.exponent() < 0 ? "E-" : "E+";
        return out + expText;
    }
}

// Digits of a whole part put into its placeholders: right-aligned, extra digits in front of the
// first placeholder, '0' placeholders showing 0 and '?' placeholders a space where no digit falls.
std::vector<std::u16string> fillInteger(const std::string& digits, const std::vector<char16_t>& placeholders,
                                        bool grouping) {
    const size_t m = placeholders.size();
    std::vector<std::u16string> out(m);
    const size_t k = digits.size();
    for (size_t j = 0; j < m; ++j) {
        size_t index = m - 1 - j;
        if (j < k)
            out[index] = std::u16string(1, static_cast<char16_t>(digits[k - 1 - j]));
        else if (placeholders[index] == u'0')
            out[index] = u"0";
        else if (placeholders[index] == u'?')
            out[index] = u" ";
    }
    if (k > m && m > 0)
        out[0].insert(out[0].begin(), digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(k - m));
    if (grouping) {
        // A separator before every third digit from the right, built backwards.
        size_t count = 0;
        for (size_t index = m; index-- > 0;) {
            std::u16string reversed;
            for (size_t c = out[index].size(); c-- > 0;) {
                char16_t ch = out[index][c];
                bool digit = ch >= u'0' && ch <= u'9';
                if (digit && count > 0 && count % 3 == 0)
                    reversed += u',';
                reversed += ch;
                count += digit ? 1 : 0;
            }
            out[index].assign(reversed.rbegin(), reversed.rend());
        }
    }
    return out;
}

// Digits after the point, one per placeholder; trailing zeros under '#' vanish and under '?' become spaces.
std::vector<std::u16string> fillDecimals(const std::string& digits, const std::vector<char16_t>& placeholders) {
    std::vector<std::u16string> out(placeholders.size());
    for (size_t i = 0; i < placeholders.size(); ++i)
        out[i] = std::u16string(1, static_cast<char16_t>(digits[i]));
    for (size_t i = placeholders.size(); i-- > 0;) {
        if (digits[i] != '0' || placeholders[i] == u'0')
            break;
        out[i] = placeholders[i] == u'?' ? u" " : u"";
    }
    return out;
}

// Where each digit placeholder of a section goes.
enum class Part : uint8_t { Integer, Decimal, Exponent, Numerator, Denominator };

struct Layout {
    std::vector<Part> parts;  // per token (meaningful for Digit tokens)
    std::vector<char16_t> integer, decimal, exponent, numerator, denominator;
    int64_t writtenDenominator = 0;
    bool hasPoint = false;
};

Layout layoutOf(const XlsFormatSection& section) {
    const Tokens& tokens = section.tokens;
    Layout layout;
    layout.parts.assign(tokens.size(), Part::Integer);
    size_t slash = tokens.size();
    for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == XlsTokenKind::Slash)
            slash = i;
    // The numerator is the run of placeholders right before the bar; placeholders before it are the whole part.
    size_t numeratorStart = slash;
    while (numeratorStart > 0 && numeratorStart <= tokens.size() && slash < tokens.size() &&
           tokens[numeratorStart - 1].kind == XlsTokenKind::Digit)
        --numeratorStart;
    Part part = Part::Integer;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const XlsFormatToken& t = tokens[i];
        if (t.kind == XlsTokenKind::Point) {
            part = Part::Decimal;
            layout.hasPoint = true;
        } else if (t.kind == XlsTokenKind::Exponent) {
            part = Part::Exponent;
        } else if (t.kind == XlsTokenKind::Denominator) {
            layout.writtenDenominator = std::max<int64_t>(1, t.value);
        }
        if (slash < tokens.size())
            part = i >= numeratorStart && i < slash ? Part::Numerator : i > slash ? Part::Denominator : Part::Integer;
        layout.parts[i] = part;
        if (t.kind != XlsTokenKind::Digit)
            continue;
        switch (part) {
            case Part::Integer: layout.integer.push_back(t.ch); break;
            case Part::Decimal: layout.decimal.push_back(t.ch); break;
            case Part::Exponent: layout.exponent.push_back(t.ch); break;
            case Part::Numerator: layout.numerator.push_back(t.ch); break;
            case Part::Denominator: layout.denominator.push_back(t.ch); break;
        }
    }
    return layout;
}

// Writes the section's tokens with the texts chosen for each placeholder part.
class Writer {
public:
    Writer(const XlsFormatSection& section, const Layout& layout, double magnitude, int generalWidth)
        : section_(section), layout_(layout), magnitude_(magnitude), generalWidth_(generalWidth) {}

    std::vector<std::u16string> integer, decimal, exponent, numerator, denominator;
    std::u16string beforePoint;      // whole digits of a section that has no whole placeholders
    std::u16string exponentSign;     // what the exponent sign shows
    std::u16string denominatorText;  // a written denominator as it is shown
    bool dropPoint = false;
    bool blankSlash = false;

    // The section's text; `overflow` is set when a General part does not fit.
    UnicodeString write(bool& overflow) const {
        UnicodeString out;
        size_t next[5] = {0, 0, 0, 0, 0};
        for (size_t i = 0; i < section_.tokens.size(); ++i) {
            const XlsFormatToken& t = section_.tokens[i];
            switch (t.kind) {
                case XlsTokenKind::Digit: {
                    Part part = layout_.parts[i];
                    const auto& texts = part == Part::Integer ? integer
                                      : part == Part::Decimal ? decimal
                                      : part == Part::Exponent ? exponent
                                      : part == Part::Numerator ? numerator
                                                                : denominator;
                    size_t& index = next[static_cast<size_t>(part)];
                    if (index < texts.size())
                        append(out, texts[index]);
                    ++index;
                    break;
                }
                case XlsTokenKind::Point:
                    append(out, beforePoint);
                    if (!dropPoint)
                        out += u'.';
                    break;
                case XlsTokenKind::Exponent:
                    out += t.ch;
                    append(out, exponentSign);
                    break;
                case XlsTokenKind::Slash:
                    out += blankSlash ? u' ' : u'/';
                    break;
                case XlsTokenKind::Denominator:
                    append(out, denominatorText);
                    break;
                case XlsTokenKind::General:
                    if (auto general = formatGeneral(magnitude_, generalWidth_))
                        out += UnicodeString::fromUTF8(*general);
                    else
                        overflow = true;
                    break;
                default:
                    out += t.text;
                    break;
            }
        }
        return out;
    }

private:
    static void append(UnicodeString& out, const std::u16string& s) {
        out.append(s.data(), static_cast<int32_t>(s.size()));
    }

    const XlsFormatSection& section_;
    const Layout& layout_;
    double magnitude_;
    int generalWidth_;
};

XlsNumberText result(const Writer& writer, bool isZero) {
    XlsNumberText shown;
    shown.text = writer.write(shown.overflow);
    shown.isZero = isZero;
    return shown;
}

std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The whole and decimal digits of `value` in their placeholders. Whole digits of a section
// without whole placeholders go before the point; the point goes when no decimal is shown after it.
void fillMantissa(Writer& writer, const Layout& layout, const XlsDecimal& value, bool grouping) {
    std::string whole = value.integerDigits();
    writer.integer = fillInteger(whole, layout.integer, grouping);
    if (layout.integer.empty())
        writer.beforePoint = widen(whole);
    writer.decimal = fillDecimals(value.fractionDigits(static_cast<int64_t>(layout.decimal.size())), layout.decimal);
    writer.dropPoint = std::all_of(writer.decimal.begin(), writer.decimal.end(), [](auto& s) { return s.empty(); });
}

XlsNumberText formatFixed(const XlsFormatSection& section, double magnitude, int generalWidth) {
    Layout layout = layoutOf(section);
    Writer writer(section, layout, magnitude, generalWidth);
    XlsDecimal value(magnitude);
    value.shift(section.shift);
    value.roundToDecimals(static_cast<int64_t>(layout.decimal.size()));
    fillMantissa(writer, layout, value, section.grouping);
    // Zero is what the digit placeholders show, or the number itself for a General part.
    bool hasGeneral = std::any_of(section.tokens.begin(), section.tokens.end(),
                                  [](auto& t) { return t.kind == XlsTokenKind::General; });
    // A section without digits (written text only) shows no sign either.
    bool hasDigits = !layout.integer.empty() || !layout.decimal.empty();
    return result(writer, hasGeneral ? magnitude == 0.0 : !hasDigits || value.isZero());
}

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

XlsNumberText formatScientific(const XlsFormatSection& section, double magnitude, int generalWidth) {
    Layout layout = layoutOf(section);
    Writer writer(section, layout, magnitude, generalWidth);
    XlsDecimal value(magnitude);
    value.shift(section.shift);
    const int64_t wholeDigits = static_cast<int64_t>(layout.integer.size());
    const int64_t decimals = static_cast<int64_t>(layout.decimal.size());
    // More than one whole placeholder makes the exponent a multiple of their count ("##0.0E+0").
    const int64_t step = std::max<int64_t>(1, wholeDigits);
    int64_t exponent = 0;
    XlsDecimal mantissa;
    if (!value.isZero()) {
        exponent = wholeDigits == 0 ? value.exponent() + 1 : floorDiv(value.exponent(), step) * step;
        mantissa = value;
        mantissa.shift(-exponent);
        mantissa.roundToDecimals(decimals);
        if (static_cast<int64_t>(mantissa.integerDigits().size()) > std::max<int64_t>(1, wholeDigits)) {
            exponent += step;  // 9.99 rounded up to 10.0
            mantissa = value;
            mantissa.shift(-exponent);
            mantissa.roundToDecimals(decimals);
        }
    }
    fillMantissa(writer, layout, mantissa, false);
    for (const auto& t : section.tokens)
        if (t.kind == XlsTokenKind::Exponent)
            writer.exponentSign = exponent < 0 ? u"-" : t.sign == u'+' ? u"+" : u"";
    writer.exponent = fillInteger(std::to_string(exponent < 0 ? -exponent : exponent), layout.exponent, false);
    return result(writer, mantissa.isZero());
}

// The fraction p/q nearest to x in [0, 1) with q <= maxDenominator, by continued fractions.
void nearestFraction(double x, int64_t maxDenominator, int64_t& numerator, int64_t& denominator) {
    int64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double r = x;
    // Each step takes one continued-fraction term; the denominators grow at least like Fibonacci
    // numbers, so a few dozen steps reach any 9-digit bound.
    for (int step = 0; step < 64; ++step) {
        double a = std::floor(r);
        if (q1 != 0 && a > static_cast<double>((maxDenominator - q0) / q1)) {
            // The next convergent's denominator is too large: the best semiconvergent may still beat p1/q1.
            int64_t k = (maxDenominator - q0) / q1;
            int64_t ps = p0 + k * p1, qs = q0 + k * q1;
            if (std::fabs(x - static_cast<double>(ps) / qs) < std::fabs(x - static_cast<double>(p1) / q1)) {
                p1 = ps;
                q1 = qs;
            }
            break;
        }
        int64_t ai = static_cast<int64_t>(a);
        int64_t p2 = p0 + ai * p1, q2 = q0 + ai * q1;
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = q2;
        double rest = r - a;
        if (rest <= 1e-15 * r)
            break;
        r = 1.0 / rest;
    }
    numerator = p1;
    denominator = q1;
}

XlsNumberText formatFraction(const XlsFormatSection& section, double magnitude, int generalWidth) {
    Layout layout = layoutOf(section);
    Writer writer(section, layout, magnitude, generalWidth);
    XlsDecimal value(magnitude);
    value.shift(section.shift);
    std::string whole = value.integerDigits();
    double rest = value.fraction();
    int64_t numerator = 0, denominator = 1;
    if (layout.writtenDenominator > 0) {
        denominator = layout.writtenDenominator;
        numerator = static_cast<int64_t>(std::floor(rest * static_cast<double>(denominator) + 0.5));
    } else {
        int digits = std::min<int>(static_cast<int>(std::max<size_t>(1, layout.denominator.size())),
                                   XlsFormatLimits::kMaxFractionDigits);
        int64_t maxDenominator = 1;
        for (int i = 0; i < digits; ++i)
            maxDenominator *= 10;
        nearestFraction(rest, maxDenominator - 1, numerator, denominator);
    }
    if (numerator >= denominator) {
        whole = incrementDigits(whole);
        numerator = 0;
    }
    const bool hasWhole = !layout.integer.empty();
    if (!hasWhole) {
        // An improper fraction: the whole part goes into the numerator while it fits in 64 bits.
        const bool fits = whole.size() <= static_cast<size_t>(XlsFormatLimits::kSignificantDigits);
        int64_t w = 0;
        for (size_t i = 0; fits && i < whole.size(); ++i)
            w = w * 10 + (whole[i] - '0');
        if (fits && w <= (INT64_MAX - numerator) / denominator) {
            numerator += w * denominator;
            whole.clear();
        } else {
            numerator = 0;
            denominator = 1;
        }
    }
    const bool isZero = whole.empty() && numerator == 0;
    const bool blank = hasWhole && numerator == 0 &&
                       std::none_of(layout.numerator.begin(), layout.numerator.end(), [](char16_t c) { return c == u'0'; });
    std::string numeratorDigits = numerator == 0 ? std::string("0") : std::to_string(numerator);
    if (!hasWhole && whole.size() > 0)
        numeratorDigits = whole;  // too large for a numerator: the rounded number over 1
    std::string denominatorDigits = std::to_string(numerator == 0 && layout.writtenDenominator == 0 ? 1 : denominator);
    // A whole number shows no fraction: its placeholders and bar turn to spaces, a written
    // denominator is left out, and a zero shows "0".
    writer.integer = fillInteger(blank && whole.empty() ? std::string("0") : whole, layout.integer, section.grouping);
    if (blank) {
        for (char16_t c : layout.numerator)
            writer.numerator.push_back(c == u'?' ? u" " : u"");
        for (char16_t c : layout.denominator)
            writer.denominator.push_back(c == u'?' ? u" " : u"");
        writer.blankSlash = true;
    } else {
        writer.numerator = fillInteger(numeratorDigits, layout.numerator, false);
        // The denominator is left-aligned: its digits first, then a space for each '?' left over.
        const size_t m = layout.denominator.size();
        writer.denominator.assign(m, u"");
        for (size_t i = 0; i < m; ++i)
            if (i >= denominatorDigits.size())
                writer.denominator[i] = layout.denominator[i] == u'#' ? u"" : u" ";
        for (size_t i = 0; i < denominatorDigits.size() && m > 0; ++i)
            writer.denominator[std::min(i, m - 1)] += static_cast<char16_t>(denominatorDigits[i]);
        writer.denominatorText = widen(std::to_string(denominator));
    }
    return result(writer, isZero);
}

}  // namespace

std::optional<std::string> formatGeneral(double magnitude, int width) {
    width = std::min(width, XlsFormatLimits::kGeneralMaxChars);
    if (width < 1)
        return std::nullopt;
    XlsDecimal value(magnitude);
    if (value.isZero())
        return std::string("0");
    // As it stands.
    std::string exact = fixedText(value);
    if (static_cast<int>(exact.size()) <= width)
        return exact;
    const int64_t exponent = value.exponent();
    const int sciDigits = width - 5;  // significant digits of "d.ddddE+xx" in this width
    if (exponent >= 0 && exponent + 1 <= width) {
        // Rounded to the decimals that fit.
        XlsDecimal rounded = value;
        rounded.roundToDecimals(std::max<int64_t>(0, width - (exponent + 1) - 1));
        if (rounded.exponent() + 1 <= width)
            return fixedText(rounded);
    } else if (exponent < 0 && width - 2 >= 1 && width - 1 + exponent >= sciDigits) {
        // A small number keeps the point form while it keeps as many digits as E notation would.
        XlsDecimal rounded = value;
        rounded.roundToDecimals(width - 2);
        if (!rounded.isZero())
            return fixedText(rounded);
    }
    std::string scientific = scientificText(magnitude, width);
    if (scientific.empty())
        return std::nullopt;
    return scientific;
}

XlsNumberText formatNumberSection(const XlsFormatSection& section, double magnitude, int generalWidth) {
    switch (section.kind) {
        case XlsSectionKind::Scientific: return formatScientific(section, magnitude, generalWidth);
        case XlsSectionKind::Fraction: return formatFraction(section, magnitude, generalWidth);
        default: return formatFixed(section, magnitude, generalWidth);
    }
}

}  // namespace KvoCommon
