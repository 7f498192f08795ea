/*
 * Runs the main window with its shipped theme and languages on a real X screen and checks what
 * only such a screen can show: the full-screen state coming back from the store, and the look of
 * three pages. The fixture first tests the screen, then registers the theme, unpacks the languages
 * and hands a theme manager to the core, and TearDown undoes the registration. For the look, a
 * page's screenshot is reduced to a grid of mean luminances and compared cell by cell with a
 * stored picture. Window sizes are waited for, since an X server applies them later than the call.
 */
#include "VorlequinFixture.h"

#include "file/C_TRccManager.h"
#include "global/CoreMessageIds.h"
#include "gui/C_TLoginPanel.h"
#include "manager/C_TPathManager.h"
#include "ui_Vorlequin.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QTest>

// The window on a real X display whose screen is 1024 x 640 (the ".xvfb"
// registrations); elsewhere these tests skip.
namespace {

const QString kShipped = QStringLiteral(CORVALE_SHIPPED);
// On the 1024 x 640 screen this grid gives square cells of 32 x 32 pixels. The golden pictures
// have one pixel per cell, so a new grid size needs new goldens.
constexpr int kColumns = 32;
constexpr int kRows = 20;

bool OnTheTestScreen()
{
    // There may be no primary screen, so the null test must stand before the geometry is read.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return QGuiApplication::platformName() == QLatin1String("xcb") && screen != nullptr
           && screen->geometry().size() == QSize(1024, 640);
}

// The window with the theme and languages the client ships.
class VorlequinScreenTest : public VorlequinTest
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and the test body doesn't run, but TearDown still does,
        // which is why it asks the same question.
        if (!OnTheTestScreen())
            GTEST_SKIP() << "needs an X display with a 1024 x 640 screen";
        VorlequinTest::SetUp();
        // The theme file is registered before the theme manager below is initialised, so its
        // resources can be found by then.
        ASSERT_TRUE(C_TRccManager::Register(m_themeFile));
        const QString user = C_TPathManager::getInstance()->GetUserPath();
        // QFile::copy doesn't overwrite, so this also demands a user folder without an earlier
        // copy.
        ASSERT_TRUE(QFile::copy(kShipped + QStringLiteral("/vrzek.dat"), user + QStringLiteral("vrzek.dat")));
        C_TMain::CheckLangRessources(user);
        ASSERT_TRUE(QFile::exists(user + QStringLiteral("Languages/full_translation_en.qm")));
        m_shippedTheme = std::make_unique<C_TCustoResMgr>();
        ASSERT_TRUE(m_shippedTheme->Initialize());
        // The core gets a plain pointer; the fixture's unique_ptr owns the manager and keeps it
        // alive until after TearDown.
        m_core->m_custoManager = m_shippedTheme.get();
    }
    void TearDown() override
    {
        if (!OnTheTestScreen())
            return;
        // The base goes first, while the theme is still registered: the reverse of the order in
        // SetUp.
        VorlequinTest::TearDown();
        C_TRccManager::Unregister(m_themeFile);
    }

    const QString m_themeFile = kShipped + QStringLiteral("/Themes/Default_THEME.dat");
    std::unique_ptr<C_TCustoResMgr> m_shippedTheme;
};

TEST_F(VorlequinScreenTest, AScreenSizedWindowIsSavedAndRestoredFullScreen)
{
    {
        Vorlequin first;
        first.showNormal();
        first.setGeometry(QGuiApplication::primaryScreen()->geometry());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
        // Being exposed doesn't mean that the window has its final size, and SaveState must see
        // the full 1024 x 640.
        ASSERT_TRUE(WaitUntil([&] { return first.size() == QSize(1024, 640); }, 10000));
        first.SaveState();
    }
    QSettings store(QStringLiteral("corvale"), QStringLiteral("VorlequinGUI"));
    EXPECT_TRUE(store.value(QStringLiteral("mac_fullscreen")).toBool());

    Vorlequin& window = MakeWindow();
    window.ShowVorlequinUI(false);
    // The state is a set of flags, so the one bit is tested instead of comparing the whole value.
    EXPECT_TRUE(window.windowState() & Qt::WindowFullScreen);
}

// Mean luminance of each of 32 x 20 cells.
QImage Cells(const QImage& shot)
{
    const QImage gray = shot.convertToFormat(QImage::Format_RGB32);
    QImage cells(kColumns, kRows, QImage::Format_Grayscale8);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // Multiplying before dividing keeps rounding errors from adding up along a row. For
            // 1024 x 640, column 3 of row 2 starts at (96, 64).
            const QRect cell(column * gray.width() / kColumns, row * gray.height() / kRows, gray.width() / kColumns,
                             gray.height() / kRows);
            qint64 sum = 0;
            // QRect's bottom() and right() name the last pixel inside, hence <=.
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    sum += qGray(gray.pixel(x, y));
            // An image smaller than the grid gives cells of no width or height; they count as 0
            // instead of dividing by zero.
            const qint64 count = static_cast<qint64>(cell.width()) * cell.height();
            cells.scanLine(row)[column] = static_cast<uchar>(count > 0 ? sum / count : 0);
        }
    }
    return cells;
}

// The real window's pages against small pictures of their luminance: a few
// cells may differ (fonts and anti-aliasing), a changed layout, theme or
// missing picture does not pass. A failure leaves the screenshot and a
// picture of the differing cells in "gui-screenshots/" of the working folder;
// CORVALE_UPDATE_GOLDENS=1 rewrites the golden pictures instead.
TEST_F(VorlequinScreenTest, PagesLookAsBefore)
{
    // A cell that is off by 24 still passes and one by 25 counts as differing; 12 such cells of
    // the 640 are allowed, the 13th fails the page.
    constexpr int kCellTolerance = 24;
    constexpr int kCellsAllowed = 12;
    Vorlequin& window = MakeWindow();
    window.showNormal();
    window.setGeometry(0, 0, 1024, 640);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(WaitUntil([&] { return window.size() == QSize(1024, 640); }, 10000));
    // The core's start-up is over: the pages follow the requests.
    window.ManageCoreActions(CORE_MSG_SHOW_HOME, 0);

    const struct
    {
        const char* name;
        std::function<void()> show;
    } pages[] = {
        {"offline", [&] { window.SetPageToGo(Vorlequin::PAGE_OFFLINE); }},
        {"loading", [&] { window.SetPageToGo(Vorlequin::PAGE_LOADING); }},
        {"login",
         [&] {
             window.SetPageToGo(Vorlequin::PAGE_TABLE);
             window.GetLoginPanel()->SetVisible(true);
         }},
    };
    // Only the variable's presence counts, so a value of 0 switches to rewriting as well.
    const bool update = qEnvironmentVariableIsSet("CORVALE_UPDATE_GOLDENS");
    const QString output = QDir::currentPath() + QStringLiteral("/gui-screenshots/");
    for (const auto& page : pages) {
        page.show();
        // Two rounds of events settle layouts and pending paints.
        QTest::qWait(100);
        QCoreApplication::processEvents();
        const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
        ASSERT_EQ(shot.size(), QSize(1024, 640)) << page.name;
        const QImage actual = Cells(shot);
        const QString golden = QStringLiteral(CORVALE_GUI_DATA "/page_%1.png").arg(page.name);
        if (update) {
            // The screenshot goes beside, for a look at what the golden stands for.
            QDir().mkpath(output);
            shot.save(output + page.name + QStringLiteral("_actual.png"));
            ASSERT_TRUE(actual.save(golden)) << golden.toStdString();
            continue;
        }
        const QImage expected = QImage(golden).convertToFormat(QImage::Format_Grayscale8);
        // A golden that can't be read gives an image of size 0 x 0 and stops here, before its scan
        // lines are used.
        ASSERT_EQ(expected.size(), actual.size()) << golden.toStdString();
        QImage difference(kColumns, kRows, QImage::Format_Grayscale8);
        int differing = 0;
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                const int delta =
                    qAbs(int(actual.constScanLine(row)[column]) - int(expected.constScanLine(row)[column]));
                // Differences are made four times brighter to be seen: 24 becomes 96, and from 64
                // on the cell is white.
                difference.scanLine(row)[column] = static_cast<uchar>(qMin(255, delta * 4));
                if (delta > kCellTolerance)
                    ++differing;
            }
        }
        if (differing > kCellsAllowed) {
            QDir().mkpath(output);
            shot.save(output + page.name + QStringLiteral("_actual.png"));
            // Enlarged 32 times, the picture is 1024 x 640 again and can be laid over the
            // screenshot.
            difference.scaled(kColumns * 32, kRows * 32).save(output + page.name + QStringLiteral("_difference.png"));
        }
        // EXPECT lets the remaining pages be compared too, so one run reports each page that
        // changed.
        EXPECT_LE(differing, kCellsAllowed) << page.name << ": see " << output.toStdString();
    }
}

} // namespace
