#pragma once

#include "global/I_TLogicalFrame.h"

#include <QList>

class S_TMessage;

// One logical frame of the logical server: 60 ms of session time holding the
// records sequenced in it, in order. The frame owns its records.
//
// Byte form: u32 id, u64 timestamp, u32 record count, then each record in its
// complete wire form. The destination, its tag and the discardable flag stay
// local. A frame with a destination keeps only the records whose delivery
// filter lets them reach that user (0 everyone, 1 only their sender, 2 all but
// their sender).
//
// Deserialize() reads every announced record before it changes the frame: a
// count larger than the records present, or a record that does not parse,
// leaves the frame as it was and answers false. So does a frame carrier
// (record 87) among the records: frames do not nest.
class C_TFrame : public I_TLogicalFrame
{
public:
    explicit C_TFrame(unsigned int id);
    ~C_TFrame() override;
    C_TFrame(const C_TFrame&) = delete;
    C_TFrame& operator=(const C_TFrame&) = delete;

    C_TByteArray Serialize() const override;
    unsigned int SerializeSize() const override;
    bool Deserialize(const C_TByteArray& bytes) override;
    // Same id, timestamp and destination, tag 0, not discardable, a copy of
    // every record (the delivery rule is not applied again).
    C_TFrame* Clone() const override;

    unsigned int GetID() const override { return m_id; }
    void SetID(unsigned int id) { m_id = id; }
    unsigned long long GetTimestamp() const { return m_timestamp; }
    void SetTimestamp(unsigned long long timestamp) { m_timestamp = timestamp; }

    // Takes the record unless the frame's destination may not receive it (the
    // caller keeps a refused record); null is ignored.
    void AddMessage(S_TMessage* message);
    void AddMessages(const QList<S_TMessage*>& messages);
    int Count() const { return m_messages.size(); }
    // Lent, not given: null outside 0 .. Count() - 1.
    S_TMessage* GetMessage(int index) const;
    const QList<S_TMessage*>& GetAllMessage() const { return m_messages; }

    // Sets the destination and deletes the held records it may not receive.
    void SetDestination(unsigned long long user, unsigned char tag);
    unsigned long long GetDestination() const { return m_destination; }
    unsigned char GetDestinationTag() const { return m_destinationTag; }

    // A frame holding only item updates (112, 113) may be dropped under load:
    // a builder starts the flag with SetDiscardable(true) and tests each record.
    void TestDiscardable(S_TMessage* message);
    void SetDiscardable(bool discardable) { m_discardable = discardable; }
    bool IsDiscardable() const { return m_discardable; }

    // Whether a record may reach user `user` by its delivery filter.
    static bool Passes(const S_TMessage* message, unsigned long long user);

private:
    void DeleteMessages();

    unsigned int m_id;
    unsigned char m_destinationTag;
    unsigned long long m_timestamp;
    unsigned long long m_destination;
    bool m_discardable;
    QList<S_TMessage*> m_messages;
};
