#include "global/S_TVideoStream.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TVideoStream::S_TVideoStream()
    : S_TRecord(MSG_VIDEO_STREAM)
    , resID(0)
    , width(0)
    , height(0)
    , codec(0)
    , start(false)
{
}

QString S_TVideoStream::ToString()
{
    return QStringLiteral("VIDEO_STREAM resID(") + Dec(resID) + QStringLiteral(") width(") + Dec(width)
           + QStringLiteral(") height(") + Dec(height) + QStringLiteral(") codec(") + Dec(codec)
           + QStringLiteral(") start(") + TrueFalse(start) + QStringLiteral(") ");
}
