#include <QString>

#include <gtest/gtest.h>

#include "synch/SynchText.h"

// The size a text takes in item bytes is its UTF-8 form's, whatever mix of
// ASCII runs (counted four units at a time) and wider characters it holds.
TEST(SynchText, Utf8SizeIsTheSizeOfTheUtf8Form)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("abc"),
        QStringLiteral("abcd"),
        QStringLiteral("Sticky note text number 4711"),
        QStringLiteral("abcd\u00e9fgh"),
        QStringLiteral("\u00e9abcdefgh"),
        QStringLiteral("abc\u20acdefghijk\u00e9"),
        QString::fromUtf8("ab\xF0\x9F\x98\x80"
                          "cdefg"),
        QStringLiteral("abcdefg\u007f"),
        QStringLiteral("abcdefg\u0080"),
    };
    for (const QString& text : texts)
        EXPECT_EQ(Utf8Size(text), text.toUtf8().size()) << text.toStdString();
    // A lone surrogate is written as U+FFFD.
    QString lone = QStringLiteral("abcdefgh");
    lone[5] = QChar(0xD800);
    EXPECT_EQ(Utf8Size(lone), 7 + 3);
}
