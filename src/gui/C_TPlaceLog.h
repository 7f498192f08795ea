#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// Writes where a widget's clickable parts stand in its window each time they
// are painted somewhere new: a person reading the log finds the tab, row or
// button a line names, and so do the tests that drive a real client. The
// description is built at paint time, when the places are final; nothing is
// written while they stay where they were. A widget that shows a progress
// tells the same way what share it painted.
class C_TPlaceLog : public QObject
{
public:
    // The line's text without the log's prefix; empty writes nothing.
    using Describe = std::function<QString()>;

    // Watches `painted`, which owns the watcher.
    C_TPlaceLog(QWidget* painted, Describe describe);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Describe m_describe;
    QString m_last;
};
