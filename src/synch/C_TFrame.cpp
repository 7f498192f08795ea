/*
 * Collects records into a frame, filters them by who may receive them and converts the frame to
 * bytes and back. AddMessage, SetDestination and Deserialize share the rule in Passes. The list
 * holds raw pointers the frame owns: a held record is deleted when a new destination excludes it,
 * when a successful read replaces the content, or with the frame. Serialize sizes its buffer from
 * SerializeSize, so the two must agree to the byte.
 */
#include "synch/C_TFrame.h"

#include "global/S_TItemMessage.h"
#include "global/S_TLogicalFrameServer.h"
#include "global/S_TMessage.h"
#include "synch/C_TSynchItem.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

namespace {
// Id, timestamp and record count.
constexpr unsigned int kHeadSize = 16;
} // namespace

C_TFrame::C_TFrame(unsigned int id)
    : m_id(id)
    , m_destinationTag(0)
    , m_timestamp(0)
    , m_destination(0)
    , m_discardable(false)
{
}

C_TFrame::~C_TFrame()
{
    DeleteMessages();
}

void C_TFrame::DeleteMessages()
{
    // Each pointer leaves the list before its record is deleted, so the list ends empty and can be
    // filled again, as Deserialize does.
    while (!m_messages.isEmpty())
        delete m_messages.takeFirst();
}

bool C_TFrame::Passes(const S_TMessage* message, unsigned long long user)
{
    switch (message->m_deliveryFilter) {
    case S_TMessage::DeliverAll: return true;
    case S_TMessage::DeliverSenderOnly: return message->m_sender == user;
    case S_TMessage::DeliverAllButSender: return message->m_sender != user;
    // An unknown filter value reaches nobody, so such a record is kept out of any frame that has a
    // destination.
    default: return false;
    }
}

void C_TFrame::AddMessage(S_TMessage* message)
{
    if (!message)
        return;
    // Destination 0 means none is set, and the filter is then not consulted: the frame takes every
    // non-null record.
    if (m_destination != 0 && !Passes(message, m_destination))
        return;
    m_messages.append(message);
}

void C_TFrame::AddMessages(const QList<S_TMessage*>& messages)
{
    for (S_TMessage* message : messages)
        AddMessage(message);
}

S_TMessage* C_TFrame::GetMessage(int index) const
{
    if (index < 0 || index >= m_messages.size())
        return nullptr;
    return m_messages.at(index);
}

void C_TFrame::SetDestination(unsigned long long user, unsigned char tag)
{
    m_destination = user;
    m_destinationTag = tag;
    // The index advances only past a kept record; after a removal the next one has moved into the
    // same place.
    for (int i = 0; i < m_messages.size();) {
        if (Passes(m_messages.at(i), user)) {
            ++i;
        } else {
            delete m_messages.takeAt(i);
        }
    }
}

void C_TFrame::TestDiscardable(S_TMessage* message)
{
    // The flag is only ever cleared here, so one record of another kind settles it whatever
    // updates follow.
    if (message && message->m_id != MSG_ASK_UPDATE_ITEM && message->m_id != MSG_RET_UPDATE_ITEM)
        m_discardable = false;
}

unsigned int C_TFrame::SerializeSize() const
{
    // Records of 20 and 30 bytes give 16 + 20 + 30 plus two trailers; an empty frame is 16 bytes.
    unsigned int size = kHeadSize;
    for (S_TMessage* message : m_messages)
        size += message->GetMessageSize() + S_TMessage::TrailerSize;
    return size;
}

C_TByteArray C_TFrame::Serialize() const
{
    C_TByteArray bytes(static_cast<int>(SerializeSize()), '\0');
    unsigned int position = bytes.SetData(0u, m_id);
    position = bytes.SetData(position, m_timestamp);
    position = bytes.SetData(position, static_cast<unsigned int>(m_messages.size()));
    for (S_TMessage* message : m_messages) {
        const C_TByteArray record = message->ToByte();
        // A record that was refused, or that took the AES layer, does not
        // have the size the frame announced: send no frame rather than a
        // frame its receivers cannot read.
        if (record.size() != static_cast<int>(message->GetMessageSize() + S_TMessage::TrailerSize)) {
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > record ") + QString::number(message->m_id)
                      + QStringLiteral(" cannot be carried, frame ") + QString::number(m_id)
                      + QStringLiteral(" not written"));
            // An empty array is an unambiguous failure, since even a frame without records has its
            // 16 head bytes.
            return C_TByteArray();
        }
        position = bytes.SetData(position, record.constData(), static_cast<unsigned int>(record.size()));
    }
    return bytes;
}

bool C_TFrame::Deserialize(const C_TByteArray& bytes)
{
    if (bytes.size() < static_cast<int>(kHeadSize))
        return false;
    unsigned int id = 0;
    unsigned long long timestamp = 0;
    unsigned int count = 0;
    unsigned int position = bytes.GetData(0u, id);
    position = bytes.GetData(position, timestamp);
    position = bytes.GetData(position, count);

    // Records are unscrambled in place: work on a copy of the caller's bytes.
    C_TByteArray records(bytes);
    QList<S_TMessage*> read;
    bool complete = true;
    for (unsigned int i = 0; i < count; ++i) {
        S_TMessage* message = S_TMessage::CreateMessageFromByte(records, static_cast<int>(position));
        if (!message || message->m_id == MSG_LOGICAL_FRAME_SERVER) {
            // A frame never carries a frame; the carrier refuses to read one
            // while its own frame is read, so nesting stops here too.
            delete message;
            complete = false;
            break;
        }
        // The position moves on before the filter is applied, because a record this destination
        // may not receive still occupies its bytes.
        position += message->m_size;
        if (m_destination == 0 || Passes(message, m_destination))
            read.append(message);
        else
            delete message;
    }
    if (!complete) {
        qDeleteAll(read);
        return false;
    }
    // From here nothing can fail, so the old records can go. Destination, tag and discardable flag
    // keep their local values.
    DeleteMessages();
    m_id = id;
    m_timestamp = timestamp;
    m_messages = read;
    return true;
}

C_TFrame* C_TFrame::Clone() const
{
    C_TFrame* copy = new C_TFrame(m_id);
    copy->m_timestamp = m_timestamp;
    copy->m_destination = m_destination;
    for (S_TMessage* message : m_messages) {
        // A record whose Clone() gives null is skipped, so the copy can hold fewer records than
        // the source.
        if (S_TMessage* record = message->Clone())
            copy->m_messages.append(record);
    }
    return copy;
}
