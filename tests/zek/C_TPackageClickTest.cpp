// A board item's click reaches the current package's bridge with the whole
// callback text, "module.function(arguments)" included: the bridge decides.

#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Places a recording bridge behind a substitute package manager, clicks a board item and compares
// the text and item id that arrive.
class ClickBridge : public I_TScriptBridge
{
public:
    bool ClicCallBack(const QString& function, unsigned int itemId) override
    {
        // Both arguments go into one string, so a single comparison covers them:
        // "board.onClick(3,4)#3355448".
        calls << function + "#" + QString::number(itemId);
        return true;
    }
    QStringList calls;
};

class ClickPackage : public I_TPackage
{
public:
    I_TScriptBridge* GetScriptBridge() override { return &bridge; }
    ClickBridge bridge;
};

class ClickManager : public I_TPackageManager
{
public:
    static ClickManager* Install()
    {
        auto* manager = new ClickManager();
        SetInstance(manager);
        return manager;
    }
    I_TPackage* GetCurrentPackage() override { return &package; }
    ClickPackage package;
};

TEST(PackageClick, ItemClickHandsTheWholeCallbackTextToTheBridge)
{
    ClickManager* manager = ClickManager::Install();
    {
        // The inner scope ends the item and its table before the manager is destroyed.
        C_TItemManager table{nullptr, nullptr};
        C_TItem item(&table, 3355448);
        EXPECT_TRUE(item.OnClick()); // no callback: nothing called
        item.SetClickCallback(QStringLiteral("board.onClick(3,4)"));
        EXPECT_TRUE(item.OnClick());
        // One entry in the list also proves that the first click, made without a callback, reached
        // no bridge.
        EXPECT_EQ(manager->package.bridge.calls, QStringList({"board.onClick(3,4)#3355448"}));
    }
    I_TPackageManager::Destroy();
}

} // namespace
