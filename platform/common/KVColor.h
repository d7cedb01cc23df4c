#pragma once
#include <cstdint>
#include <optional>
#include <unicode/unistr.h>

#include "common/KVName.h"
#include "common/KvoExport.h"

namespace KvoCommon {

// A colour: a 24-bit number 0xRRGGBB, and the shared name it was made from (empty when it was
// made from a number).
class KVO_EXPORT KVColor {
public:
    KVColor() = default;
    explicit KVColor(uint32_t rgb) : rgb_(rgb & 0xFFFFFFu) {}
    // A named colour; a name that is no known colour gives black and keeps the name.
    explicit KVColor(const KVName& name);

    // A Windows colour word 0x00BBGGRR (the top byte is ignored).
    static KVColor fromBGR(uint32_t bgr);
    // "#RRGGBB", hex digits in any letter case; nothing for any other text.
    static std::optional<KVColor> fromHex(const UnicodeString& text);

    uint32_t getRGB() const { return rgb_; }
    uint8_t getRed() const { return static_cast<uint8_t>(rgb_ >> 16); }
    uint8_t getGreen() const { return static_cast<uint8_t>(rgb_ >> 8); }
    uint8_t getBlue() const { return static_cast<uint8_t>(rgb_); }
    const KVName& getName() const { return name_; }

    // "#RRGGBB"; with useName, the colour's name instead when it has one.
    UnicodeString toString(bool useName = false) const;

    bool operator==(const KVColor&) const = default;

private:
    uint32_t rgb_ = 0;
    KVName name_;
};

}  // namespace KvoCommon
