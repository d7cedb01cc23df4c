#pragma once

namespace KvoCommon {

// Unit of a KVValue or a length. Codes 11 and 12 are length units without a point factor.
enum KVValueUnitType : int {
    KV_UNIT_NONE = 0,
    KV_UNIT_NUMBER = 1,
    KV_UNIT_PERCENT = 2,
    KV_UNIT_EM = 3,
    KV_UNIT_EX = 4,
    KV_UNIT_PX = 5,
    KV_UNIT_CM = 6,
    KV_UNIT_MM = 7,
    KV_UNIT_IN = 8,
    KV_UNIT_PT = 9,
    KV_UNIT_PC = 10,
    KV_UNIT_Q = 11,
    KV_UNIT_TEXPT = 12,
    KV_UNIT_TWIP = 29,
};

}  // namespace KvoCommon
