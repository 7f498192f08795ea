#pragma once

#include <QString>

// Texts inside item, property and table bytes carry a 16-bit byte count, so a
// stored text must keep its UTF-8 form within 65,535 bytes. These helpers keep
// the count that SerializeSize() predicts equal to what Serialize() writes.

// The number of bytes QString::toUtf8() gives for a text without lone
// surrogates (every text that passed FitUtf8() or came from UTF-8 bytes).
int Utf8Size(const QString& text);

// The text of size UTF-8 bytes, as QString::fromUtf8 decodes it. Texts of
// item bytes are mostly ASCII: such a text is widened directly, without the
// decoder's state machine.
QString TextFromUtf8(const char* data, int size);

// The text with lone surrogates replaced by U+FFFD and cut on a character
// boundary so that its UTF-8 form holds at most maxBytes bytes.
QString FitUtf8(const QString& text, int maxBytes = 65535);

// An item's kind, class and name are set once, the same way for every kind of
// item: a kind of 0 and an empty text are unset; an empty text given changes
// nothing; a value already set takes only itself again.
inline bool TypeFits(unsigned char set, unsigned char type)
{
    return set == 0 || set == type;
}
inline bool TextFits(const QString& set, const QString& text)
{
    return text.isEmpty() || set.isEmpty() || set == text;
}
// Sets field to text (fitted) under the rule above; false leaves it as it was.
bool SetTextOnce(QString& field, const QString& text);
