#pragma once

#include <QList>

#include <utility>

// The system's list: the framework's list under the system's own name, with
// no operation or field of its own. A QList converts to it and it is a QList,
// so the two mix freely at call sites.
template <typename T>
class C_TList : public QList<T>
{
public:
    using QList<T>::QList;
    C_TList() = default;
    C_TList(const QList<T>& other)
        : QList<T>(other)
    {
    }
    C_TList(QList<T>&& other) noexcept
        : QList<T>(std::move(other))
    {
    }
};
