/*
 * Checks the byte layout of a UI action: a two-byte id, then the fields in the order of the Add
 * calls. Texts carry a two-byte length before their UTF-8, while numbers and flags go in bare.
 * Since that length can hold 65535 at most, longer texts are cut, and the later test follows the
 * cut through Utf8Within and a full round trip.
 */
#include "gui/C_TUIAction.h"

#include "global/UIActionIds.h"

#include <gtest/gtest.h>

namespace {

TEST(UIAction, FieldsAreSizedExactly)
{
    const C_TByteArray bytes = C_TUIAction(UIACTION_JOIN_MEETING).Add(QStringLiteral("réunion")).Add(QString()).Bytes();
    // id, then two u16-prefixed texts; "é" is two bytes of UTF-8.
    ASSERT_EQ(bytes.size(), 2 + 2 + 8 + 2);
    unsigned short id = 0;
    // GetData returns the position after what it read, so the calls chain and the last one must
    // end at the size.
    unsigned int position = bytes.GetData(0, id);
    EXPECT_EQ(id, 13);
    QString first;
    QString second;
    position = bytes.GetData(position, first);
    position = bytes.GetData(position, second);
    EXPECT_EQ(first, QStringLiteral("réunion"));
    EXPECT_TRUE(second.isEmpty());
    EXPECT_EQ(position, static_cast<unsigned int>(bytes.size()));

    const C_TByteArray projector = C_TUIAction(UIACTION_PROJECTOR_UPDATE)
                                       .Add(static_cast<unsigned short>(788))
                                       .Add(static_cast<unsigned short>(588))
                                       .Add(true)
                                       .Bytes();
    // Low byte first: 788 is 0x0314 and is written 14 03, 588 is 0x024c and is written 4c 02.
    EXPECT_EQ(projector, QByteArray::fromHex("3800"
                                             "1403"
                                             "4c02"
                                             "01"));
    EXPECT_EQ(C_TUIAction(UIACTION_EXIT).Bytes(), QByteArray::fromHex("0000"));
}

TEST(UIAction, LongTextsAreCutOnACharacterBoundary)
{
    // 32767 two-byte characters and one more make 65536 bytes: the last
    // character does not fit and goes whole.
    const QString text(32768, QChar(0x00E9));
    const QByteArray cut = C_TUIAction::Utf8Within(text);
    EXPECT_EQ(cut.size(), 65534);
    EXPECT_EQ(QString::fromUtf8(cut), QString(32767, QChar(0x00E9)));

    // A three-byte character straddling the limit goes whole too.
    const QString mixed = QString(65534, QLatin1Char('a')) + QChar(0x20AC);
    // 65534 + 3 bytes would pass 65535, so the cut falls before the last character.
    EXPECT_EQ(C_TUIAction::Utf8Within(mixed).size(), 65534);
    // Exactly at the limit nothing is cut.
    EXPECT_EQ(C_TUIAction::Utf8Within(QString(65535, QLatin1Char('a'))).size(), 65535);

    const C_TByteArray bytes = C_TUIAction(UIACTION_SEND_LOG).Add(text).Bytes();
    ASSERT_EQ(bytes.size(), 2 + 2 + 65534);
    QString back;
    EXPECT_EQ(bytes.GetData(2, back), static_cast<unsigned int>(bytes.size()));
    EXPECT_EQ(back.size(), 32767);
}

} // namespace
