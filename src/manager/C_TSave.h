#pragma once

#include <QString>

// A save of a table: its process-wide root folder, which the
// path manager sets once at start (user data folder + "Save/").
class C_TSave
{
public:
    static QString m_saveFolder;
};
