#pragma once

#include "gui/A_TTreeHandler.h"

#include <map>
#include <memory>

class C_TMain;
class QLabel;
class QLineEdit;
class QScrollArea;

// The "RESOURCE" tab: one resource by id with its type, location and, by
// type, owner, path, size, portion, stream format and font, and below the
// rows a scrollable preview of a bitmap (only its portion) or of an image
// stream's current picture. Read under the core's main mutex as a snapshot.
class C_TWatchResource : public A_TTreeHandler
{
    Q_OBJECT

public:
    explicit C_TWatchResource(QWidget* parent = nullptr);
    ~C_TWatchResource() override;

    QLineEdit* LineEdit() const { return m_resourceLineEdit; }
    QLabel* Preview() const { return m_previewLabel.get(); }

public slots:
    void watchclicked();
    void onClick(QTreeWidgetItem* item, int column) override;
    void allShow(const QString& id);

private:
    void initialize();
    void ShowPreview(const QPixmap& picture);

    QLineEdit* m_resourceLineEdit = nullptr;
    std::map<unsigned short, QString> m_typeNames;
    std::map<unsigned short, QString> m_locationNames;
    std::map<unsigned char, QString> m_formatNames;
    std::unique_ptr<QScrollArea> m_previewArea;
    C_TMain* m_main = nullptr;
    std::unique_ptr<QLabel> m_previewLabel;
};
