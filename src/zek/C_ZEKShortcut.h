#pragma once

#include <QObject>

// A keyboard shortcut of the table's scripts. The event manager lists it from
// its construction and destroys the listed ones when the table ends; one
// destroyed earlier leaves the list itself.
class C_ZEKShortcut : public QObject
{
    Q_OBJECT
public:
    explicit C_ZEKShortcut(QObject* parent = nullptr);
    ~C_ZEKShortcut() override;
};
