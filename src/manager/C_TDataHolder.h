#pragma once

// The frame counter: frames painted per second over a window of a little more
// than one second, recomputed on every painted frame. GUI thread only; the
// rate is read directly by the bandwidth statistics and the developer window.
class C_TDataHolder
{
public:
    static void Create();
    static C_TDataHolder* getInstance() { return _instance; }
    static void Destroy();

    virtual ~C_TDataHolder() = default;

    // One painted frame.
    void Update();

    long long m_windowStartMs = 0;
    unsigned long long m_frameCount = 0;
    double m_framesPerSecond = 0.0;

private:
    C_TDataHolder();

    static C_TDataHolder* _instance;
};
