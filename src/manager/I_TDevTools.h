#pragma once

#include <QString>

class QWidget;

// The developer window as the core drives it: the core owns it from
// SetupMainWindow to DeleteComponents, toggles it, stops its watching and
// relays the scripts' debug values and profiler figures to it. The window
// itself is a widget of the layer above; the program hands it over.
// GUI thread only.
class I_TDevTools
{
public:
    virtual ~I_TDevTools() = default;

    // The top-level window, for its visibility and repaints.
    virtual QWidget* Window() = 0;
    // Hidden or minimised: shown normal, activated; shown: hidden.
    virtual void show_hide() = 0;
    virtual void shortcutF5() = 0;
    // The main window whose size the watcher shows.
    virtual void SetMainWindow(QWidget* window) = 0;
    // Stops the periodic reading before the core shuts down.
    virtual void Stop() = 0;
    virtual void TSetDebug(const QString& group, const QString& key, const QString& value) = 0;
    virtual void TAddProfilerInfo(const QString& name, unsigned int count, unsigned int time) = 0;
    virtual void TAddProfilerStack(const QString& name) = 0;
    virtual void TCloseProfilerStack(unsigned int time) = 0;
};
