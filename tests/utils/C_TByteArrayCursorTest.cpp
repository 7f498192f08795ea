#include "utils/C_TByteArrayCursor.h"

#include <gtest/gtest.h>

// The cursor writes the codec's bytes: the same buffer as SetData/GetData,
// value for value, and reads back what either wrote.
TEST(C_TByteArrayCursor, SameBytesAsTheCodec)
{
    constexpr int kSize = 1 + 1 + 2 + 4 + 8 + 4 + 8;
    C_TByteArray viaCodec(kSize, '\x55');
    unsigned int p = viaCodec.SetData(0u, static_cast<unsigned char>(0xA1));
    p = viaCodec.SetData(p, true);
    p = viaCodec.SetData(p, static_cast<unsigned short>(0xB2C3));
    p = viaCodec.SetData(p, 0xD4E5F607u);
    p = viaCodec.SetData(p, 0x0102030405060708ULL);
    p = viaCodec.SetData(p, 1.5f);
    viaCodec.SetData(p, -2.25);

    C_TByteArray viaCursor(kSize, '\x55');
    C_TByteArrayCursor writer(viaCursor, 0);
    writer.Put(static_cast<unsigned char>(0xA1)).Put(true).Put(static_cast<unsigned short>(0xB2C3));
    writer.Put(0xD4E5F607u).Put(0x0102030405060708ULL).Put(1.5f).Put(-2.25);
    EXPECT_TRUE(writer.Ok());
    EXPECT_EQ(writer.Position(), static_cast<unsigned int>(kSize));
    EXPECT_EQ(viaCursor, viaCodec);

    viaCodec[1] = 2; // any non-zero byte reads as true
    unsigned char u8 = 0;
    bool flag = false;
    unsigned short u16 = 0;
    unsigned int u32 = 0;
    unsigned long long u64 = 0;
    float f = 0;
    double d = 0;
    const C_TByteArray& readOnly = viaCodec;
    C_TByteArrayCursor reader(readOnly, 0);
    reader.Get(u8).Get(flag).Get(u16).Get(u32).Get(u64).Get(f).Get(d);
    ASSERT_TRUE(reader.Ok());
    EXPECT_EQ(u8, 0xA1);
    EXPECT_TRUE(flag);
    EXPECT_EQ(u16, 0xB2C3);
    EXPECT_EQ(u32, 0xD4E5F607u);
    EXPECT_EQ(u64, 0x0102030405060708ULL);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -2.25);
}

// What does not fit is neither written nor read, and the cursor stays failed;
// a cursor on a const buffer never writes; a write detaches shared storage
// once, so an earlier copy keeps its bytes.
TEST(C_TByteArrayCursor, BoundsAndSharing)
{
    C_TByteArray buffer(6, '\0');
    const C_TByteArray before = buffer; // shares the storage
    C_TByteArrayCursor writer(buffer, 0);
    writer.Put(0x11223344u).Put(0x0102030405060708ULL).Put(static_cast<unsigned char>(7));
    EXPECT_FALSE(writer.Ok());
    EXPECT_EQ(writer.Position(), 4u);
    EXPECT_EQ(buffer, C_TByteArray(QByteArray::fromHex("443322110000")));
    EXPECT_EQ(before, C_TByteArray(6, '\0'));
    EXPECT_EQ(writer.Claim(1), nullptr);

    C_TByteArrayCursor past(buffer, 7);
    EXPECT_FALSE(past.Ok());
    EXPECT_EQ(past.Remaining(), 0u);

    unsigned int value = 0;
    C_TByteArrayCursor reader(static_cast<const C_TByteArray&>(buffer), 4);
    EXPECT_EQ(reader.Peek(2), buffer.constData() + 4);
    reader.Get(value);
    EXPECT_FALSE(reader.Ok());
    EXPECT_EQ(value, 0u);

    C_TByteArrayCursor readOnly(static_cast<const C_TByteArray&>(buffer), 0);
    readOnly.Put(static_cast<unsigned char>(1));
    EXPECT_FALSE(readOnly.Ok());
    EXPECT_EQ(buffer[0], '\x44');
}
