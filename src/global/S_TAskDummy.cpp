#include "global/S_TAskDummy.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TAskDummy::S_TAskDummy()
    : S_TMessage(MSG_ASK_DUMMY)
    , m_dummy(0)
{
    m_size += 4;
}

QString S_TAskDummy::ToString()
{
    return QStringLiteral("ASK_DUMMY")
           + Field("m_dummy", Hex(m_dummy));
}

int S_TAskDummy::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_dummy);
    return reader.Result();
}

unsigned int S_TAskDummy::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_dummy);
    return writer.Finish("S_TAskDummy::ChildToByte");
}

void S_TAskDummy::ChildClone(S_TMessage* target)
{
    S_TAskDummy* copy = dynamic_cast<S_TAskDummy*>(target);
    if (!copy)
        return;
    copy->m_dummy = m_dummy;
}
