#include "zek/C_TWorkbookPart.h"

C_TWorkbookPart::C_TWorkbookPart(const QByteArray& bytes, const QElapsedTimer& clock, qint64 limitMs)
    : m_clock(clock)
    , m_limitMs(limitMs)
{
    setData(bytes);
    open(QIODevice::ReadOnly);
}

qint64 C_TWorkbookPart::readData(char* data, qint64 maxSize)
{
    if (m_expired || m_clock.hasExpired(m_limitMs)) {
        m_expired = true;
        return -1;
    }
    return QBuffer::readData(data, qMin(maxSize, kChunkBytes));
}
