#pragma once

#include <QString>

class C_TDatetime;

// One chat conversation: the room's chat holds the participants as members
// and its history per zone.
class C_TChatInstance
{
public:
    virtual ~C_TChatInstance() = default;

    virtual void AddMember(unsigned long long /*userId*/) {}
    virtual void RemoveMember(unsigned long long /*userId*/) {}
    // Stores and shows a message received at that time, under that zone.
    virtual void AddMessage(unsigned long long /*userId*/, const QString& /*text*/, C_TDatetime& /*when*/,
                            unsigned char /*zone*/)
    {
    }
    virtual void ClearHistory(unsigned char /*zone*/) {}
};
