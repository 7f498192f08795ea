#pragma once

#include "synch/C_TSynchItem.h"
#include "zek/I_TPackageHost.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

struct lua_State;

// A recording host for packages and bridges: settings, folders and items
// are what the test sets; calls into the core are counted.
class TestPackageHost : public I_TPackageHost
{
public:
    struct S_TItem
    {
        unsigned long long owner = 0;
        QHash<unsigned short, QVector<int>> properties;
        QHash<unsigned short, bool> flags;
        // What item lookups answer.
        std::shared_ptr<C_TSynchItem> item;
    };

    TestPackageHost() { Install(this); }
    ~TestPackageHost() override { Install(nullptr); }

    int GetConf(int key) override { return conf.value(key, 0); }
    bool IsInDevModeForPackage(const QString& name) override { return devPackages.contains(name); }
    void CoreCallToGUI(int id, long long value, const QString& text) override
    {
        coreCalls.append(QString::number(id) + ":" + QString::number(value) + ":" + text);
    }
    void ForceNewrender() override { ++redraws; }
    QString GetChosenPackageParameter() override { return parameter; }
    bool GetRccVersion(const QString& file, const QString& versionPath, bool keepMounted, QString& version) override;
    void SetMainVersion(const QString& version) override { mainVersions.append(version); }
    void SetPackageVersion(const QString& name, const QString& version) override
    {
        packageVersions.append(name + " v" + version);
    }
    void ShowDevModeNotice(const QString& name) override { devNotices.append(name); }
    void PackageLoadProgress(int permille) override { loadProgress.append(permille); }
    bool InputTouchSeen() override { return touchSeen; }
    bool IsUnplugged() override { return unplugged; }

    QString GetUserPath() override { return userPath; }
    QString GetExtractLuaPath() override { return extractPath; }
    QString GetLuaMainPath() override { return extractPath.isEmpty() ? QString() : extractPath + "Main/"; }
    QString GetLuaLibrariesPath() override { return librariesPath; }
    QString GetLuaPackagePath(const QString& name) override
    {
        if (name.isEmpty() || name == "Main")
            return GetLuaMainPath();
        return extractPath.isEmpty() ? QString() : extractPath + "Packages/" + name + "/";
    }
    QString GetResPackagePath(const QString& name) override { return ":/QRCPackage/" + name + "/"; }

    void SetResourcePackagePath(const QString& path) override { resourcePath = path; }
    void ResourcesUpdate(bool send) override { calls.append(QString("resources.update(%1)").arg(send)); }
    void ResourcesStart() override { calls.append("resources.start"); }
    void ResourcesShut() override { calls.append("resources.shut"); }
    void StopImageContentProvider() override { calls.append("images.stop"); }

    bool ItemsInit() override
    {
        calls.append("items.init");
        return true;
    }
    void ItemsUpdate(bool send) override { calls.append(QString("items.update(%1)").arg(send)); }
    void ItemsStart() override { calls.append("items.start"); }
    void ItemsShut() override { calls.append("items.shut"); }
    I_TSynchItem* GetClientItem(unsigned int id) override;
    unsigned int CreateItem(unsigned int parentId, bool local, unsigned int id) override;
    bool SetItemFlag(unsigned int id, unsigned short flag, bool value) override;
    bool CreateIntProperty(unsigned int id, unsigned short property, unsigned int count, bool local) override;
    int GetPropertySize(unsigned int id, unsigned short property) override;
    bool GetIntPropertyValue(unsigned int id, unsigned short property, int index, int& value) override;
    bool GetItemOwner(unsigned int id, unsigned long long& owner) override;

    int LocalSlot() override { return slot; }
    unsigned long long LocalUserId() override { return userId; }
    void Acquire(unsigned int itemId) override { acquired.append(itemId); }

    QMap<int, int> conf;
    QStringList devPackages;
    QStringList coreCalls;
    int redraws = 0;
    QString parameter;
    QStringList mainVersions;
    QStringList packageVersions;
    QStringList devNotices;
    QList<int> loadProgress;
    bool touchSeen = false;
    bool unplugged = false;
    QString userPath;
    QString extractPath;
    QString librariesPath;
    QString resourcePath;
    QStringList calls;
    QMap<unsigned int, S_TItem> items;
    int slot = -1;
    unsigned long long userId = 0;
    QList<unsigned int> acquired;
};

// Runs Lua code in L; the error text, or empty on success.
QString RunLua(lua_State* L, const QString& code);
