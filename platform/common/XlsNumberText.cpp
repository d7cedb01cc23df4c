#include "common/XlsNumberText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/XlsFormatLimits.h"

namespace KvoCommon {

namespace {

// Fixed-point text of a decimal: digits before and after the point, no trailing zeros.
void fixedText(const XlsDecimal& d, XlsDigits& out) {
    const size_t start = out.size();
    d.appendIntegerDigits(out);
    if (out.size() == start)
        out.push_back('0');
    int64_t decimals = std::max<int64_t>(0, static_cast<int64_t>(d.digits().size()) - d.exponent() - 1);
    if (decimals > 0) {
        out.push_back('.');
        d.appendFractionDigits(decimals, out);
    }
}

int exponentDigits(int64_t exponent) { return std::abs(exponent) >= 100 ? 3 : 2; }

bool scientificText(double magnitude, int width, XlsDigits& out) {
    for (;;) {
        XlsDecimal probe(magnitude);
        int64_t exponent = probe.exponent();
        int expDigits = exponentDigits(exponent);
        int room = width - 2 - expDigits;  // characters left for the mantissa
        if (room < 1)
            return false;
        int significant = std::min(room >= 3 ? room - 1 : 1, XlsFormatLimits::kSignificantDigits);
        probe.roundToSignificant(significant);
        if (probe.exponent() != exponent && exponentDigits(probe.exponent()) != expDigits) {
            // 9.99E+99 rounded to 1E+100 needs one more exponent digit: try again one digit shorter.
            if (--width < 1)
                return false;
            continue;
        }
        const std::string_view digits = probe.digits();
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits.data() + 1, digits.size() - 1);
        }
        out.append(probe.exponent() < 0 ? "E-" : "E+", 2);
        appendDecimal(out, std::abs(probe.exponent()), 2);
        return true;
    }
}

// The texts of a run of placeholders, one piece each, kept end to end in one buffer; characters
// go to the last piece opened.
class Pieces {
public:
    void clear() {
        chars_.clear();
        starts_.clear();
    }
    void open() { starts_.push_back(static_cast<uint32_t>(chars_.size())); }
    void push(char16_t c) { chars_.push_back(c); }
    size_t count() const { return starts_.size(); }
    bool allEmpty() const { return chars_.empty(); }
    void appendPiece(size_t i, XlsText& out) const {
        const size_t end = i + 1 < starts_.size() ? starts_[i + 1] : chars_.size();
        out.append(chars_.data() + starts_[i], end - starts_[i]);
    }

private:
    XlsSmallBuffer<char16_t, 40> chars_;
    XlsSmallBuffer<uint32_t, 24> starts_;
};

// Digits of a whole part put into its placeholders: right-aligned, extra digits in front of the
// first placeholder, '0' placeholders showing 0 and '?' placeholders a space where no digit falls;
// with grouping, a separator after every digit that has a multiple of three digits to its right.
void fillInteger(std::string_view digits, const std::vector<char16_t>& placeholders, bool grouping, Pieces& out) {
    out.clear();
    const size_t m = placeholders.size();
    const size_t k = digits.size();
    if (m == 0)
        return;
    size_t shownDigits = k;  // with the 0 of each '0' placeholder left of the number's digits
    for (size_t index = 0; index + k < m; ++index)
        shownDigits += placeholders[index] == u'0' ? 1 : 0;
    size_t emitted = 0;
    auto digit = [&](char16_t c) {
        out.push(c);
        ++emitted;
        if (grouping && shownDigits > emitted && (shownDigits - emitted) % 3 == 0)
            out.push(u',');
    };
    for (size_t index = 0; index < m; ++index) {
        out.open();
        if (index == 0)
            for (size_t i = 0; i + m < k; ++i)
                digit(static_cast<char16_t>(digits[i]));
        const size_t fromRight = m - 1 - index;
        if (fromRight < k)
            digit(static_cast<char16_t>(digits[k - 1 - fromRight]));
        else if (placeholders[index] == u'0')
            digit(u'0');
        else if (placeholders[index] == u'?')
            out.push(u' ');
    }
}

// Digits after the point, one per placeholder; trailing zeros under '#' vanish and under '?' become spaces.
void fillDecimals(std::string_view digits, const std::vector<char16_t>& placeholders, Pieces& out) {
    out.clear();
    size_t kept = placeholders.size();
    while (kept > 0 && digits[kept - 1] == '0' && placeholders[kept - 1] != u'0')
        --kept;
    for (size_t i = 0; i < placeholders.size(); ++i) {
        out.open();
        if (i < kept)
            out.push(static_cast<char16_t>(digits[i]));
        else if (placeholders[i] == u'?')
            out.push(u' ');
    }
}

// Writes the section's tokens with the texts chosen for each placeholder part.
class Writer {
public:
    Writer(const XlsFormatSection& section, double magnitude, int generalWidth)
        : section_(section), magnitude_(magnitude), generalWidth_(generalWidth) {}

    Pieces integer, decimal, exponent, numerator, denominator;
    XlsDigits beforePoint;      // whole digits of a section that has no whole placeholders
    char16_t exponentSign = 0;  // what the exponent sign shows, 0 for nothing
    XlsDigits denominatorText;  // a written denominator as it is shown
    bool dropPoint = false;
    bool blankSlash = false;

    // Appends the section's text; `overflow` is set when a General part does not fit.
    void write(XlsText& out, bool& overflow) const {
        size_t next[5] = {0, 0, 0, 0, 0};
        const Pieces* pieces[5] = {&integer, &decimal, &exponent, &numerator, &denominator};
        for (size_t i = 0; i < section_.tokens.size(); ++i) {
            const XlsFormatToken& t = section_.tokens[i];
            switch (t.kind) {
                case XlsTokenKind::Digit: {
                    const size_t part = static_cast<size_t>(section_.layout.parts[i]);
                    const size_t index = next[part]++;
                    if (index < pieces[part]->count())
                        pieces[part]->appendPiece(index, out);
                    break;
                }
                case XlsTokenKind::Point:
                    widen(beforePoint, out);
                    if (!dropPoint)
                        out.push_back(u'.');
                    break;
                case XlsTokenKind::Exponent:
                    out.push_back(t.ch);
                    if (exponentSign)
                        out.push_back(exponentSign);
                    break;
                case XlsTokenKind::Slash:
                    out.push_back(blankSlash ? u' ' : u'/');
                    break;
                case XlsTokenKind::Denominator:
                    widen(denominatorText, out);
                    break;
                case XlsTokenKind::General:
                    overflow |= !formatGeneral(magnitude_, generalWidth_, out);
                    break;
                default:
                    appendText(out, t.text);
                    break;
            }
        }
    }

private:
    static void widen(const XlsDigits& ascii, XlsText& out) {
        for (size_t i = 0; i < ascii.size(); ++i)
            out.push_back(static_cast<char16_t>(ascii[i]));
    }

    const XlsFormatSection& section_;
    double magnitude_;
    int generalWidth_;
};

XlsNumberText result(const Writer& writer, bool isZero, XlsText& out) {
    XlsNumberText shown;
    writer.write(out, shown.overflow);
    shown.isZero = isZero;
    return shown;
}

// The whole and decimal digits of `value` in their placeholders. Whole digits of a section
// without whole placeholders go before the point; the point goes when no decimal is shown after it.
void fillMantissa(Writer& writer, const XlsSectionLayout& layout, const XlsDecimal& value, bool grouping) {
    XlsDigits whole;
    value.appendIntegerDigits(whole);
    fillInteger(whole.view(), layout.integer, grouping, writer.integer);
    if (layout.integer.empty())
        writer.beforePoint = whole;
    XlsDigits decimals;
    value.appendFractionDigits(static_cast<int64_t>(layout.decimal.size()), decimals);
    fillDecimals(decimals.view(), layout.decimal, writer.decimal);
    writer.dropPoint = writer.decimal.allEmpty();
}

XlsNumberText formatFixed(const XlsFormatSection& section, double magnitude, int generalWidth, XlsText& out) {
    const XlsSectionLayout& layout = section.layout;
    Writer writer(section, magnitude, generalWidth);
    XlsDecimal value(magnitude);
    value.shift(section.shift);
    value.roundToDecimals(static_cast<int64_t>(layout.decimal.size()));
    fillMantissa(writer, layout, value, section.grouping);
    // Zero is what the digit placeholders show, or the number itself for a General part.
    // A section without digits (written text only) shows no sign either.
    bool hasDigits = !layout.integer.empty() || !layout.decimal.empty();
    return result(writer, layout.hasGeneral ? magnitude == 0.0 : !hasDigits || value.isZero(), out);
}

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

XlsNumberText formatScientific(const XlsFormatSection& section, double magnitude, int generalWidth, XlsText& out) {
    const XlsSectionLayout& layout = section.layout;
    Writer writer(section, magnitude, generalWidth);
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
        if (mantissa.integerDigitCount() > std::max<int64_t>(1, wholeDigits)) {
            exponent += step;  // 9.99 rounded up to 10.0
            mantissa = value;
            mantissa.shift(-exponent);
            mantissa.roundToDecimals(decimals);
        }
    }
    fillMantissa(writer, layout, mantissa, false);
    for (const auto& t : section.tokens)
        if (t.kind == XlsTokenKind::Exponent)
            writer.exponentSign = exponent < 0 ? u'-' : t.sign == u'+' ? u'+' : 0;
    XlsDigits exponentText;
    appendDecimal(exponentText, exponent < 0 ? -exponent : exponent);
    fillInteger(exponentText.view(), layout.exponent, false, writer.exponent);
    return result(writer, mantissa.isZero(), out);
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

XlsNumberText formatFraction(const XlsFormatSection& section, double magnitude, int generalWidth, XlsText& out) {
    const XlsSectionLayout& layout = section.layout;
    Writer writer(section, magnitude, generalWidth);
    XlsDecimal value(magnitude);
    value.shift(section.shift);
    XlsDigits whole;
    value.appendIntegerDigits(whole);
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
        incrementDigits(whole);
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
    XlsDigits numeratorDigits;
    if (!hasWhole && whole.size() > 0)
        numeratorDigits = whole;  // too large for a numerator: the rounded number over 1
    else
        appendDecimal(numeratorDigits, numerator);
    XlsDigits denominatorDigits;
    appendDecimal(denominatorDigits, numerator == 0 && layout.writtenDenominator == 0 ? 1 : denominator);
    // A whole number shows no fraction: its placeholders and bar turn to spaces, a written
    // denominator is left out, and a zero shows "0".
    fillInteger(blank && whole.empty() ? std::string_view("0") : whole.view(), layout.integer, section.grouping,
                writer.integer);
    if (blank) {
        for (char16_t c : layout.numerator) {
            writer.numerator.open();
            if (c == u'?')
                writer.numerator.push(u' ');
        }
        for (char16_t c : layout.denominator) {
            writer.denominator.open();
            if (c == u'?')
                writer.denominator.push(u' ');
        }
        writer.blankSlash = true;
    } else {
        fillInteger(numeratorDigits.view(), layout.numerator, false, writer.numerator);
        // The denominator is left-aligned: its digits first (those past the last placeholder in
        // it), then a space for each '?' or '0' left over.
        const size_t m = layout.denominator.size();
        const size_t n = denominatorDigits.size();
        for (size_t i = 0; i < m; ++i) {
            writer.denominator.open();
            if (i < n) {
                for (size_t d = i; d < (i + 1 == m ? n : i + 1); ++d)
                    writer.denominator.push(static_cast<char16_t>(denominatorDigits[d]));
            } else if (layout.denominator[i] != u'#') {
                writer.denominator.push(u' ');
            }
        }
        appendDecimal(writer.denominatorText, denominator);
    }
    return result(writer, isZero, out);
}

// The General form in at most `width` (1 to 11) characters, from the decimal digits.
bool generalDigits(double magnitude, int width, XlsDigits& out) {
    XlsDecimal value(magnitude);
    if (value.isZero()) {
        out.push_back('0');
        return true;
    }
    // As it stands.
    XlsDigits exact;
    fixedText(value, exact);
    if (static_cast<int>(exact.size()) <= width) {
        out.append(exact.data(), exact.size());
        return true;
    }
    const int64_t exponent = value.exponent();
    const int sciDigits = width - 5;  // significant digits of "d.ddddE+xx" in this width
    if (exponent >= 0 && exponent + 1 <= width) {
        // Rounded to the decimals that fit.
        XlsDecimal rounded = value;
        rounded.roundToDecimals(std::max<int64_t>(0, width - (exponent + 1) - 1));
        if (rounded.exponent() + 1 <= width) {
            fixedText(rounded, out);
            return true;
        }
    } else if (exponent < 0 && width - 2 >= 1 && width - 1 + exponent >= sciDigits) {
        // A small number keeps the point form while it keeps as many digits as E notation would.
        XlsDecimal rounded = value;
        rounded.roundToDecimals(width - 2);
        if (!rounded.isZero()) {
            fixedText(rounded, out);
            return true;
        }
    }
    return scientificText(magnitude, width, out);
}

// Below 2^52 a double's whole part and the rest after it are exact.
constexpr double kExactWhole = 4503599627370496.0;
// The 15-digit rounding moves a number by at most 5e-15 of it, and one double product or quotient
// moves it by 1.2e-16 of it more: a bound of 1e-14 of the number holds both with room to spare.
constexpr double kDigitsError = 1e-14;

// x (>= 0, below 2^52) rounded half up into `rounded`, when x lies further than `margin` from
// every half: then a number within `margin` of x, such as its 15-digit rounding scaled, rounds
// to the same whole number. False near a half.
inline bool roundsClearOfHalf(double x, double margin, uint64_t& rounded) {
    const auto whole = static_cast<uint64_t>(x);
    const double fromHalf = x - static_cast<double>(whole) - 0.5;
    if (std::fabs(fromHalf) <= margin)
        return false;
    rounded = whole + (fromHalf > 0.0 ? 1 : 0);
    return true;
}

// magnitude x 10^scale rounded half up, as its 15 digits round, straight from one double product;
// false where the product cannot settle it (near a half, from 2^52 on, a scale outside 0 to 22).
inline bool quickUnits(double magnitude, int64_t scale, uint64_t& units) {
    if (scale < 0 || scale > 22)
        return false;
    const double x = magnitude * kDoublePowersOf10[scale];
    return x < kExactWhole && roundsClearOfHalf(x, x * kDigitsError, units);
}

// The mantissa of magnitude (> 0) in units of 10^-decimals, from 10^decimals to below
// 10^(decimals + 1), and the power of ten of its first digit, as its 15 digits round; false where
// one double product or quotient cannot settle them.
bool quickMantissa(double magnitude, int64_t decimals, uint64_t& units, int64_t& exponent) {
    const auto biased = static_cast<int>(std::bit_cast<uint64_t>(magnitude) >> 52);
    if (biased == 0)
        return false;  // subnormal
    // floor(log10(2^binary)): the power of ten of the first digit, or one below it.
    exponent = ((biased - 1023) * 78913) >> 18;
    for (int attempt = 0; attempt < 2; ++attempt, ++exponent) {
        const int64_t k = decimals - exponent;
        if (k > 22 || k < -22)
            return false;
        const double x = k >= 0 ? magnitude * kDoublePowersOf10[k] : magnitude / kDoublePowersOf10[-k];
        if (!(x < kExactWhole) || !roundsClearOfHalf(x, x * kDigitsError, units) || units < kPowersOf10[decimals])
            return false;
        if (units <= kPowersOf10[decimals + 1]) {
            if (units == kPowersOf10[decimals + 1]) {
                units = kPowersOf10[decimals];  // 9.995 rounded up to 10.00: 1.00 at the next power
                ++exponent;
            }
            return true;
        }
    }
    return false;
}

// `digits` (count of them, the first at 10^exponent) kept to `decimals` digits after the point,
// rounded half away from zero on the first digit dropped, as XlsDecimal rounds: the result in
// units of 10^-decimals. False when it does not fit in 64 bits.
bool roundToUnits(uint64_t digits, int count, int64_t exponent, int64_t decimals, uint64_t& units) {
    const int64_t kept = exponent + 1 + decimals;
    if (digits == 0 || kept < 0) {
        units = 0;
        return true;
    }
    if (kept >= count) {
        if (kept > 19)
            return false;  // digits < 10^count, so the units stay below 10^kept
        units = digits * kPowersOf10[kept - count];
        return true;
    }
    const uint64_t dropped = kPowersOf10[count - kept];
    units = digits / dropped + (digits % dropped >= dropped / 2 ? 1 : 0);
    return true;
}

// Writes whole (nothing when 0) with at least `zeros` digits, zeros in front, and with grouping a
// separator before each group of three digits from the right.
[[gnu::always_inline]] inline char16_t* putWhole(uint64_t whole, size_t zeros, bool grouping, char16_t* out) {
    const size_t count = whole == 0 ? zeros : std::max(static_cast<size_t>(decimalDigitCount(whole)), zeros);
    if (!grouping || count <= 3) {
        writeDigits(whole, count, out);
        return out + count;
    }
    char16_t* const end = out + count + (count - 1) / 3;
    char16_t* at = end;
    size_t left = count;
    for (; left > 3; left -= 3) {
        const uint64_t rest = whole / 1000;
        const auto group = static_cast<uint32_t>(whole - rest * 1000);
        whole = rest;
        at -= 3;
        at[0] = static_cast<char16_t>(u'0' + group / 100);
        std::memcpy(at + 1, &kDigitPairs<char16_t>.pairs[(group % 100) * 2], 2 * sizeof(char16_t));
        *--at = u',';
    }
    writeDigits(whole, left, at - left);
    return end;
}

// Writes the decimal digits of n into an unbroken run of placeholders, right-aligned: extra digits
// go in front, and where no digit falls a '0' placeholder shows 0 and a '?' a space.
char16_t* putRun(uint64_t n, const std::vector<char16_t>& placeholders, char16_t* out) {
    const size_t count = static_cast<size_t>(decimalDigitCount(n));
    for (size_t i = 0; i + count < placeholders.size(); ++i) {
        if (placeholders[i] != u'#')
            *out++ = placeholders[i] == u'0' ? u'0' : u' ';
    }
    writeDigits(n, count, out);
    return out + count;
}

char16_t* runProgram(const XlsFormatSection& section, const XlsPlainNumber& parts, char16_t* out) {
    const XlsWriteProgram& program = section.program;
    const XlsSectionLayout& layout = section.layout;
    const char16_t* text = program.text.data();
    for (const XlsWriteStep& step : program.steps) {
        switch (step.op) {
            case XlsWriteOp::Text: out = putText(text + step.at, step.count, out); break;
            case XlsWriteOp::Whole: out = putWhole(parts.whole, parts.wholeZeros, section.grouping, out); break;
            case XlsWriteOp::Decimals:
                writeDigits(parts.decimals, step.count, out);
                out += step.count;
                break;
            case XlsWriteOp::ExponentMark:
                *out++ = step.ch;
                if (parts.exponent < 0 || step.flag)
                    *out++ = parts.exponent < 0 ? u'-' : u'+';
                break;
            case XlsWriteOp::ExponentDigits: {
                const auto exponent = static_cast<uint64_t>(parts.exponent < 0 ? -parts.exponent : parts.exponent);
                if (exponent < 100 && step.count == 2) {  // the common "E+00"
                    std::memcpy(out, &kDigitPairs<char16_t>.pairs[exponent * 2], 2 * sizeof(char16_t));
                    out += 2;
                } else {
                    out = putWhole(exponent, step.count, false, out);
                }
                break;
            }
            case XlsWriteOp::Numerator:
                if (!parts.blank) {
                    out = putRun(parts.numerator, layout.numerator, out);
                } else {
                    for (char16_t c : layout.numerator)
                        if (c == u'?')
                            *out++ = u' ';
                }
                break;
            case XlsWriteOp::Slash: *out++ = parts.blank ? u' ' : u'/'; break;
            case XlsWriteOp::Denominator:
                if (!parts.blank)
                    out = putText(text + step.at, step.count, out);
                break;
            default: break;
        }
    }
    return out;
}

// The numerator over the written denominator of a plain fraction's rest after `whole`, and what
// the section shows of them.
void settleFraction(const XlsSectionLayout& layout, uint64_t whole, int64_t numerator, XlsPlainNumber& parts) {
    if (numerator >= layout.writtenDenominator) {
        ++whole;  // whole is below 10^19: no wrap
        numerator = 0;
    }
    parts.blank = numerator == 0 &&
                  std::find(layout.numerator.begin(), layout.numerator.end(), u'0') == layout.numerator.end();
    parts.whole = whole;
    parts.numerator = static_cast<uint64_t>(numerator);
    // A whole number shows its digits alone, a zero "0".
    if (parts.blank && whole == 0)
        parts.wholeZeros = std::max<size_t>(1, parts.wholeZeros);
}

// The whole number and numerator of a plain fraction from the double itself, where the rest times
// the denominator lies clear of a half; false otherwise.
bool quickFractionParts(const XlsFormatSection& section, double magnitude, XlsPlainNumber& parts) {
    if (section.shift != 0 || !(magnitude < kExactWhole))
        return false;
    const auto whole = static_cast<uint64_t>(magnitude);
    const auto denominator = static_cast<double>(section.layout.writtenDenominator);
    const double scaled = (magnitude - static_cast<double>(whole)) * denominator;
    uint64_t numerator = 0;
    if (!roundsClearOfHalf(scaled, kDigitsError * (magnitude + 1.0) * denominator, numerator))
        return false;
    settleFraction(section.layout, whole, static_cast<int64_t>(numerator), parts);
    return true;
}

// The whole number and numerator of a plain fraction from its 15 digits; false when the number needs
// the decimal path.
bool fractionParts(const XlsFormatSection& section, uint64_t digits, int count, int64_t exponent, XlsPlainNumber& parts) {
    exponent += section.shift;
    // The whole part and the digits after the point (at most 17 of them count) over their power of ten.
    uint64_t whole = 0, after = digits;
    int64_t places = count - 1 - exponent;
    if (digits == 0) {
        places = 0;
    } else if (exponent >= 0) {
        if (exponent >= 19)
            return false;
        if (places <= 0) {
            whole = digits * kPowersOf10[-places];
            after = 0;
            places = 0;
        } else {
            whole = digits / kPowersOf10[places];
            after = digits % kPowersOf10[places];
        }
    } else if (places > XlsFormatLimits::kSignificantDigits + 2) {
        const int64_t cut = places - (XlsFormatLimits::kSignificantDigits + 2);
        after = cut >= count ? 0 : digits / kPowersOf10[cut];
        places = XlsFormatLimits::kSignificantDigits + 2;
    }
    const double rest = static_cast<double>(after) / static_cast<double>(kPowersOf10[places]);
    const int64_t denominator = section.layout.writtenDenominator;
    settleFraction(section.layout, whole, static_cast<int64_t>(std::floor(rest * static_cast<double>(denominator) + 0.5)),
                   parts);
    return true;
}

// writeGeneralAsItStands from the number's 15 digits.
char16_t* writeGeneralFromDigits(double magnitude, int width, char16_t* out) {
    uint64_t digits = 0;
    int count = 0;
    int64_t exponent = 0;
    if (!XlsDecimal::roundedDigits(magnitude, digits, count, exponent))
        return nullptr;
    if (digits == 0) {
        *out = u'0';
        return out + 1;
    }
    // d.ddd with `whole` digits before the point, or 0.000ddd with `zeros` zeros after it.
    const int64_t whole = exponent >= 0 ? exponent + 1 : 0;
    const int64_t zeros = exponent >= 0 ? 0 : -exponent - 1;
    const int64_t own = std::min<int64_t>(whole, count);  // digits of the number before the point
    const int64_t decimals = zeros + count - own;
    if (std::max<int64_t>(whole, 1) + (decimals > 0 ? decimals + 1 : 0) > width)
        return nullptr;
    if (decimals == 0) {
        // A whole number: its digits, then the zeros up to the point.
        writeDigits(digits, static_cast<size_t>(own), out);
        out += own;
        return std::fill_n(out, whole - own, u'0');
    }
    if (whole == 0) {
        *out++ = u'0';
        *out++ = u'.';
        out = std::fill_n(out, zeros, u'0');
        writeDigits(digits, static_cast<size_t>(count), out);
        return out + count;
    }
    // Digits on both sides of the point: all of them, then the whole ones moved one place left.
    writeDigits(digits, static_cast<size_t>(count), out + 1);
    std::copy_n(out + 1, own, out);
    out[own] = u'.';
    return out + count + 1;
}

}  // namespace

char16_t* writeGeneralAsItStands(double magnitude, int width, char16_t* out) {
    // A whole number, or one of up to six decimals, below 10^15 (as XlsDecimal::roundedDigits
    // finds them): its whole digits, then the millionths without their trailing zeros.
    if (magnitude < 1e15) {
        auto whole = static_cast<uint64_t>(magnitude);
        uint32_t millionths = 0;
        const double scaled = magnitude * 1e6;
        if (static_cast<double>(whole) != magnitude) {
            const uint64_t units = scaled < 1e15 ? static_cast<uint64_t>(scaled) : 0;  // converted only where it fits
            if (!(scaled < 1e15) || static_cast<double>(units) != scaled || units == 0)
                return writeGeneralFromDigits(magnitude, width, out);
            whole = units / 1000000;
            millionths = static_cast<uint32_t>(units - whole * 1000000);
        }
        const auto wholeDigits = static_cast<size_t>(decimalDigitCount(whole));
        size_t decimals = 0;
        if (millionths != 0) {
            // At most five trailing zeros: strips of three, two and one take any number of them.
            decimals = 6;
            if (millionths % 1000 == 0) {
                millionths /= 1000;
                decimals -= 3;
            }
            if (millionths % 100 == 0) {
                millionths /= 100;
                decimals -= 2;
            }
            if (millionths % 10 == 0) {
                millionths /= 10;
                decimals -= 1;
            }
        }
        if (static_cast<int>(wholeDigits + (decimals > 0 ? decimals + 1 : 0)) > width)
            return nullptr;
        writeDigits(whole, wholeDigits, out);
        out += wholeDigits;
        if (decimals == 0)
            return out;
        *out++ = u'.';
        writeDigits(millionths, decimals, out);
        return out + decimals;
    }
    return writeGeneralFromDigits(magnitude, width, out);
}

bool formatGeneral(double magnitude, int width, XlsText& out) {
    width = std::min(width, XlsFormatLimits::kGeneralMaxChars);
    if (width < 1)
        return false;
    char16_t asItStands[XlsFormatLimits::kGeneralMaxChars];
    if (const char16_t* end = writeGeneralAsItStands(magnitude, width, asItStands)) {
        out.append(asItStands, static_cast<size_t>(end - asItStands));
        return true;
    }
    return formatGeneralRounded(magnitude, width, out);
}

bool formatGeneralRounded(double magnitude, int width, XlsText& out) {
    XlsDigits digits;
    if (!generalDigits(magnitude, width, digits))
        return false;
    char16_t* at = out.extend(digits.size());
    for (size_t i = 0; i < digits.size(); ++i)
        at[i] = static_cast<char16_t>(digits[i]);
    return true;
}

bool plainNumber(const XlsFormatSection& section, double magnitude, XlsPlainNumber& parts) {
    const XlsSectionLayout& layout = section.layout;
    const auto decimals = static_cast<int64_t>(layout.decimal.size());
    parts.wholeZeros = static_cast<size_t>(layout.plainZeros);
    size_t exponentLength = 0;
    // Most numbers are settled by one double product; the rest take their 15 digits first.
    uint64_t digits = 0;
    int count = 0;
    int64_t exponent = 0;
    switch (section.kind) {
        case XlsSectionKind::Fixed: {
            uint64_t units = 0;
            if (!quickUnits(magnitude, decimals + section.shift, units) &&
                (!XlsDecimal::roundedDigits(magnitude, digits, count, exponent) ||
                 !roundToUnits(digits, count, exponent + section.shift, decimals, units)))
                return false;
            parts.whole = units / kPowersOf10[decimals];
            parts.decimals = units % kPowersOf10[decimals];
            parts.zero = units == 0;
            break;
        }
        case XlsSectionKind::Scientific: {
            // One whole digit, so the exponent is that of the first digit.
            uint64_t units = 0;
            if (magnitude != 0.0 && !quickMantissa(magnitude, decimals, units, exponent)) {
                if (!XlsDecimal::roundedDigits(magnitude, digits, count, exponent))
                    return false;
                if (digits != 0) {
                    roundToUnits(digits, count, 0, decimals, units);  // the mantissa d.ddd: 1 + decimals digits
                    if (units == kPowersOf10[decimals + 1]) {
                        units = kPowersOf10[decimals];  // 9.995 rounded up to 10.00: 1.00 at the next power
                        ++exponent;
                    }
                }
            }
            if (units != 0)
                exponent += section.shift;
            parts.whole = units / kPowersOf10[decimals];
            parts.decimals = units % kPowersOf10[decimals];
            parts.exponent = exponent;
            parts.zero = units == 0;
            exponentLength = std::max(layout.exponent.size(),
                                      static_cast<size_t>(decimalDigitCount(static_cast<uint64_t>(std::abs(exponent)))));
            break;
        }
        default:
            if (!quickFractionParts(section, magnitude, parts) &&
                (!XlsDecimal::roundedDigits(magnitude, digits, count, exponent) ||
                 !fractionParts(section, digits, count, exponent, parts)))
                return false;
            parts.zero = parts.whole == 0 && parts.numerator == 0;
            break;
    }
    const size_t wholeDigits = parts.whole == 0 ? parts.wholeZeros
                                                : std::max(static_cast<size_t>(decimalDigitCount(parts.whole)), parts.wholeZeros);
    const size_t separators = section.grouping && wholeDigits > 3 ? (wholeDigits - 1) / 3 : 0;
    parts.length = section.program.maxLength + wholeDigits + separators + exponentLength + 1;
    return true;
}

namespace {

// Writes n units of the program text from `at`, when there are any.
inline char16_t* putProgramText(const char16_t* text, uint32_t at, uint32_t n, char16_t* out) {
    return n == 0 ? out : putText(text + at, n, out);
}

// writePlainQuickly for a fraction of the common shape, from its settled parts.
char16_t* writeFractionShape(const XlsFormatSection& section, const XlsPlainNumber& parts, bool minus, char16_t* out) {
    const XlsPlainShape& shape = section.program.shape;
    const char16_t* text = section.program.text.data();
    if (minus && !parts.zero)
        *out++ = u'-';
    out = putProgramText(text, shape.at[0], shape.count[0], out);
    out = putWhole(parts.whole, parts.wholeZeros, section.grouping, out);
    out = putProgramText(text, shape.at[1], shape.count[1], out);
    if (parts.blank) {
        // A whole number: spaces for the numerator's '?'s and the bar, no denominator.
        for (char16_t c : section.layout.numerator)
            if (c == u'?')
                *out++ = u' ';
        *out++ = u' ';
    } else {
        out = putRun(parts.numerator, section.layout.numerator, out);
        *out++ = u'/';
        out = putText(text + shape.denominatorAt, shape.denominatorCount, out);
    }
    return putProgramText(text, shape.at[2], shape.count[2], out);
}

// writePlainQuickly for a fixed or scientific section of the common shape, from the number in units
// of its last decimal and, for a scientific one, its exponent.
template <bool kScientific>
char16_t* writePlainShape(const XlsFormatSection& section, uint64_t units, int64_t exponent, bool minus, char16_t* out) {
    const XlsPlainShape& shape = section.program.shape;
    const char16_t* text = section.program.text.data();
    uint64_t whole = units, decimals = 0;
    if (shape.decimals != 0) {
        whole = units / kPowersOf10[shape.decimals];
        decimals = units - whole * kPowersOf10[shape.decimals];
    }
    if (minus && units != 0)
        *out++ = u'-';
    out = putProgramText(text, shape.at[0], shape.count[0], out);
    out = putWhole(whole, static_cast<size_t>(section.layout.plainZeros), section.grouping, out);
    out = putProgramText(text, shape.at[1], shape.count[1], out);
    writeDigits(decimals, shape.decimals, out);
    out += shape.decimals;
    out = putProgramText(text, shape.at[2], shape.count[2], out);
    if constexpr (!kScientific)
        return out;
    *out++ = shape.exponentMark;
    if (exponent < 0 || shape.exponentSign)
        *out++ = exponent < 0 ? u'-' : u'+';
    const auto magnitude = static_cast<uint64_t>(exponent < 0 ? -exponent : exponent);
    if (magnitude < 100 && shape.exponentDigits == 2) {  // the common "E+00"
        std::memcpy(out, &kDigitPairs<char16_t>.pairs[magnitude * 2], 2 * sizeof(char16_t));
        out += 2;
    } else {
        out = putWhole(magnitude, shape.exponentDigits, false, out);
    }
    return putProgramText(text, shape.at[3], shape.count[3], out);
}

// writePlainQuickly for a fraction.
inline char16_t* writeFractionQuickly(const XlsFormatSection& section, double magnitude, bool minus,
                                      char16_t* out) {
    XlsPlainNumber parts;
    parts.wholeZeros = static_cast<size_t>(section.layout.plainZeros);
    if (!quickFractionParts(section, magnitude, parts))
        return nullptr;
    parts.zero = parts.whole == 0 && parts.numerator == 0;
    if (section.program.shape.ready)
        return writeFractionShape(section, parts, minus, out);
    return writePlainNumber(section, parts, minus, out);
}

// writePlainQuickly for a fixed or scientific section of another shape, by its steps.
[[gnu::noinline]] char16_t* writeUnshaped(const XlsFormatSection& section, uint64_t units, int64_t exponent, bool minus,
                                          char16_t* out) {
    const size_t decimals = section.layout.decimal.size();
    XlsPlainNumber parts;
    parts.wholeZeros = static_cast<size_t>(section.layout.plainZeros);
    parts.whole = units / kPowersOf10[decimals];
    parts.decimals = units % kPowersOf10[decimals];
    parts.exponent = exponent;
    parts.zero = units == 0;
    return writePlainNumber(section, parts, minus, out);
}

}  // namespace

char16_t* writePlainQuickly(const XlsFormatSection& section, double magnitude, bool minus, char16_t* out) {
    const auto decimals = static_cast<int64_t>(section.layout.decimal.size());
    const bool shaped = section.program.shape.ready;
    uint64_t units = 0;
    int64_t exponent = 0;
    switch (section.kind) {
        case XlsSectionKind::Fixed:
            if (!quickUnits(magnitude, decimals + section.shift, units))
                return nullptr;
            if (shaped)
                return writePlainShape<false>(section, units, 0, minus, out);
            break;
        case XlsSectionKind::Scientific:
            if (magnitude != 0.0) {
                if (!quickMantissa(magnitude, decimals, units, exponent))
                    return nullptr;
                exponent += section.shift;
            }
            if (shaped)
                return writePlainShape<true>(section, units, exponent, minus, out);
            break;
        default:
            return writeFractionQuickly(section, magnitude, minus, out);
    }
    return writeUnshaped(section, units, exponent, minus, out);
}

char16_t* writePlainNumber(const XlsFormatSection& section, const XlsPlainNumber& number, bool minus, char16_t* out) {
    if (minus && !number.zero)
        *out++ = u'-';
    return runProgram(section, number, out);
}

XlsNumberText formatNumberSection(const XlsFormatSection& section, double magnitude, int generalWidth, XlsText& out) {
    switch (section.kind) {
        case XlsSectionKind::Scientific: return formatScientific(section, magnitude, generalWidth, out);
        case XlsSectionKind::Fraction: return formatFraction(section, magnitude, generalWidth, out);
        default: return formatFixed(section, magnitude, generalWidth, out);
    }
}

}  // namespace KvoCommon
