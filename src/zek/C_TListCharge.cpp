/*
 * Keeps a list's own charge and its package's shared account in step, so a list returns only what
 * it added.
 */
#include "zek/C_TListCharge.h"

#include "zek/C_TScriptLimits.h"

#include <algorithm>

C_TListCharge& C_TListCharge::operator=(const C_TListCharge& other)
{
    // Assigning a list to itself keeps its charge.
    if (this != &other)
        GiveBackAll();
    return *this;
}

bool C_TListCharge::Fits(lua_State* L, long long bytes)
{
    C_TScriptLimits* limits = L != nullptr ? C_TScriptLimits::Of(L) : nullptr;
    return limits == nullptr || limits->FitsMade(bytes);
}

void C_TListCharge::Charge(lua_State* L, long long bytes)
{
    C_TScriptLimits* limits = L != nullptr ? C_TScriptLimits::Of(L) : nullptr;
    if (limits == nullptr || bytes <= 0)
        return;
    std::shared_ptr<long long> account = limits->Made().Lists();
    if (m_account != account) {
        // A list handed from one package's state to another's: what it
        // charged goes back to the first.
        GiveBackAll();
        // Only now may the account change: the give-back above needs the old one, and leaves
        // m_charged at zero for the new.
        m_account = std::move(account);
    }
    *m_account += bytes;
    m_charged += bytes;
}

void C_TListCharge::GiveBack(long long bytes)
{
    // A list may shrink by bytes never charged: with 100 charged, giving back 160 returns 100.
    bytes = std::min(bytes, m_charged);
    if (bytes <= 0 || m_account == nullptr)
        return;
    *m_account = std::max(*m_account - bytes, 0LL);
    m_charged -= bytes;
}
