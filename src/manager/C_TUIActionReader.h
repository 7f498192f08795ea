#pragma once

#include "utils/C_TByteArray.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The payload of one UI action, read in order from position 2 on (position 0
// holds the u16 id). A field that runs past the end marks the action short and
// reads as zero or empty, so a handler reads every field first and acts only
// when Ok().
class C_TUIActionReader
{
public:
    explicit C_TUIActionReader(const C_TByteArray& action);

    bool Ok() const { return m_ok; }

    template <typename T>
    T Read()
    {
        T value{};
        const unsigned int next = m_action.GetData(m_position, value);
        if (next == m_position)
            m_ok = false;
        m_position = next;
        return value;
    }

    // A u16 byte count and that many bytes.
    QByteArray ReadBytes();
    // Bytes read as UTF-8.
    QString ReadString();
    QStringList ReadStrings(int count);

private:
    const C_TByteArray& m_action;
    unsigned int m_position = 2;
    bool m_ok = true;
};
