#include "zek/C_TPackageMade.h"

#include "synch/I_TProperty.h"

#include <QString>

#include <algorithm>

long long C_TPackageMade::StringsHeld(const I_TProperty& property, int from, int to)
{
    if (property.GetType() != I_TProperty::TString)
        return 0;
    long long held = 0;
    to = std::min(to, static_cast<int>(property.GetSize()));
    for (int index = std::max(from, 0); index < to; ++index) {
        QString value;
        property.GetPropertyValue(index, &value);
        held += StringBytes(value.size());
    }
    return held;
}

void C_TPackageMade::Add(unsigned int item, unsigned short property, long long bytes)
{
    long long& held = m_bytes[Key(item, property)];
    const long long now = std::max(held + bytes, 0LL);
    m_total += now - held;
    held = now;
}

void C_TPackageMade::ForgetProperty(unsigned int item, unsigned short property)
{
    const auto it = m_bytes.find(Key(item, property));
    if (it == m_bytes.end())
        return;
    m_total -= it->second;
    m_bytes.erase(it);
}

void C_TPackageMade::ForgetItem(unsigned int item)
{
    const auto first = m_bytes.lower_bound(Key(item, 0));
    const auto last = m_bytes.lower_bound(Key(item, 0) + 0x10000);
    for (auto it = first; it != last; ++it)
        m_total -= it->second;
    m_bytes.erase(first, last);
}
