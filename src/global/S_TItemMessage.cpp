#include "global/S_TItemMessage.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "utils/I_TSerialize.h"
#include "utils/LogMacros.h"

#include <atomic>

namespace {
std::function<I_TSerialize*()>& ItemFactory()
{
    static std::function<I_TSerialize*()> factory;
    return factory;
}

std::atomic<bool> g_missingFactoryLogged{false};
} // namespace

S_TItemMessage::S_TItemMessage(unsigned int id)
    : S_TMessage(static_cast<unsigned short>(id))
    , m_item(nullptr)
    , m_sizeCompute(false)
    , m_mustDelete(false)
{
}

S_TItemMessage::~S_TItemMessage()
{
    if (m_mustDelete)
        delete m_item;
}

void S_TItemMessage::SetItemFactory(std::function<I_TSerialize*()> factory)
{
    ItemFactory() = std::move(factory);
}

unsigned int S_TItemMessage::GetMessageSize()
{
    if (!m_item) {
        m_size = HeaderSize + 2;
        return m_size;
    }
    if (m_sizeCompute)
        return m_size;
    m_size = HeaderSize + 2 + m_item->SerializeSize();
    m_sizeCompute = true;
    return m_size;
}

QString S_TItemMessage::ItemText() const
{
    return QStringLiteral("-ITEM_MESSAGE m_sizeCompute(") + (m_sizeCompute ? QLatin1Char('1') : QLatin1Char('0'))
           + QStringLiteral(") m_mustDelete(") + (m_mustDelete ? QLatin1Char('1') : QLatin1Char('0'))
           + QStringLiteral(") ");
}

QString S_TItemMessage::ToString()
{
    return ItemText();
}

int S_TItemMessage::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    C_TByteArray bytes;
    reader.ReadBytes(bytes);
    if (!reader.Ok() || bytes.isEmpty())
        return reader.Result();

    const std::function<I_TSerialize*()>& factory = ItemFactory();
    if (!factory) {
        if (!g_missingFactoryLogged.exchange(true))
            LOG_WARNING(QStringLiteral("S_TItemMessage::ChildFromByte > no item factory installed, item dropped"));
        return reader.Result();
    }
    if (m_mustDelete)
        delete m_item;
    m_item = factory();
    m_mustDelete = true;
    if (!m_item || !m_item->Deserialize(bytes)) {
        // A payload the item refuses leaves the record without item.
        delete m_item;
        m_item = nullptr;
        return -1;
    }
    return reader.Result();
}

unsigned int S_TItemMessage::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    if (m_item) {
        const C_TByteArray bytes = m_item->Serialize();
        // The size was fixed at the first GetMessageSize(): an item that
        // changed since then no longer fits its record.
        if (HeaderSize + 2 + static_cast<unsigned int>(bytes.size()) != m_size) {
            LOG_ERROR(QStringLiteral("S_TItemMessage::ChildToByte > item changed size since the record was sized, "
                                     "record not sent"));
            return 0;
        }
        writer.WriteBytes(bytes);
    } else {
        writer.Write(static_cast<unsigned short>(0));
    }
    return writer.Finish("S_TItemMessage::ChildToByte");
}

void S_TItemMessage::ChildClone(S_TMessage* target)
{
    S_TItemMessage* copy = dynamic_cast<S_TItemMessage*>(target);
    if (!copy || !m_item)
        return;
    if (copy->m_mustDelete)
        delete copy->m_item;
    copy->m_item = m_item->Clone();
    copy->m_mustDelete = true;
}
