#include "global/S_TDummy.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TDummy::S_TDummy()
    : S_TMessage(MSG_DUMMY)
    , dummy(0)
{
    m_size += 4;
}

QString S_TDummy::ToString()
{
    return QStringLiteral("DUMMY")
           + Field("dummy", Hex(dummy));
}

int S_TDummy::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(dummy);
    return reader.Result();
}

unsigned int S_TDummy::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(dummy);
    return writer.Finish("S_TDummy::ChildToByte");
}

void S_TDummy::ChildClone(S_TMessage* target)
{
    S_TDummy* copy = dynamic_cast<S_TDummy*>(target);
    if (!copy)
        return;
    copy->dummy = dummy;
}
