// Feeds arbitrary bytes as a chart substream to the converter's record reader: the scan for the
// CHART record, the record tree from it, then the records after the tree up to the end.
// Contract: every walk ends; the tree is no deeper than the depth limit, holds at most one node
// per two bytes of data and no payload longer than a record length can say; nothing crashes.
#include <cstdint>
#include <string>

#include "KvoGraphic/Vexum/RecordNode.h"
#include "KvoGraphic/Vexum/RecordReader.h"
#include "KvoGraphic/Vexum/VexumLimits.h"
#include "fuzz/FuzzContract.h"

using kvofuzz::require;
using Vexum::RecordNode;
using Vexum::RecordReader;

namespace {

// Nodes of the subtree; checks depth and payload sizes on the way.
size_t checkTree(const RecordNode& node, uint32_t depth) {
    require(depth <= Vexum::kMaxRecordDepth);
    require(node.getId() <= 0xFFFF && node.getRecord().payload.size() <= 0xFFFF);
    size_t nodes = 1;
    for (const auto& child : node.getChildren())
        nodes += checkTree(*child, depth + 1);
    return nodes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordReader reader(std::string(reinterpret_cast<const char*>(data), size));
    size_t records = 0;
    while (reader.nextRecordId() != RecordReader::kChart && !reader.atEnd())
        require(++records <= size / 4 + 1);
    if (reader.atEnd())
        return 0;
    reader.pushBackRecord();
    const RecordNode root(reader);
    require(checkTree(root, 0) <= size / 2 + 1);
    for (records = 0; !reader.atEnd(); reader.nextRecordId())
        require(++records <= size / 4 + 2);
    return 0;
}
