#include <vector>

#include <QByteArray>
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

// Texts of item bytes decode as Qt's UTF-8 decoder decodes them, whether the
// ASCII shortcut takes them or not: a non-ASCII byte anywhere in or after a
// whole word, malformed bytes and a NUL inside included.
TEST(SynchText, TextFromUtf8DecodesAsTheUtf8Decoder)
{
    const QByteArray ascii("Sticky note text number 42");
    std::vector<QByteArray> rows = {QByteArray(),
                                    QByteArray("a"),
                                    QByteArray("\xFF", 1),
                                    QByteArray("a\0b", 3),
                                    QByteArray("\xC3\xA4\xE2\x98\x83"),
                                    QByteArray("\xE2\x98", 2)};
    for (int length : {7, 8, 9, 16, 17, ascii.size()})
        rows.push_back(ascii.left(length));
    for (int at : {0, 7, 8, 15, ascii.size() - 1}) {
        QByteArray changed = ascii;
        changed[at] = '\xE4';
        rows.push_back(changed);
    }
    for (const QByteArray& row : rows) {
        const QString text = TextFromUtf8(row.constData(), row.size());
        const QString expected = QString::fromUtf8(row.constData(), row.size());
        EXPECT_EQ(text, expected) << row.toHex().toStdString();
        EXPECT_EQ(text.isNull(), expected.isNull()) << row.toHex().toStdString();
    }
}
