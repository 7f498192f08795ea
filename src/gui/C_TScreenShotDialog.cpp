/*
 * Shows a capture in a reusable dialog whose button box ends it as accepted or rejected.
 */
#include "gui/C_TScreenShotDialog.h"

#include "gui/TTranslator.h"
#include "gui/ThemePicture.h"

#include <QIcon>

C_TScreenShotDialog::C_TScreenShotDialog(QWidget* parent)
    : QDialog(parent)
{
    ui.setupUi(this);
    retranslateUi();
    setModal(false);
    setWindowIcon(QIcon(ThemeFile(QStringLiteral("icon.ico"))));
    connect(ui.buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void C_TScreenShotDialog::ShowCapture(const QPixmap& capture)
{
    // Integer halves: a capture of 1921x1081 is shown at 960x540.
    ui.m_labelPixmap->setPixmap(
        capture.scaled(capture.width() / 2, capture.height() / 2, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    show();
}

void C_TScreenShotDialog::retranslateUi()
{
    // Setting a label's text drops its pixmap, so the preview is kept aside and put back after the
    // form's texts.
    const QPixmap preview = ui.m_labelPixmap->pixmap(Qt::ReturnByValue);
    ui.retranslateUi(this);
    setWindowTitle(TTranslator::Substitute(windowTitle()));
    if (!preview.isNull())
        ui.m_labelPixmap->setPixmap(preview);
}
