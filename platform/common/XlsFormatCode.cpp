/*
 * Turns a spreadsheet number format code into sections of tokens and, where a section is regular
 * enough, into a flat list of write steps. The constructor cuts the code at its semicolons, and
 * each piece is lexed, then classed as text, date or number, in that order of precedence. The
 * lexer leaves commas and date letters undecided in a token's `ch`; the settling pass decides them
 * once the whole section is known. Layouts and programs are built from settled tokens, because
 * they record positions and texts that settling changes. Number sections are kept in written
 * order, and the choice for a value rests on that order and on the bracket conditions.
 */
#include "common/XlsFormatCode.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "common/XlsDecimal.h"
#include "common/XlsFormatLimits.h"

namespace KvoCommon {

namespace {

// Folds ASCII letters alone: 'A' (65) becomes 'a' (97), and any other unit passes through
// unchanged, so accented letters never match a keyword.
char16_t lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// True when `code` holds `word` (lower-case ASCII) at `pos`, ignoring case.
bool matchesAt(const UnicodeString& code, int32_t pos, const char* word) {
    // The length test stands before charAt, so a word that runs past the end of the code simply
    // fails. This is a prefix match: "generals" matches "general", and a caller that needs the
    // whole name must compare lengths itself.
    for (int32_t i = 0; word[i]; ++i)
        if (pos + i >= code.length() || lower(code.charAt(pos + i)) != static_cast<char16_t>(word[i]))
            return false;
    return true;
}

bool isDateLetter(char16_t c) {
    // In lexSection, "General" and an 'e' followed by a sign are tested before this, so a 'g' or
    // 'e' that gets here belongs to an era.
    c = lower(c);
    return c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u's' || c == u'g' || c == u'e';
}

XlsFormatToken literal(const UnicodeString& text) {
    XlsFormatToken t;
    // The assignment copies the characters, so a token owns its text even when `text` is a
    // temporary substring that aliases the code. `ch` stays unset: on a literal, a nonzero `ch`
    // marks an undecided comma or date letter.
    t.text = text;
    return t;
}

XlsFormatToken token(XlsTokenKind kind, const UnicodeString& text, int count = 0) {
    XlsFormatToken t;
    t.kind = kind;
    t.text = text;
    // For date letters and elapsed times the count is the length of the letter run, which later
    // picks the number of digits or the form of a name.
    t.count = count;
    return t;
}

// The ']' that closes the '[' at `open`, or -1. Once a search has failed, no later '[' is
// searched again, so that a code full of '[' stays linear.
int32_t closingBracket(const UnicodeString& code, int32_t open, int32_t& noCloseFrom) {
    // The caller starts `noCloseFrom` at INT32_MAX and keeps one per code string. A failed search
    // at position 10 proves that there is no ']' after 10, so a '[' at 15 needs no search of its
    // own.
    if (open >= noCloseFrom)
        return -1;
    int32_t close = code.indexOf(u']', open + 1);
    if (close < 0)
        noCloseFrom = open;
    return close;
}

// Splits a code on the ';' that are not quoted, escaped or inside brackets; at most four sections.
std::vector<UnicodeString> splitSections(const UnicodeString& code) {
    // The pieces may alias the buffer of `code`, so the vector must not outlive it. The
    // constructor uses them while its argument is still alive.
    std::vector<UnicodeString> sections;
    int32_t start = 0;
    int32_t noCloseFrom = INT32_MAX;
    bool quoted = false;
    for (int32_t i = 0; i < code.length(); ++i) {
        char16_t c = code.charAt(i);
        if (quoted) {
            // A quote that is never closed keeps this state to the end, so later semicolons belong
            // to the text. The lexer agrees: it takes an unclosed quote up to the end of the
            // section.
            quoted = c != u'"';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;  // the next character belongs to this one
        } else if (c == u'[') {
            // Without a closing bracket the '[' counts as an ordinary character, and a later ';'
            // still splits. With one, the scan jumps to the ']', so a ';' inside a tag is passed
            // over.
            int32_t close = closingBracket(code, i, noCloseFrom);
            if (close > i)
                i = close;
        } else if (c == u';') {
            sections.push_back(code.tempSubStringBetween(start, i));
            start = i + 1;
            // Whatever follows the semicolon that ends the last permitted section is dropped.
            if (static_cast<int>(sections.size()) == XlsFormatLimits::kMaxSections)
                return sections;
        }
    }
    // The rest is added even when it is empty: an empty code gives one section, and "0;" gives
    // two, the second without tokens. That empty section still counts when a number picks its
    // section, and it shows nothing.
    sections.push_back(code.tempSubStringBetween(start));
    return sections;
}

// Returns 0 for "not a colour", which lexSection relies on as a false value. Named and numbered
// colours share one scale: "red" stands at position 2 and gives 10, and "Color3" gives 3 + 7 = 10
// as well, so the order of the names must not change.
uint8_t colorIndex(const UnicodeString& name) {
    static const char* const kNames[] = {"black", "white", "red", "green", "blue", "yellow", "magenta", "cyan"};
    // The length must be equal because matchesAt accepts a mere prefix; without that test "redder"
    // would count as red.
    for (int i = 0; i < 8; ++i)
        if (name.length() == static_cast<int32_t>(std::char_traits<char>::length(kNames[i])) &&
            matchesAt(name, 0, kNames[i]))
            return static_cast<uint8_t>(8 + i);
    if (matchesAt(name, 0, "color")) {
        std::string digits;
        // Reading stops after three digits, which keeps the value small: "Color1234" reads 123 and
        // is refused by the range test. A character that is not a digit among those read refuses
        // the name at once, and plain "Color" leaves `n` at 0, which is refused too.
        for (int32_t i = 5; i < name.length() && digits.size() < 3; ++i) {
            char16_t c = name.charAt(i);
            if (c < u'0' || c > u'9')
                return 0;
            digits += static_cast<char>(c);
        }
        int n = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (n >= 1 && n <= 56)
            return static_cast<uint8_t>(n + 7);
    }
    return 0;
}

// Fills `condition` only after the whole body has been read, so a tag that is no condition leaves
// an earlier one in place. For ">=100" the '>' is taken first, then the '=', which gives
// GreaterEqual with the value 100.
bool parseCondition(const UnicodeString& body, XlsFormatCondition& condition) {
    int32_t pos = 0;
    // Moves on only when the character matches, so a failed try costs nothing and the longer
    // operators can be tried before the shorter ones.
    auto next = [&](char16_t c) {
        if (pos < body.length() && body.charAt(pos) == c) {
            ++pos;
            return true;
        }
        return false;
    };
    XlsFormatCondition::Op op;
    if (next(u'<'))
        op = next(u'=') ? XlsFormatCondition::LessEqual : next(u'>') ? XlsFormatCondition::NotEqual : XlsFormatCondition::Less;
    else if (next(u'>'))
        op = next(u'=') ? XlsFormatCondition::GreaterEqual : XlsFormatCondition::Greater;
    else if (next(u'='))
        op = XlsFormatCondition::Equal;
    else
        return false;
    std::string number;
    for (; pos < body.length(); ++pos) {
        char16_t c = body.charAt(pos);
        // The units are narrowed to char below, so anything outside ASCII is refused first;
        // otherwise a foreign character could turn into a digit. Spaces are dropped wherever they
        // stand.
        if (c > 0x7F)
            return false;
        if (c != u' ')
            number += static_cast<char>(c);
    }
    double value = 0.0;
    // from_chars does not depend on the locale: the decimal separator is a point. The pointer must
    // reach the end, so "5x" is refused, and an empty number fails with an error code.
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec != std::errc() || result.ptr != number.data() + number.size())
        return false;
    condition.op = op;
    condition.value = value;
    return true;
}

// Reads one section into tokens; bracket tags set the condition and colour of `section`.
std::vector<XlsFormatToken> lexSection(const UnicodeString& code, XlsFormatSection& section, bool& hasDate) {
    // Each branch leaves `i` on the last character it consumed, since the loop adds one more. The
    // order of the branches matters where spellings share a letter: the exponent, "General" and
    // the AM/PM markers must come before the single date letters. `hasDate` is only ever set here,
    // so the caller has to clear it first.
    std::vector<XlsFormatToken> tokens;
    const int32_t n = code.length();
    int32_t noCloseFrom = INT32_MAX;
    for (int32_t i = 0; i < n; ++i) {
        char16_t c = code.charAt(i);
        char16_t lc = lower(c);
        if (c == u'"') {
            int32_t close = code.indexOf(u'"', i + 1);
            // An unclosed quote runs to the end of the section. An empty pair of quotes gives a
            // token without text, which adds nothing to a program.
            int32_t end = close < 0 ? n : close;
            tokens.push_back(literal(code.tempSubStringBetween(i + 1, end)));
            i = end;
        } else if (c == u'\\') {
            // A backslash at the very end has no character to protect and gives no token.
            if (i + 1 < n)
                tokens.push_back(literal(code.tempSubString(++i, 1)));
        } else if (c == u'_') {
            // Leaves the width of the next character as a space.
            if (i + 1 < n)
                ++i;
            tokens.push_back(literal(UnicodeString(u' ')));
        } else if (c == u'*') {
            // A fill to the cell's width: a display text has no width to fill, so it shows nothing.
            if (i + 1 < n)
                ++i;
        } else if (c == u'[') {
            int32_t close = closingBracket(code, i, noCloseFrom);
            if (close < 0) {
                // A '[' without its partner is shown as it stands, and lexing goes on with the
                // next character.
                tokens.push_back(literal(code.tempSubString(i, 1)));
                continue;
            }
            UnicodeString body = code.tempSubStringBetween(i + 1, close);
            i = close;
            if (body.isEmpty())
                continue;
            char16_t first = lower(body.charAt(0));
            bool sameLetter = (first == u'h' || first == u'm' || first == u's');
            // The whole body must repeat one letter, in either case: "[hh]" passes with a count of
            // 2, while "[hm]" fails and is then tried as a colour and as a condition.
            for (int32_t k = 1; sameLetter && k < body.length(); ++k)
                sameLetter = lower(body.charAt(k)) == first;
            if (sameLetter) {
                XlsTokenKind kind = first == u'h' ? XlsTokenKind::ElapsedHours
                                  : first == u'm' ? XlsTokenKind::ElapsedMinutes
                                                  : XlsTokenKind::ElapsedSeconds;
                // The text keeps its brackets so that the tag can be shown as written if the
                // section turns out to be a text section.
                tokens.push_back(token(kind, UnicodeString(u'[') + body + u']', body.length()));
                hasDate = true;
            } else if (body.charAt(0) == u'$') {
                // [$text-locale]: a currency or other text, then the locale the code was written for.
                int32_t dash = body.indexOf(u'-');
                // For "[$€-407]" the dash is at position 2, so the text from 1 up to 2, "€", is
                // shown. For "[$-409]" the dash is at 1, the range is empty and no token is made.
                UnicodeString shown = body.tempSubStringBetween(1, dash < 0 ? body.length() : dash);
                if (!shown.isEmpty())
                    tokens.push_back(literal(shown));
            } else if (uint8_t color = colorIndex(body)) {
                section.color = color;
            } else {
                parseCondition(body, section.condition);  // other tags (calendars, number scripts) are ignored
            }
        } else if (c == u'0' || c == u'#' || c == u'?') {
            XlsFormatToken t = token(XlsTokenKind::Digit, code.tempSubString(i, 1));
            // The kind does not tell '0', '#' and '?' apart; `ch` does, and the layout collects
            // it.
            t.ch = c;
            tokens.push_back(t);
        } else if (c == u'.') {
            tokens.push_back(token(XlsTokenKind::Point, UnicodeString(u'.')));
        } else if (c == u'%') {
            tokens.push_back(token(XlsTokenKind::Percent, UnicodeString(u'%')));
        } else if (c == u'@') {
            tokens.push_back(token(XlsTokenKind::Text, UnicodeString(u'@')));
        } else if (c == u'/') {
            tokens.push_back(token(XlsTokenKind::Slash, UnicodeString(u'/')));
            // A first digit from 1 to 9 starts a fixed denominator, as in "/16". A '0' here stays
            // a digit placeholder, so "/00" asks for a denominator of two places instead.
            if (i + 1 < n && code.charAt(i + 1) >= u'1' && code.charAt(i + 1) <= u'9') {
                int32_t end = i + 1;
                while (end < n && code.charAt(end) >= u'0' && code.charAt(end) <= u'9')
                    ++end;
                XlsFormatToken d = token(XlsTokenKind::Denominator, code.tempSubStringBetween(i + 1, end));
                int64_t value = 0;
                // The value takes at most kMaxFractionDigits digits, which keeps it within int64_t
                // and within the digit buffer of numberProgram. The text keeps the full run, for
                // sections where it is only shown.
                for (int32_t k = i + 1; k < end && k < i + 1 + XlsFormatLimits::kMaxFractionDigits; ++k)
                    value = value * 10 + (code.charAt(k) - u'0');
                d.value = value;
                tokens.push_back(d);
                i = end - 1;
            }
        } else if (lc == u'e' && i + 1 < n && (code.charAt(i + 1) == u'+' || code.charAt(i + 1) == u'-')) {
            // The sign follows as written text, which a number section drops and a date keeps.
            XlsFormatToken t = token(XlsTokenKind::Exponent, code.tempSubString(i, 1));
            t.ch = c;
            // Steps over the sign, which is then pushed as a token of its own. settleNumber counts
            // on that token standing right behind the exponent.
            t.sign = code.charAt(++i);
            tokens.push_back(t);
            tokens.push_back(literal(code.tempSubString(i, 1)));
        } else if (lc == u'g' && matchesAt(code, i, "general")) {
            // Must come before the date letters, since 'g' is one of them. The text is kept as
            // written, and 6 is added because the loop supplies the seventh step.
            tokens.push_back(token(XlsTokenKind::General, code.tempSubString(i, 7)));
            i += 6;
        } else if (lc == u'a' && (matchesAt(code, i, "am/pm") || matchesAt(code, i, "a/p"))) {
            int32_t length = matchesAt(code, i, "am/pm") ? 5 : 3;
            // The marker's own spelling is kept, so "AM/PM" and "a/p" later write their own
            // letters in their own case.
            tokens.push_back(token(XlsTokenKind::AmPm, code.tempSubString(i, length)));
            i += length - 1;
            hasDate = true;
        } else if (isDateLetter(c)) {
            int32_t end = i + 1;
            // A run counts as one part whatever its case: "yyyy" gives one token with a count of
            // 4, and "Mm" one with a count of 2.
            while (end < n && lower(code.charAt(end)) == lc)
                ++end;
            // The letter is kept in `ch`; the kind is settled once the section is known to be a date.
            XlsFormatToken t = token(XlsTokenKind::Literal, code.tempSubStringBetween(i, end), end - i);
            t.ch = lc;
            tokens.push_back(t);
            i = end - 1;
            // A single date letter outside quotes makes the whole section a date, unless an '@'
            // makes it a text section.
            hasDate = true;
        } else if (c == u',') {
            // Settled by position: thousands separator, scaling, or nothing.
            XlsFormatToken t = literal(UnicodeString(u','));
            t.ch = u',';
            tokens.push_back(t);
        } else {
            tokens.push_back(literal(code.tempSubString(i, 1)));
        }
    }
    return tokens;
}

// Turns every token that means nothing in this kind of section back into the text it was written as.
void keepAsLiteral(XlsFormatToken& t) {
    // The text is left alone, which is why the lexer stores the source spelling in each token.
    // Clearing `ch` matters as much as the kind: a literal that still carried ',' or a letter
    // would be settled again as a separator or a date part.
    t.kind = XlsTokenKind::Literal;
    t.ch = 0;
}

bool isDateToken(XlsTokenKind kind) {
    // Rests on the order of the enumerators: the date kinds must stay together from Year to
    // EraYear. A kind inserted between them would count as a date part and could decide whether an
    // "m" is a month or a minute.
    return kind >= XlsTokenKind::Year && kind <= XlsTokenKind::EraYear;
}

void settleDate(XlsFormatSection& section) {
    // Works in separate passes because an "m" is judged by the parts on both sides, and the part
    // after it has no kind until the first pass is over. Empty tokens are removed after those
    // loops, which work with indexes.
    auto& tokens = section.tokens;
    for (size_t i = 0; i < tokens.size(); ++i) {
        XlsFormatToken& t = tokens[i];
        if (t.kind == XlsTokenKind::Literal && t.ch != 0 && t.ch != u',') {
            switch (t.ch) {
                case u'y': t.kind = XlsTokenKind::Year; break;
                case u'd': t.kind = XlsTokenKind::Day; break;
                case u'h': t.kind = XlsTokenKind::Hour; break;
                case u's': t.kind = XlsTokenKind::Second; break;
                case u'g': t.kind = XlsTokenKind::Era; break;
                case u'e': t.kind = XlsTokenKind::EraYear; break;
                default: t.kind = XlsTokenKind::Month; break;  // settled below
            }
        } else if (t.kind == XlsTokenKind::Exponent) {
            t.kind = XlsTokenKind::EraYear;  // "e+" in a date is the era year and a sign
            // The lexer gives an exponent no count, while the era year takes its number of digits
            // from there.
            t.count = 1;
        } else if (t.kind == XlsTokenKind::Point && i + 1 < tokens.size() && tokens[i + 1].kind == XlsTokenKind::Digit &&
                   tokens[i + 1].ch == u'0') {
            size_t end = i + 1;
            while (end < tokens.size() && tokens[end].kind == XlsTokenKind::Digit && tokens[end].ch == u'0')
                ++end;
            int count = static_cast<int>(end - i - 1);
            // In "ss.000" the run of three zeros becomes one fraction token with a count of 3.
            // Zeros beyond kMaxSecondDigits keep their text and show as plain "0" characters.
            int kept = std::min(count, XlsFormatLimits::kMaxSecondDigits);
            t = token(XlsTokenKind::SecondFraction, UnicodeString(u'.'), kept);
            for (size_t k = i + 1; k < end; ++k) {
                keepAsLiteral(tokens[k]);
                if (k < i + 1 + static_cast<size_t>(kept))
                    tokens[k].text.remove();  // shown by the fraction token; the rest are written zeros
            }
            i = end - 1;
        } else if (!isDateToken(t.kind)) {
            // Commas come here too, since the first test leaves them out. They become plain text,
            // so "mmm d, yyyy" shows its comma, unlike a number section, where commas are removed.
            keepAsLiteral(t);
        }
    }
    // "m" and "mm" are minutes right after hours or right before seconds (written text in between).
    auto neighbour = [&](size_t from, int step) -> const XlsFormatToken* {
        // Stepping down from index 0 wraps the unsigned `k` to a huge value, so the one test
        // against the size ends the scan in both directions.
        for (size_t k = from + step; k < tokens.size(); k += step)
            if (isDateToken(tokens[k].kind))
                return &tokens[k];
        return nullptr;
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        XlsFormatToken& t = tokens[i];
        // Three or more letters ask for a month name and are never minutes. In "yyyy-mm-dd hh:mm"
        // the first "mm" stands between a year and a day and stays a month; the second follows the
        // hour and becomes minutes.
        if (t.kind != XlsTokenKind::Month || t.count > 2)
            continue;
        const XlsFormatToken* before = i > 0 ? neighbour(i, -1) : nullptr;
        const XlsFormatToken* after = neighbour(i, 1);
        if ((before && (before->kind == XlsTokenKind::Hour || before->kind == XlsTokenKind::ElapsedHours)) ||
            (after && (after->kind == XlsTokenKind::Second || after->kind == XlsTokenKind::ElapsedSeconds)))
            t.kind = XlsTokenKind::Minute;
    }
    std::erase_if(tokens, [](const XlsFormatToken& t) { return t.kind == XlsTokenKind::Literal && t.text.isEmpty(); });
    for (const auto& t : tokens) {
        // The longest fraction in the section sets `secondDigits`, and one AM/PM marker anywhere
        // puts the whole section on the twelve-hour clock.
        if (t.kind == XlsTokenKind::SecondFraction)
            section.secondDigits = std::max(section.secondDigits, t.count);
        section.twelveHours |= t.kind == XlsTokenKind::AmPm;
    }
}

void settleNumber(XlsFormatSection& section) {
    // Gathers the power of ten in `shift`: a percent sign adds 2 and a comma after the last
    // placeholder takes away 3, so "0,,%" ends at -6 + 2 = -4. Tokens are settled from left to
    // right, and each decision depends on what was seen before it.
    auto& tokens = section.tokens;
    auto digitAt = [&](size_t k) { return k < tokens.size() && tokens[k].kind == XlsTokenKind::Digit; };
    // A `firstDigit` equal to the number of tokens means that the section has no placeholder at
    // all; digitAfter checks this because `lastDigit` is 0 in that case as well.
    size_t firstDigit = tokens.size(), lastDigit = 0;
    for (size_t k = 0; k < tokens.size(); ++k)
        if (digitAt(k)) {
            firstDigit = std::min(firstDigit, k);
            lastDigit = k;
        }
    auto digitAfter = [&](size_t k) { return firstDigit < tokens.size() && lastDigit > k; };
    bool seenPoint = false, seenExponent = false, seenSlash = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        XlsFormatToken& t = tokens[i];
        switch (t.kind) {
            case XlsTokenKind::Point:
                // A second point is shown as text: in "0.0.0" the first starts the decimals and
                // the other is written as it stands.
                if (seenPoint || seenSlash)
                    keepAsLiteral(t);
                seenPoint = true;
                break;
            case XlsTokenKind::Percent:
                section.shift += 2;
                break;
            case XlsTokenKind::Exponent:
                // An exponent needs a placeholder somewhere after it. Without one, the "E" and its
                // sign are both shown as written, because the sign's text is removed only when the
                // exponent is accepted.
                if (seenExponent || seenSlash || !digitAfter(i)) {
                    keepAsLiteral(t);
                } else {
                    tokens[i + 1].text.remove();  // the sign literal: the exponent writes its own
                    seenExponent = true;
                }
                break;
            case XlsTokenKind::Slash:
                // A bar makes a fraction only between direct neighbours: a placeholder just before
                // it, and a placeholder or a written denominator just after it. With a space next
                // to the bar it is shown as text.
                if (!seenSlash && !seenExponent && i > 0 && digitAt(i - 1) &&
                    (digitAt(i + 1) || (i + 1 < tokens.size() && tokens[i + 1].kind == XlsTokenKind::Denominator)))
                    seenSlash = true;
                else
                    keepAsLiteral(t);
                break;
            case XlsTokenKind::Denominator:
                // The bar was settled one step earlier, so if it was turned into text, its number
                // follows it and is shown as text too.
                if (!(i > 0 && tokens[i - 1].kind == XlsTokenKind::Slash))
                    keepAsLiteral(t);
                break;
            case XlsTokenKind::Literal:
                // Position decides. In "#,##0" placeholders stand on both sides, which turns
                // grouping on; in "0,," nothing follows, so the shift drops by 6; in ",0" the
                // comma comes before the first placeholder and has no effect.
                if (t.ch == u',') {
                    if (!digitAfter(i))
                        section.shift -= 3;
                    else if (firstDigit < i && !seenPoint && !seenExponent && !seenSlash)
                        section.grouping = true;
                    t.text.remove();  // a comma is never shown
                }
                break;
            default:
                break;
        }
    }
    // Must happen before layoutOf, which stores one part for each token by index. Removing tokens
    // later would pair the parts with the wrong tokens.
    std::erase_if(tokens, [](const XlsFormatToken& t) { return t.kind == XlsTokenKind::Literal && t.text.isEmpty(); });
    // A bar accepted first turns later exponents into text, and an exponent accepted first does
    // the same to bars, so a section cannot be both a fraction and scientific.
    section.kind = seenSlash ? XlsSectionKind::Fraction
                 : std::any_of(tokens.begin(), tokens.end(), [](auto& x) { return x.kind == XlsTokenKind::Exponent; })
                     ? XlsSectionKind::Scientific
                     : XlsSectionKind::Fixed;
}

// Whether the placeholders of `part` are one unbroken run of tokens, right after a token of
// kind `after` when one is named.
bool isRun(const std::vector<XlsFormatToken>& tokens, const XlsSectionLayout& layout, XlsDigitPart part,
           std::optional<XlsTokenKind> after) {
    size_t first = tokens.size(), last = 0, count = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == XlsTokenKind::Digit && layout.parts[i] == part) {
            first = std::min(first, i);
            last = i;
            ++count;
        }
    }
    // A part without placeholders counts as a run, so a section with no decimals is not ruled out.
    // In "0-0" the two whole placeholders span three tokens, 3 differs from 2, and the run is
    // broken.
    if (count == 0)
        return true;
    if (last - first + 1 != count)
        return false;
    return !after || (first > 0 && tokens[first - 1].kind == *after);
}

bool allZeros(const std::vector<char16_t>& placeholders) {
    // True for an empty list as well; a part that must be present needs its own test, as the
    // exponent has in markPlain.
    return std::all_of(placeholders.begin(), placeholders.end(), [](char16_t c) { return c == u'0'; });
}

bool onlyKinds(const std::vector<XlsFormatToken>& tokens, std::initializer_list<XlsTokenKind> kinds) {
    return std::all_of(tokens.begin(), tokens.end(), [&](const XlsFormatToken& t) {
        return std::find(kinds.begin(), kinds.end(), t.kind) != kinds.end();
    });
}

size_t countKind(const std::vector<XlsFormatToken>& tokens, XlsTokenKind kind) {
    return static_cast<size_t>(
        std::count_if(tokens.begin(), tokens.end(), [&](const XlsFormatToken& t) { return t.kind == kind; }));
}

void markPlain(const XlsFormatSection& section, XlsSectionLayout& layout) {
    using K = XlsTokenKind;
    // Decides whether numberProgram may serve the section. The whole part must be '#' placeholders
    // followed by '0' ones, in one run: "##00" passes with two zeros, while "0#" and any '?' fail.
    // A section without whole placeholders is never plain.
    const auto& tokens = section.tokens;
    const auto& whole = layout.integer;
    const auto firstZero = std::find(whole.begin(), whole.end(), u'0');
    if (layout.hasGeneral || whole.empty() || !std::all_of(whole.begin(), firstZero, [](char16_t c) { return c == u'#'; }) ||
        !std::all_of(firstZero, whole.end(), [](char16_t c) { return c == u'0'; }) ||
        !isRun(tokens, layout, XlsDigitPart::Integer, std::nullopt))
        return;
    // The zeros give the least number of whole digits to write, kept in `plainZeros`: 1 for
    // "#,##0" and 3 for "000".
    const int zeros = static_cast<int>(whole.end() - firstZero);
    const bool decimals = allZeros(layout.decimal) &&
                          layout.decimal.size() <= static_cast<size_t>(XlsFormatLimits::kSignificantDigits) &&
                          isRun(tokens, layout, XlsDigitPart::Decimal, K::Point) && countKind(tokens, K::Point) <= 1;
    switch (section.kind) {
        case XlsSectionKind::Fixed:
            // Needs at least one '0' in the whole part, so a lone "#" is not plain. The list of
            // kinds shuts out any token that numberProgram has no step for.
            layout.plain = zeros > 0 && decimals && onlyKinds(tokens, {K::Literal, K::Percent, K::Point, K::Digit});
            break;
        case XlsSectionKind::Scientific:
            layout.plain = whole.size() == 1 && zeros == 1 && decimals && !layout.exponent.empty() &&
                           allZeros(layout.exponent) && countKind(tokens, K::Exponent) == 1 &&
                           isRun(tokens, layout, XlsDigitPart::Exponent, K::Exponent) &&
                           onlyKinds(tokens, {K::Literal, K::Percent, K::Point, K::Digit, K::Exponent});
            break;
        case XlsSectionKind::Fraction:
            // Takes fractions with a written denominator, such as "# ?/16". A denominator made of
            // placeholders, as in "# ?/?", has to be worked out for each number and is left out.
            layout.plain = layout.writtenDenominator > 0 && layout.denominator.empty() && !layout.numerator.empty() &&
                           layout.decimal.empty() &&
                           onlyKinds(tokens, {K::Literal, K::Percent, K::Digit, K::Slash, K::Denominator});
            break;
        default:
            break;
    }
    layout.plainZeros = zeros;
}

XlsSectionLayout layoutOf(const XlsFormatSection& section) {
    const std::vector<XlsFormatToken>& tokens = section.tokens;
    XlsSectionLayout layout;
    // `parts` runs parallel to the tokens, texts included, so that a token's part can be looked up
    // by its index.
    layout.parts.assign(tokens.size(), XlsDigitPart::Integer);
    // The number of tokens stands for "no bar". settleNumber leaves at most one Slash token, so
    // the loop finds the one that counts.
    size_t slash = tokens.size();
    for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == XlsTokenKind::Slash)
            slash = i;
    // The numerator is the run of placeholders right before the bar; placeholders before it are the whole part.
    size_t numeratorStart = slash;
    // Walks back from the bar over touching placeholders. "# ?/?" has the tokens '#', space, '?',
    // '/', '?': the bar is at 3 and the walk stops at 2, which leaves '#' as the whole part and
    // the '?' at 2 as the numerator.
    while (numeratorStart > 0 && numeratorStart <= tokens.size() && slash < tokens.size() &&
           tokens[numeratorStart - 1].kind == XlsTokenKind::Digit)
        --numeratorStart;
    XlsDigitPart part = XlsDigitPart::Integer;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const XlsFormatToken& t = tokens[i];
        if (t.kind == XlsTokenKind::Point) {
            part = XlsDigitPart::Decimal;
        } else if (t.kind == XlsTokenKind::Exponent) {
            part = XlsDigitPart::Exponent;
        } else if (t.kind == XlsTokenKind::Denominator) {
            layout.writtenDenominator = std::max<int64_t>(1, t.value);
        } else if (t.kind == XlsTokenKind::General) {
            layout.hasGeneral = true;
        }
        // With a bar, position alone decides and overrides what a point set above. Without one,
        // the part carries on through written text, so in "0.0 0" the last placeholder is still a
        // decimal.
        if (slash < tokens.size())
            part = i >= numeratorStart && i < slash ? XlsDigitPart::Numerator
                 : i > slash                        ? XlsDigitPart::Denominator
                                                    : XlsDigitPart::Integer;
        layout.parts[i] = part;
        if (t.kind != XlsTokenKind::Digit)
            continue;
        switch (part) {
            case XlsDigitPart::Integer: layout.integer.push_back(t.ch); break;
            case XlsDigitPart::Decimal: layout.decimal.push_back(t.ch); break;
            case XlsDigitPart::Exponent: layout.exponent.push_back(t.ch); break;
            case XlsDigitPart::Numerator: layout.numerator.push_back(t.ch); break;
            case XlsDigitPart::Denominator: layout.denominator.push_back(t.ch); break;
        }
    }
    layout.generalOnly = tokens.size() == 1 && tokens[0].kind == XlsTokenKind::General;
    // Comes last because it reads the placeholder lists and the General flag filled in above.
    markPlain(section, layout);
    return layout;
}

void addText(XlsWriteProgram& program, const char16_t* units, size_t n) {
    if (n == 0)
        return;
    XlsWriteStep* last = program.steps.empty() ? nullptr : &program.steps.back();
    // Joins only when the earlier text ends exactly where the pool ends. Other steps keep
    // characters in the same pool, so a step's range must not grow across theirs.
    if (last && last->op == XlsWriteOp::Text && last->at + last->count == program.text.size()) {
        last->count += static_cast<uint32_t>(n);  // next to the text before: one copy
    } else {
        program.steps.push_back({XlsWriteOp::Text, 0, 0, static_cast<uint32_t>(n), static_cast<uint32_t>(program.text.size())});
    }
    program.text.append(units, n);
    program.maxLength += n;
}

void addText(XlsWriteProgram& program, const UnicodeString& text) {
    addText(program, text.getBuffer(), static_cast<size_t>(text.length()));
}

void addStep(XlsWriteProgram& program, XlsWriteOp op, size_t count, size_t maxLength, char16_t ch = 0, uint8_t flag = 0) {
    program.steps.push_back({op, flag, ch, static_cast<uint32_t>(count), 0});
    program.maxLength += maxLength;
}

// Digits of a numerator or a written denominator (below 10^9).
constexpr size_t kMaxFractionValueDigits = XlsFormatLimits::kMaxFractionDigits;

// The steps of a plain section's program in the shape of XlsPlainShape; not ready when they have
// another shape.
XlsPlainShape plainShape(const std::vector<XlsWriteStep>& steps) {
    XlsPlainShape shape;
    size_t i = 0;
    // One step fills a slot, because addText has already joined neighbouring texts. When no text
    // stands here, nothing is consumed and the slot keeps its initial value.
    const auto text = [&](size_t slot) {
        if (i < steps.size() && steps[i].op == XlsWriteOp::Text) {
            shape.at[slot] = steps[i].at;
            shape.count[slot] = steps[i].count;
            ++i;
        }
    };
    text(0);
    if (i == steps.size() || steps[i++].op != XlsWriteOp::Whole)
        return shape;
    text(1);
    // The three steps must follow each other directly; a text between them would have no slot.
    if (i + 2 < steps.size() && steps[i].op == XlsWriteOp::Numerator && steps[i + 1].op == XlsWriteOp::Slash &&
        steps[i + 2].op == XlsWriteOp::Denominator) {
        shape.fraction = true;
        shape.denominatorAt = steps[i + 2].at;
        shape.denominatorCount = steps[i + 2].count;
        i += 3;
        text(2);
        shape.ready = i == steps.size();
        return shape;
    }
    if (i < steps.size() && steps[i].op == XlsWriteOp::Decimals)
        shape.decimals = steps[i++].count;
    text(2);
    if (i + 1 < steps.size() && steps[i].op == XlsWriteOp::ExponentMark && steps[i + 1].op == XlsWriteOp::ExponentDigits) {
        shape.exponentMark = steps[i].ch;
        shape.exponentSign = steps[i].flag != 0;
        shape.exponentDigits = steps[i + 1].count;
        i += 2;
        text(3);
    }
    shape.ready = i == steps.size();
    return shape;
}

// The program of a plain section (XlsSectionLayout::plain): the whole digits, the decimals and the
// exponent are each written once, at their first placeholder; the point only when decimals follow.
// Its maxLength leaves out the whole digits and the exponent's, which the number settles.
XlsWriteProgram numberProgram(const XlsFormatSection& section) {
    using K = XlsTokenKind;
    const XlsSectionLayout& layout = section.layout;
    XlsWriteProgram program;
    bool wroteWhole = false, wroteDecimals = false, wroteExponent = false, wroteNumerator = false;
    for (size_t i = 0; i < section.tokens.size(); ++i) {
        const XlsFormatToken& t = section.tokens[i];
        switch (t.kind) {
            case K::Digit:
                switch (layout.parts[i]) {
                    case XlsDigitPart::Integer:
                        // Each later placeholder of the same part finds the flag set and adds no
                        // step, since the first step writes all the digits of that part.
                        if (!std::exchange(wroteWhole, true))
                            addStep(program, XlsWriteOp::Whole, 0, 0);
                        break;
                    case XlsDigitPart::Decimal:
                        if (!std::exchange(wroteDecimals, true))
                            addStep(program, XlsWriteOp::Decimals, layout.decimal.size(), layout.decimal.size());
                        break;
                    case XlsDigitPart::Exponent:
                        if (!std::exchange(wroteExponent, true))
                            addStep(program, XlsWriteOp::ExponentDigits, layout.exponent.size(), 0);
                        break;
                    default:
                        // What remains is the numerator: a plain section has no denominator
                        // placeholders. It reserves the widest numerator, and the excess is taken
                        // off again for `quickLength`.
                        if (!std::exchange(wroteNumerator, true))
                            addStep(program, XlsWriteOp::Numerator, 0, layout.numerator.size() + kMaxFractionValueDigits);
                        break;
                }
                break;
            case K::Point:
                if (!layout.decimal.empty())
                    addText(program, u".", 1);
                break;
            case K::Exponent:
                addStep(program, XlsWriteOp::ExponentMark, 0, 2, t.ch, t.sign == u'+' ? 1 : 0);
                break;
            case K::Slash:
                addStep(program, XlsWriteOp::Slash, 0, 1);
                break;
            case K::Denominator: {
                // The written denominator's digits, kept as text.
                const auto denominator = static_cast<uint64_t>(layout.writtenDenominator);
                const auto digits = static_cast<size_t>(decimalDigitCount(denominator));
                // Large enough because the lexer reads at most kMaxFractionDigits digits into the
                // value.
                char16_t units[kMaxFractionValueDigits];
                writeDigits(denominator, digits, units);
                // Pushed directly and not through addText, which could join the digits to a text
                // before them; plainShape looks for the denominator as a step of its own.
                program.steps.push_back({XlsWriteOp::Denominator, 0, 0, static_cast<uint32_t>(digits),
                                         static_cast<uint32_t>(program.text.size())});
                program.text.append(units, digits);
                program.maxLength += digits;
                break;
            }
            default:
                addText(program, t.text);
                break;
        }
    }
    // A number that one double product settles lies below 2^52: its whole part has at most 16
    // digits, a scientific one has one, and an exponent has at most the digits of 324 moved by the
    // section's shift.
    const size_t wholeDigits =
        std::max<size_t>(section.kind == XlsSectionKind::Scientific ? 1 : 16, static_cast<size_t>(layout.plainZeros));
    // Sixteen digits take (16 - 1) / 3 = 5 separators, and four digits take one; the subtraction
    // avoids one in front of the first digit.
    const size_t separators = section.grouping && wholeDigits > 3 ? (wholeDigits - 1) / 3 : 0;
    const size_t exponentDigits =
        section.kind == XlsSectionKind::Scientific
            ? std::max(layout.exponent.size(),
                       static_cast<size_t>(decimalDigitCount(324 + static_cast<uint64_t>(std::abs(section.shift)))))
            : 0;
    // A numerator is below its written denominator: it has no more digits than that.
    const size_t numeratorRoom =
        section.kind == XlsSectionKind::Fraction
            ? kMaxFractionValueDigits - static_cast<size_t>(decimalDigitCount(static_cast<uint64_t>(layout.writtenDenominator)))
            : 0;
    // For "0.00" the point and two decimals make 3, and with 16 whole digits and the final 1 the
    // length is 20. "#,##0.00" adds five separators and comes to 25.
    program.quickLength = program.maxLength - numeratorRoom + wholeDigits + separators + exponentDigits + 1;
    program.shape = plainShape(program.steps);
    program.ready = true;
    return program;
}

// The program of a date section. Calendar parts are at most four digits (years up to 9999) or a
// name; an elapsed count has at most 12 digits below the last serial.
// A date or time part: a one-character text right before it (the '-' or ':' between parts) is
// taken into the part's step as its lead, so that one step writes both.
void addPart(XlsWriteProgram& program, XlsWriteOp op, size_t count, size_t maxLength) {
    // A lead of 0 means "none", so a text that is itself a zero unit stays a step of its own. In
    // "hh:mm" the ":" step is taken off again and travels with the minutes.
    char16_t lead = 0;
    if (!program.steps.empty() && program.steps.back().op == XlsWriteOp::Text && program.steps.back().count == 1) {
        lead = program.text[program.steps.back().at];
        if (lead != 0)
            program.steps.pop_back();
    }
    // The lead's length was already added to `maxLength` by addText and is not taken back, so just
    // the part's own length is added. The character also stays in the text pool, although no step
    // points to it any more.
    addStep(program, op, count, maxLength, lead);
}

XlsWriteProgram dateProgram(const XlsFormatSection& section) {
    using K = XlsTokenKind;
    constexpr size_t kMaxNameLength = 9;  // "September", "Wednesday"
    constexpr size_t kMaxElapsedDigits = 12;
    XlsWriteProgram program;
    for (const XlsFormatToken& t : section.tokens) {
        const size_t count = static_cast<size_t>(t.count);
        const size_t upToTwo = std::min<size_t>(count, 2);
        switch (t.kind) {
            // One or two letters give two digits and three or more give four. The room is four in
            // either case.
            case K::Year: addPart(program, XlsWriteOp::Year, count <= 2 ? 2 : 4, 4); break;
            case K::Month:
                // One or two letters write the number; more ask for a name. "mmm" passes 3 and
                // "mmmmm" passes 1, while "mmmm" and anything longer than five pass 0; room for
                // the longest name is kept each time.
                if (count <= 2)
                    addPart(program, XlsWriteOp::Month, count, 2);
                else
                    addStep(program, XlsWriteOp::MonthName, count == 3 ? 3 : count == 5 ? 1 : 0, kMaxNameLength);
                break;
            case K::Day:
                if (count <= 2)
                    addPart(program, XlsWriteOp::Day, count, 2);
                else
                    addStep(program, XlsWriteOp::DayName, count == 3 ? 3 : 0, kMaxNameLength);
                break;
            case K::Hour: addPart(program, XlsWriteOp::Hour, upToTwo, 2); break;
            case K::Minute: addPart(program, XlsWriteOp::Minute, upToTwo, 2); break;
            case K::Second: addPart(program, XlsWriteOp::Second, upToTwo, 2); break;
            // The extra unit is for the point, which settleDate merged into this token.
            case K::SecondFraction: addStep(program, XlsWriteOp::SecondFraction, count, count + 1); break;
            case K::AmPm: {
                // The lexer makes this token only from "am/pm" or "a/p", so the slash is always
                // found.
                const int32_t slash = t.text.indexOf(u'/');
                const size_t before = static_cast<size_t>(slash), after = static_cast<size_t>(t.text.length() - slash - 1);
                // Both halves lie side by side in the pool without the slash: "AM/PM" is stored as
                // "AMPM" with a count of 2 and a flag of 2. `maxLength` grows by the longer half,
                // as one of them is written at a time.
                program.steps.push_back({XlsWriteOp::AmPm, static_cast<uint8_t>(after), 0, static_cast<uint32_t>(before),
                                         static_cast<uint32_t>(program.text.size())});
                program.text.append(t.text.getBuffer(), before);
                program.text.append(t.text.getBuffer() + slash + 1, after);
                program.maxLength += std::max(before, after);
                break;
            }
            // The count is a least width, so a tag with more letters than kMaxElapsedDigits needs
            // as much room as it has letters.
            case K::ElapsedHours: addStep(program, XlsWriteOp::ElapsedHours, count, std::max(count, kMaxElapsedDigits)); break;
            case K::ElapsedMinutes:
                addStep(program, XlsWriteOp::ElapsedMinutes, count, std::max(count, kMaxElapsedDigits));
                break;
            case K::ElapsedSeconds:
                addStep(program, XlsWriteOp::ElapsedSeconds, count, std::max(count, kMaxElapsedDigits));
                break;
            case K::Era: addStep(program, XlsWriteOp::Era, std::min<size_t>(count, 3), 2); break;
            case K::EraYear: addStep(program, XlsWriteOp::EraYear, upToTwo, 4); break;
            default: addText(program, t.text); break;
        }
        // Stays false for a section of times alone, such as "hh:mm", where no calendar part is
        // written.
        program.needsDate |= t.kind == K::Year || t.kind == K::Month || t.kind == K::Day || t.kind == K::Era ||
                             t.kind == K::EraYear;
    }
    program.ready = true;
    return program;
}

// The program of a text section: its written texts, joined, and the cell's text at each '@'.
XlsWriteProgram textProgram(const XlsFormatSection& section) {
    XlsWriteProgram program;
    for (const XlsFormatToken& t : section.tokens) {
        if (t.kind == XlsTokenKind::Text) {
            // Adds no length, because the cell's text is not known here; `cellTexts` tells how
            // many times it has to be counted in.
            addStep(program, XlsWriteOp::CellText, 0, 0);
            ++program.cellTexts;
        } else {
            addText(program, t.text);
        }
    }
    program.ready = true;
    return program;
}

XlsFormatSection parseSection(const UnicodeString& code) {
    // The tests run by precedence: an '@' turns everything else into text, so "@ mm" shows the
    // letters "mm", and a date letter comes before number placeholders. A text section gets no
    // program here; the constructor builds it once it knows that the section is used.
    XlsFormatSection section;
    bool hasDate = false;
    section.tokens = lexSection(code, section, hasDate);
    bool hasText = std::any_of(section.tokens.begin(), section.tokens.end(),
                               [](auto& t) { return t.kind == XlsTokenKind::Text; });
    if (hasText) {
        section.kind = XlsSectionKind::Text;
        for (auto& t : section.tokens)
            if (t.kind != XlsTokenKind::Text)
                keepAsLiteral(t);
    } else if (hasDate) {
        section.kind = XlsSectionKind::Date;
        settleDate(section);
        section.program = dateProgram(section);
    } else {
        settleNumber(section);
        section.layout = layoutOf(section);
        // Sections that are not plain keep an empty program whose `ready` has not been set, and
        // their layout and tokens describe them.
        if (section.layout.plain)
            section.program = numberProgram(section);
    }
    return section;
}

}  // namespace

bool XlsFormatCondition::matches(double number) const {
    // A section without a condition matches every number. With NaN each comparison is false except
    // NotEqual, which is true.
    switch (op) {
        case Less: return number < value;
        case LessEqual: return number <= value;
        case Greater: return number > value;
        case GreaterEqual: return number >= value;
        case Equal: return number == value;
        case NotEqual: return number != value;
        case None: break;
    }
    return true;
}

XlsFormatCode::XlsFormatCode(const UnicodeString& code) {
    std::vector<UnicodeString> parts = splitSections(code);
    for (size_t i = 0; i < parts.size(); ++i) {
        XlsFormatSection section = parseSection(parts[i]);
        // The fourth place is for text even without an '@', and an '@' makes a text section in any
        // place. The first one found is kept and later ones are dropped.
        bool isTextSection = i == 3 || section.kind == XlsSectionKind::Text;
        if (isTextSection && !text_) {
            if (section.kind != XlsSectionKind::Text)
                for (auto& t : section.tokens)
                    keepAsLiteral(t);  // a fourth section without '@' shows its written text only
            section.kind = XlsSectionKind::Text;
            section.program = textProgram(section);
            text_ = std::move(section);
        } else if (!isTextSection) {
            // Text sections take no place among the numbers: "0;@" leaves one number section,
            // which then takes negative numbers too, while "0;-0;;@" leaves three, the empty third
            // one hiding zero.
            numbers_.push_back(std::move(section));
        }
    }
    // With one untagged section, chooseByConditions gives the same answer for any number: that
    // section, with its sign shown.
    oneSection_ = numbers_.size() == 1 && !numbers_[0].condition.isSet();
}

XlsFormatCode::Choice XlsFormatCode::chooseByConditions(double number) const {
    Choice choice;
    // The count of number sections sets the default split, so it has to be read after text
    // sections are sorted out. With none, the choice is returned as it was built.
    const size_t n = numbers_.size();
    if (n == 0)
        return choice;
    // Without a tag the first section takes every number (one section), the numbers from 0 up
    // (two sections) or the positive ones (three); the second takes the negative ones (three
    // sections) or all the rest; the third takes what is left.
    const XlsFormatCondition& first = numbers_[0].condition;
    // With "0;(0)" the number -5 fails `>= 0` and goes to the second section. With three sections
    // 0 fails both `> 0` and `< 0` and ends in the third. A tag on the first section replaces this
    // default.
    bool firstMatches = first.isSet() ? first.matches(number) : n == 1 ? true : n == 2 ? number >= 0 : number > 0;
    if (firstMatches) {
        // The choice points into `numbers_`, so it is good only as long as this object lives and
        // its sections stay where they are.
        choice.section = &numbers_[0];
        // A section tagged [<0] or [<=0] is a negative section and shows no sign of its own.
        choice.showSign = !((first.op == XlsFormatCondition::Less || first.op == XlsFormatCondition::LessEqual) &&
                            first.value == 0.0);
        return choice;
    }
    // From here on the sign is left to the section's own text, as the brackets in "0;(0)" do. A
    // lone section whose tag fails is still used: "[>100]0" with 5 passes the test below and comes
    // back as the last section.
    choice.showSign = false;
    if (n >= 2) {
        const XlsFormatCondition& second = numbers_[1].condition;
        if (second.isSet() ? second.matches(number) : (n == 2 || number < 0)) {
            choice.section = &numbers_[1];
            return choice;
        }
    }
    // The last section takes what no tag took.
    choice.section = &numbers_[n - 1];
    return choice;
}

}  // namespace KvoCommon
