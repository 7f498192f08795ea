#pragma once

// The lines a table's package writes into the log itself (TLog and
// ZEKSys.Log, .Err and .Warning) count against a rate of their own, so that
// a package printing every frame neither fills the log's bound in minutes nor
// pushes the client's own lines out of it: at most kMaxLines in a window of
// kWindowMs (a burst of a hundred, ten a second over time). The lines past
// it are dropped and counted; one WarningScript line says how many, before
// the first line of the next window that has any, or when the package's
// state closes. The lines the package sends to the room's chat keep to a
// rate of the same kind with a bound of its own (C_TScriptLimits::ChatRate).
// Times are the process clock's (C_TDatetime).
// GUI thread only, as the state it belongs to.
class C_TScriptLogRate
{
public:
    static constexpr int kMaxLines = 100;
    static constexpr unsigned long long kWindowMs = 10000;

    C_TScriptLogRate() = default;
    // A rate of maxLines in the window for other lines of the package, named
    // in the count (e.g. "chat lines").
    C_TScriptLogRate(int maxLines, const char* what)
        : m_maxLines(maxLines)
        , m_what(what)
    {
    }
    ~C_TScriptLogRate();
    C_TScriptLogRate(const C_TScriptLogRate&) = delete;
    C_TScriptLogRate& operator=(const C_TScriptLogRate&) = delete;

    // Whether the package's next line may be written now; false counts it
    // as dropped.
    bool Accept();

private:
    // Writes the line on the dropped lines, if any, and starts their count afresh.
    void Summarise();

    int m_maxLines = kMaxLines;
    const char* m_what = "lines";
    bool m_started = false;
    unsigned long long m_windowStartMs = 0;
    int m_lines = 0;
    long long m_dropped = 0;
};
