#pragma once

#include <QObject>

// Keeps wheel turns away from the watched controls: the event goes on,
// unaccepted, to the area that holds them, so scrolling a page over a slider
// or a chooser scrolls the page and leaves the control as it was.
class C_TNoWheelMouseHandler : public QObject
{
    Q_OBJECT

public:
    explicit C_TNoWheelMouseHandler(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
