#include "global/S_TLogicalFrameServer.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/I_TLogicalFrame.h"
#include "utils/LogMacros.h"

#include <atomic>

namespace {
std::function<I_TLogicalFrame*()>& FrameFactory()
{
    static std::function<I_TLogicalFrame*()> factory;
    return factory;
}

std::atomic<bool> g_missingFactoryLogged{false};
std::atomic<bool> g_nestedCarrierLogged{false};
// Set on this thread while a carrier's frame rebuilds its records.
thread_local bool g_readingFrame = false;
} // namespace

S_TLogicalFrameServer::S_TLogicalFrameServer()
    : S_TMessage(MSG_LOGICAL_FRAME_SERVER)
    , m_frame(nullptr)
    , m_mustDelete(false)
{
}

S_TLogicalFrameServer::~S_TLogicalFrameServer()
{
    if (m_mustDelete)
        delete m_frame;
}

void S_TLogicalFrameServer::SetFrameFactory(std::function<I_TLogicalFrame*()> factory)
{
    FrameFactory() = std::move(factory);
}

unsigned int S_TLogicalFrameServer::GetMessageSize()
{
    m_size = HeaderSize + 4 + (m_frame ? m_frame->SerializeSize() : 0);
    return m_size;
}

QString S_TLogicalFrameServer::ToString()
{
    return QStringLiteral("LOGICAL_FRAME_SERVER frameID 0x")
           + (m_frame ? QString::number(m_frame->GetID(), 16) : QStringLiteral("?"));
}

int S_TLogicalFrameServer::ChildFromByte(const C_TByteArray& data, int position)
{
    // A frame never carries a frame: the logical server sends one carrier per
    // frame. Refusing the nested carrier before reading it keeps a hostile
    // record from recursing once per level down the reader's stack.
    if (g_readingFrame) {
        if (!g_nestedCarrierLogged.exchange(true))
            LOG_WARNING(QStringLiteral("S_TLogicalFrameServer::ChildFromByte > frame carrier inside a frame refused"));
        return -1;
    }
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    C_TByteArray bytes;
    reader.ReadBytes(bytes, true);
    if (!reader.Ok() || bytes.isEmpty())
        return reader.Result();

    const std::function<I_TLogicalFrame*()>& factory = FrameFactory();
    if (!factory) {
        if (!g_missingFactoryLogged.exchange(true))
            LOG_WARNING(
                QStringLiteral("S_TLogicalFrameServer::ChildFromByte > no frame factory installed, frame dropped"));
        return reader.Result();
    }
    if (m_mustDelete)
        delete m_frame;
    m_frame = factory();
    m_mustDelete = true;
    g_readingFrame = true;
    const bool rebuilt = m_frame && m_frame->Deserialize(bytes);
    g_readingFrame = false;
    if (!rebuilt) {
        delete m_frame;
        m_frame = nullptr;
        return -1;
    }
    return reader.Result();
}

unsigned int S_TLogicalFrameServer::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.WriteBytes(m_frame ? m_frame->Serialize() : C_TByteArray(), true);
    return writer.Finish("S_TLogicalFrameServer::ChildToByte");
}

void S_TLogicalFrameServer::ChildClone(S_TMessage* target)
{
    S_TLogicalFrameServer* copy = dynamic_cast<S_TLogicalFrameServer*>(target);
    if (!copy || !m_frame)
        return;
    if (copy->m_mustDelete)
        delete copy->m_frame;
    copy->m_frame = m_frame->Clone();
    copy->m_mustDelete = true;
}
