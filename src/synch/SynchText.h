#pragma once

#include <QString>

// Texts inside item, property and table bytes carry a 16-bit byte count, so a
// stored text must keep its UTF-8 form within 65,535 bytes. These helpers keep
// the count that SerializeSize() predicts equal to what Serialize() writes.

// The number of bytes QString::toUtf8() gives for a text without lone
// surrogates (every text that passed FitUtf8() or came from UTF-8 bytes).
int Utf8Size(const QString& text);

// The text with lone surrogates replaced by U+FFFD and cut on a character
// boundary so that its UTF-8 form holds at most maxBytes bytes.
QString FitUtf8(const QString& text, int maxBytes = 65535);
