#pragma once

// The participant record the room keeps per slot: who sits in the slot.
class C_ZEKUser
{
public:
    virtual ~C_ZEKUser() = default;

    virtual unsigned long long GetUserId() const { return m_userId; }
    virtual void SetUserId(unsigned long long id) { m_userId = id; }
    // The room slot, 0 to 119.
    virtual int GetSlot() const { return m_slot; }
    virtual void SetSlot(int slot) { m_slot = slot; }

private:
    unsigned long long m_userId = 0;
    int m_slot = 0;
};
