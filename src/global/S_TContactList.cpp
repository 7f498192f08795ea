#include "global/S_TContactList.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"
#include "utils/LogMacros.h"

S_TContactList::S_TContactList()
    : S_TMessage(MSG_CONTACT_LIST)
{
}

bool S_TContactList::ListsAgree() const
{
    return m_flags1.size() == m_uids.size() && m_flags2.size() == m_uids.size();
}

unsigned int S_TContactList::GetMessageSize()
{
    if (!ListsAgree()) {
        LOG_ERROR(QStringLiteral("S_TContactList::ChildToByte() bad param - different list size"));
        m_uids.clear();
        m_flags1.clear();
        m_flags2.clear();
    }
    m_size = HeaderSize + 2 + 10 * static_cast<unsigned int>(m_uids.size());
    return m_size;
}

QString S_TContactList::ToString()
{
    return QStringLiteral("CONTACT_LIST") + RecordText::UserIds(m_uids, 10);
}

int S_TContactList::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    unsigned short count = 0;
    reader.Read(count);
    if (!reader.Ok() || 10ULL * count > reader.Remaining())
        return -1;
    reader.ReadEntries(m_uids, count).ReadEntries(m_flags1, count).ReadEntries(m_flags2, count);
    return reader.Result();
}

unsigned int S_TContactList::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    if (!ListsAgree() || !C_TRecordWriter::FitsShort(m_uids.size()))
        writer.Fail();
    writer.Write(static_cast<unsigned short>(m_uids.size()));
    for (unsigned long long uid : m_uids)
        writer.Write(uid);
    for (bool flag : m_flags1)
        writer.Write(flag);
    for (bool flag : m_flags2)
        writer.Write(flag);
    return writer.Finish("S_TContactList::ChildToByte");
}

void S_TContactList::ChildClone(S_TMessage* target)
{
    if (S_TContactList* copy = dynamic_cast<S_TContactList*>(target)) {
        copy->m_uids = m_uids;
        copy->m_flags1 = m_flags1;
        copy->m_flags2 = m_flags2;
    }
}
