#include "global/S_TLogicalFrameAck.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TLogicalFrameAck::S_TLogicalFrameAck()
    : S_TMessage(MSG_LOGICAL_FRAME_ACK)
    , logical_frame_id(0)
{
    m_size += 4;
}

QString S_TLogicalFrameAck::ToString()
{
    return QStringLiteral("LOGICAL_FRAME_ACK")
           + Field("logical_frame_id", Hex(logical_frame_id));
}

int S_TLogicalFrameAck::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(logical_frame_id);
    return reader.Result();
}

unsigned int S_TLogicalFrameAck::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(logical_frame_id);
    return writer.Finish("S_TLogicalFrameAck::ChildToByte");
}

void S_TLogicalFrameAck::ChildClone(S_TMessage* target)
{
    S_TLogicalFrameAck* copy = dynamic_cast<S_TLogicalFrameAck*>(target);
    if (!copy)
        return;
    copy->logical_frame_id = logical_frame_id;
}
