// Screen captures offered to the user, and pictures of the scripts saved
// into the export folder.

#include "gui/C_TScreenShotDialog.h"
#include "gui/VorlequinFixture.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTime>

namespace {

// Reads the action's id from its first two bytes. The id starts at 0, so the result is defined
// even if GetData writes nothing.
unsigned short ActionId(const C_TByteArray& action)
{
    unsigned short id = 0;
    action.GetData(0, id);
    return id;
}

class ScreenShotTest : public VorlequinTest
{
protected:
    // Searched anew on each call rather than kept, as the dialog does not exist before the first
    // capture; until then this is null.
    C_TScreenShotDialog* Dialog() { return m_window->findChild<C_TScreenShotDialog*>(); }
};

TEST_F(ScreenShotTest, CaptureIsShownAtHalfSizeAndYesAddsIt)
{
    Vorlequin& window = MakeWindow();
    QPixmap capture(400, 300);
    capture.fill(Qt::darkCyan);
    window.ReceiveCoreMessage(53, capture);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(Dialog()->isVisible());
    EXPECT_FALSE(Dialog()->isModal());
    EXPECT_EQ(Dialog()->windowTitle(), QStringLiteral("corvale - Capture d'écran"));
    EXPECT_EQ(Dialog()->ui.m_labelPixmap->pixmap(Qt::ReturnByValue).size(), QSize(200, 150));
    // Empties the queue, so that the count after the click covers the click alone.
    TakeActions();

    Dialog()->ui.buttonBox->button(QDialogButtonBox::Yes)->click();
    const QList<C_TByteArray> actions = TakeActions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(ActionId(actions.first()), 53);

    // The next capture reuses the dialog; Escape answers nothing.
    window.ReceiveCoreMessage(53, capture);
    EXPECT_TRUE(Dialog()->isVisible());
    // QDialog runs reject() for Escape, so calling it directly needs neither a key event nor the
    // focus.
    Dialog()->reject();
    EXPECT_TRUE(TakeActions().isEmpty());
    // Still one dialog after two captures: it was hidden and shown again, not created twice.
    EXPECT_EQ(window.findChildren<C_TScreenShotDialog*>().size(), 1);
}

TEST_F(ScreenShotTest, PicturesGetNumberedNamesWithinOneSecond)
{
    TempFolder folder;
    QPixmap opaque(60, 40);
    opaque.fill(Qt::red);
    QStringList files;
    // Three saves in the same second (retried if the clock turns meanwhile),
    // each attempt in a folder of its own: the files of a turned second
    // would number the next attempt's names.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Names of an abandoned attempt must go, or the count of three below would fail.
        files.clear();
        const QString attemptFolder = folder.File(QStringLiteral("attempt%1/").arg(attempt));
        ASSERT_TRUE(QDir().mkpath(attemptFolder));
        const QTime before = QTime::currentTime();
        for (int i = 0; i < 3; ++i) {
            QString file;
            ASSERT_TRUE(Vorlequin::SavePicture(opaque, attemptFolder, file));
            files << file;
        }
        if (before.second() == QTime::currentTime().second())
            break;
    }
    ASSERT_EQ(files.size(), 3);
    // Cuts ".jpg", so a name such as Image__12_34_56.jpg leaves the stem from which the second and
    // third names are built with _2 and _3.
    const QString base = files.first().chopped(4);
    EXPECT_TRUE(QRegularExpression("^Image__\\d\\d_\\d\\d_\\d\\d$").match(QFileInfo(base).fileName()).hasMatch())
        << base.toStdString();
    EXPECT_EQ(files, (QStringList{base + ".jpg", base + "_2.jpg", base + "_3.jpg"}));

    // Qt encodes the same pixmap here at a known quality, so equal bytes prove both the format and
    // the quality that SavePicture uses.
    const QString expected = folder.File("expected.jpg");
    ASSERT_TRUE(opaque.save(expected, "JPG", 95));
    QFile written(files.first()), reference(expected);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly) && reference.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), reference.readAll()) << "JPEG of quality 95";

    // JPEG has no alpha channel, so a pixmap with transparency has to be saved as PNG to keep it.
    QPixmap transparent(20, 20);
    transparent.fill(Qt::transparent);
    QString file;
    ASSERT_TRUE(Vorlequin::SavePicture(transparent, folder.Path(), file));
    EXPECT_TRUE(file.endsWith(".png"));
    EXPECT_TRUE(QFileInfo::exists(file));
}

} // namespace
