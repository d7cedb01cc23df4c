/*
 * Gives each record type as a distinct compile-time constant, so that a normalised type can be
 * compared with it directly or switched on.
 */
#pragma once
#include <cstdint>

// Normalised BIFF record types (XlsBiffRecord::getRecordType) that the reader dispatches on. For
// most of them the record number in the stream equals the type; the numbers 0x02xx and 0x04xx
// (DIMENSIONS 0x0200, ROW 0x0208, FORMAT 0x041E, SHRFMLA 0x04BC, ...) keep their low byte only.
namespace KvoGraphicVexum::XlsRecordType {

// Zero is a real type here, so it cannot double as a mark for no record.
inline constexpr uint32_t kDIMENSIONS = 0x00;
inline constexpr uint32_t kBLANK = 0x01;
inline constexpr uint32_t kNUMBER = 0x03;
inline constexpr uint32_t kLABEL = 0x04;
inline constexpr uint32_t kBOOLERR = 0x05;
inline constexpr uint32_t kFORMULA = 0x06;
// Carries the text result of the formula before it, so it has meaning only in stream order.
inline constexpr uint32_t kSTRING = 0x07;
inline constexpr uint32_t kROW = 0x08;
inline constexpr uint32_t kBOF = 0x09;
inline constexpr uint32_t kEOF = 0x0A;
inline constexpr uint32_t kHEADER = 0x14;
inline constexpr uint32_t kFOOTER = 0x15;
inline constexpr uint32_t kEXTERNSHEET = 0x17;
inline constexpr uint32_t kNAME = 0x18;
inline constexpr uint32_t kVERTICALPAGEBREAKS = 0x1A;
inline constexpr uint32_t kHORIZONTALPAGEBREAKS = 0x1B;
inline constexpr uint32_t kFORMAT = 0x1E;
inline constexpr uint32_t kARRAY = 0x21;
inline constexpr uint32_t kDATEMODE = 0x22;
inline constexpr uint32_t kEXTERNNAME = 0x23;
inline constexpr uint32_t kDEFAULTROWHEIGHT = 0x25;
inline constexpr uint32_t kLEFTMARGIN = 0x26;
inline constexpr uint32_t kRIGHTMARGIN = 0x27;
inline constexpr uint32_t kTOPMARGIN = 0x28;
inline constexpr uint32_t kBOTTOMMARGIN = 0x29;
inline constexpr uint32_t kPRINTHEADERS = 0x2A;
inline constexpr uint32_t kPRINTGRIDLINES = 0x2B;
inline constexpr uint32_t kFILEPASS = 0x2F;
inline constexpr uint32_t kFONT = 0x31;
// Carries on the data of the record before it when that exceeds the 8224 bytes a BIFF8 record may
// hold.
inline constexpr uint32_t kCONTINUE = 0x3C;
inline constexpr uint32_t kWINDOW2 = 0x3E;
inline constexpr uint32_t kDEFCOLWIDTH = 0x55;
inline constexpr uint32_t kOBJ = 0x5D;
inline constexpr uint32_t kCOLINFO = 0x7D;
inline constexpr uint32_t kRK = 0x7E;
inline constexpr uint32_t kWSBOOL = 0x81;
inline constexpr uint32_t kHCENTER = 0x83;
inline constexpr uint32_t kVCENTER = 0x84;
inline constexpr uint32_t kBOUNDSHEET = 0x85;
inline constexpr uint32_t kCOUNTRY = 0x8C;
inline constexpr uint32_t kHIDEOBJ = 0x8D;
inline constexpr uint32_t kPALETTE = 0x92;
inline constexpr uint32_t kSTANDARDWIDTH = 0x99;
inline constexpr uint32_t kSETUP = 0xA1;
inline constexpr uint32_t kSHRFMLA = 0xBC;
// One record gives number cells for a run of adjacent columns in a row, each with its own XF
// index.
inline constexpr uint32_t kMULRK = 0xBD;
inline constexpr uint32_t kMULBLANK = 0xBE;
inline constexpr uint32_t kXF = 0xE0;
inline constexpr uint32_t kMERGEDCELLS = 0xE5;
inline constexpr uint32_t kMSODRAWINGGROUP = 0xEB;
inline constexpr uint32_t kMSODRAWING = 0xEC;
inline constexpr uint32_t kSST = 0xFC;
// The cell holds an index into the SST strings instead of its text.
inline constexpr uint32_t kLABELSST = 0xFD;
inline constexpr uint32_t kRSTRING = 0xD6;
// This type and those after it need more than one byte: 0x1AA cut to its low byte would be 0xAA,
// so the masking must leave 0x01xx numbers whole.
inline constexpr uint32_t kUSERSVIEWBEGIN = 0x1AA;
inline constexpr uint32_t kUSERSVIEWEND = 0x1AB;
inline constexpr uint32_t kSUPBOOK = 0x1AE;
inline constexpr uint32_t kTXO = 0x1B6;

}  // namespace KvoGraphicVexum::XlsRecordType
