#pragma once

#include <QString>

// The client's folders as the layers below the core need them: the cache and
// its unique file names, the themes and the script libraries. Every path ends
// with "/". The core's path manager implements it and is the instance from
// its creation to its destruction; callers check for a null instance. The
// getters may be called from any thread.
class I_TFolders
{
public:
    static I_TFolders* getInstance() { return _instance; }

    virtual ~I_TFolders() = default;

    virtual QString GetCachePath() const = 0;
    // A new path in the generated folder; two calls never answer the same.
    virtual QString GetUniqueCacheFilename(const QString& name) = 0;
    virtual QString GetThemesPath() const = 0;
    virtual QString GetLuaLibrariesPath() const = 0;
    // Where exported documents go: a folder of the day, ending with "/".
    virtual QString GetExportDocumentPath() const { return QString(); }

protected:
    static void SetInstance(I_TFolders* folders) { _instance = folders; }

private:
    inline static I_TFolders* _instance = nullptr;
};
