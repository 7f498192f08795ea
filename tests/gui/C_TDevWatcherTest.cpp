/*
 * Checks the text the watcher shows for times, slots and data rates, and which sections it reads
 * on a refresh. update fills the tree from the bandwidth manager and the watched window, while
 * TSetDebug puts script values in directly. Detail rows are filled where their section is
 * expanded, so a test expands and then calls update before it reads one. Rates come in as bytes
 * per second and show as bits unless bytes are chosen.
 */
#include "gui/C_TDevWatcher.h"

#include "network/C_TBandwitdthManager.h"
#include "zek/C_ZEKUser.h"

#include <QRadioButton>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Looks at the top level only: without MatchRecursive a nested row of the same name is not found.
QTreeWidgetItem* Section(C_TDevWatcher& watcher, const QString& name)
{
    const QList<QTreeWidgetItem*> found = watcher.Tree()->findItems(name, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
}

// Looks at direct children. A null parent gives null, so calls can be nested without a check
// between them.
QTreeWidgetItem* Row(QTreeWidgetItem* parent, const QString& name)
{
    for (int index = 0; parent != nullptr && index < parent->childCount(); ++index) {
        if (parent->child(index)->text(0) == name)
            return parent->child(index);
    }
    return nullptr;
}

TEST(C_TDevWatcherText, TimesDropWholeDaysAndLeadingZeros)
{
    // 3723004 ms is 1 h, 2 min, 3 s and 4 ms; 90000000 ms is 25 h and shows as 1H, the whole day
    // dropped. The fields are not padded, so 4 ms reads ".4".
    const std::pair<unsigned long long, const char*> cases[] = {
        {3723004ULL, "1H2:3.4"},        {0ULL, "0H0:0.0"},    {90000000ULL, "1H0:0.0"},
        {10000ULL / 3ULL, "0H0:3.333"}, {6000ULL, "0H0:6.0"}, {~0ULL, "14H25:51.615"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(C_TDevWatcher::msectotime(ms), text) << ms;
}

TEST(C_TDevWatcherText, SlotsShowTheParticipantOrTheSlotState)
{
    C_ZEKUser ann;
    ann.SetName("Ann");
    // The user ID shows in hexadecimal without a prefix.
    ann.SetUserId(0x42);
    ann.SetActionZone(3);
    ann.setOwnerFlag(true);
    EXPECT_EQ(C_TDevWatcher::SlotText(ann), "Ann (42, Table 3, true, false)");
    // Zones 0, 1 and 255 have names, while 3 and 7 show as "Table" with their number.
    const std::pair<unsigned char, const char*> zones[] = {{0, "Null"}, {1, "Default"}, {255, "All"}, {7, "Table 7"}};
    for (const auto& [zone, text] : zones) {
        ann.SetActionZone(zone);
        EXPECT_TRUE(C_TDevWatcher::SlotText(ann).contains(QStringLiteral(", %1, ").arg(text))) << text;
    }
    EXPECT_EQ(C_TDevWatcher::SlotStatusText(0), "Close");
    EXPECT_EQ(C_TDevWatcher::SlotStatusText(1), "Open");
    EXPECT_EQ(C_TDevWatcher::SlotStatusText(3), "Taken");
    EXPECT_EQ(C_TDevWatcher::SlotStatusText(9), "Unknown : 9");
}

class DevWatcher : public ::testing::Test
{
protected:
    // m_watcher is a member: it is built before Create and destroyed after Destroy, so its
    // constructor and destructor run outside this span.
    void SetUp() override { C_TBandwitdthManager::Create(); }
    void TearDown() override { C_TBandwitdthManager::Destroy(); }
    C_TDevWatcher m_watcher;
};

TEST_F(DevWatcher, UnitsAreBitsUnlessBytesAreChosen)
{
    // Steps are by 1000, not 1024: 32000 bytes * 8 = 256000 bits, so 256 Kbit/s.
    EXPECT_EQ(m_watcher.selectUnit(32000), "256 Kbit/s");
    EXPECT_EQ(m_watcher.selectUnit(3000000), "24 Mbit/s");
    EXPECT_EQ(m_watcher.selectUnit(100), "800 bit/s");
    m_watcher.ByteUnit()->setChecked(true);
    EXPECT_EQ(m_watcher.selectUnit(32000), "32 KByte/s");
    EXPECT_EQ(m_watcher.selectUnit(3000000), "3 MByte/s");
    EXPECT_EQ(m_watcher.selectUnit(100), "100 Byte/s");

    m_watcher.update();
    EXPECT_TRUE(Section(m_watcher, "Network")->text(1).startsWith("BP_UP : "));
    EXPECT_TRUE(Section(m_watcher, "Network")->text(1).endsWith("3G: 32 KByte/s   4G: 3 MByte/s"));
}

TEST_F(DevWatcher, ScriptValuesKeepTheirFirstUseOrderAndAreReplacedInPlace)
{
    m_watcher.TSetDebug("net", "ping", "12");
    m_watcher.TSetDebug("net", "ping", "15");
    // The first value begins with ERROR, which turns the cell red. The later one replaces the text
    // but not the colour.
    m_watcher.TSetDebug("net", "loss", "ERROR: too high");
    m_watcher.TSetDebug("board", "zoom", "<b>2</b>");
    m_watcher.TSetDebug("net", "loss", "BUTTON : Show");
    QTreeWidgetItem* debug = Section(m_watcher, "Script Debug");
    ASSERT_EQ(debug->childCount(), 2);
    QTreeWidgetItem* net = debug->child(0);
    EXPECT_EQ(net->text(0), "net");
    EXPECT_EQ(net->text(1), "");
    ASSERT_EQ(net->childCount(), 2);
    EXPECT_EQ(net->child(0)->text(1), "15");
    EXPECT_EQ(net->child(1)->text(0), "loss");
    EXPECT_EQ(net->child(1)->text(1), "BUTTON : Show") << "a later value is plain text";
    EXPECT_EQ(net->child(1)->foreground(1).color(), QColor(Qt::red)) << "and keeps the first red";
    EXPECT_EQ(debug->child(1)->text(0), "board");
    EXPECT_EQ(debug->child(1)->child(0)->text(1), "<b>2</b>");
}

TEST_F(DevWatcher, OnlyExpandedSectionsAreRead)
{
    QWidget window;
    window.resize(321, 123);
    m_watcher.updatewindow(&window);
    QTreeWidgetItem* renderer = Section(m_watcher, "Renderer");
    m_watcher.update();
    // Still collapsed, so the width of 321 is not read yet.
    EXPECT_EQ(Row(renderer, "Width")->text(1), "0");
    renderer->setExpanded(true);
    m_watcher.update();
    EXPECT_EQ(Row(renderer, "Width")->text(1), "321");
    EXPECT_EQ(Row(renderer, "Height")->text(1), "123");

    C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
    // Index 1 is the Audio row. The values are bytes: 1000, 4000 and 8000 show as 8, 32 and 64
    // Kbit/s.
    bandwidth->SetMinBitrate(1, 1000);
    bandwidth->SetBitrate(1, 4000);
    bandwidth->SetMaxBitrate(1, 8000);
    bandwidth->SetRoundTripTime(0, 40);
    QTreeWidgetItem* network = Section(m_watcher, "Network");
    QTreeWidgetItem* bitrate = Row(network, "BITRATE");
    QTreeWidgetItem* rtt = Row(network, "RTT");
    network->setExpanded(true);
    m_watcher.update();
    // Network is open but BITRATE is not, so Audio stays blank: a nested section needs its own
    // expansion.
    EXPECT_EQ(Row(bitrate, "Audio")->text(1), "");
    EXPECT_FALSE(Row(network, "^ BP_UP_CURRENT (1s)")->text(1).isEmpty()) << "totals show on every pass";
    bitrate->setExpanded(true);
    rtt->setExpanded(true);
    m_watcher.update();
    EXPECT_EQ(Row(bitrate, "Audio")->text(1), "Min: 8 Kbit/s Target: 32 Kbit/s Max: 64 Kbit/s");
    EXPECT_EQ(Row(rtt, "Logical")->text(1), "40 ms");
    EXPECT_EQ(Row(rtt, "Ping"), nullptr) << "ping and HTTP only under the bandwidth rows";
    EXPECT_NE(Row(Row(network, "v BP_DOWN_MAX"), "HTTP"), nullptr);
}

TEST_F(DevWatcher, StoppingEndsTheRefresh)
{
    EXPECT_TRUE(m_watcher.Running());
    m_watcher.Stop();
    EXPECT_FALSE(m_watcher.Running());
}

} // namespace
