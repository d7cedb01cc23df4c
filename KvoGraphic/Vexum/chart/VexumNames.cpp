/*
 * Turns record ids and enumerated field values into words, and names back into ids or word lists,
 * from two constant tables. recordName, MapValue and valueWords each build an index once, on first
 * use, and only read it afterwards. recordIds asks recordName for each row, so the two agree on
 * which id carries which name. MapValue and valueWords index the same rows separately, so both
 * must let the first row of a value win to stay in step. MapValue also remembers, per thread, rows
 * it found lately.
 */
#include "KvoGraphic/Vexum/chart/VexumNames.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

namespace Vexum {

namespace {

// The name views a string literal, so what recordName hands out stays valid for the whole run
// without a copy.
struct RecordNameRow {
    uint32_t id;
    std::string_view name;
};

// The value is signed because the field "we" of lineformat has a word for -1. MapValue keeps
// pointers to these rows and valueWords hands out views of their texts, so the rows must live for
// the whole run.
struct ValueNameRow {
    std::string_view element;
    std::string_view attribute;
    int32_t value;
    std::string_view text;
};

// Record ids of the chart substream and of the worksheet and workbook streams, by id.
constexpr RecordNameRow kRecordNames[] = {
    {0x0000, "dimensions"}, {0x0001, "blank"}, {0x0002, "integer"}, {0x0003, "number"}, {0x0004, "label"},
    {0x0005, "boolerr"}, {0x0006, "formula"}, {0x0007, "string"}, {0x0008, "row"}, {0x0009, "bof"}, {0x000A, "eof"},
    {0x000B, "index"}, {0x000C, "calccount"}, {0x000D, "calcmode"}, {0x000E, "precision"}, {0x000F, "refmode"},
    {0x0010, "delta"}, {0x0011, "iteration"}, {0x0012, "protect"}, {0x0013, "password"}, {0x0014, "header"},
    {0x0015, "footer"}, {0x0016, "externcount"}, {0x0017, "externsheet"}, {0x0018, "name"},
    {0x0019, "windowprotect"}, {0x001A, "verticalpagebreaks"}, {0x001B, "horizontalpagebreaks"}, {0x001C, "note"},
    {0x001D, "selection"}, {0x001E, "format"}, {0x001F, "builtinfmtcount"}, {0x0020, "columndefault"},
    {0x0021, "array"}, {0x0022, "datemode"}, {0x0023, "externname"}, {0x0024, "colwidth"},
    {0x0025, "defaultrowheight"}, {0x0026, "leftmargin"}, {0x0027, "rightmargin"}, {0x0028, "topmargin"},
    {0x0029, "bottommargin"}, {0x002A, "printheaders"}, {0x002B, "printgridlines"}, {0x002F, "filepass"},
    {0x0031, "font"}, {0x0036, "table"}, {0x0037, "table2"}, {0x003B, "tarea3d"}, {0x003C, "continue"},
    {0x003D, "window1"}, {0x003E, "window2"}, {0x0040, "backup"}, {0x0041, "pane"}, {0x0042, "codepage"},
    {0x0043, "xf"}, {0x0044, "ixfe"}, {0x0045, "efont"}, {0x0051, "dconref"}, {0x0055, "defcolwidth"},
    {0x0056, "builtinfmtcount"}, {0x0059, "xct"}, {0x005A, "crn"}, {0x005B, "filesharing"}, {0x005C, "writeaccess"},
    {0x005D, "obj"}, {0x005E, "uncalced"}, {0x005F, "saverecalc"}, {0x0063, "objectprotect"}, {0x007D, "colinfo"},
    {0x0080, "guts"}, {0x0081, "wsbool"}, {0x0082, "gridset"}, {0x0083, "hcenter"}, {0x0084, "vcenter"},
    {0x0085, "boundsheet"}, {0x0086, "writeprot"}, {0x008C, "country"}, {0x008D, "hideobj"},
    {0x008E, "sheetsoffset"}, {0x008F, "sheethdr"}, {0x0090, "sort"}, {0x0092, "palette"},
    {0x0099, "standardwidth"}, {0x00A0, "scl"}, {0x00A1, "setup"}, {0x00BC, "shrfmla"}, {0x00BD, "mulrk"},
    {0x00BE, "mulblank"}, {0x00C6, "sxdb"}, {0x00D6, "rstring"}, {0x00D7, "dbcell"}, {0x00DA, "bookbool"},
    {0x00DC, "sxext_paramqry"}, {0x00DD, "scenprotect"}, {0x00E0, "xf"}, {0x00E5, "mergedcells"},
    {0x00E9, "bitmap"}, {0x00EB, "msodrawinggroup"}, {0x00EC, "msodrawing"}, {0x00ED, "msodrawingselection"},
    {0x00F0, "sxrule"}, {0x00F1, "sxex"}, {0x00F2, "sxfilt"}, {0x00F6, "sxname"}, {0x00F7, "sxselect"},
    {0x00F8, "sxpair"}, {0x00F9, "sxfmla"}, {0x00FB, "sxformat"}, {0x00FC, "sst"}, {0x00FD, "labelsst"},
    {0x00FF, "extsst"}, {0x0100, "sxvdex"}, {0x0103, "sxformula"}, {0x0122, "sxdbex"}, {0x015F, "labelranges"},
    {0x0160, "useselfs"}, {0x0161, "dsf"}, {0x0162, "xl5modify"}, {0x01A9, "userbview"}, {0x01AA, "usersviewbegin"},
    {0x01AB, "usersviewend"}, {0x01AD, "qsi"}, {0x01AE, "supbook"}, {0x01AF, "prot4rev"}, {0x01B0, "condfmt"},
    {0x01B1, "cf"}, {0x01B2, "dval"}, {0x01B5, "dconbin"}, {0x01B6, "txo"}, {0x01B7, "refreshall"},
    {0x01B8, "hlink"}, {0x01BA, "codename"}, {0x01BB, "sxfdbtype"}, {0x01BC, "prot4revpass"}, {0x01BE, "dv"},
    {0x0200, "dimensions"}, {0x0201, "blank"}, {0x0203, "number"}, {0x0204, "label"}, {0x0205, "boolerr"},
    {0x0206, "formula"}, {0x0207, "string"}, {0x0208, "row"}, {0x0209, "bof"}, {0x020B, "index"}, {0x0218, "name"},
    {0x0221, "array"}, {0x0223, "externname"}, {0x0225, "defaultrowheight"}, {0x0231, "font"}, {0x023E, "window2"},
    {0x0243, "xf"}, {0x027E, "rk"}, {0x0293, "style"}, {0x0406, "formula"}, {0x0409, "bof"}, {0x041E, "format"},
    {0x0443, "xf"}, {0x0800, "quicktip"}, {0x0809, "bof"}, {0x0862, "sheetlayout"}, {0x0867, "sheetprotection"},
    {0x0868, "rangeprotection"}, {0x1001, "units"}, {0x1002, "chart"}, {0x1003, "series"}, {0x1006, "dataformat"},
    {0x1007, "lineformat"}, {0x1009, "markerformat"}, {0x100A, "areaformat"}, {0x100B, "pieformat"},
    {0x100C, "attachedlabel"}, {0x100D, "seriestext"}, {0x1014, "chartformat"}, {0x1015, "legend"},
    {0x1016, "serieslist"}, {0x1017, "bar"}, {0x1018, "line"}, {0x1019, "pie"}, {0x101A, "area"},
    {0x101B, "scatter"}, {0x101C, "chartline"}, {0x101D, "axis"}, {0x101E, "tick"}, {0x101F, "valuerange"},
    {0x1020, "catserrange"}, {0x1021, "axislineformat"}, {0x1022, "chartformatlink"}, {0x1024, "defaulttext"},
    {0x1025, "text"}, {0x1026, "fontx"}, {0x1027, "objectlink"}, {0x1032, "frame"}, {0x1033, "begin"},
    {0x1034, "end"}, {0x1035, "plotarea"}, {0x103A, "3d"}, {0x103C, "picf"}, {0x103D, "dropbar"}, {0x103E, "radar"},
    {0x103F, "surface"}, {0x1040, "radararea"}, {0x1041, "axisparent"}, {0x1043, "legendxn"}, {0x1044, "shtprops"},
    {0x1045, "sertocrt"}, {0x1046, "axesused"}, {0x1048, "sbaseref"}, {0x104A, "serparent"},
    {0x104B, "serauxtrend"}, {0x104E, "ifmt"}, {0x104F, "pos"}, {0x1050, "alruns"}, {0x1051, "ai"},
    {0x105B, "serauxerrbar"}, {0x105D, "serfmt"}, {0x105F, "3dbarshape"}, {0x1060, "fbi"}, {0x1061, "boppop"},
    {0x1062, "axcext"}, {0x1063, "dat"}, {0x1064, "plotgrowth"}, {0x1065, "siindex"}, {0x1066, "gelframe"},
    {0x1067, "boppopcustom"},
};

// One more than the largest id of the table.
constexpr uint32_t kRecordIdLimit = 0x1068;
// recordName fills one slot per id below the limit without a bounds test, so a row at or above the
// limit would write past the array. A new row with id 0x1068, for example, does not compile until
// the limit is at least 0x1069.
static_assert(std::all_of(std::begin(kRecordNames), std::end(kRecordNames),
                          [](const RecordNameRow& row) { return row.id < kRecordIdLimit; }));

// Words of enumerated fields, by (element, attribute, value), in the order of their fields.
constexpr ValueNameRow kValueNames[] = {
    {"plotarea", "iax", 0, "primary"}, {"plotarea", "iax", 1, "secondary"},
    {"shape3dbar", "shape", 0, "box"}, {"shape3dbar", "shape", 1, "cylinder"},
    {"shape3dbar", "shape", 256, "pyramid"}, {"shape3dbar", "shape", 257, "cone"},
    {"shape3dbar", "shape", 513, "truncated-cone"}, {"shape3dbar", "shape", 512, "truncated-pyramid"},
    {"axesused", "caxes", 1, "single"}, {"axesused", "caxes", 2, "double"},
    {"axis", "wtype", 0, "category"}, {"axis", "wtype", 1, "value"}, {"axis", "wtype", 2, "series"},
    {"axislineformat", "id", 0, "axisline"}, {"axislineformat", "id", 1, "major-gridline"},
    {"axislineformat", "id", 2, "minor-gridline"}, {"axislineformat", "id", 3, "walls-or-floor"},
    {"axisparent", "iax", 0, "primary"}, {"axisparent", "iax", 1, "secondary"},
    {"bar", "ftranspose", 1, "horizontal"}, {"bar", "ftranspose", 0, "vertical"},
    {"bar", "style", 0, "normal"}, {"bar", "style", 3, "100%stacked"}, {"bar", "style", 2, "100%stacked"},
    {"bar", "style", 1, "stacked"},
    {"boppop", "pst", 0, "normal"}, {"boppop", "pst", 1, "pie"}, {"boppop", "pst", 2, "bar"},
    {"boppop", "spit", 0, "position"}, {"boppop", "spit", 1, "value"}, {"boppop", "spit", 2, "percent"},
    {"boppop", "spit", 3, "custom"},
    {"chartline", "id", 0, "drop"}, {"chartline", "id", 1, "hi-lo"}, {"chartline", "id", 2, "series"},
    {"chartline", "id", 3, "leader"},
    {"defaulttext", "id", 0, "showlabels"}, {"defaulttext", "id", 1, "value-and-perlabels"},
    {"defaulttext", "id", 2, "alltext"}, {"defaulttext", "id", 3, "plotarea"},
    {"font", "sss", 0, "none"}, {"font", "sss", 1, "superscript"}, {"font", "sss", 2, "subscript"},
    {"font", "uls", 0, "none"}, {"font", "uls", 1, "single"}, {"font", "uls", 2, "double"},
    {"font", "uls", 3, "single-accounting"}, {"font", "uls", 4, "double-accounting"},
    {"frame", "frt", 0, "regular"}, {"frame", "frt", 4, "shadow"},
    {"legend", "wtype", 0, "bottom"}, {"legend", "wtype", 1, "corner"}, {"legend", "wtype", 2, "top"},
    {"legend", "wtype", 3, "right"}, {"legend", "wtype", 4, "left"}, {"legend", "wtype", 7, "not-docked"},
    {"line", "style", 0, "normal"}, {"line", "style", 1, "stacked"}, {"line", "style", 2, "100%stacked"},
    {"line", "style", 3, "100%stacked"},
    {"lineformat", "lns", 0, "solid"}, {"lineformat", "lns", 1, "dash"}, {"lineformat", "lns", 2, "dot"},
    {"lineformat", "lns", 3, "dash-dot"}, {"lineformat", "lns", 4, "dash dot-dot"},
    {"lineformat", "lns", 5, "none"}, {"lineformat", "lns", 6, "darkgray"}, {"lineformat", "lns", 7, "mediumgray"},
    {"lineformat", "lns", 8, "lightgray"},
    {"lineformat", "we", -1, "hairline"}, {"lineformat", "we", 0, "narrow"}, {"lineformat", "we", 1, "medium"},
    {"lineformat", "we", 2, "wide"},
    {"markerformat", "imk", 0, "none"}, {"markerformat", "imk", 1, "square"}, {"markerformat", "imk", 2, "diamond"},
    {"markerformat", "imk", 3, "triangle"}, {"markerformat", "imk", 4, "x"}, {"markerformat", "imk", 5, "star"},
    {"markerformat", "imk", 6, "dow-jones"}, {"markerformat", "imk", 7, "std-deviatoin"},
    {"markerformat", "imk", 8, "circle"}, {"markerformat", "imk", 9, "plus-sign"},
    {"objectlink", "wlinkobj", 1, "title"}, {"objectlink", "wlinkobj", 2, "y-axis"},
    {"objectlink", "wlinkobj", 3, "x-axis"}, {"objectlink", "wlinkobj", 4, "series-or-point"},
    {"objectlink", "wlinkobj", 7, "z-axis"},
    {"scatter", "wbubblesize", 1, "area"}, {"scatter", "wbubblesize", 2, "width"},
    {"serauxerrbar", "sertm", 1, "x-plus"}, {"serauxerrbar", "sertm", 2, "x-minus"},
    {"serauxerrbar", "sertm", 3, "y-plus"}, {"serauxerrbar", "sertm", 4, "y-minus"},
    {"serauxerrbar", "ebsrc", 1, "percentage"}, {"serauxerrbar", "ebsrc", 2, "fixed-value"},
    {"serauxerrbar", "ebsrc", 3, "std-deviation"}, {"serauxerrbar", "ebsrc", 4, "custom"},
    {"serauxerrbar", "ebsrc", 5, "std-error"},
    {"serauxtrend", "regt", 0, "polynomial"}, {"serauxtrend", "regt", 1, "exponential"},
    {"serauxtrend", "regt", 2, "logarithmic"}, {"serauxtrend", "regt", 3, "power"},
    {"serauxtrend", "regt", 4, "moving-average"},
    {"text", "at", 1, "left"}, {"text", "at", 2, "center"}, {"text", "at", 3, "right"},
    {"text", "at", 4, "justify"}, {"text", "at", 7, "distributed"},
    {"text", "vat", 1, "top"}, {"text", "vat", 2, "center"}, {"text", "vat", 3, "bottom"},
    {"text", "vat", 4, "justify"}, {"text", "vat", 7, "distributed"},
    {"text", "wbkgmode", 1, "transparent"}, {"text", "wbkgmode", 2, "opaque"},
    {"text", "rot", 0, "no-rotation"}, {"text", "rot", 1, "top-to-bottom"}, {"text", "rot", 2, "90deg"},
    {"text", "rot", 3, "90deg-clockwise"},
    {"text", "dlp", 0, "none"}, {"text", "dlp", 1, "outside"}, {"text", "dlp", 2, "inside"},
    {"text", "dlp", 3, "center"}, {"text", "dlp", 4, "axis"}, {"text", "dlp", 5, "above"},
    {"text", "dlp", 6, "below"}, {"text", "dlp", 7, "left"}, {"text", "dlp", 8, "right"},
    {"text", "dlp", 9, "auto"}, {"text", "dlp", 10, "moved"},
    {"tick", "tktmajor", 0, "none"}, {"tick", "tktmajor", 1, "inside"}, {"tick", "tktmajor", 2, "outside"},
    {"tick", "tktmajor", 3, "cross"},
    {"tick", "tktminor", 0, "none"}, {"tick", "tktminor", 1, "inside"}, {"tick", "tktminor", 2, "outside"},
    {"tick", "tktminor", 3, "cross"},
    {"tick", "tlt", 0, "none"}, {"tick", "tlt", 1, "low-end"}, {"tick", "tlt", 2, "high-end"},
    {"tick", "tlt", 3, "next"},
    {"tick", "wbkgmode", 1, "transparent"}, {"tick", "wbkgmode", 2, "opaque"},
    {"tick", "rot", 0, "no-rotation"}, {"tick", "rot", 1, "top-to-bottom"}, {"tick", "rot", 2, "90deg"},
    {"tick", "rot", 3, "90deg-clockwise"},
    {"chart", "country", 1, "us"}, {"chart", "country", 2, "ca"}, {"chart", "country", 31, "nl"},
    {"chart", "country", 32, "be"}, {"chart", "country", 33, "fr"}, {"chart", "country", 34, "es"},
    {"chart", "country", 39, "it"}, {"chart", "country", 41, "ch"}, {"chart", "country", 43, "at"},
    {"chart", "country", 44, "gb"}, {"chart", "country", 45, "dk"}, {"chart", "country", 46, "se"},
    {"chart", "country", 47, "no"}, {"chart", "country", 49, "de"}, {"chart", "country", 52, "mx"},
    {"chart", "country", 55, "br"}, {"chart", "country", 61, "au"}, {"chart", "country", 64, "nz"},
    {"chart", "country", 81, "jp"}, {"chart", "country", 82, "kr"}, {"chart", "country", 351, "pt"},
    {"chart", "country", 354, "is"}, {"chart", "country", 358, "fi"}, {"chart", "country", 785, "sa"},
    {"chart", "country", 86, "cn"}, {"chart", "country", 972, "il"},
};

// The key of a value word: element, a zero byte, attribute, a zero byte, the value's four bytes,
// made in a buffer of the caller. A key too long for it is no key of the table (nothing).
constexpr size_t kValueKeySize = 64;
// The zero bytes keep the parts apart: without them "ab" with "c" and "a" with "bc" would give the
// same key. The returned view points into the buffer, so it holds only while the buffer lives and
// until another key is made in it.
std::optional<std::string_view> valueKey(std::array<char, kValueKeySize>& buffer, std::string_view element,
                                         std::string_view attribute, int32_t value) {
    // The 2 counts the zero bytes. "tick", "tlt" and 3 take 4 + 3 + 2 + 4 = 13 bytes; a buffer of
    // 64 leaves 58 characters for element and attribute together.
    const size_t size = element.size() + attribute.size() + 2 + sizeof value;
    // Tested before anything is written, since the copies below check no bounds.
    if (size > buffer.size())
        return std::nullopt;
    char* out = std::copy(element.begin(), element.end(), buffer.data());
    *out++ = '\0';
    out = std::copy(attribute.begin(), attribute.end(), out);
    *out++ = '\0';
    // The bytes go in as they lie in memory. Their order does not matter, because the stored keys
    // and the searched keys are both made here.
    std::memcpy(out, &value, sizeof value);
    return std::string_view(buffer.data(), size);
}

// is_transparent, together with std::equal_to<> in the map, allows a search with a string_view, so
// a lookup builds no std::string. Stored keys are hashed as string_views too, so equal bytes give
// equal hashes on both sides.
struct ValueKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
};

}  // namespace

// A lookup is one array read in place of a search through the rows. Id 0x0002 stands in row 2, so
// its slot holds 3, and the name comes from row 3 - 1, "integer".
std::optional<std::string_view> recordName(uint32_t id) {
    // Every named id lies below kRecordIdLimit: one slot per id, holding its row's place plus 1
    // (0 for an id without a name); the first row of an id names it.
    static const std::array<uint8_t, kRecordIdLimit> rows = [] {
        // The braces set all 4200 slots to zero. The fill relies on that to see a free slot, and
        // the lookup to see an id without a name.
        std::array<uint8_t, kRecordIdLimit> slots{};
        // A slot is one byte and holds the place plus 1, so 255 rows are the most it can number.
        // The place of a 256th row would wrap to 0 and read as no name; a longer table needs a
        // wider slot type.
        static_assert(std::size(kRecordNames) < 256);
        for (size_t i = 0; i < std::size(kRecordNames); ++i)
            if (uint8_t& slot = slots[kRecordNames[i].id]; slot == 0)
                slot = static_cast<uint8_t>(i + 1);
        return slots;
    }();
    // The range test has to come first: the id may be any 32-bit number, and one past the limit
    // must not index the array.
    if (id >= rows.size() || rows[id] == 0)
        return std::nullopt;
    // Takes off the 1 that was added when the slot was filled.
    return kRecordNames[rows[id] - 1].name;
}

// The match is on what recordName answers for a row's id, not on the row's own name, so an id is
// listed only under the name it is really given. "xf" gives 0x0043, 0x00E0, 0x0243 and 0x0443. An
// unknown name gives an empty list, and so does one in upper case, as the comparison is exact.
// Each call walks the whole table.
std::vector<uint32_t> recordIds(std::string_view name) {
    std::vector<uint32_t> ids;
    // An id with several rows would pass the name test once for each of them; the search in ids
    // keeps it from being listed twice.
    for (const RecordNameRow& row : kRecordNames)
        if (recordName(row.id) == name && std::find(ids.begin(), ids.end(), row.id) == ids.end())
            ids.push_back(row.id);
    return ids;
}

// Tries the thread's remembered row first, then the hash table, and last builds the "Unknown"
// text. A failed lookup therefore costs both searches each time, as only found rows are
// remembered.
std::string MapValue(const std::string& element, const std::string& attribute, int32_t value) {
    using Words = std::unordered_map<std::string, const ValueNameRow*, ValueKeyHash, std::equal_to<>>;
    // The keys are owned strings because the buffer they are made in is reused for the next row,
    // while the values just point at the constant rows. emplace leaves an existing key as it is,
    // so the first row of a value keeps it. The language runs this initialisation once, even when
    // several threads arrive together.
    static const Words words = [] {
        Words map;
        std::array<char, kValueKeySize> buffer;
        // The key is dereferenced without a test, so the names of a row must fit the buffer, with
        // at most 58 characters together. The longest pairs in the table, such as "objectlink"
        // with "wlinkobj", have 18.
        for (const ValueNameRow& row : kValueNames)
            map.emplace(std::string(*valueKey(buffer, row.element, row.attribute, row.value)), &row);
        return map;
    }();
    // Fields ask for the same few words again and again: the row last found in a slot chosen by
    // the key's sizes and value is compared with the key before the table is searched.
    thread_local std::array<const ValueNameRow*, 128> recent{};
    // A reference, so that a later hit can store its row in the same slot. For "tick", "tlt" and 3
    // the sum is 28 + 93 plus the product, which leaves 19 when divided by 128; 140 modulo 128
    // picks slot 12. The cast makes a negative value such as -1 unsigned, so the index cannot be
    // negative.
    const ValueNameRow*& slot =
        recent[(element.size() * 7 + attribute.size() * 31 + static_cast<uint32_t>(value) * 2654435761u) % recent.size()];
    // Different fields can share a slot: "tick" "tlt" 2 and "text" "rot" 2 have the same sizes and
    // value. All three parts must therefore match before the row is used. An empty slot is null
    // and is skipped.
    if (slot && slot->value == value && slot->attribute == attribute && slot->element == element)
        return std::string(slot->text);
    std::array<char, kValueKeySize> buffer;
    // Names too long for the buffer give no key and go straight to the "Unknown" text.
    if (const auto key = valueKey(buffer, element, attribute, value)) {
        if (const auto found = words.find(*key); found != words.end()) {
            // Replaces whatever row held the slot. A value without a word leaves the slot alone,
            // so it pushes out no useful row.
            slot = found->second;
            return std::string(found->second->text);
        }
    }
    // Callers get this as an ordinary string, with no other sign of failure: "tick", "tlt" and 9
    // give "MapValue Unknown: tick tlt =9".
    return "MapValue Unknown: " + element + " " + attribute + " =" + std::to_string(value);
}

// The words come in table order, not by value: "bar" "style" lists 0, 3, 2, 1. The span views a
// vector that is never changed once built, so callers may keep it.
std::span<const ValueWord> valueWords(std::string_view element, std::string_view attribute) {
    using Fields = std::map<std::pair<std::string_view, std::string_view>, std::vector<ValueWord>>;
    // Grouped by field once; the keys are views of the table's literals, so no name is copied.
    static const Fields fields = [] {
        Fields map;
        // The first row of a value gives its word, as in MapValue's table.
        for (const ValueNameRow& row : kValueNames) {
            // The first row of a field creates its empty list here. Rows of one field need not
            // stand together in the table, since each finds its list by key.
            std::vector<ValueWord>& words = map[{row.element, row.attribute}];
            // Without this test a repeated value would appear twice, and its second word would be
            // one that MapValue never gives.
            if (std::none_of(words.begin(), words.end(), [&row](const ValueWord& w) { return w.value == row.value; }))
                words.push_back(ValueWord{row.value, row.text});
        }
        return map;
    }();
    // The key only views the caller's strings, which need to live no longer than this call.
    const auto found = fields.find({element, attribute});
    if (found == fields.end())
        return {};
    // Converts the stored vector to a span without copying, which is sound because fields is
    // static and found refers into it.
    return found->second;
}

}  // namespace Vexum
