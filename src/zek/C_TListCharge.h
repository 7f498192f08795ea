#pragma once

#include <memory>

struct lua_State;

// What one script list ("StringList", "ULong32List" and the others) grew
// by under a package's calls, counted with what else the package made
// (C_TPackageMade::Lists) against its bound: each growth a script asks for
// is charged before the list takes it, and the bytes come back when the
// list shrinks, is cleared or dies. Growth by native code (a list a getter
// fills) is not charged: it copies what is counted elsewhere. A copy of a
// list starts uncharged, as it shares its source's elements; assigning to
// a list gives back what it held.
// The account is shared with the package's count, so a list that outlives
// its state (and its limits) gives back into an account nobody reads.
// GUI thread only, as the state.
class C_TListCharge
{
public:
    C_TListCharge() = default;
    C_TListCharge(const C_TListCharge&) {}
    C_TListCharge& operator=(const C_TListCharge& other);
    ~C_TListCharge() { GiveBackAll(); }

    // Whether the package running in L may make bytes more; true for a state
    // without limits. The first refusal is logged.
    static bool Fits(lua_State* L, long long bytes);
    // Charges bytes the list took under L's package (nothing for a state
    // without limits).
    void Charge(lua_State* L, long long bytes);
    // Gives back bytes (never more than charged).
    void GiveBack(long long bytes);
    void GiveBackAll() { GiveBack(m_charged); }
    long long Charged() const { return m_charged; }

private:
    std::shared_ptr<long long> m_account;
    long long m_charged = 0;
};
