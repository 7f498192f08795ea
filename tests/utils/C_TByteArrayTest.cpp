#include "utils/C_TByteArray.h"

#include <gtest/gtest.h>

TEST(C_TByteArray, WritesLittleEndianWithoutGrowing)
{
    C_TByteArray buffer(10, '\0');
    EXPECT_EQ(buffer.SetData(3, static_cast<unsigned short>(0x1234)), 5u);
    EXPECT_EQ(static_cast<unsigned char>(buffer[3]), 0x34);
    EXPECT_EQ(static_cast<unsigned char>(buffer[4]), 0x12);
    EXPECT_EQ(buffer.size(), 10);
}
