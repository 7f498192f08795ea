#pragma once

#include <QMap>

#include <functional>

class I_TBitmapStream;
class I_TResourceManager;
class QWidget;

// The registry of bitmap stream sources, by source number: 1 the screen
// share (C_TShareScreen), 2 the plug-in image stream (C_TDllBitmapStream). A
// source is made on first demand and stays registered (stopped or not) until
// the manager goes with the core's other components. GUI thread only.
class C_TBitmapStreamManager
{
public:
    // The source numbers that can have a source.
    enum e_TSource : unsigned int
    {
        SOURCE_SCREEN_SHARE = 1,
        SOURCE_PLUGIN_IMAGES = 2,
    };

    // What the sources ask of the core and the main window, installed at
    // start-up; an empty hook answers null.
    struct S_THooks
    {
        // The projector window whose inside the screen share grabs.
        std::function<QWidget*()> projector;
        // The table's resources, null without a table.
        std::function<I_TResourceManager*()> resources;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();

    C_TBitmapStreamManager() = default;
    virtual ~C_TBitmapStreamManager();
    C_TBitmapStreamManager(const C_TBitmapStreamManager&) = delete;
    C_TBitmapStreamManager& operator=(const C_TBitmapStreamManager&) = delete;

    // The registered source of that number, made when absent; null for a
    // number without a source.
    virtual I_TBitmapStream* GetBitmapSource(unsigned int id);
    // The source of that number when it was made already; never makes one.
    I_TBitmapStream* ExistingBitmapSource(unsigned int id) const { return m_sources.value(id, nullptr); }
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
