#include "KvoGraphic/Vexum/chart/RecordNode.h"

#include "KvoGraphic/Vexum/chart/VexumLimits.h"

namespace Vexum {

namespace {

constexpr size_t kFirstChildren = 8;

}  // namespace

RecordNode::RecordNode(RecordReader& reader, uint32_t depth, uint32_t id) {
    record_.id = id;
    record_.payload = reader.readRecordBody(padded_);
    reader.skipRecordBody();
    readChildren(reader, depth);
}

void RecordNode::readChildren(RecordReader& reader, uint32_t depth) {
    if (reader.nextRecordId() != RecordReader::kBegin || reader.atEnd()) {
        reader.pushBackRecord();
        return;
    }
    if (depth >= kMaxRecordDepth) {
        skipSubtree(reader);
        return;
    }
    // Room for the children of most records at once; more grow the list as usual.
    children_.reserve(kFirstChildren);
    // Each step reads one more record of the data, so the loop ends at the END or at the end.
    for (;;) {
        const uint32_t id = reader.nextRecordId();
        if (id == RecordReader::kEnd || reader.atEnd())
            return;
        // The child goes on from the id just read, as it would after pushing it back and reading it again.
        children_.push_back(std::unique_ptr<RecordNode>(new RecordNode(reader, depth + 1, id)));
    }
}

void RecordNode::skipSubtree(RecordReader& reader) {
    // Each step reads one record; the open count falls to 0 at the matching END.
    for (uint64_t open = 1; open != 0 && !reader.atEnd();) {
        const uint32_t id = reader.nextRecordId();
        if (id == RecordReader::kBegin)
            ++open;
        else if (id == RecordReader::kEnd)
            --open;
    }
}

}  // namespace Vexum
