#pragma once

#include <QObject>

// A detach button's hover picture: "dedock_hover.png" under the pointer,
// "dedock.png" once it leaves.
class C_TButtonHoverWatcherDedock : public QObject
{
    Q_OBJECT

public:
    explicit C_TButtonHoverWatcherDedock(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override;
};
