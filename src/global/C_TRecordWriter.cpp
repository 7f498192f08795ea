/*
 * Encodes texts and byte arrays behind length prefixes through one cursor over the buffer. A
 * length too large for its prefix fails the cursor instead of being cut. That failure surfaces in
 * Finish, which turns it into 0 and an error line.
 */
#include "global/C_TRecordWriter.h"

#include "utils/LogMacros.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "global/S_TMessage.h"

C_TRecordWriter::C_TRecordWriter(C_TByteArray& buffer, unsigned int position)
    : m_cursor(buffer, position)
{
}

C_TRecordWriter& C_TRecordWriter::Write(const QString& text)
{
    // Most texts on the wire are ASCII: one byte per unit, written straight
    // into the buffer without a temporary array.
    const int length = text.size();
    const QChar* units = text.constData();
    int ascii = 0;
    while (ascii < length && units[ascii].unicode() < 0x80)
        ++ascii;
    // The prefix counts encoded bytes, not QString units, so other texts are encoded first: U+00E9
    // is one unit but two bytes.
    if (ascii != length)
        return WriteBytes(text.toUtf8(), false);
    // 65535 is the largest length that passes; 65536 would become 0 in the cast below.
    if (!FitsShort(length)) {
        m_cursor.Fail();
        return *this;
    }
    m_cursor.Put(static_cast<unsigned short>(length));
    // An empty text consists of its prefix alone and claims nothing.
    if (char* out = length > 0 ? m_cursor.Claim(static_cast<unsigned int>(length)) : nullptr) {
        for (int i = 0; i < length; ++i)
            out[i] = static_cast<char>(units[i].unicode());
    }
    return *this;
}

C_TRecordWriter& C_TRecordWriter::WriteBytes(const QByteArray& bytes, bool bigBuff)
{
    const unsigned int length = static_cast<unsigned int>(bytes.size());
    if (!bigBuff && !FitsShort(length)) {
        // The u16 prefix would wrap; the record refuses to be sent before this.
        m_cursor.Fail();
        return *this;
    }
    if (bigBuff)
        m_cursor.Put(length);
    else
        m_cursor.Put(static_cast<unsigned short>(length));
    m_cursor.PutRaw(bytes.constData(), length);
    return *this;
}

C_TRecordWriter& C_TRecordWriter::WriteRaw(const QByteArray& bytes)
{
    m_cursor.PutRaw(bytes.constData(), static_cast<unsigned int>(bytes.size()));
    return *this;
}

unsigned int C_TRecordWriter::Finish(const char* writer) const
{
    if (Ok())
        return Position();
    LOG_ERROR(QString::fromLatin1(writer)
              + QStringLiteral(" > a text, byte array or list does not fit its length field, record not sent"));
    return 0;
}

unsigned int C_TRecordWriter::TextSize(const QString& text)
{
    // Counts the encoded bytes, as Write does: "abc" takes 5, a lone U+00E9 takes 4.
    return 2u + static_cast<unsigned int>(text.toUtf8().size());
}

unsigned int C_TRecordWriter::Finish(const S_TMessage& record) const
{
    if (Ok())
        return Position();
    // Only on failure: the class name of the record for its log line.
    const char* mangled = typeid(record).name();
    int status = 0;
    // __cxa_demangle returns malloc memory, hence std::free as the deleter. When it fails, the
    // mangled name goes into the label instead.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    const QByteArray label = QByteArray(status == 0 && name ? name.get() : mangled) + "::ChildToByte";
    return Finish(label.constData());
}
