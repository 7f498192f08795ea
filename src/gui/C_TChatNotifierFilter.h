#pragma once

#include <QObject>

// Installed on the message and notification entries of a notifier: a press
// anywhere on an entry, its text included, is reported with the entry's user
// and table mark, and still reaches the entry. Made without parent; the
// notifier that made it deletes it.
class C_TChatNotifierFilter : public QObject
{
    Q_OBJECT

public:
    explicit C_TChatNotifierFilter(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

signals:
    void clicked(unsigned long long user, bool isTable);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
