#pragma once

#include "manager/I_TDevTools.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QVector>

class QEvent;
class QTabBar;

class C_TDevInspector;
class C_TDevProfiler;
class C_TDevTail;
class C_TDevWatcher;
class QDockWidget;

// The developer window: a top-level window beside the main window whose
// four docks, stacked as tabs (INSPECTOR, PROFILER, WATCHER, LOG, the log in
// front), hold the log tail, the inspector, the watcher and the profiler.
// Ctrl+D shows and hides it; it keeps its geometry under "geometry_tools" of
// the settings "corvale" / "DevTools". It relays the scripts' debug values
// and profiler figures to its panels. GUI thread only.
class C_TDevTools : public QMainWindow, public I_TDevTools
{
    Q_OBJECT

public:
    explicit C_TDevTools(QWidget* parent = nullptr);
    ~C_TDevTools() override;

    QWidget* Window() override { return this; }
    // Also takes the main window's look (see ApplyWindowStyle).
    void SetMainWindow(QWidget* window) override;
    // The main window's style sheet, the tools' lists and texts on the
    // theme's panel colour, and the tools' own buttons.
    void ApplyWindowStyle(const QString& windowSheet);
    void Stop() override;
    void TSetDebug(const QString& group, const QString& key, const QString& value) override;
    void TAddProfilerInfo(const QString& name, unsigned int count, unsigned int time) override;
    void TAddProfilerStack(const QString& name) override;
    void TCloseProfilerStack(unsigned int time) override;

    C_TDevTail* Tail() const { return m_tail; }
    C_TDevInspector* Inspector() const { return m_inspector; }
    C_TDevWatcher* Watcher() const { return m_watcher; }
    C_TDevProfiler* Profiler() const { return m_profiler; }
    const QVector<QDockWidget*>& Docks() const { return m_docks; }

signals:
    void updateparent(QWidget* window);
    void updateDebug(const QString& group, const QString& key, const QString& value);
    void updateProfiler(const QString& name, unsigned int count, unsigned int time);
    void addStack(const QString& name);
    void closeStack(unsigned int time);

public slots:
    void SaveState();
    void show_hide() override;
    void shortcutF5() override;

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The layout makes a tab bar for docks stacked as tabs when it lays them
    // out, after the window's style sheet was set, which then misses it: each
    // new bar is polished again.
    bool event(QEvent* event) override;

private:
    void RestoreGeometry();

    QVector<QWidget*> m_panels;
    QVector<QDockWidget*> m_docks;
    QVector<QPointer<QTabBar>> m_styledTabBars;
    QStringList m_titles;
    QWidget* m_central = nullptr;
    bool m_hidden = true;
    C_TDevTail* m_tail = nullptr;
    C_TDevInspector* m_inspector = nullptr;
    C_TDevWatcher* m_watcher = nullptr;
    C_TDevProfiler* m_profiler = nullptr;
};
