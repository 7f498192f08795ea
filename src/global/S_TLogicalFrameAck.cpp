#include "global/S_TLogicalFrameAck.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TLogicalFrameAck::S_TLogicalFrameAck()
    : S_TRecord(MSG_LOGICAL_FRAME_ACK)
    , logical_frame_id(0)
{
    m_size += 4;
}

QString S_TLogicalFrameAck::ToString()
{
    return QStringLiteral("LOGICAL_FRAME_ACK") + Field("logical_frame_id", Hex(logical_frame_id));
}
