#pragma once

#include "gui/A_TTreeHandler.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>

class C_TBandwitdthManager;
class C_TMain;
class C_ZEKUser;
class QRadioButton;

// The "WATCHER" panel: live figures of the running client in five
// sections: values the scripts publish ("Script Debug"), the renderer, the
// room with its slots, the board's scenes (on request) and the network.
// Once a second it refreshes only the expanded sections, so a collapsed one
// calls none of its getters. It reads, never changes, and takes no lock:
// the core tick runs on the same thread. Bandwidths are bytes per second,
// shown in bits unless "Byte/s" is chosen. The core's tables and the
// bandwidth manager are looked up at each reading, never kept.
class C_TDevWatcher : public A_TTreeHandler
{
    Q_OBJECT

public:
    explicit C_TDevWatcher(QWidget* parent = nullptr);
    ~C_TDevWatcher() override;

    const QString& Title() const { return m_title; }
    void Stop();
    bool Running() const { return m_timer.isActive(); }
    QRadioButton* ByteUnit() const { return m_devunitByte; }

    // "h H m : s . f" without leading zeros, whole days dropped.
    static QString msectotime(unsigned long long ms);
    QString selectUnit(float bytesPerSecond) const;
    // The value of a taken slot: "Ann (42, Table 3, true, false)".
    static QString SlotText(const C_ZEKUser& user);
    static QString SlotStatusText(unsigned int status);

    void updateRenderer();
    void updateRoom();
    void updateScene();
    void updateNetwork();

public slots:
    void onClick(QTreeWidgetItem* item, int column) override;
    void update();
    void updatewindow(QWidget* window);
    void TSetDebug(const QString& group, const QString& key, const QString& value);

private:
    struct S_TDebugGroup
    {
        unsigned short row = 0;
        QStringList keys;
    };

    void BuildForm();
    void initialize();
    void AddSources(QTreeWidgetItem* row, int count);
    // Column 1 of the n-th row of a section, or of the n-th row under it.
    void SetValue(unsigned short section, int row, const QString& value);
    void SetSubValue(unsigned short section, int row, int sub, const QString& value);
    QTreeWidgetItem* SectionRow(unsigned short section, int row) const;
    bool Expanded(unsigned short section, int row) const;
    void updatePerSource(int row, const int* sources, int count, const std::function<QString(int)>& text);

    QString m_title = QStringLiteral("WATCHER");
    C_TMain* m_main = nullptr;
    QPointer<QWidget> m_window;
    QTimer m_timer;
    std::map<QString, S_TDebugGroup> m_debugGroups;
    QRadioButton* m_devunitByte = nullptr;
    QRadioButton* m_devunitbit = nullptr;
};
