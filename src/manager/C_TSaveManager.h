#pragma once

#include <QString>

class C_TSave;

// The save manager: the saves of tables and the current one. What the
// resources ask of it: register a file just written into the save folder
// with the current save's hash list.
class C_TSaveManager
{
public:
    virtual ~C_TSaveManager() = default;

    virtual void AddFileHashToCurrentSave(const QString& path);
    // The save the table writes to; null when none.
    virtual C_TSave* GetCurrentSave() { return nullptr; }
};
