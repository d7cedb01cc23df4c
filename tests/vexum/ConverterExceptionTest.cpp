/*
 * Checks the texts and codes of the two exception types: the internal one, which records a source
 * position and a cause, and the exported one, which is built from the code and message of the
 * first or from a message composed by positionAndCause. The exact layout matters, since other
 * tests match parts of it.
 */
#include <gtest/gtest.h>

#include "KvoGraphic/Vexum/chart/CVexumConvertException.h"
#include "KvoGraphic/Vexum/chart/VxmConvException.h"

using Vexum::CVexumConvertException;

TEST(ConverterException, MessageNamesThePositionAndTheCauseOnFourLines) {
    try {
        VEXUM_THROW("not found", CVexumConvertException::kCodeNotFound);
    } catch (const CVexumConvertException& e) {
        EXPECT_EQ(e.getCode(), 2);
        // The line number is computed from the distance to the VEXUM_THROW line: adding or
        // removing a line in between breaks the check.
        EXPECT_EQ(e.getMessage(), "CVexumConvertException info:\n1: error position: " __FILE__ "\nline num =  " +
                                      std::to_string(__LINE__ - 4) + "\n2: error cause: not found\n");
        // Leaves before the FAIL below, which is reached only if nothing was thrown.
        return;
    }
    FAIL() << "nothing thrown";
}

TEST(ConverterException, ExportedExceptionCopiesCodeAndMessage) {
    const CVexumConvertException inner("Chart.cpp", 12, "CVexumBase::trigger should never been called",
                                       CVexumConvertException::kCodeTrigger);
    const KvoGraphicVexum::VxmConvException outer(inner.getCode(), inner.getMessage());
    KvoGraphicVexum::VxmConvException copy = outer;
    // The copy constructor is checked first, with code 0 from kCodeTrigger; the assignment below
    // must then replace both code and message.
    EXPECT_EQ(copy.getErrorCode(), 0);
    EXPECT_EQ(copy.getMessage(), "CVexumConvertException info:\n1: error position: Chart.cpp\nline num =  12\n"
                                 "2: error cause: CVexumBase::trigger should never been called\n");
    // positionAndCause gives the text without the line that names the exception class.
    copy = KvoGraphicVexum::VxmConvException(3, CVexumConvertException::positionAndCause(
                                                    "convertVexum.cpp", 40, "XlsRecord.getChartData called error"));
    EXPECT_EQ(copy.getErrorCode(), 3);
    EXPECT_EQ(copy.getMessage(), "1: error position: convertVexum.cpp\nline num =  40\n"
                                 "2: error cause: XlsRecord.getChartData called error\n");
}
