#pragma once

#include <QString>

// A package's way into its scripts: each call-out runs one global script
// function. The default answers run no script.
class I_TScriptBridge
{
public:
    virtual ~I_TScriptBridge() = default;

    // Calls the script function of that name with the item id; its boolean
    // result (false when nothing could be called).
    virtual bool ClicCallBack(const QString& /*function*/, unsigned int /*itemId*/) { return false; }
    // Shows one loaded item (id 0: the load starts) to the scripts; false
    // asks for the item to be dropped as migrated. Neutral: keep it.
    virtual bool LoadItem(unsigned int /*itemId*/, int /*type*/, const QString& /*version*/) { return true; }
};
