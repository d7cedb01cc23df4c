/*
 * Checks the two lookups of VexumNames: recordName, from a record id to an element name, and
 * MapValue, from an element, an attribute and a number to a word. Words are compared letter for
 * letter, so the spellings in the tables are part of the expected output. Both tests also cover
 * keys that have no entry.
 */
#include <gtest/gtest.h>

#include "KvoGraphic/Vexum/chart/VexumNames.h"

using Vexum::MapValue;
using Vexum::recordName;

// Two ids may share a name, as 0x0000 and 0x0200 do.
TEST(VexumNames, RecordIdsHaveTheirNames) {
    struct Case {
        uint32_t id;
        const char* name;
    } cases[] = {
        {0x1002, "chart"}, {0x1033, "begin"},     {0x1034, "end"},  {0x103A, "3d"},   {0x105F, "3dbarshape"},
        {0x1067, "boppopcustom"}, {0x0000, "dimensions"}, {0x0200, "dimensions"}, {0x0868, "rangeprotection"},
        {0x1003, "series"}, {0x104E, "ifmt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recordName(c.id), c.name) << std::hex << c.id;
    // The last two ids would become 0x0000 and 0x1002 if cut to 16 bits, and both of those have
    // names, so the lookup must compare the full 32 bits.
    for (uint32_t id : {0x1052u, 0x1004u, 0x10000u, 0x1002u + 0x10000u})
        EXPECT_FALSE(recordName(id)) << std::hex << id;
}

// A value without a word gives a text that names the element, the attribute and the number. Values
// are signed, with -1 a known line weight and -2 not, and names are case-sensitive, so "Tick"
// finds nothing. The known "tick" entry follows it again to show that the failed lookup does no
// harm.
TEST(VexumNames, EnumeratedValuesHaveTheirWords) {
    struct Case {
        const char* element;
        const char* attribute;
        int32_t value;
        const char* text;
    } cases[] = {
        {"lineformat", "we", -1, "hairline"},
        {"bar", "style", 2, "100%stacked"},
        {"bar", "style", 3, "100%stacked"},
        {"line", "style", 2, "100%stacked"},
        {"line", "style", 3, "100%stacked"},
        {"tick", "rot", 3, "90deg-clockwise"},
        {"text", "rot", 3, "90deg-clockwise"},
        {"markerformat", "imk", 7, "std-deviatoin"},
        {"lineformat", "lns", 4, "dash dot-dot"},
        {"shape3dbar", "shape", 513, "truncated-cone"},
        {"chart", "country", 972, "il"},
        {"plotarea", "iax", 1, "secondary"},
        {"frame", "frt", 1, "MapValue Unknown: frame frt =1"},
        {"tick", "tlt", 7, "MapValue Unknown: tick tlt =7"},
        {"lineformat", "we", -2, "MapValue Unknown: lineformat we =-2"},
        {"tick", "tlt", 1, "low-end"},
        {"tick", "rot", 1, "top-to-bottom"},
        {"Tick", "tlt", 1, "MapValue Unknown: Tick tlt =1"},
        {"tick", "tlt", 1, "low-end"},
    };
    // Twice, so that words are also found again after keys of the same sizes and value.
    for (int pass = 0; pass < 2; ++pass)
        for (const Case& c : cases)
            EXPECT_EQ(MapValue(c.element, c.attribute, c.value), c.text) << c.element << " " << c.attribute << " " << c.value;
}
