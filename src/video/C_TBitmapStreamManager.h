#pragma once

#include <QMap>

class I_TBitmapStream;

// The registry of bitmap stream sources, by source number. A source is made
// on first demand and stays registered (stopped or not) until the manager
// goes with the core's other components. GUI thread only.
class C_TBitmapStreamManager
{
public:
    // The source numbers that can have a source.
    enum e_TSource : unsigned int
    {
        SOURCE_SCREEN_SHARE = 1,
        SOURCE_PLUGIN_IMAGES = 2,
    };

    C_TBitmapStreamManager() = default;
    virtual ~C_TBitmapStreamManager();
    C_TBitmapStreamManager(const C_TBitmapStreamManager&) = delete;
    C_TBitmapStreamManager& operator=(const C_TBitmapStreamManager&) = delete;

    // The registered source of that number, made when absent; null for a
    // number without a source. The screen share has no capture here, so
    // source 1 stays absent and its callers skip it.
    virtual I_TBitmapStream* GetBitmapSource(unsigned int id);
    // GetBitmapSource (which may make the source), then whether it runs.
    bool IsVideoSourceDeviceRunning(unsigned int id);
    // Stops every source; they stay registered.
    virtual void StopAll();
    void Reset() { StopAll(); }
    void Update() {}

    int SourceCount() const { return m_sources.size(); }

private:
    QMap<unsigned int, I_TBitmapStream*> m_sources;
};
