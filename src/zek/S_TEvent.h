#pragma once

#include <QList>
#include <QString>

// The record through which every part of the system tells the table's scripts
// that something happened. A plain value, copied into the event queue; its
// type names the script handler that receives it. Default: every number zero,
// texts and float list empty.
struct S_TEvent
{
    enum eventsType : int {
        None = 0,
        OnChildAdd = 7,
        OnChildRemove = 8,
        OnCreate = 29,
        OnDelete = 30,
        OnAcquire = 31,
        OnAcquireRefused = 32,
        BeforeRelease = 33,
        OnReleased = 34,
        OnUpdate = 35,
        OnLock = 36,
        OnUnlock = 37,
        OnHistoryChanged = 102,
        OnUndo = 103,
        OnRedo = 104
    };

    S_TEvent() = default;
    explicit S_TEvent(eventsType type) : m_type(type) {}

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
    unsigned int m_resourceID = 0;
};
