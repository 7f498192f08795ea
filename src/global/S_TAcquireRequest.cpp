#include "global/S_TAcquireRequest.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TAcquireRequest::S_TAcquireRequest(unsigned short id, const char* writer)
    : S_TMessage(id)
    , m_frameID(0)
    , m_time(0)
    , m_writer(writer)
{
}

unsigned int S_TAcquireRequest::GetMessageSize()
{
    m_size = HeaderSize + 10
             + 4 * static_cast<unsigned int>(m_itemsID.size());
    return m_size;
}

QString S_TAcquireRequest::ToString()
{
    // The forced request prints the ordinary request's name as well.
    return QStringLiteral("ASK_ACQUIRE m_frameID(")
           + Dec(m_frameID)
           + QStringLiteral(") m_time(")
           + Dec(m_time)
           + QStringLiteral(") ")
           + ItemIds(m_itemsID)
           + QLatin1Char(' ');
}

int S_TAcquireRequest::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_frameID);
    reader.Read(m_time);
    reader.ReadList(m_itemsID);
    return reader.Result();
}

unsigned int S_TAcquireRequest::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_frameID);
    writer.Write(m_time);
    writer.WriteList(m_itemsID);
    return writer.Finish(m_writer);
}

void S_TAcquireRequest::ChildClone(S_TMessage* target)
{
    // Clone() only hands a record made from the same id, so of the same class.
    S_TAcquireRequest* copy = dynamic_cast<S_TAcquireRequest*>(target);
    if (!copy)
        return;
    copy->m_itemsID = m_itemsID;
    copy->m_frameID = m_frameID;
    copy->m_time = m_time;
}
