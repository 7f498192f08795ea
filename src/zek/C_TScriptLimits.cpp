#include "zek/C_TScriptLimits.h"

#include "network/C_THttp.h"
#include "utils/LogMacros.h"
#include "zek/C_TPatternCost.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <lua.hpp>

#include <time.h>

namespace {

// Calls the wrapped function (upvalue 1) and re-raises its caught error when
// the state overran its instructions: a script cannot outlast its bound by
// catching the error. The continuation keeps yields across pcall working.
int FinishCatching(lua_State* L)
{
    const C_TScriptLimits* limits = C_TScriptLimits::Of(L);
    if (limits != nullptr && limits->Overran() && lua_gettop(L) >= 1 && !lua_toboolean(L, 1)) {
        lua_settop(L, 2);
        return lua_error(L);
    }
    return lua_gettop(L);
}

int CatchUnlessOverran(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_callk(L, lua_gettop(L) - 1, LUA_MULTRET, 0, &FinishCatching);
    return FinishCatching(L);
}

void WrapCatcher(lua_State* L, int table, const char* name)
{
    lua_getfield(L, table, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushcclosure(L, &CatchUnlessOverran, 1);
    lua_setfield(L, table, name);
}

// string.find, match, gmatch and gsub (upvalue 1, the library's own; upvalue
// 2 true for find, whose fourth argument asks for a plain search): a
// pattern whose matching may cost more steps than a call may run
// instructions is refused before it starts, since no instruction count
// reaches into the matcher.
int BoundedPattern(lua_State* L)
{
    C_TScriptLimits* limits = C_TScriptLimits::Of(L);
    std::size_t subjectLength = 0;
    std::size_t patternLength = 0;
    const char* subject = lua_type(L, 1) == LUA_TSTRING ? lua_tolstring(L, 1, &subjectLength) : nullptr;
    const char* pattern = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &patternLength) : nullptr;
    const bool plain = lua_toboolean(L, lua_upvalueindex(2)) && lua_toboolean(L, 4);
    if (limits != nullptr && subject != nullptr && pattern != nullptr && !plain) {
        const double cost =
            C_TPatternCost::Estimate(QByteArray::fromRawData(subject, static_cast<int>(subjectLength)),
                                     QByteArray::fromRawData(pattern, static_cast<int>(patternLength)), false);
        if (!limits->AcceptsPattern(cost))
            return luaL_error(L, "pattern refused: matching it against a text of %d bytes could outlast a call",
                              static_cast<int>(subjectLength));
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// coroutine.resume (upvalue 1, the library's own): the resumed thread runs
// the call's instructions with the state's step, and the resumer again once
// it returns; a caught overrun is raised again as the catchers do.
int FinishResume(lua_State* L)
{
    if (C_TScriptLimits* limits = C_TScriptLimits::Of(L))
        limits->Follow(L);
    return FinishCatching(L);
}

int ResumeFollowing(lua_State* L)
{
    C_TScriptLimits* limits = C_TScriptLimits::Of(L);
    if (limits != nullptr && lua_type(L, 1) == LUA_TTHREAD)
        limits->Follow(lua_tothread(L, 1));
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_callk(L, lua_gettop(L) - 1, LUA_MULTRET, 0, &FinishResume);
    return FinishResume(L);
}

// A function coroutine.wrap made (upvalue 1) and its thread (upvalue 2),
// followed as coroutine.resume is; its error is raised once the resumer
// is followed again.
int WrappedFollowing(lua_State* L)
{
    C_TScriptLimits* limits = C_TScriptLimits::Of(L);
    lua_State* thread = lua_tothread(L, lua_upvalueindex(2));
    if (limits != nullptr && thread != nullptr)
        limits->Follow(thread);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    const int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
    if (limits != nullptr)
        limits->Follow(L);
    if (status != LUA_OK)
        return lua_error(L);
    return lua_gettop(L);
}

// coroutine.wrap (upvalue 1, the library's own).
int WrapFollowing(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    if (lua_getupvalue(L, -1, 1) == nullptr || !lua_isthread(L, -1)) {
        lua_settop(L, 1);
        return 1;
    }
    lua_pushcclosure(L, &WrappedFollowing, 2);
    return 1;
}

void WrapInTable(lua_State* L, int table, const char* name, lua_CFunction wrapper)
{
    lua_getfield(L, table, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushcclosure(L, wrapper, 1);
    lua_setfield(L, table, name);
}

// A script function (its pointer in upvalue 1) run in this frame: the hook
// counted it as it was called, and it is counted again as it returns (a
// backend request it was refused raises from here).
int ReturnTimed(lua_State* L)
{
    lua_CFunction function = nullptr;
    std::memcpy(&function, lua_touserdata(L, lua_upvalueindex(1)), sizeof(function));
    const int results = function(L);
    C_TScriptLimits::CheckNativeTime(L);
    return results;
}

// The hook's events: its count, and while natives may take time every
// function's call.
constexpr int kHookMask = LUA_MASKCOUNT | LUA_MASKCALL;
// What a string's block holds beside its bytes.
constexpr std::size_t kStringHeaderBytes = 64;

C_TScriptLimits::Clock g_clock = nullptr;
C_TScriptLimits::Clock g_threadClock = nullptr;

} // namespace

C_TScriptLimits::C_TScriptLimits(long long maxInstructions, std::size_t maxBytes, long long maxCallMs)
    : m_maxInstructions(maxInstructions)
    , m_maxBytes(maxBytes)
    , m_maxCallMs(maxCallMs)
    , m_left(maxInstructions)
{
}

void C_TScriptLimits::SetClock(Clock clock, Clock threadClock)
{
    g_clock = clock;
    g_threadClock = threadClock;
}

long long C_TScriptLimits::Now()
{
    if (g_clock != nullptr)
        return g_clock();
    // The coarse clock moves by a few milliseconds, plenty for bounds of
    // tens of them and more, and costs a third of the fine one.
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) == 0)
        return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

long long C_TScriptLimits::ThreadNow(long long wallNow)
{
    if (g_threadClock != nullptr)
        return g_threadClock();
    if (g_clock != nullptr)
        return wallNow;
    return ThreadCpuMs();
}

long long C_TScriptLimits::ReadThread(long long wallNow)
{
    const long long thread = ThreadNow(wallNow);
    // The calls since the previous reading held the thread no longer than
    // it ran in between, whatever the clock counted for them.
    const long long over = m_unreadHeldMs - std::max(0LL, thread - m_threadReadMs);
    if (m_threadReadWallMs >= 0 && over > 0)
        m_busyDebtMs = std::max(0.0, m_busyDebtMs - static_cast<double>(over));
    m_unreadHeldMs = 0;
    m_threadReadMs = thread;
    m_threadReadWallMs = wallNow;
    return thread;
}

bool C_TScriptLimits::ThreadReadingOld(long long wallNow) const
{
    return m_threadReadWallMs < 0 || wallNow < m_threadReadWallMs || wallNow - m_threadReadWallMs >= kThreadLookMs;
}

long long C_TScriptLimits::ThreadCpuMs()
{
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return 0;
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

lua_State* C_TScriptLimits::NewState()
{
    lua_State* L = lua_newstate(&Allocate, this);
    if (L == nullptr)
        return nullptr;
    lua_atpanic(L, [](lua_State* state) {
        LOG_ERROR(QStringLiteral("C_TScriptLimits > unprotected Lua error: ")
                  + QString::fromUtf8(lua_tostring(state, -1)));
        return 0;
    });
    // A thread's state lies at the same offset in every thread's block.
    m_threadOffset = reinterpret_cast<char*>(L) - static_cast<char*>(m_mainBlock);
    // Coroutines take the hook of the thread that makes them.
    lua_sethook(L, &CountHook, kHookMask, m_step);
    return L;
}

C_TScriptLimits* C_TScriptLimits::Of(lua_State* L)
{
    void* self = nullptr;
    return lua_getallocf(L, &self) == &Allocate ? static_cast<C_TScriptLimits*>(self) : nullptr;
}

int C_TScriptLimits::ProtectedCall(lua_State* L, int arguments, int results, int handler)
{
    C_TScriptLimits* limits = Of(L);
    if (limits == nullptr)
        return lua_pcall(L, arguments, results, handler);
    // Where the stack ends once the call has returned or failed.
    const int base = lua_gettop(L) - arguments - 1;
    if (limits->m_depth == 0 && limits->Disabled()) {
        // As a call that raised: the function and its arguments give way to
        // the message.
        lua_pop(L, arguments + 1);
        lua_pushliteral(L, "script disabled: its calls kept running past their bound");
        return LUA_ERRRUN;
    }
    const bool outermost = limits->m_depth++ == 0;
    lua_State* const previousRunning = limits->m_running;
    if (outermost)
        limits->m_callHooks = true;
    limits->Follow(L);
    if (outermost) {
        limits->m_left = limits->m_maxInstructions;
        limits->m_overrunCounted = false;
        limits->m_callCounted = false;
        limits->m_allocations = 0;
        const long long startMs = Now();
        limits->m_callStartMs = startMs;
        // The calls of a tick come many a millisecond: the last reading of
        // the thread's time stands for the start's unless it is old.
        limits->m_callStartThreadMs =
            limits->ThreadReadingOld(startMs) ? limits->ReadThread(startMs) : limits->m_threadReadMs;
        limits->m_deadlineMs = startMs + limits->m_maxCallMs;
        limits->m_hitsLeft = 1;
        limits->m_hitsPerLook = 1;
        limits->m_fastLooks = 0;
        limits->m_lastLookMs = startMs;
        limits->m_waitExtraMs = 0;
        limits->m_ownMs = 0;
        limits->m_stoppedRequest.clear();
        limits->m_refusedRequest.clear();
    }
    // The backend requests the call makes on this thread answer to its limits.
    I_TRequestBound* const previousBound = C_THttp::SetThreadBound(limits);
    int status = lua_pcall(L, arguments, results, handler);
    C_THttp::SetThreadBound(previousBound);
    --limits->m_depth;
    limits->m_running = outermost ? nullptr : previousRunning;
    if (outermost) {
        // Code run outside the program's calls keeps the long step.
        if (!limits->m_callHooks) {
            limits->m_callHooks = true;
            limits->SetHook(L);
        }
        const long long endMs = Now();
        // The clock is read at some of the natives only: a call whose last
        // native ran past its time after the last reading ends as the
        // reading after that native would have ended it (the handler does
        // not see this error).
        if (status == LUA_OK && limits->PastTime(endMs)) {
            limits->NoteOverrun(true);
            lua_settop(L, base);
            limits->PushTimeOverrun(L);
            status = LUA_ERRRUN;
        }
        // A short call held the thread no longer than the clock says; the
        // next reading of the thread's time takes back what it held less.
        const long long wallMs = std::max(0LL, endMs - limits->m_callStartMs);
        long long heldMs = wallMs;
        if (wallMs >= kThreadLookMs) {
            heldMs = std::min(wallMs, std::max(0LL, limits->ReadThread(endMs) - limits->m_callStartThreadMs));
        } else {
            limits->m_unreadHeldMs += wallMs;
            if (limits->ThreadReadingOld(endMs))
                limits->ReadThread(endMs);
        }
        limits->AddBusyTime(limits->m_callStartMs, endMs, heldMs);
        // Told once the state is out of the call, so the listener may show
        // it to the person without running inside the script.
        if (limits->Disabled() && !limits->m_disabledTold) {
            limits->m_disabledTold = true;
            if (limits->m_onDisabled)
                limits->m_onDisabled(limits->m_stopReason);
        }
    }
    return status;
}

void C_TScriptLimits::AddBusyTime(long long startMs, long long endMs, long long heldMs)
{
    // The debt grows by the thread's time in the call and shrinks by the
    // share of the clock the script may have had since the previous call
    // ended.
    const long long since = m_lastCallEndMs < 0 ? endMs - startMs : endMs - m_lastCallEndMs;
    m_lastCallEndMs = endMs;
    const double held = static_cast<double>(std::max(0LL, heldMs));
    const double elapsed = static_cast<double>(std::max(0LL, since));
    m_busyDebtMs = std::max(0.0, m_busyDebtMs + held - kBusyShare * elapsed);
    // A call that was stopped and counted is not held against the script twice.
    if (m_started && !m_callCounted)
        m_holdDebtMs = std::max(0.0, m_holdDebtMs + std::max(0.0, held - static_cast<double>(kMaxHoldMs))
                                         - kHoldDrainShare * elapsed);
    if (m_started && held >= static_cast<double>(kLoggedHoldMs) && held > 1.25 * m_longestHoldLoggedMs) {
        m_longestHoldLoggedMs = held;
        LOG1(QStringLiteral("C_TScriptLimits > a call held the program %1 ms, the longest yet; hold debt %2 ms")
                 .arg(static_cast<long long>(held))
                 .arg(static_cast<long long>(m_holdDebtMs)));
    }
    if (m_busyDebtMs >= static_cast<double>(kMaxBusyDebtMs)) {
        m_busyDebtMs = 0;
        if (!m_busyLogged) {
            m_busyLogged = true;
            LOG_ERROR(QStringLiteral("C_TScriptLimits > a script's calls kept the program busy more than half of the "
                                     "time; it counts as running past its bound"));
        }
        if (!m_callCounted)
            CountOverrun(eStop::Busy);
    }
    if (m_holdDebtMs >= static_cast<double>(kMaxHoldDebtMs)) {
        m_holdDebtMs -= static_cast<double>(kMaxHoldDebtMs);
        if (!m_holdLogged) {
            m_holdLogged = true;
            LOG_ERROR(QStringLiteral("C_TScriptLimits > a script's calls held the program more than %1 ms at a time "
                                     "again and again; it counts as running past its bound")
                          .arg(kMaxHoldMs));
        }
        if (!m_callCounted)
            CountOverrun(eStop::Busy);
    }
}

void C_TScriptLimits::CountOverrun(eStop why)
{
    if (++m_overruns != kMaxOverruns)
        return;
    m_stopReason = why;
    LOG_ERROR(QStringLiteral("C_TScriptLimits > a script ran past its bound in %1 calls; it is disabled: "
                             "none of its functions runs again")
                  .arg(kMaxOverruns));
}

void C_TScriptLimits::Disable(eStop why)
{
    if (Disabled())
        return;
    m_overruns = kMaxOverruns;
    m_stopReason = why;
    if (m_depth > 0 || m_disabledTold)
        return;
    m_disabledTold = true;
    if (m_onDisabled)
        m_onDisabled(why);
}

int C_TScriptLimits::RefuseRequest(lua_State* L)
{
    // The message is Lua's before the member is cleared: the error jump
    // leaves no C++ object behind.
    luaL_where(L, 1);
    lua_pushfstring(L, "backend request refused: more than %d a second from one package (%s)",
                    kBackendRequestsPerSecond, m_refusedRequest.constData());
    m_refusedRequest.clear();
    lua_concat(L, 2);
    return lua_error(L);
}

bool C_TScriptLimits::Admit(const QString& uri)
{
    const long long now = Now();
    if (m_tokensAtMs >= 0)
        m_requestTokens =
            std::min(static_cast<double>(kBackendRequestBurst),
                     m_requestTokens
                         + static_cast<double>(std::max(0LL, now - m_tokensAtMs)) * kBackendRequestsPerSecond / 1000.0);
    m_tokensAtMs = now;
    if (m_requestTokens >= 1.0) {
        m_requestTokens -= 1.0;
        return true;
    }
    if (m_refusedRequest.isEmpty())
        m_refusedRequest = uri.toUtf8();
    // The function that asked raises the refusal as it returns.
    LookSoon();
    int refused = 0;
    if (m_refusalLog.Count(refused))
        LOG_ERROR(QStringLiteral("C_TScriptLimits > a package asked the backend more than %1 times a second; %2 "
                                 "request(s) refused since the last line, the last one %3")
                      .arg(kBackendRequestsPerSecond)
                      .arg(refused)
                      .arg(uri));
    return false;
}

void C_TScriptLimits::WaitBegins()
{
    if (m_waitDepth++ > 0)
        return;
    m_waitStartMs = Now();
    m_waitStartThreadMs = ReadThread(m_waitStartMs);
}

void C_TScriptLimits::WaitEnds()
{
    if (m_waitDepth == 0 || --m_waitDepth > 0)
        return;
    const long long now = Now();
    m_waitExtraMs += std::max(0LL, (now - m_waitStartMs) - (ReadThread(now) - m_waitStartThreadMs));
}

bool C_TScriptLimits::MayWait()
{
    return m_depth == 0 || !PastTime();
}

void C_TScriptLimits::Stopped(const QString& uri)
{
    if (m_stoppedRequest.isEmpty())
        m_stoppedRequest = uri.toUtf8();
    NoteOverrun(true);
}

void C_TScriptLimits::OwnWaitBegins()
{
    if (m_ownDepth++ == 0)
        m_ownStartMs = Now();
}

void C_TScriptLimits::OwnWaitEnds()
{
    if (m_ownDepth == 0 || --m_ownDepth > 0)
        return;
    // The program's waiting moves the call's start on, so that neither its
    // time nor its cap on the clock counts it.
    const long long waited = std::max(0LL, Now() - m_ownStartMs);
    m_ownMs += waited;
    m_callStartMs += waited;
    m_deadlineMs += waited;
}

long long C_TScriptLimits::UsedMs(long long now)
{
    const long long thread = ReadThread(now);
    long long used = thread - m_callStartThreadMs + m_waitExtraMs - m_ownMs;
    if (m_waitDepth > 0)
        used += (now - m_waitStartMs) - (thread - m_waitStartThreadMs);
    if (m_ownDepth > 0)
        used -= now - m_ownStartMs;
    return std::max(0LL, used);
}

void C_TScriptLimits::CheckNativeTime(lua_State* L)
{
    if (C_TScriptLimits* limits = Of(L))
        limits->Hit(L);
}

void C_TScriptLimits::LongHit(lua_State* L)
{
    if (m_running != L)
        Follow(L);
    if (m_depth == 0) {
        m_hitsLeft = kMaxHitsPerLook;
        return;
    }
    if (!m_refusedRequest.isEmpty())
        RefuseRequest(L);
    if (m_hitsLeft > 0)
        return;
    Look(L);
}

void C_TScriptLimits::Look(lua_State* L)
{
    const long long now = Now();
    Looked(L, now);
    if (PastTime(now))
        Overrun(L, true);
}

void C_TScriptLimits::LookSoon()
{
    m_hitsLeft = 1;
    if (!m_callHooks && m_running != nullptr) {
        m_callHooks = true;
        SetHook(m_running);
    }
}

void C_TScriptLimits::Looked(lua_State* L, long long now)
{
    // A reading that finds the clock moved since the last one reads it
    // again at the next hit: the natives take time now.
    if (now != m_lastLookMs) {
        m_hitsPerLook = 1;
        m_fastLooks = 0;
        if (!m_callHooks) {
            m_callHooks = true;
            SetHook(L);
        }
    } else if (++m_fastLooks >= kFastLooksToGrow) {
        m_fastLooks = 0;
        if (m_hitsPerLook < kMaxHitsPerLook) {
            m_hitsPerLook *= 2;
        } else if (m_callHooks) {
            m_callHooks = false;
            SetHook(L);
        }
    }
    m_lastLookMs = now;
    m_hitsLeft = m_hitsPerLook;
}

void C_TScriptLimits::PushTimed(lua_State* L, int (*function)(lua_State*))
{
    void* block = lua_newuserdata(L, sizeof(function));
    std::memcpy(block, &function, sizeof(function));
    lua_pushcclosure(L, &ReturnTimed, 1);
}

void C_TScriptLimits::Follow(lua_State* thread)
{
    m_running = thread;
    SetHook(thread);
}

void C_TScriptLimits::SetHook(lua_State* thread)
{
    const int mask = m_callHooks ? kHookMask : LUA_MASKCOUNT;
    const int count = HookCount();
    if (lua_gethookmask(thread) != 0 && (lua_gethookcount(thread) != count || lua_gethookmask(thread) != mask))
        lua_sethook(thread, &CountHook, mask, count);
}

int C_TScriptLimits::Step() const
{
    if (m_longSizes.empty())
        return kHookStep;
    const std::size_t longest = *m_longSizes.rbegin();
    return static_cast<int>(std::clamp<std::size_t>(kStepBytes / longest, 1, kHookStep));
}

void C_TScriptLimits::StringMade(void* block, std::size_t size)
{
    m_longStrings[block] = size;
    m_longSizes.insert(size);
    const int step = Step();
    if (step >= m_step) {
        m_step = step;
        return;
    }
    m_step = step;
    // The instruction after the one that made the string may walk it: the
    // running thread's next look comes within the new step.
    if (m_depth > 0 && m_running != nullptr)
        Follow(m_running);
}

void C_TScriptLimits::BlockFreed(void* block, std::size_t size)
{
    if (block == nullptr)
        return;
    if (m_running != nullptr && static_cast<char*>(block) + m_threadOffset == reinterpret_cast<char*>(m_running))
        m_running = nullptr;
    if (size < kStepBytes / kHookStep)
        return;
    const auto found = m_longStrings.find(block);
    if (found == m_longStrings.end())
        return;
    m_longSizes.erase(m_longSizes.find(found->second));
    m_longStrings.erase(found);
    // Each thread takes the longer step at its next look.
    m_step = Step();
}

bool C_TScriptLimits::PastTime()
{
    return PastTime(Now());
}

bool C_TScriptLimits::PastTime(long long now)
{
    if (now <= m_deadlineMs)
        return false;
    // The clock's bound has passed: the thread's own time decides, up to
    // twice the bound of the clock. Its reading costs more than the clock's,
    // so the next look waits for the soonest it could have run out.
    const long long cap = m_callStartMs + 2 * m_maxCallMs;
    if (now >= cap)
        return true;
    const long long used = UsedMs(now);
    if (used >= m_maxCallMs)
        return true;
    m_deadlineMs = std::min(cap, now + (m_maxCallMs - used));
    return false;
}

void C_TScriptLimits::NoteOverrun(bool time)
{
    // The pcall wrappers read an overrun from the instructions left; the
    // native that noted it (a request stopped, an allocation refused) ends
    // the call as it returns.
    m_left = 0;
    LookSoon();
    if (!m_overrunCounted) {
        m_overrunCounted = true;
        // A call the clock stopped while other work had the processor is
        // stopped all the same, but not held against the script.
        if (!time || 2 * UsedMs(Now()) >= m_maxCallMs) {
            m_callCounted = true;
            CountOverrun(eStop::Overruns);
        }
    }
    if (time) {
        if (!m_timeLogged) {
            m_timeLogged = true;
            LOG_ERROR(QStringLiteral("C_TScriptLimits > a script ran past %1 ms in one call; it is stopped")
                          .arg(m_maxCallMs));
        }
    } else if (!m_instructionsLogged) {
        m_instructionsLogged = true;
        LOG_ERROR(QStringLiteral("C_TScriptLimits > a script ran past %1 Lua instructions in one call; it is stopped")
                      .arg(m_maxInstructions));
    }
}

void C_TScriptLimits::PushTimeOverrun(lua_State* L) const
{
    if (!m_stoppedRequest.isEmpty())
        lua_pushfstring(L, "script stopped: more than %d ms in one call, waiting for the backend's answer to %s",
                        static_cast<int>(m_maxCallMs), m_stoppedRequest.constData());
    else
        lua_pushfstring(L, "script stopped: more than %d ms in one call", static_cast<int>(m_maxCallMs));
}

int C_TScriptLimits::Overrun(lua_State* L, bool time)
{
    NoteOverrun(time);
    if (!time)
        return luaL_error(L, "script stopped: more than %d million instructions in one call",
                          static_cast<int>(m_maxInstructions / 1000000));
    // As luaL_error: where the script stands, then the message.
    luaL_where(L, 1);
    PushTimeOverrun(L);
    lua_concat(L, 2);
    return lua_error(L);
}

void C_TScriptLimits::BoundNativeFunctions(lua_State* L)
{
    lua_getglobal(L, "string");
    if (lua_istable(L, -1)) {
        for (const char* name : {"find", "match", "gmatch", "gsub"}) {
            lua_getfield(L, -1, name);
            if (!lua_isfunction(L, -1)) {
                lua_pop(L, 1);
                continue;
            }
            lua_pushboolean(L, std::strcmp(name, "find") == 0);
            lua_pushcclosure(L, &BoundedPattern, 2);
            lua_setfield(L, -2, name);
        }
    }
    lua_pop(L, 1);
    // Every other native function is timed by the hook as it is called.
}

bool C_TScriptLimits::AcceptsPattern(double cost)
{
    // The matcher cannot be stopped once it runs: its steps must fit in the
    // call's time left as well as in its instructions.
    const double timeLeft =
        m_depth > 0 ? static_cast<double>(std::max(0LL, m_deadlineMs - Now())) * kPatternStepsPerMs : cost;
    if (cost <= static_cast<double>(m_maxInstructions) && cost <= timeLeft)
        return true;
    if (!m_patternLogged) {
        m_patternLogged = true;
        LOG_ERROR(QStringLiteral("C_TScriptLimits > a script's pattern could run past %1 steps on its text; it is "
                                 "refused")
                      .arg(m_maxInstructions));
    }
    return false;
}

void C_TScriptLimits::KeepOverrunsUncaught(lua_State* L)
{
    lua_pushglobaltable(L);
    WrapCatcher(L, lua_gettop(L), "pcall");
    WrapCatcher(L, lua_gettop(L), "xpcall");
    lua_getfield(L, -1, "coroutine");
    if (lua_istable(L, -1)) {
        WrapInTable(L, lua_gettop(L), "resume", &ResumeFollowing);
        WrapInTable(L, lua_gettop(L), "wrap", &WrapFollowing);
    }
    lua_pop(L, 2);
}

void* C_TScriptLimits::Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto* limits = static_cast<C_TScriptLimits*>(self);
    // Without a block, oldSize names the kind of object to make.
    const std::size_t held = block != nullptr ? oldSize : 0;
    if (newSize == 0) {
        limits->BlockFreed(block, held);
        std::free(block);
        limits->m_usedBytes -= held;
        return nullptr;
    }
    const bool string = block == nullptr && oldSize == LUA_TSTRING;
    if (string && newSize > kMaxStringBytes + kStringHeaderBytes) {
        if (!limits->m_stringLogged) {
            limits->m_stringLogged = true;
            LOG_ERROR(QStringLiteral("C_TScriptLimits > a script made a string of more than %1 MiB; it is refused")
                          .arg(kMaxStringBytes >> 20));
        }
        return nullptr;
    }
    const auto made = static_cast<std::size_t>(limits->m_made.Bytes());
    if (newSize > held && limits->m_usedBytes + made - held + newSize > limits->m_maxBytes) {
        if (!limits->m_memoryLogged) {
            limits->m_memoryLogged = true;
            LOG_ERROR(QStringLiteral("C_TScriptLimits > a script asked for more than %1 MiB; it is refused")
                          .arg(limits->m_maxBytes >> 20));
        }
        return nullptr;
    }
    // Lua's own native work (concatenation, parsing, collection) runs
    // between the hook's looks; a growing allocation refused past the call's
    // time raises Lua's memory error, which ends the call as an overrun.
    if (newSize > held && !limits->AllocationInTime(newSize))
        return nullptr;
    void* grown = std::realloc(block, newSize);
    if (grown == nullptr)
        return nullptr;
    limits->m_usedBytes = limits->m_usedBytes - held + newSize;
    if (string && newSize >= kStepBytes / kHookStep)
        limits->StringMade(grown, newSize);
    else if (block == nullptr && oldSize == LUA_TTHREAD && limits->m_mainBlock == nullptr)
        limits->m_mainBlock = grown;
    return grown;
}

bool C_TScriptLimits::AllocationInTime(std::size_t size)
{
    if (m_depth == 0)
        return true;
    if (size < kTimedAllocationBytes && ++m_allocations < kAllocationsPerLook)
        return true;
    m_allocations = 0;
    if (!PastTime())
        return true;
    NoteOverrun(true);
    return false;
}

bool C_TScriptLimits::FitsMade(long long growth)
{
    if (growth <= 0
        || static_cast<unsigned long long>(growth)
               <= m_maxBytes - std::min(m_maxBytes, m_usedBytes + static_cast<std::size_t>(m_made.Bytes())))
        return true;
    if (!m_madeLogged) {
        m_madeLogged = true;
        LOG_ERROR(QStringLiteral("C_TScriptLimits > a package made more than %1 MiB; it makes nothing more")
                      .arg(m_maxBytes >> 20));
    }
    return false;
}

int C_TScriptLimits::RefuseMade(lua_State* L, const char* function)
{
    const C_TScriptLimits* limits = Of(L);
    return luaL_error(L, "%s refused: the package would hold more than %d MiB", function,
                      limits != nullptr ? static_cast<int>(limits->m_maxBytes >> 20) : 0);
}

int C_TScriptLimits::MadeOrRefused(lua_State* L, int (*make)(lua_State*, bool& refused), const char* function)
{
    bool refused = false;
    const int results = make(L, refused);
    return refused ? RefuseMade(L, function) : results;
}

void C_TScriptLimits::CountHook(lua_State* L, lua_Debug* debug)
{
    C_TScriptLimits* limits = Of(L);
    if (limits == nullptr)
        return;
    // The clock is read once per step of the count (kHookStep instructions
    // of short strings: a few tens of nanoseconds for tens of microseconds
    // of script), and the functions called are counted toward its next
    // reading, so that no native runs past the call's time, whatever it
    // repeats.
    if (debug->event != LUA_HOOKCOUNT) {
        limits->Hit(L);
        return;
    }
    limits->m_left -= lua_gethookcount(L);
    if (limits->m_left <= 0)
        limits->Overrun(L, false);
    if (limits->m_running != L || lua_gethookcount(L) != limits->HookCount())
        limits->Follow(L);
    if (limits->m_depth == 0)
        return;
    limits->Look(L);
    if (!limits->m_refusedRequest.isEmpty())
        limits->RefuseRequest(L);
}
