#pragma once

#include <memory>
#include <string>

#include <QEvent>
#include <QPoint>
#include <QString>

#include "items/I_TItem.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TScene.h"
#include "resources/C_TResourceManager.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "support/TwoParticipantsBoard.h"
#include "synch/I_TProperty.h"
#include "zek/C_TEventManager.h"
#include "zek/C_TLUABridge.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"

class C_TRoom;

// Two participants running the "Sample" package over the loopback relay.
// Besides its links and item table, each has its own package manager,
// whose package's script bridge sets up its own Lua state on a copy of
// Sample's main script (next to the two faces "img/red.png", 40 x 30, and
// "img/blue.png", 20 x 10, drawn for the test) after the script libraries,
// its own resource table and its own event manager, which its tick drains
// after the table's update, before the script's frame update. The board is
// the real render view on a 160 x 100 software board widget, its table
// scene (2) shown; the process has one view, which both participants' items
// put their scene objects into, and one board widget, whose mouse events
// reach the participant entered when they are sent. Each tick is 15 ms of
// the test clock.
namespace sampleparticipants {

class SamplePackage : public I_TPackage
{
public:
    explicit SamplePackage(const QString& folder)
        : m_folder(folder)
        , m_bridge(this)
    {
    }
    QString GetName() override { return QStringLiteral("Sample"); }
    QString GetPath() override { return m_folder; }
    I_TScriptBridge* GetScriptBridge() override { return &m_bridge; }
    bool IsLoaded() override { return true; }
    bool IsStarted() override { return true; }
    C_TLUABridge& Bridge() { return m_bridge; }

private:
    QString m_folder;
    C_TLUABridge m_bridge;
};

class SamplePackages : public I_TPackageManager
{
public:
    explicit SamplePackages(const QString& folder)
        : package(folder)
    {
    }
    I_TPackage* GetCurrentPackage() override { return &package; }
    bool IsPackageLoaded() override { return true; }
    SamplePackage package;
};

class SampleParticipants : public twoparticipants::TwoParticipantsBoard
{
protected:
    using Participant = twoparticipants::Participant;

    // What a participant holds beside its board.
    struct S_TScripted
    {
        TempFolder folder;
        std::unique_ptr<C_TResourceManager> resources;
        C_TEventManager events;
    };

    void SetUp() override;
    void TearDown() override;
    void BeforeParticipants() override;
    void Entered(Participant& p) override;
    void Ticked(Participant& p) override;
    void BeforeTeardown() override;
    I_TResourceManager* TableResources(Participant& p) override;

    S_TScripted& Own(Participant& p) { return &p == &m_a ? m_ownA : m_ownB; }
    // The main script both participants run: the tests' small copy of
    // Sample unless a fixture names the shipped one.
    QString m_script = QStringLiteral(CORVALE_TEST_DATA) + QStringLiteral("/packages/Sample/Sample.lua");
    lua_State* State(Participant& p);
    // Runs code in the participant's Lua state; the error text, or empty.
    std::string Run(Participant& p, const std::string& code);
    // Runs code that must succeed there, then its global "result" as text.
    std::string Eval(Participant& p, const std::string& code);
    // The id of the object a global of the participant's script holds.
    unsigned int IdOf(Participant& p, const std::string& variable);

    // The elements of a property of the participant's item as "[a, b]"
    // ("none" without the item or the property).
    static std::string Elements(Participant& p, unsigned int id, unsigned short property)
    {
        I_TItem* item = Item(p, id);
        const I_TProperty* values = item != nullptr ? item->GetIProperty(property) : nullptr;
        if (values == nullptr)
            return "none";
        std::string text = "[";
        for (int i = 0; i < values->GetSize(); ++i) {
            QString value;
            if (values->GetType() == I_TProperty::TDouble) {
                float number = 0;
                values->GetPropertyValue(i, &number);
                value = QString::number(number);
            } else {
                int number = 0;
                values->GetPropertyValue(i, &number);
                value = QString::number(number);
            }
            text += (i > 0 ? ", " : "") + value.toStdString();
        }
        return text + "]";
    }
    static int Size(Participant& p, unsigned int id, unsigned short property)
    {
        I_TItem* item = Item(p, id);
        const I_TProperty* values = item != nullptr ? item->GetIProperty(property) : nullptr;
        return values != nullptr ? values->GetSize() : -1;
    }
    static std::string Global(unsigned int id) { return "T_Item_" + std::to_string(id); }

    // Mouse events on the board widget, as the participant's window gets them.
    void Mouse(Participant& p, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held);
    void Press(Participant& p, const QPoint& at)
    {
        Mouse(p, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    }
    void Drag(Participant& p, const QPoint& at) { Mouse(p, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void Release(Participant& p, const QPoint& at)
    {
        Mouse(p, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    void Click(Participant& p, const QPoint& at)
    {
        Press(p, at);
        Release(p, at);
    }
    // The board pixel of the centre of the participant's item as drawn (its
    // scene object); (-1, -1) while it has none.
    QPoint OnScreen(Participant& p, unsigned int id);
    // Whether the participant's item is drawn with a size.
    bool Shown(Participant& p, unsigned int id);
    // Hands the participant's script the room as the application object
    // would, in the global "ROOM".
    void GiveRoom(Participant& p, C_TRoom& room);

    // A few more rounds, so that what should not happen had its chance.
    void Settle()
    {
        for (int round = 0; round < 5; ++round) {
            Tick(m_a);
            Tick(m_b);
        }
    }

    static constexpr int kWidth = 160;
    static constexpr int kHeight = 100;

    TestClock m_clock;
    bool m_savedOpenGL = false;
    C_TScene::S_THooks m_savedScene;
    C_TInput::S_THooks m_savedInput;
    C_TRendererDisplay::S_THooks m_savedDisplay;
    S_TScripted m_ownA;
    S_TScripted m_ownB;
};

} // namespace sampleparticipants
