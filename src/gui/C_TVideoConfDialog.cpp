/*
 * Fills a combo box with the cameras the video manager reports, each row carrying the camera's
 * name as text and its id as data, and hands the chosen id back for the one source the dialog was
 * built for. A last row with an empty id stands for no camera. The webcam instance passes on each
 * change of row through changeSource; the others wait for the dialog's accepted signal. The
 * manager is fetched again on each use, and without one the list holds the empty-id row alone and
 * nothing is applied.
 */
#include "gui/C_TVideoConfDialog.h"

#include "manager/C_TMain.h"
#include "video/C_TVideoManager.h"
#include "video/I_TBitmapStream.h"
#include "video/I_TVideoCaptureDevice.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

C_TVideoConfDialog::C_TVideoConfDialog(int source, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_source(source)
{
    setObjectName(QStringLiteral("video_dialog"));
    auto* layout = new QGridLayout(this);
    auto* tabWebcam = new QFrame(this);
    tabWebcam->setObjectName(QStringLiteral("tabWebcam"));
    auto* frameLayout = new QGridLayout(tabWebcam);
    m_sourceIcon = new QLabel(tabWebcam);
    m_sourceIcon->setObjectName(QStringLiteral("m_sourceIcon"));
    m_sourceIcon->hide();
    frameLayout->addWidget(m_sourceIcon, 0, 0);
    m_sourceCombo = new QComboBox(tabWebcam);
    m_sourceCombo->setObjectName(QStringLiteral("m_sourceCombo"));
    // The styled delegate lets style sheet rules reach the rows of the popup, which the combo's
    // own delegate may not honour.
    m_sourceCombo->setItemDelegate(new QStyledItemDelegate(m_sourceCombo));
    m_sourceCombo->installEventFilter(this);
    frameLayout->addWidget(m_sourceCombo, 0, 1);
    frameLayout->setColumnStretch(1, 1);
    m_usbparameter = new QPushButton(tabWebcam);
    m_usbparameter->setObjectName(QStringLiteral("m_usbparameter"));
    m_usbparameter->setProperty("settingsButton", true);
    m_usbparameter->setLayoutDirection(Qt::RightToLeft);
    m_usbparameter->hide();
    frameLayout->addWidget(m_usbparameter, 1, 0, 1, 2);
    // Without a camera the list offers "None" alone: this line says why.
    m_noCamera = new QLabel(tabWebcam);
    m_noCamera->setObjectName(QStringLiteral("m_noCamera"));
    m_noCamera->setWordWrap(true);
    m_noCamera->hide();
    frameLayout->addWidget(m_noCamera, 2, 0, 1, 2);
    layout->addWidget(tabWebcam, 0, 0);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(m_buttonBox, 1, 0);

    // The list is still empty here, so this sets only the fixed texts; InitVideoDevices then
    // writes the translated last row itself. For the webcam that first fill may already apply a
    // camera, by calling validateConf directly and not through a signal.
    retranslateUi();
    InitVideoDevices();
    connect(m_usbparameter, &QPushButton::clicked, this, &C_TVideoConfDialog::parameterClicked);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // OK reaches validateConf by way of accept and accepted; Cancel ends in reject, so the row
    // picked is never applied.
    connect(this, &QDialog::accepted, this, &C_TVideoConfDialog::validateConf);
    connect(m_sourceCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &C_TVideoConfDialog::changeSource);
    // The webcam instance has already applied each choice, which leaves OK and Cancel nothing to
    // do.
    if (m_source == static_cast<int>(C_TVideoManager::kWebcamSource))
        m_buttonBox->hide();
}

C_TVideoManager* C_TVideoConfDialog::VideoManager()
{
    const C_TMain* core = C_TMain::getInstance();
    return core != nullptr ? core->m_videoManager : nullptr;
}

void C_TVideoConfDialog::InitVideoDevices()
{
    C_TVideoManager* videos = VideoManager();
    // Adding the first row to an empty combo moves its current index to 0. Unblocked, that would
    // run changeSource and overwrite the webcam's stored camera on each refill.
    const QSignalBlocker blocked(m_sourceCombo);
    m_sourceCombo->clear();
    const unsigned int source = static_cast<unsigned int>(m_source);
    const QHash<QString, QString> devices = videos != nullptr ? videos->GetVideoDevices() : QHash<QString, QString>();
    const QString stored = videos != nullptr ? videos->GetVideoSourceDeviceID(source) : QString();
    // The fallback only has to differ from 0, the type that selects the last row below.
    const int type = videos != nullptr ? videos->GetVideoSourceType(source) : 5;
    // With cameras A and B in this order the rows are A 0, B 1 and None 2: a stored id of B
    // selects row 1, a source of type 0 ends on row 2. QHash keeps no defined order, so the first
    // row can be any of the cameras.
    for (auto it = devices.constBegin(); it != devices.constEnd(); ++it) {
        m_sourceCombo->addItem(it.value(), it.key());
        if (it.key() == stored)
            m_sourceCombo->setCurrentIndex(m_sourceCombo->count() - 1);
    }
    m_sourceCombo->addItem(QCoreApplication::translate("VorlequinClass", "TR_None"), QString());
    m_noCamera->setVisible(devices.isEmpty());
    // Signals are blocked here, so the automatic pick has to call validateConf itself. The flag is
    // cleared first and never set again: later refills leave the choice alone.
    if (stored.isEmpty() && type != 0 && source == C_TVideoManager::kWebcamSource && m_firstFill) {
        m_firstFill = false;
        m_sourceCombo->setCurrentIndex(0);
        validateConf();
    }
    if (type == 0)
        m_sourceCombo->setCurrentIndex(m_sourceCombo->count() - 1);
}

bool C_TVideoConfDialog::NeedInitVideoDevices() const
{
    const C_TVideoManager* videos = VideoManager();
    const QHash<QString, QString> devices = videos != nullptr ? videos->GetVideoDevices() : QHash<QString, QString>();
    // The extra one is the None row: two cameras need three rows. With equal counts, a replaced
    // camera shows up as a name the list lacks.
    if (m_sourceCombo->count() != devices.size() + 1)
        return true;
    for (const QString& name : devices)
        if (m_sourceCombo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            return true;
    return false;
}

void C_TVideoConfDialog::validateConf()
{
    C_TVideoManager* videos = VideoManager();
    if (videos == nullptr)
        return;
    // The None row yields an empty id, which is passed on like any other.
    QString id = m_sourceCombo->currentData().toString();
    videos->SetVideoSourceDevice(static_cast<unsigned int>(m_source), id);
}

void C_TVideoConfDialog::changeSource()
{
    if (m_source == static_cast<int>(C_TVideoManager::kWebcamSource))
        validateConf();
}

void C_TVideoConfDialog::parameterClicked()
{
    const C_TVideoManager* videos = VideoManager();
    // Without a manager the pointer is null, the cast below gives null too, and the click does
    // nothing.
    I_TVideoCaptureDevice* device =
        videos != nullptr ? videos->GetVideoSourceDevice(static_cast<unsigned int>(m_source)) : nullptr;
    // Only a device that has a settings window of its own shows one.
    if (auto* stream = dynamic_cast<I_TBitmapStream*>(device))
        stream->DisplayDialogBox();
}

void C_TVideoConfDialog::setupIcons(const QPixmap& picture)
{
    // A null picture hides the label, so the combo takes the room at the left.
    m_sourceIcon->setPixmap(picture);
    m_sourceIcon->setVisible(!picture.isNull());
}

QPixmap C_TVideoConfDialog::SourcePicture() const
{
    return m_sourceIcon->pixmap(Qt::ReturnByValue);
}

void C_TVideoConfDialog::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate("video_dialog", "Configuration de la source vidéo"));
    m_noCamera->setText(QCoreApplication::translate(
        "SettingsPanel", "Aucun périphérique détecté, redémarrer votre machine peut corriger le problème."));
    m_usbparameter->setText(QCoreApplication::translate("video_dialog", "PARAMÈTRES"));
    // The last entry, no camera, is the only text of the list this dialog writes.
    const int none = m_sourceCombo->count() - 1;
    // The constructor calls this before the list is filled, when the index is -1. Only the text
    // changes; the row's empty id and the current selection stay.
    if (none >= 0 && m_sourceCombo->itemData(none).toString().isEmpty())
        m_sourceCombo->setItemText(none, QCoreApplication::translate("VorlequinClass", "TR_None"));
}

bool C_TVideoConfDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_sourceCombo && event->type() == QEvent::Wheel) {
        // Returning true keeps the combo from changing row, and ignoring the event lets Qt offer
        // it to the parent widgets, which can then scroll.
        event->ignore();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
