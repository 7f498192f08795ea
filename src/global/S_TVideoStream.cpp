#include "global/S_TVideoStream.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TVideoStream::S_TVideoStream()
    : S_TMessage(MSG_VIDEO_STREAM)
    , resID(0)
    , width(0)
    , height(0)
    , codec(0)
    , start(false)
{
}

unsigned int S_TVideoStream::GetMessageSize()
{
    m_size = HeaderSize + 14;
    return m_size;
}

QString S_TVideoStream::ToString()
{
    return QStringLiteral("VIDEO_STREAM resID(")
           + Dec(resID)
           + QStringLiteral(") width(")
           + Dec(width)
           + QStringLiteral(") height(")
           + Dec(height)
           + QStringLiteral(") codec(")
           + Dec(codec)
           + QStringLiteral(") start(")
           + TrueFalse(start)
           + QStringLiteral(") ");
}

int S_TVideoStream::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(resID);
    reader.Read(width);
    reader.Read(height);
    reader.Read(codec);
    reader.Read(start);
    return reader.Result();
}

unsigned int S_TVideoStream::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(resID);
    writer.Write(width);
    writer.Write(height);
    writer.Write(codec);
    writer.Write(start);
    return writer.Finish("S_TVideoStream::ChildToByte");
}

void S_TVideoStream::ChildClone(S_TMessage* target)
{
    S_TVideoStream* copy = dynamic_cast<S_TVideoStream*>(target);
    if (!copy)
        return;
    copy->resID = resID;
    copy->width = width;
    copy->height = height;
    copy->codec = codec;
    copy->start = start;
}
