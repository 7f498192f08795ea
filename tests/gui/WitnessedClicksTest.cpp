// Presses go through the window as the platform delivers them, so that the
// widget under the pointer is found as for a person's click.
#include "gui/C_TClickWitness.h"

#include "gui/C_TShieldedPanel.h"
#include "support/LogCapture.h"

#include <QFrame>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Both notices, for a press not taken and for a release off the button, start with this text, so a
// count of zero shows that neither was written.
const QString kNotTaken = QStringLiteral("UI click at ");

// A window of buttons: one free, one disabled, one under a frame that
// paints nothing, and a shielded panel with a button of its own.
class ClickWitness : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window.setObjectName(QStringLiteral("window"));
        m_window.resize(400, 300);
        const auto button = [this](QWidget* parent, const char* name, const QRect& place) {
            auto* made = new QPushButton(QString::fromLatin1(name), parent);
            made->setObjectName(QString::fromLatin1(name));
            made->setGeometry(place);
            QObject::connect(made, &QPushButton::clicked, [this, made] { m_clicked << made->objectName(); });
            return made;
        };
        button(&m_window, "free", QRect(10, 10, 100, 30));
        button(&m_window, "disabled", QRect(10, 60, 100, 30))->setEnabled(false);
        button(&m_window, "covered", QRect(10, 110, 100, 30));
        auto* cover = new QFrame(&m_window);
        cover->setObjectName(QStringLiteral("cover"));
        // Covers x 0 to 149 and y 100 to 149: all of the button at y 110, and nothing of the
        // disabled one, which ends at y 89.
        cover->setGeometry(0, 100, 150, 50);
        cover->raise();
        auto* panel = new C_TShieldedPanel(&m_window, nullptr);
        panel->setObjectName(QStringLiteral("panel"));
        // The panel starts at x 200, so its button at 10,10 stands at 210,10 in the window and the
        // click at 260,25 lands on it.
        panel->setGeometry(200, 0, 200, 300);
        button(panel, "inPanel", QRect(10, 10, 100, 30));
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // Null until show() has created the native window, so it is of use only after SetUp.
    QWindow* Handle() { return m_window.windowHandle(); }

    QWidget m_window;
    C_TClickWitness m_witness;
    QStringList m_clicked;
};

TEST_F(ClickWitness, APressNoWidgetTookSaysWhatLayUnderThePointer)
{
    // Positions are in window coordinates. The expected chain runs from the innermost widget under
    // the pointer up to the window, with the class before the object name and a mark on a disabled
    // widget. The last case, 160,250, lies between the buttons and the panel, so only the window
    // itself is there.
    const struct
    {
        QPoint at;
        const char* logged; // empty: the click was taken, nothing is written
        const char* clicked;
    } cases[] = {
        {{60, 25}, "", "free"},
        {{260, 25}, "", "inPanel"},
        {{60, 75},
         "UI click at 60,75 not taken: under the pointer QPushButton disabled (disabled) < QWidget window",
         ""},
        {{60, 125}, "UI click at 60,125 not taken: under the pointer QFrame cover < QWidget window", ""},
        {{300, 200}, "UI click at 300,200 not taken: under the pointer C_TShieldedPanel panel < QWidget window", ""},
        {{160, 250}, "UI click at 160,250 not taken: under the pointer QWidget window", ""},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so that a notice from an earlier click cannot satisfy or
        // spoil this one.
        LogCapture log;
        m_clicked.clear();
        QTest::mouseClick(Handle(), Qt::LeftButton, Qt::NoModifier, c.at);
        EXPECT_EQ(m_clicked.join(QLatin1Char(',')), QString::fromLatin1(c.clicked)) << c.logged;
        if (*c.logged == '\0')
            EXPECT_EQ(log.Count(kNotTaken), 0) << log.Text().toStdString();
        else
            EXPECT_TRUE(log.Contains(QString::fromLatin1(c.logged))) << c.logged << "\n" << log.Text().toStdString();
    }
}

TEST_F(ClickWitness, AReleaseOffTheButtonSaysTheButtonClickedNothing)
{
    LogCapture log;
    // The button covers x 10 to 109. The press at 60 arms it, and the release at 160 is outside,
    // so Qt emits no clicked signal although the button did take the press.
    QTest::mousePress(Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 25));
    QTest::mouseRelease(Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(160, 25));
    EXPECT_TRUE(m_clicked.isEmpty());
    EXPECT_TRUE(log.Contains(QStringLiteral("UI click at 160,25 not taken: released off QPushButton free")))
        << log.Text().toStdString();
}

} // namespace
