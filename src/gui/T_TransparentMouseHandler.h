#pragma once

#include <QObject>

// Lets mouse moves travel on to the watched widget's parents unless the
// widget itself accepts them.
class T_TransparentMouseHandler : public QObject
{
    Q_OBJECT

public:
    explicit T_TransparentMouseHandler(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
