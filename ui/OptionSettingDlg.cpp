// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/OptionSettingDlg.h"

#include "app/OutputFolder.h"
#include "res/DialogTexts.h"
#include "ui/DesktopOpen.h"
#include "ui/ResourceText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{

QString Text(const char* text)
{
    return UiText(text);
}

// Completes folder names as the user types a path.
QCompleter* MakeFolderCompleter(QObject* parent)
{
    auto* folders = new QFileSystemModel(parent);
    folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders->setRootPath(QString());
    auto* completer = new QCompleter(folders, parent);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    return completer;
}

} // namespace

COptionSettingDlg::COptionSettingDlg(QWidget* owner)
    : QDialog(owner), m_ignoreImages(new QCheckBox(Text(kIgnoreImagesText), this)),
      m_ignoreFontSize(new QCheckBox(Text(kIgnoreFontSizeText), this)),
      m_ignoreFontColor(new QCheckBox(Text(kIgnoreFontColorText), this)),
      m_keepLines(new QCheckBox(Text(kKeepLinesText), this)),
      m_coverFromFirstPage(new QCheckBox(Text(kCoverFromFirstPageText), this)), m_bookFormat(new QComboBox(this)),
      m_filesAtOnce(new QSpinBox(this)), m_outputPath(new QLineEdit(this)),
      m_browse(new QPushButton(Text(kBrowseText), this)), m_open(new QPushButton(Text(kOpenText), this)),
      m_ok(new QPushButton(Text(kOkText), this)), m_cancel(new QPushButton(Text(kCancelText), this))
{
    setWindowTitle(Text(kSettingsTitle));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* formatGroup = new QGroupBox(Text(kOutputFormatGroup), this);
    auto* formatLayout = new QVBoxLayout(formatGroup);
    formatLayout->setContentsMargins(48, 8, 12, 8);
    formatLayout->addWidget(m_ignoreImages);
    formatLayout->addWidget(m_ignoreFontSize);
    formatLayout->addWidget(m_ignoreFontColor);
    formatLayout->addWidget(m_keepLines);
    formatLayout->addWidget(m_coverFromFirstPage);
    m_bookFormat->addItem(Text(kMobiFormatText), OutputFormatMobi);
    m_bookFormat->addItem(Text(kEpubFormatText), OutputFormatEpub);
    formatLayout->addWidget(m_bookFormat);
    auto* filesAtOnceLabel = new QLabel(Text(kFilesAtOnceText), this);
    filesAtOnceLabel->setBuddy(m_filesAtOnce);
    m_filesAtOnce->setRange(1, kMostFilesAtOnce);
    m_filesAtOnce->setToolTip(Text(kFilesAtOnceTip));
    filesAtOnceLabel->setToolTip(m_filesAtOnce->toolTip());
    auto* filesAtOnceRow = new QHBoxLayout;
    filesAtOnceRow->addWidget(filesAtOnceLabel);
    filesAtOnceRow->addWidget(m_filesAtOnce);
    filesAtOnceRow->addStretch();
    formatLayout->addLayout(filesAtOnceRow);

    auto* pathGroup = new QGroupBox(Text(kOutputPathGroup), this);
    auto* pathLayout = new QGridLayout(pathGroup);
    pathLayout->addWidget(m_outputPath, 0, 0, 1, 4);
    pathLayout->addWidget(m_browse, 1, 1);
    pathLayout->addWidget(m_open, 1, 2);
    pathLayout->setColumnStretch(0, 1);
    pathLayout->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(formatGroup);
    layout->addWidget(pathGroup);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel->setAutoDefault(false);
    m_browse->setAutoDefault(false);
    m_open->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &COptionSettingDlg::OnOk);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_browse, &QPushButton::clicked, this, &COptionSettingDlg::OnBrowse);
    connect(m_open, &QPushButton::clicked, this, &COptionSettingDlg::OnOpen);

    m_ignoreImages->setChecked(m_settings.IgnoreImages);
    m_ignoreFontSize->setChecked(m_settings.IgnoreFontSize);
    m_ignoreFontColor->setChecked(m_settings.IgnoreFontColor);
    m_keepLines->setChecked(m_settings.KeepLines);
    m_coverFromFirstPage->setChecked(m_settings.CoverFromFirstPage);
    m_bookFormat->setCurrentIndex(m_bookFormat->findData(m_settings.OutputFormat));
    m_filesAtOnce->setValue(m_settings.FilesAtOnce);
    m_outputPath->setText(QDir::toNativeSeparators(m_settings.OutputPath));
    m_outputPath->setCompleter(MakeFolderCompleter(this));
}

void COptionSettingDlg::OnBrowse()
{
    const QString chosen =
        QFileDialog::getExistingDirectory(this, ResourceText(IDS_SELECT_OUTPUT_PATH), m_settings.OutputPath);
    if (chosen.isEmpty())
        return;
    m_settings.OutputPath = chosen;
    m_outputPath->setText(QDir::toNativeSeparators(chosen));
}

// Opens the folder the settings hold (as loaded or last browsed to), not what
// has been typed since.
void COptionSettingDlg::OnOpen()
{
    OpenLocalPath(m_settings.OutputPath);
}

void COptionSettingDlg::OnOk()
{
    m_settings.IgnoreImages = m_ignoreImages->isChecked();
    m_settings.IgnoreFontSize = m_ignoreFontSize->isChecked();
    m_settings.IgnoreFontColor = m_ignoreFontColor->isChecked();
    m_settings.KeepLines = m_keepLines->isChecked();
    m_settings.CoverFromFirstPage = m_coverFromFirstPage->isChecked();
    m_settings.OutputFormat = m_bookFormat->currentData().toInt();
    m_settings.FilesAtOnce = m_filesAtOnce->value();
    const QString typed = QDir::fromNativeSeparators(m_outputPath->text());

    // Nothing is saved while the folder cannot be made: the rejected path
    // stays in the edit for correction, and Cancel keeps the stored settings.
    if (!folvara::app::MakeOutputFolder(typed)) {
        QString warning = ResourceText(IDS_CREATE_PATH_FAILED);
        warning.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QMessageBox::warning(this, ResourceText(IDS_APP_TITLE), warning);
        return;
    }
    m_settings.OutputPath = folvara::app::ExpandOutputFolder(typed);
    m_settings.Save();
    accept();
}
