/*
 * Converts the bandwidth reports between five parallel lists and their wire form. Index i in every
 * list belongs to the same participant, and m_fullTcp's length serves as the count when sizing and
 * writing. Unlike the records that only list their fields, this one does its own parsing, writing
 * and cloning, so a layout change must reach the reading loop, the writing loop and the report
 * size together.
 */
#include "global/S_TAllBWStatus.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/S_TSendBWStatus.h"
#include "utils/LogMacros.h"

S_TAllBWStatus::S_TAllBWStatus()
    : S_TMessage(MSG_ALL_BW_STATUS)
{
}

unsigned int S_TAllBWStatus::GetMessageSize()
{
    // A report is one flag byte plus five rounds of two bytes and two floats, 1 + 5 * 10 = 51, so
    // three reports take the header plus 2 + 153 bytes.
    return HeaderSize + 2 + S_TSendBWStatus::ReportSize * static_cast<unsigned int>(m_fullTcp.size());
}

QString S_TAllBWStatus::ToString()
{
    return QStringLiteral("ALL_BW_STATUS");
}

int S_TAllBWStatus::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    unsigned short count = 0;
    reader.Read(count);
    // The count comes from the wire, so it is checked against the bytes left before the loop: ten
    // reports need 510. A refused record leaves the lists untouched.
    if (!reader.Ok() || static_cast<unsigned long long>(count) * S_TSendBWStatus::ReportSize > reader.Remaining())
        return -1;
    for (unsigned short i = 0; i < count; ++i) {
        bool fullTcp = false;
        Bytes5 value1{}, value2{};
        Floats5 value3{}, value4{};
        reader.Read(fullTcp);
        // The four values of one round sit side by side on the wire, not array after array; the
        // writing loop uses the same order.
        for (int k = 0; k < 5; ++k)
            reader.Read(value1[k]).Read(value2[k]).Read(value3[k]).Read(value4[k]);
        m_fullTcp.append(fullTcp);
        m_value1.append(value1);
        m_value2.append(value2);
        m_value3.append(value3);
        m_value4.append(value4);
    }
    return reader.Result();
}

unsigned int S_TAllBWStatus::ChildToByte(C_TByteArray& data)
{
    const int count = m_fullTcp.size();
    // The loop below indexes all five lists with one counter, so a shorter list would be read past
    // its end.
    if (m_value1.size() != count || m_value2.size() != count || m_value3.size() != count || m_value4.size() != count) {
        LOG_ERROR(QStringLiteral("S_TAllBWStatus::ChildToByte > lists of different lengths, record not sent"));
        return 0;
    }
    C_TRecordWriter writer(data, HeaderSize);
    // A count beyond 16 bits marks the writer as failed, because the cast below would wrap it:
    // 65,537 would go out as 1.
    if (!C_TRecordWriter::FitsShort(count))
        writer.Fail();
    writer.Write(static_cast<unsigned short>(count));
    for (int i = 0; i < count; ++i) {
        writer.Write(m_fullTcp.at(i));
        for (int k = 0; k < 5; ++k)
            writer.Write(m_value1.at(i)[k]).Write(m_value2.at(i)[k]).Write(m_value3.at(i)[k]).Write(m_value4.at(i)[k]);
    }
    return writer.Finish("S_TAllBWStatus::ChildToByte");
}

void S_TAllBWStatus::ChildClone(S_TMessage* target)
{
    // A target of another type makes the cast give null, and nothing is copied.
    if (S_TAllBWStatus* copy = dynamic_cast<S_TAllBWStatus*>(target)) {
        copy->m_fullTcp = m_fullTcp;
        copy->m_value1 = m_value1;
        copy->m_value2 = m_value2;
        copy->m_value3 = m_value3;
        copy->m_value4 = m_value4;
    }
}
