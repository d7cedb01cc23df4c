#pragma once
#include <cstdint>

// Normalised BIFF record types (XlsBiffRecord::getRecordType) that the reader dispatches on. For
// these records the record number in the stream equals the type.
namespace KvoGraphicVexum::XlsRecordType {

inline constexpr uint32_t kBOF = 0x09;
inline constexpr uint32_t kEOF = 0x0A;
inline constexpr uint32_t kDATEMODE = 0x22;
inline constexpr uint32_t kFILEPASS = 0x2F;
inline constexpr uint32_t kCONTINUE = 0x3C;
inline constexpr uint32_t kDEFCOLWIDTH = 0x55;
inline constexpr uint32_t kOBJ = 0x5D;
inline constexpr uint32_t kCOLINFO = 0x7D;
inline constexpr uint32_t kWSBOOL = 0x81;
inline constexpr uint32_t kBOUNDSHEET = 0x85;
inline constexpr uint32_t kCOUNTRY = 0x8C;
inline constexpr uint32_t kHIDEOBJ = 0x8D;
inline constexpr uint32_t kSTANDARDWIDTH = 0x99;
inline constexpr uint32_t kSETUP = 0xA1;
inline constexpr uint32_t kMSODRAWINGGROUP = 0xEB;
inline constexpr uint32_t kMSODRAWING = 0xEC;
inline constexpr uint32_t kUSERSVIEWBEGIN = 0x1AA;
inline constexpr uint32_t kUSERSVIEWEND = 0x1AB;
inline constexpr uint32_t kTXO = 0x1B6;

}  // namespace KvoGraphicVexum::XlsRecordType
