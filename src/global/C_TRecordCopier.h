#pragma once

#include <vector>

#include "utils/C_TByteArray.h"

// Copies one record's fields into another of the same class by walking the
// same field list twice: first over the target (collecting where each field
// lives), then over the source (assigning in the same order). Both walks see
// the same sequence of types, since they run the same list.
class C_TRecordCopier
{
public:
    // Walk the target's fields with the copier in this state first...
    void Collect() { m_collecting = true; }
    // ...then the source's.
    void Assign()
    {
        m_collecting = false;
        m_next = 0;
    }

    template <typename T>
    C_TRecordCopier& Field(T& value)
    {
        Visit(value);
        return *this;
    }
    C_TRecordCopier& Bytes(C_TByteArray& bytes, bool = false)
    {
        Visit(bytes);
        return *this;
    }
    template <typename T>
    C_TRecordCopier& List(T& list)
    {
        Visit(list);
        return *this;
    }

private:
    template <typename T>
    void Visit(T& value)
    {
        if (m_collecting)
            m_targets.push_back(&value);
        else if (m_next < m_targets.size())
            *static_cast<T*>(m_targets[m_next++]) = value;
    }

    std::vector<void*> m_targets;
    std::size_t m_next = 0;
    bool m_collecting = true;
};
