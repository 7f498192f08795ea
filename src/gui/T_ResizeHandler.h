#pragma once

#include <QObject>

// Reports every new size of the watched widget.
class T_ResizeHandler : public QObject
{
    Q_OBJECT

public:
    explicit T_ResizeHandler(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

signals:
    void OnResize(int width, int height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
