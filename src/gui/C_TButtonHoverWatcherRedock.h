#pragma once

#include <QObject>

// The hover picture of a button that re-attaches a part: "redock_hover.png"
// under the pointer, "redock.png" once it leaves.
class C_TButtonHoverWatcherRedock : public QObject
{
    Q_OBJECT

public:
    explicit C_TButtonHoverWatcherRedock(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override;
};
