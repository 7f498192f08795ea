#pragma once

#include <QList>
#include <QString>

#include "global/ScriptEventTypes.h"

// The record through which every part of the system tells the table's scripts
// that something happened. A plain value, copied into the event queue; its
// type names the script handler that receives it. Default: every number zero,
// texts and float list empty.
struct S_TEvent : S_TEventTypes
{
    S_TEvent() = default;
    explicit S_TEvent(eventsType type)
        : m_type(type)
    {
    }

    // The script handler's name; empty for 0, 43 and values outside 1 to 110.
    static QString ToMethodName(eventsType type);
    // One line for logs: name, position, ids and floats that are set.
    QString ToString() const;

    eventsType m_type = None;
    double m_x = 0;
    double m_y = 0;
    unsigned long long m_ID64 = 0;
    unsigned long long m_ID64Second = 0;
    bool m_bValue = false;
    bool m_bValue2 = false;
    unsigned int m_ID32 = 0;
    int m_iValue = 0;
    int m_iValue2 = 0;
    QString m_text;
    QString m_text2;
    QList<float> m_floats;
    // The item whose script object receives the event; 0 when none.
    unsigned int m_itemID = 0;
    // The shared file that receives the event when no item is named; 0 when none.
    unsigned int m_resourceID = 0;
};
