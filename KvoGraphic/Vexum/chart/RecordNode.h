#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "KvoGraphic/Vexum/chart/RecordReader.h"
#include "KvoGraphic/Vexum/chart/ConversionArena.h"

namespace Vexum {

// A chart record with the records that its BEGIN/END pair encloses, in data order. BEGIN and END
// themselves become no nodes. A node owns its children.
class RecordNode {
public:
    // A record as it lies in the data: its id and its payload (of the record's length; zero bytes
    // are payload like any other). The payload is a view of the reader's data, which the tree
    // must not outlive, or of the node's own copy for a record cut short by the end of the data.
    struct Record {
        uint32_t id = 0;
        std::string_view payload;
    };

    // Reads the next record of the reader and, when a BEGIN follows it, everything up to the
    // matching END as its subtree. The reader then stands after that END (or after the record).
    // The tree views the reader's data: the reader must outlive it.
    explicit RecordNode(RecordReader& reader) : RecordNode(reader, 0, reader.nextRecordId()) {}

    // A chart makes records by the hundred: they take the conversion's memory.
    VEXUM_CONVERSION_ALLOCATION

    const Record& getRecord() const { return record_; }
    uint32_t getId() const { return record_.id; }
    // The children in data order (in the conversion's memory, as most records have a few).
    using Children = std::vector<std::unique_ptr<RecordNode>, ConversionAllocator<std::unique_ptr<RecordNode>>>;
    const Children& getChildren() const { return children_; }

private:
    // The record whose id was read last (its body pending), at `depth`.
    RecordNode(RecordReader& reader, uint32_t depth, uint32_t id);

    // Reads the subtree that a BEGIN after this record opens. Ends at the matching END or at the
    // end of the data (a truncated chart keeps what was read).
    void readChildren(RecordReader& reader, uint32_t depth);
    // Reads past the records of a subtree too deep to build, up to its matching END.
    static void skipSubtree(RecordReader& reader);

    Record record_;
    // The payload of a record cut short, padded with zero bytes.
    std::string padded_;
    Children children_;
};

}  // namespace Vexum
