#pragma once

#include <QObject>

// Gives a chat window's close button its hover picture.
class C_TButtonHoverWatcher : public QObject
{
public:
    explicit C_TButtonHoverWatcher(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override;
};
