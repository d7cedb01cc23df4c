/*
 * Decodes a reference token into row and column bounds, reading from offset 3, behind the token id
 * and the 2-byte sheet index.
 */
#include "KvoGraphic/Vexum/chart/handlers/series/CTArea3D.h"

#include "KvoGraphic/Vexum/chart/PayloadReader.h"

namespace Vexum {

CTArea3D::CTArea3D(const std::string& tokens) : CVexumBase("tarea3d") {
    const PayloadReader& read = PayloadReader::getInstance();
    const uint8_t token = read.readU8(tokens, 0);
    if (token == kArea3D && tokens.size() >= 11) {
        firstRow = read.readU16(tokens, 3);
        lastRow = read.readU16(tokens, 5);
        firstColumn = read.readU16(tokens, 7);
        lastColumn = read.readU16(tokens, 9);
    } else if (token == kRef3D && tokens.size() >= 7) {
        // A single cell becomes an area of one, so callers need no separate case.
        firstRow = lastRow = read.readU16(tokens, 3);
        firstColumn = lastColumn = read.readU16(tokens, 5);
    }
}

}  // namespace Vexum
